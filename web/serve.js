// Serves a folder of the web page on 127.0.0.1, for a local look and for the page's test, with
// Node.js's own modules only. Only regular files whose real path is inside the folder are
// served, so a link to somewhere else is not followed out of it; files are streamed, exactly as
// long as announced, and as the build's brotli or gzip copy beside them (FILE.br, FILE.gz) to a
// client that takes it. Needs Linux's /proc to tell where an open file is.
// Usage: node serve.js [FOLDER] [PORT]   (defaults: ../build-web, 8070)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';

const content_types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.md': 'text/markdown; charset=utf-8',
  '.png': 'image/png',
};

// Refusals of a name that opening it gave: 404 for what is not there, 403 for what may not be
// read, 503 while the server is out of descriptors, so that a client tries again.
const open_refusals = {
  ENOENT: 404,
  ENOTDIR: 404,
  ELOOP: 404,
  ENAMETOOLONG: 404,
  EACCES: 403,
  EPERM: 403,
  EMFILE: 503,
  ENFILE: 503,
};

function answer(response, status) {
  if (status === 503) response.setHeader('Retry-After', '1');
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(http.STATUS_CODES[status].toLowerCase() + '\n');
}

// Where an open descriptor's file is now, as the kernel tells it, byte for byte: checking what
// was opened, not the name before opening it, leaves no moment in which a folder can be swapped
// for a link.
async function real_path_of(handle) {
  return fs.promises.readlink(`/proc/self/fd/${handle.fd}`, { encoding: 'buffer' });
}

// The file a request target names inside root, or the status that refuses it: 400 for a target
// that is no URL path, 404 for anything outside root or not a regular file, else as opening it
// tells.
async function file_for(root, target) {
  let name;
  try {
    name = decodeURIComponent(new URL(target, 'http://127.0.0.1').pathname);
  } catch {
    return { status: 400 };
  }
  if (name.includes('\0')) return { status: 400 };
  if (name.endsWith('/')) name += 'index.html';
  let handle;
  try {
    // Opened without waiting, so that a FIFO cannot hold the server up before it is refused.
    const { O_RDONLY, O_NONBLOCK } = fs.constants;
    const within = path.join(root, path.posix.normalize('/' + name));
    handle = await fs.promises.open(within, O_RDONLY | O_NONBLOCK);
  } catch (error) {
    if (open_refusals[error.code]) return { status: open_refusals[error.code] };
    throw error;
  }
  try {
    const real = await real_path_of(handle);
    const stat = await handle.stat();
    const inside = Buffer.from(root + path.sep);
    if (stat.isFile() && inside.equals(real.subarray(0, inside.length))) {
      return { real: real.toString(), handle, size: stat.size, modified: stat.mtimeMs };
    }
  } catch (error) {
    await handle.close();
    throw error;
  }
  await handle.close();
  return { status: 404 };
}

// Passes on the size bytes announced, and fails if the file ended short of them: the connection
// then closes, rather than the client reading the next response as the rest of this one.
function exactly(size) {
  return async function* (chunks) {
    let sent = 0;
    for await (const chunk of chunks) {
      sent += chunk.length;
      yield chunk;
    }
    if (sent < size) throw new Error('the file got shorter while it was sent');
  };
}

// The compressed copies the build puts beside each file, best first, with their encodings.
const compressed_copies = [
  { encoding: 'br', suffix: '.br' },
  { encoding: 'gzip', suffix: '.gz' },
];

// The encodings the client takes: those Accept-Encoding names with a q above 0.
function accepted_encodings(header = '') {
  const accepted = new Set();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) <= 0)) accepted.add(name);
  }
  return accepted;
}

// The best compressed copy of file that the client takes, in its place; a copy older than the
// file (the file replaced since the build) is not the file any more and is passed over.
async function best_copy(root, request, file) {
  const accepted = accepted_encodings(request.headers['accept-encoding']);
  const name = new URL(request.url, 'http://127.0.0.1').pathname;
  for (const { encoding, suffix } of compressed_copies) {
    if (!accepted.has(encoding) && !accepted.has('*')) continue;
    const copy = await file_for(root, (name.endsWith('/') ? name + 'index.html' : name) + suffix);
    if (copy.status) continue;
    if (copy.modified >= file.modified) return { ...copy, encoding };
    await copy.handle.close();
  }
  return null;
}

async function respond(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.setHeader('Allow', 'GET, HEAD');
    answer(response, 405);
    return;
  }
  const uncompressed = await file_for(root, request.url);
  if (uncompressed.status) {
    answer(response, uncompressed.status);
    return;
  }
  const copy = await best_copy(root, request, uncompressed);
  if (copy) await uncompressed.handle.close();
  const file = copy ?? uncompressed;
  response.writeHead(200, {
    'Content-Type': content_types[path.extname(uncompressed.real)] ?? 'application/octet-stream',
    'Content-Length': file.size,
    'Cache-Control': 'no-cache',
    'Vary': 'Accept-Encoding',
    ...(copy && { 'Content-Encoding': copy.encoding }),
  });
  if (request.method === 'HEAD' || file.size === 0) {
    await file.handle.close();
    response.end();
    return;
  }
  // Read up to the size announced, however the file grows meanwhile. The stream closes the file
  // at its end, also when the client goes away first or the response is destroyed.
  const body = file.handle.createReadStream({ start: 0, end: file.size - 1 });
  pipeline(body, exactly(file.size), response, () => {});
}

// Starts a server for root on 127.0.0.1; port 0 picks a free one. Resolves to the server.
// A connection on which nothing moves for timeout milliseconds (a silent client, a download
// nobody reads) is closed, and so is one that takes longer to send its request.
export async function serve(root, port = 0, { timeout = 30_000 } = {}) {
  const { O_RDONLY, O_DIRECTORY } = fs.constants;
  const root_handle = await fs.promises.open(root, O_RDONLY | O_DIRECTORY);
  const real_root = (await real_path_of(root_handle).finally(() => root_handle.close())).toString();
  const server = http.createServer(
    { headersTimeout: timeout, requestTimeout: timeout, connectionsCheckingInterval: timeout / 10 },
    (request, response) => {
      respond(real_root, request, response).catch(() => {
        if (response.headersSent) response.destroy();
        else answer(response, 500);
      });
    },
  );
  server.setTimeout(timeout);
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
