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
  await page.waitForFunction(() => window.quor_status.frames > 0);
  // Both counts are taken inside the page, on its own clock.
  const rate = await page.evaluate(async (ms) => {
    const frames = () => window.quor_status.frames;
    const [f0, t0] = [frames(), performance.now()];
    await new Promise((resolve) => setTimeout(resolve, ms));
    return ((frames() - f0) * 1000) / (performance.now() - t0);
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
