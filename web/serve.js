// Serves a folder of the web page on 127.0.0.1, for a local look and for the page's test, with
// Node.js's own modules only. Only regular files whose real path is inside the folder are
// served, so a link to somewhere else is not followed out of it; files are streamed.
// Usage: node serve.js [FOLDER] [PORT]   (defaults: ../build-web, 8070)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';

const content_types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};

function answer(response, status, text) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' }).end(text + '\n');
}

// The file a request target names inside root, or the status that refuses it: 400 for a
// target that is no URL path, 404 for anything outside root or not a regular file.
async function file_for(root, target) {
  let name;
  try {
    name = decodeURIComponent(new URL(target, 'http://127.0.0.1').pathname);
  } catch {
    return { status: 400 };
  }
  if (name.includes('\0')) return { status: 400 };
  if (name.endsWith('/')) name += 'index.html';
  try {
    const real = await fs.promises.realpath(path.join(root, path.posix.normalize('/' + name)));
    if (!real.startsWith(root + path.sep)) return { status: 404 };
    // Opened without waiting, so that a FIFO cannot hold the server up before it is refused.
    const { O_RDONLY, O_NOFOLLOW, O_NONBLOCK } = fs.constants;
    const handle = await fs.promises.open(real, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    const stat = await handle.stat();
    if (!stat.isFile()) {
      await handle.close();
      return { status: 404 };
    }
    return { real, handle, size: stat.size };
  } catch {
    return { status: 404 };
  }
}

async function respond(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.setHeader('Allow', 'GET, HEAD');
    answer(response, 405, 'method not allowed');
    return;
  }
  const file = await file_for(root, request.url);
  if (file.status) {
    answer(response, file.status, file.status === 400 ? 'bad request' : 'not found');
    return;
  }
  response.writeHead(200, {
    'Content-Type': content_types[path.extname(file.real)] ?? 'application/octet-stream',
    'Content-Length': file.size,
    'Cache-Control': 'no-cache',
  });
  if (request.method === 'HEAD') {
    await file.handle.close();
    response.end();
    return;
  }
  // The stream closes the file at its end, also when the client goes away first.
  pipeline(file.handle.createReadStream(), response, () => {});
}

// Starts a server for root on 127.0.0.1; port 0 picks a free one. Resolves to the server.
export async function serve(root, port = 0) {
  const real_root = await fs.promises.realpath(root);
  const server = http.createServer((request, response) => {
    respond(real_root, request, response).catch(() => {
      if (response.headersSent) response.destroy();
      else answer(response, 500, 'internal error');
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve(server);
    });
  });
}

function fail(message) {
  console.error(`serve.js: ${message}`);
  process.exit(1);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = process.argv[2] ?? path.join(here, '..', 'build-web');
  const port = Number(process.argv[3] ?? 8070);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    fail(`port ${process.argv[3]} is not a number from 0 to 65535`);
  }
  if (!fs.statSync(root, { throwIfNoEntry: false })?.isDirectory()) {
    fail(`${root} is no folder (make web builds build-web)`);
  }
  try {
    const server = await serve(root, port);
    console.log(`serving ${path.resolve(root)} at http://127.0.0.1:${server.address().port}/`);
  } catch (error) {
    if (error.code === 'EADDRINUSE') fail(`port ${port} is taken; choose another: make serve PORT=N`);
    if (error.code === 'EACCES') fail(`port ${port} needs more rights; choose one above 1023`);
    fail(error.message);
  }
}
