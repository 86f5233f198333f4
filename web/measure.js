// Measures the page in headless Chromium: demo frames per wall-clock second over 10 s, and
// the bytes a browser loads for it. Usage: node measure.js [FOLDER]   (default: ../build-web)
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
} finally {
  await browser.close();
  server.close().closeAllConnections();
}
for (const file of ['quor.wasm', 'quor.js', 'page.js', 'keystroke.js', 'index.html']) {
  const bytes = fs.readFileSync(path.join(site, file));
  console.log(`${file}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
}
