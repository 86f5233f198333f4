// Serves a folder of the web page on 127.0.0.1, for a local look and for the page's test.
// Usage: node serve.js [FOLDER] [PORT]   (defaults: ../build-web, 8070)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const content_types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};

// Resolves a request path inside root; null for anything that would leave it.
function file_for(root, url_path) {
  let name;
  try {
    name = decodeURIComponent(url_path);
  } catch {
    return null;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.resolve(root, '.' + path.posix.normalize('/' + name));
  return file.startsWith(root + path.sep) ? file : null;
}

// Starts a server for root on 127.0.0.1; port 0 picks a free one. Resolves to the server.
export function serve(root, port = 0) {
  root = path.resolve(root);
  const server = http.createServer((request, response) => {
    const file = file_for(root, new URL(request.url, 'http://127.0.0.1').pathname);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    fs.readFile(file ?? '', (error, data) => {
      if (error || file === null) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': content_types[path.extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = process.argv[2] ?? path.join(here, '..', 'build-web');
  const server = await serve(root, Number(process.argv[3] ?? 8070));
  console.log(`serving ${path.resolve(root)} at http://127.0.0.1:${server.address().port}/`);
}
