// The local server: what it serves and what it refuses, with requests sent as raw bytes, so
// that targets no browser would send reach it; after each the server must still answer.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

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
      const reply = Buffer.concat(chunks);
      const split = reply.indexOf('\r\n\r\n');
      const lines = reply.subarray(0, split).toString('latin1').split('\r\n');
      const headers = Object.fromEntries(
        lines.slice(1).map((line) => {
          const colon = line.indexOf(':');
          return [line.slice(0, colon).toLowerCase(), line.slice(colon + 1).trim()];
        }),
      );
      resolve({ status: Number(lines[0].split(' ')[1]), headers, body: reply.subarray(split + 4) });
    });
    socket.write(`${head}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
  });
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

describe('serve.js', () => {
  let top;
  let server;
  let port;
  const big = Buffer.alloc(3 << 20);
  for (let i = 0; i < big.length; ++i) big[i] = (i * 7) & 0xff;

  before(async () => {
    top = fs.mkdtempSync(path.join(os.tmpdir(), 'quor-serve-'));
    const site = path.join(top, 'site');
    fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
    fs.writeFileSync(path.join(site, 'index.html'), '<p>page</p>');
    fs.writeFileSync(path.join(site, 'page.js'), 'export {};');
    fs.writeFileSync(path.join(site, 'quor.wasm'), big);
    fs.writeFileSync(path.join(top, 'secret.txt'), 'outside');
    fs.symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'out.txt'));
    fs.symlinkSync(top, path.join(site, 'up'));
    fs.symlinkSync('page.js', path.join(site, 'same.js'));
    execFileSync('mkfifo', [path.join(site, 'fifo')]);
    server = await serve(site, 0);
    port = server.address().port;
  });

  after(() => {
    server.close();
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
