// Measures the pages on hostile input in headless Chromium: for each kind of link, stored
// sources and picked font, the time until the page settles (plays, or says why not) and the peak
// resident memory of its tab, beside the plain studio's and player's in the same run. A tab past
// 2 GB or 60 s is closed and reported as such.
// Usage: node test/hostile_measure.js [FOLDER]   (default: ../build-web)
import fs from 'node:fs';
import path from 'node:path';
import { Readable } from 'node:stream';
import { buffer } from 'node:stream/consumers';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { serve } from '../serve.js';
import { launch_browser } from './browser.js';
import { renderer_megabytes } from './renderer_memory.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.argv[2] ?? path.join(here, '..', '..', 'build-web');
const most_megabytes = 2048;
const most_ms = 60_000;
const content = (name) => fs.readFileSync(path.join(site, 'content', name), 'utf8');
const defaults = () => ({
  crawl: content('crawl.txt'), align: 'centre', message: content('message.txt'),
  plane: { name: 'plane.conf', table: false, text: content('plane.conf') }, font: null,
});
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function deflated(pieces, gzip = false) {
  const packer = gzip ? zlib.createGzip({ level: 9 }) : zlib.createDeflate({ level: 9 });
  return buffer(Readable.from(pieces).pipe(packer));
}

function* repeated(unit, count) {
  const block = Buffer.from(unit.repeat(1 << 16));
  let left = count;
  for (; left >= 1 << 16; left -= 1 << 16) yield block;
  if (left) yield Buffer.from(unit.repeat(left));
}

// A link of the default sources with one string of them (at "HUGE") count times unit; or, with
// sources null, of nothing but that.
async function link(sources, unit, count) {
  if (!sources) return (await deflated(repeated(unit, count))).toString('base64url');
  const [head, tail] = JSON.stringify(sources).split('"HUGE"');
  const escaped = JSON.stringify(unit).slice(1, -1);
  return (await deflated([`${head}"`, ...repeated(escaped, count), `"${tail}`])).toString('base64url');
}

const server = await serve(site);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launch_browser();
const session = await browser.newBrowserCDPSession();

// Whether the page says something: a note, or a line beside an editor.
function says() {
  return [document.getElementById('note'), ...document.querySelectorAll('.error')].some((e) => e?.textContent);
}

// Whether the page has settled: plays, or says why it does not.
function settled() {
  return !!window.quor_status && (window.quor_status.refreshes > 5 || window.quor_status.state === 'failed'
    || [document.getElementById('note'), ...document.querySelectorAll('.error')].some((e) => e?.textContent));
}

async function measure({ address, stored = null, pick = null }) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  if (stored) {
    await page.goto(`${origin}/no-such-page`);
    await page.evaluate((s) => localStorage.setItem('quor-studio-sources', s), stored);
  }
  let peak = 0;
  let stopped = '';
  let done = false;
  const started = Date.now();
  const watch = (async () => {
    while (!done) {
      peak = Math.max(peak, await renderer_megabytes(session));
      if (peak > most_megabytes) stopped = `past ${most_megabytes} MB`;
      if (Date.now() - started > most_ms) stopped = `past ${most_ms / 1000} s`;
      if (stopped) return;
      await sleep(100);
    }
  })();
  // Asks the page, unless it is too busy to answer in time.
  const ask = (fn) => Promise.race([page.evaluate(fn).catch(() => false), sleep(300).then(() => false)]);
  let ms = 0;
  let said = '';
  try {
    await Promise.race([page.goto(origin + address, { waitUntil: 'commit' }), sleep(most_ms)]);
    if (pick) {
      while (!stopped && !(await ask(() => window.quor_status?.refreshes > 5))) await sleep(50);
      await page.setInputFiles('#load-font', pick);
    }
    // A picked font has settled once the page says something of it, or has said nothing for 10 s.
    const from = Date.now();
    while (!stopped && !(await ask(pick ? says : settled))) {
      if (pick && Date.now() - from > 10_000) break;
      await sleep(20);
    }
    ms = Date.now() - (pick ? from : started);
    if (!stopped) {
      said = await ask(() => [document.getElementById('note'), ...document.querySelectorAll('.error')]
        .map((e) => e?.textContent).filter(Boolean).join(' | '));
    }
  } finally {
    done = true;
    await watch;
    await context.close();
  }
  return { ms: stopped ? `> ${Date.now() - started} ms (${stopped})` : `${ms} ms`, peak, said };
}

const sources = defaults();
const links = {
  'crawl of 1M lines': await link({ ...sources, crawl: 'HUGE' }, '\n', 1e6),
  'message of 1M lines': await link({ ...sources, message: 'HUGE' }, '\n', 1e6),
  'font of 1M lines': (await deflated([JSON.stringify({ ...sources, font: { name: 'font.txt', data: Buffer.from('\n'.repeat(1e6)).toString('base64url') } })])).toString('base64url'),
  'crawl of 1e8 lines': await link({ ...sources, crawl: 'HUGE' }, '\n', 1e8),
  'crawl of one 400 MB line': await link({ ...sources, crawl: 'HUGE' }, 'x', 4e8),
  'plane table 0, and 100M commas': await link({ ...sources, plane: { name: 'plane.csv', table: true, text: 'HUGE' } }, ',', 1e8),
  '1.36 GiB of spaces': await link(null, ' ', 1.36 * 2 ** 30),
};
const fonts = {
  'gzip unpacking to 100 MB': { name: 'bomb.psf.gz', buffer: await deflated(repeated('\0', 100 << 20), true) },
  'gzip unpacking to 1 GB': { name: 'bomb.psf.gz', buffer: await deflated(repeated('\0', 1 << 30), true) },
  '2 MiB text': { name: 'big.txt', buffer: Buffer.alloc(2 << 20, ';') },
  '7-byte gzip': { name: 'font.psf.gz', buffer: Buffer.from([0x1f, 0x8b, 8, 0, 0, 0, 0]) },
};

const report = (what, size, result, baseline) => console.log(
  `${what} (${size}): settles in ${result.ms}, peak ${Math.round(result.peak)} MB` +
  ` (${(result.peak / baseline.peak).toFixed(2)}x the plain page's)${result.said ? `: ${result.said}` : ''}`);
try {
  const plain = { studio: await measure({ address: '/studio.html' }), player: await measure({ address: '/index.html' }) };
  for (const [page, result] of Object.entries(plain)) report(`${page}, plain`, '-', result, result);
  for (const [what, fragment] of Object.entries(links)) {
    for (const [page, address] of [['studio', '/studio.html'], ['player', '/index.html']]) {
      report(`${page}, link of a ${what}`, `${fragment.length} bytes`, await measure({ address: `${address}#${fragment}` }), plain[page]);
    }
    report(`studio, stored ${what}`, `${fragment.length} bytes`, await measure({ address: '/studio.html', stored: fragment }), plain.studio);
  }
  for (const [what, pick] of Object.entries(fonts)) {
    report(`studio, Load font: ${what}`, `${pick.buffer.length} bytes`,
      await measure({ address: '/studio.html', pick: { ...pick, mimeType: 'application/octet-stream' } }), plain.studio);
  }
} finally {
  await browser.close();
  server.close().closeAllConnections();
}
