// The site's compressed copies: every file of make web's folder has FILE.gz and FILE.br beside
// it holding the same bytes, the gzip one without a name or time inside (gzip -n), so that a
// static host that sends them as they are sends the very page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.env.QUOR_WEB ?? path.join(here, '..', '..', 'build-web'));

// Every file under folder but the compressed copies, as paths relative to it.
function originals(folder, under = '') {
  return fs.readdirSync(path.join(folder, under), { withFileTypes: true }).flatMap((entry) => {
    const relative = path.join(under, entry.name);
    if (entry.isDirectory()) return originals(folder, relative);
    return /\.(gz|br)$/.test(entry.name) ? [] : [relative];
  });
}

test('every file of the site has a .gz and a .br copy of the same bytes', () => {
  const files = originals(site);
  const expected = ['index.html', 'studio.html', 'quor.js', 'quor.wasm', 'quor-inf.wasm'];
  for (const name of [...expected, 'Quor.inf', path.join('content', 'crawl.txt')]) {
    assert.ok(files.includes(name), `${name} is in ${site}`);
  }
  for (const file of files) {
    const bytes = fs.readFileSync(path.join(site, file));
    const gzipped = fs.readFileSync(path.join(site, `${file}.gz`));
    assert.deepEqual(zlib.gunzipSync(gzipped), bytes, `${file}.gz`);
    // The header's flags (no FNAME) and modification time (none) as gzip -n writes them.
    assert.equal(gzipped[3] & 0x08, 0, `${file}.gz names no file`);
    assert.equal(gzipped.readUInt32LE(4), 0, `${file}.gz has no time`);
    const brotli = fs.readFileSync(path.join(site, `${file}.br`));
    assert.deepEqual(zlib.brotliDecompressSync(brotli), bytes, `${file}.br`);
  }
});
