// The local server: what it serves and what it refuses, with requests sent as raw bytes, so
// that targets no browser would send reach it; after each the server must still answer.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { serve } from '../serve.js';

const serve_js = fileURLToPath(new URL('../serve.js', import.meta.url));

// Sends one request and resolves to its status, headers and body.
function request(port, head) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('end', () => {
      const { status, headers, rest } = parse_head(Buffer.concat(chunks));
      resolve({ status, headers, body: rest });
    });
    socket.write(`${head}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
  });
}

// Splits a reply into its status, headers and what follows them.
function parse_head(reply) {
  const split = reply.indexOf('\r\n\r\n');
  const lines = reply.subarray(0, split).toString('latin1').split('\r\n');
  const headers = Object.fromEntries(
    lines.slice(1).map((line) => {
      const colon = line.indexOf(':');
      return [line.slice(0, colon).toLowerCase(), line.slice(colon + 1).trim()];
    }),
  );
  return { status: Number(lines[0].split(' ')[1]), headers, rest: reply.subarray(split + 4) };
}

// Resolves once check() holds, or fails after ms milliseconds with what.
async function until(check, ms, what) {
  for (const end = Date.now() + ms; !(await check()); await sleep(20)) {
    if (Date.now() > end) assert.fail(`${what} after ${ms} ms`);
  }
}

// Runs serve.js as make serve does; resolves to its exit code and stderr once it exits.
function run_serve_js(args) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [serve_js, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let err = '';
    child.stderr.on('data', (chunk) => (err += chunk));
    child.on('exit', (code) => resolve({ code, err }));
  });
}

// Swaps the folder at argv[1] for the link at argv[3] and back, as fast as it can, until killed.
const swap_loop = `
const fs = require('node:fs');
const [folder, aside, link] = process.argv.slice(1);
for (;;) {
  fs.renameSync(folder, aside);
  fs.renameSync(link, folder);
  fs.renameSync(folder, link);
  fs.renameSync(aside, folder);
}`;

// Connects, asks HEAD /page.js and keeps the connection open; resolves to the socket and the
// reply's status and headers, or a status of 'closed' if the server closed it unanswered.
function ask_and_stay(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    let reply = Buffer.alloc(0);
    socket.on('data', (chunk) => {
      reply = Buffer.concat([reply, chunk]);
      if (reply.includes('\r\n\r\n')) resolve({ socket, ...parse_head(reply) });
    });
    socket.on('error', () => {});
    socket.on('close', () => resolve({ socket, status: 'closed' }));
    socket.write('HEAD /page.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
  });
}

// Whether this process holds name open.
function held_open(name) {
  return fs.readdirSync('/proc/self/fd').some((fd) => {
    try {
      return fs.readlinkSync(`/proc/self/fd/${fd}`) === name;
    } catch {
      return false;
    }
  });
}

describe('serve.js', () => {
  let top;
  let site;
  let server;
  let port;
  const big = Buffer.alloc(3 << 20);
  for (let i = 0; i < big.length; ++i) big[i] = (i * 7) & 0xff;
  // Larger than every buffer between the server's file and a client that stops reading.
  const large = 64 << 20;

  before(async () => {
    top = fs.mkdtempSync(path.join(os.tmpdir(), 'quor-serve-'));
    site = path.join(top, 'site');
    fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
    fs.mkdirSync(path.join(site, 'd'));
    fs.writeFileSync(path.join(site, 'd', 'file.txt'), 'inside');
    fs.mkdirSync(path.join(top, 'elsewhere'));
    fs.writeFileSync(path.join(top, 'elsewhere', 'file.txt'), 'outside');
    fs.symlinkSync(path.join(top, 'elsewhere'), path.join(site, 'link'));
    fs.writeFileSync(path.join(site, 'large.bin'), '');
    fs.truncateSync(path.join(site, 'large.bin'), large);
    fs.writeFileSync(path.join(site, 'index.html'), '<p>page</p>');
    fs.writeFileSync(path.join(site, 'page.js'), 'export {};');
    fs.writeFileSync(path.join(site, 'quor.wasm'), big);
    fs.writeFileSync(path.join(site, 'quor.wasm.br'), zlib.brotliCompressSync(big));
    fs.writeFileSync(path.join(site, 'quor.wasm.gz'), zlib.gzipSync(big));
    // A copy older than its file: the file was replaced after the build compressed it.
    fs.writeFileSync(path.join(site, 'page.js.gz'), zlib.gzipSync('export const old = 1;'));
    fs.utimesSync(path.join(site, 'page.js.gz'), 1, 1);
    fs.writeFileSync(path.join(top, 'secret.txt'), 'outside');
    fs.symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'out.txt'));
    fs.symlinkSync(top, path.join(site, 'up'));
    fs.symlinkSync('page.js', path.join(site, 'same.js'));
    execFileSync('mkfifo', [path.join(site, 'fifo')]);
    server = await serve(site, 0);
    port = server.address().port;
  });

  after(() => {
    server.close().closeAllConnections();
    fs.rmSync(top, { recursive: true, force: true });
  });

  test('serves the files of the folder whole, with their types', async () => {
    for (const [target, type, body] of [
      ['/', 'text/html; charset=utf-8', '<p>page</p>'],
      ['/page.js', 'text/javascript; charset=utf-8', 'export {};'],
      ['/same.js', 'text/javascript; charset=utf-8', 'export {};'],
      ['/page.js?v=2', 'text/javascript; charset=utf-8', 'export {};'],
      ['/sub/../index.html', 'text/html; charset=utf-8', '<p>page</p>'],
    ]) {
      const reply = await request(port, `GET ${target} HTTP/1.1`);
      assert.equal(reply.status, 200, target);
      assert.equal(reply.headers['content-type'], type, target);
      assert.equal(reply.body.toString(), body, target);
    }
    const wasm = await request(port, 'GET /quor.wasm HTTP/1.1');
    assert.equal(wasm.headers['content-type'], 'application/wasm');
    assert.equal(Number(wasm.headers['content-length']), big.length);
    assert.ok(wasm.body.equals(big));
  });

  test('sends the compressed copy the client takes best, and the file itself otherwise', async () => {
    for (const [accept, encoding, decode] of [
      ['br, gzip', 'br', zlib.brotliDecompressSync],
      ['gzip;q=0.5, br;q=1', 'br', zlib.brotliDecompressSync],
      ['gzip', 'gzip', zlib.gunzipSync],
      ['br;q=0, gzip', 'gzip', zlib.gunzipSync],
      ['identity', undefined, (body) => body],
      ['', undefined, (body) => body],
    ]) {
      const reply = await request(port, `GET /quor.wasm HTTP/1.1\r\nAccept-Encoding: ${accept}`);
      assert.equal(reply.status, 200, accept);
      assert.equal(reply.headers['content-encoding'], encoding, accept);
      assert.equal(reply.headers['content-type'], 'application/wasm', accept);
      assert.equal(reply.headers.vary, 'Accept-Encoding', accept);
      assert.equal(Number(reply.headers['content-length']), reply.body.length, accept);
      assert.ok(decode(reply.body).equals(big), accept);
    }
    const stale = await request(port, 'GET /page.js HTTP/1.1\r\nAccept-Encoding: gzip');
    assert.equal(stale.headers['content-encoding'], undefined);
    assert.equal(stale.body.toString(), 'export {};');
  });

  test('HEAD gives the length and no body', async () => {
    const reply = await request(port, 'HEAD /quor.wasm HTTP/1.1');
    assert.equal(reply.status, 200);
    assert.equal(Number(reply.headers['content-length']), big.length);
    assert.equal(reply.body.length, 0);
  });

  test('refuses what is outside the folder or no regular file, and stays up', async () => {
    for (const [head, status] of [
      ['GET /%00 HTTP/1.1', 400],
      ['HEAD /%00 HTTP/1.1', 400],
      ['GET /index.html%00.js HTTP/1.1', 400],
      ['GET /%E0%A4%A HTTP/1.1', 400],
      ['GET // HTTP/1.1', 400],
      ['GET http://[ HTTP/1.1', 400],
      ['GET http://x:99999/ HTTP/1.1', 400],
      ['GET /out.txt HTTP/1.1', 404],
      ['GET /up/secret.txt HTTP/1.1', 404],
      ['GET /../secret.txt HTTP/1.1', 404],
      ['GET /%2e%2e/secret.txt HTTP/1.1', 404],
      ['GET /fifo HTTP/1.1', 404],
      ['GET /sub HTTP/1.1', 404],
      ['GET /sub/ HTTP/1.1', 404],
      ['GET /missing.js HTTP/1.1', 404],
      ['POST /index.html HTTP/1.1', 405],
    ]) {
      const reply = await request(port, head);
      assert.equal(reply.status, status, head);
      assert.doesNotMatch(reply.body.toString(), /outside/, head);
      assert.equal((await request(port, 'GET /page.js HTTP/1.1')).status, 200, `after ${head}`);
    }
  });

  test('never serves what is outside while a folder in it is swapped for a link out', async () => {
    const swapper = spawn(
      process.execPath,
      ['-e', swap_loop, path.join(site, 'd'), path.join(site, 'd.aside'), path.join(site, 'link')],
      { stdio: 'inherit' },
    );
    const replies = [];
    try {
      await Promise.all(
        Array.from({ length: 8 }, async () => {
          for (let i = 0; i < 150; ++i) {
            const reply = await fetch(`http://127.0.0.1:${port}/d/file.txt`);
            replies.push(`${reply.status} ${(await reply.text()).trim()}`);
          }
        }),
      );
    } finally {
      swapper.kill();
    }
    const count = (reply) => replies.filter((seen) => seen === reply).length;
    assert.equal(count('200 outside'), 0, `the outside file in ${replies.length} requests`);
    // The race ran: the folder was there for some requests and swapped away for others.
    assert.ok(count('200 inside') > 0 && count('404 not found') > 0);
  });

  test('sends a changing file exactly as long as announced, and the next reply whole', async () => {
    const changing = path.join(site, 'changing.bin');
    const forged = 'HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nforged\n';
    // Asks for changing.bin and then page.js on one connection; changes the file once the
    // head of its reply is in. Resolves to the reply's head and all the bytes after it.
    const pipelined = (change) =>
      new Promise((resolve) => {
        fs.writeFileSync(changing, '');
        fs.truncateSync(changing, large);
        const socket = net.connect(port, '127.0.0.1');
        const chunks = [];
        socket.once('data', () => {
          socket.pause();
          change();
          socket.resume();
        });
        socket.on('data', (chunk) => chunks.push(chunk));
        socket.on('error', () => {});
        socket.on('close', () => resolve(parse_head(Buffer.concat(chunks))));
        socket.write(
          'GET /changing.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' +
            'GET /page.js HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n',
        );
      });

    const grown = await pipelined(() => fs.appendFileSync(changing, forged));
    assert.equal(Number(grown.headers['content-length']), large);
    assert.ok(grown.rest.subarray(0, large).equals(Buffer.alloc(large)));
    const next = parse_head(grown.rest.subarray(large));
    assert.equal(next.status, 200);
    assert.equal(next.rest.toString(), 'export {};');

    // Shorter than announced: the connection closes after what there was, with no reply in it.
    const shrunk = await pipelined(() => fs.truncateSync(changing, 1 << 20));
    assert.equal(Number(shrunk.headers['content-length']), large);
    assert.ok(shrunk.rest.length < large, `${shrunk.rest.length} bytes`);
    assert.ok(shrunk.rest.equals(Buffer.alloc(shrunk.rest.length)), 'a reply inside the body');
  });

  test('closes a quiet connection, and a download nobody reads with its file', async () => {
    const quick = await serve(site, 0, { timeout: 300 });
    const quick_port = quick.address().port;
    const quiet = net.connect(quick_port, '127.0.0.1');
    const unread = net.connect(quick_port, '127.0.0.1');
    try {
      let quiet_closed = false;
      quiet.on('close', () => (quiet_closed = true));
      quiet.resume();
      quiet.write('GET /page.js HTTP/1.1\r\nHost: 127.0.0.1\r\n');
      unread.pause();
      unread.on('error', () => {});
      unread.write('GET /large.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
      const large_bin = fs.realpathSync(path.join(site, 'large.bin'));
      await until(() => held_open(large_bin), 5000, 'the download not started');
      await until(() => quiet_closed, 5000, 'a quiet connection still open');
      const connections = () => new Promise((done) => quick.getConnections((_, n) => done(n)));
      await until(async () => (await connections()) === 0, 5000, 'an unread download still open');
      await until(() => !held_open(large_bin), 5000, 'the file of an unread download still open');
    } finally {
      quiet.destroy();
      unread.destroy();
      quick.close();
    }
  });

  test('answers 503 with Retry-After when out of descriptors, and serves again after', async () => {
    const child = spawn('prlimit', ['--nofile=64', process.execPath, serve_js, site, '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    const sockets = [];
    try {
      const [line] = await once(child.stdout, 'data');
      const child_port = Number(/:(\d+)\/$/m.exec(line.toString())[1]);
      let reply;
      do {
        reply = await ask_and_stay(child_port);
        sockets.push(reply.socket);
      } while (reply.status === 200 && sockets.length < 64);
      assert.ok(sockets.length > 1, 'no file served before the descriptors ran out');
      assert.equal(reply.status, 503);
      assert.equal(reply.headers['retry-after'], '1');
      for (const socket of sockets) socket.destroy();
      const served = async () =>
        (await request(child_port, 'GET /page.js HTTP/1.1').catch(() => ({}))).status === 200;
      await until(served, 5000, 'no file served once descriptors were free');
    } finally {
      for (const socket of sockets) socket.destroy();
      child.kill();
    }
  });

  test('says in one line that the port is taken', async () => {
    const run = await run_serve_js([path.join(top, 'site'), String(port)]);
    assert.equal(run.code, 1);
    assert.equal(run.err, `serve.js: port ${port} is taken; choose another: make serve PORT=N\n`);
  });

  test('says in one line that the folder is missing or the port no number', async () => {
    for (const [args, message] of [
      [[path.join(top, 'nowhere'), '0'], `${path.join(top, 'nowhere')} is no folder`],
      [[path.join(top, 'site'), 'eighty'], 'port eighty is not a number'],
    ]) {
      const run = await run_serve_js(args);
      assert.equal(run.code, 1, message);
      assert.equal(run.err.split('\n').length, 2, run.err);
      assert.ok(run.err.startsWith(`serve.js: ${message}`), run.err);
    }
  });
});
