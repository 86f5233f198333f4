// Measures the pages in headless Chromium: the player's demo frames per wall-clock second over
// 10 s; the studio's time from the last edit to the first refresh of the rebuilt demo on the
// canvas (median of 21 edits), and every byte the studio loads; the size of the pages' files.
// Usage: node measure.js [FOLDER]   (default: ../build-web)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { serve } from './serve.js';
import { launch_browser } from './test/browser.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.argv[2] ?? path.join(here, '..', 'build-web');
const seconds = 10;

const server = await serve(site);
const browser = await launch_browser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  // Past the start-up, where the demo makes up for the time the page took to load.
  await page.waitForFunction(() => window.quor_status.frames > 35);
  // From the start of one frame to the start of another some 10 s later, on the page's clock.
  const rate = await page.evaluate(async (ms) => {
    const at = () => [window.quor_status.frames, window.quor_status.frame_time];
    const [f0, t0] = at();
    await new Promise((resolve) => setTimeout(resolve, ms));
    const [f1, t1] = at();
    return ((f1 - f0) * 1000) / (t1 - t0);
  }, seconds * 1000);
  console.log(`demo frames per second over ${seconds} s: ${rate.toFixed(3)} (the demo's own: 35.043)`);

  const studio = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  const loaded = [];
  const wire = [];
  studio.on('response', (response) => {
    loaded.push(response.body().then((body) => body.length, () => 0));
    wire.push(response.headerValue('content-length').then(Number));
  });
  await studio.goto(`http://127.0.0.1:${server.address().port}/studio.html`);
  await studio.waitForFunction(() => window.quor_status.refreshes > 10);
  const downloaded = (await Promise.all(loaded)).reduce((a, b) => a + b, 0);
  console.log(`studio page: ${downloaded} bytes loaded in ${loaded.length} files, everything included (goal: at most 400 KB)`);
  const over_wire = (await Promise.all(wire)).reduce((a, b) => a + b, 0);
  console.log(`studio page over the wire, compressed as serve.js sends it: ${over_wire} bytes (goal: at most 140 KB)`);
  await studio.locator('#crawl').click();
  await studio.keyboard.press('Control+End');
  const latencies = [];
  for (let n = 0; n < 21; n++) {
    const runs = await studio.evaluate(() => window.quor_status.runs);
    await studio.keyboard.type(n % 2 ? '\n' : 'Q');
    await studio.waitForFunction((r) => window.quor_status.runs > r && window.quor_status.first_refresh_time > 0, runs);
    latencies.push(await studio.evaluate(() => window.quor_status.first_refresh_time - window.quor_studio.edit_time));
    await studio.waitForTimeout(200);
  }
  latencies.sort((a, b) => a - b);
  console.log(`studio: last edit to the rebuilt demo's first refresh: median ${latencies[10].toFixed(1)} ms` +
    ` (${latencies[0].toFixed(1)}..${latencies[20].toFixed(1)}; goal: at most 150 ms debounce + 30 ms)`);
} finally {
  await browser.close();
  server.close().closeAllConnections();
}
for (const file of fs.readdirSync(site).filter((f) => /\.(wasm|js|html)$/.test(f))) {
  const bytes = fs.readFileSync(path.join(site, file));
  console.log(`${file}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
}
