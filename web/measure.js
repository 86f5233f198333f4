// Measures the pages in headless Chromium: the browser's processor time while the player plays,
// beside a bare page whose canvas only draws a changing picture 70 times a second (the median of
// 7 rounds of 5 s each, the two by turns); the player's demo frames per wall-clock second over
// 10 s, with the inspector closed and open (and the processor time the page's tasks took in
// each); the timeline's scrub to a frame already passed (median of 21) and to frame 30,000 from
// the start (median of 3); a GIF of one pass exported in the page beside quor --record on one
// worker; the studio's time from the last edit to the first refresh of the rebuilt demo on the
// canvas (median of 21 edits), and every byte the studio loads; the size of the pages' files.
// Given QUOR_BASELINE_WEB, a folder of another build of the page (one without a feature), first
// the processor time of the player's tasks in each, in turns, and their ratio.
// Usage: QUOR_BINARY=build/quor [QUOR_BASELINE_WEB=DIR] node measure.js [FOLDER]
//        (default: ../build-web, ../build/quor)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { serve } from './serve.js';
import { launch_browser } from './test/browser.js';
import { bare_canvas_page, processor_use } from './test/processor_use.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.argv[2] ?? path.join(here, '..', 'build-web');
const quor = path.resolve(process.env.QUOR_BINARY ?? path.join(here, '..', 'build', 'quor'));
const seconds = 10;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Asks the page's timeline for a frame by its number, as a user types it; the milliseconds until
// that frame's picture is on the canvas.
async function scrub(page, frame) {
  await page.locator('.timeline .frame').fill(String(frame));
  await page.locator('.timeline .frame').press('Enter');
  await page.waitForFunction((f) => !window.quor_status?.seeking && window.quor_status?.frames === f, frame, { timeout: 120_000 });
  return page.evaluate(() => window.quor_status.seek_time);
}

// The milliseconds a second that the player's tasks take while it plays, over `ms`.
async function player_task_ms(browser, port, ms) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  try {
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.waitForFunction(() => window.quor_status?.frames > 35);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const before = await busy();
    await page.waitForTimeout(ms);
    return ((await busy()) - before) * 1000 / (ms / 1000);
  } finally {
    await page.close();
  }
}

const server = await serve(site);
const browser = await launch_browser();
if (process.env.QUOR_BASELINE_WEB) {
  const baseline = await serve(path.resolve(process.env.QUOR_BASELINE_WEB));
  try {
    const ours = [];
    const theirs = [];
    for (let round = 0; round < 5; round++) {
      theirs.push(await player_task_ms(browser, baseline.address().port, 5000));
      ours.push(await player_task_ms(browser, server.address().port, 5000));
    }
    console.log(`player's tasks while playing, median of 5 turns of 5 s: ${median(ours).toFixed(0)} ms a second` +
      ` (${Math.min(...ours).toFixed(0)}..${Math.max(...ours).toFixed(0)}), the baseline's ${median(theirs).toFixed(0)}` +
      ` (${Math.min(...theirs).toFixed(0)}..${Math.max(...theirs).toFixed(0)}): ${(median(ours) / median(theirs)).toFixed(2)} x`);
  } finally {
    baseline.close().closeAllConnections();
  }
}
try {
  // Each page alone in the browser, the player past its start-up, the bare page as large.
  const browser_session = await browser.newBrowserCDPSession();
  const use = { player: [], bare: [], ratio: [] };
  for (let round = 0; round < 7; round++) {
    const player = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    await player.goto(`http://127.0.0.1:${server.address().port}/`);
    await player.waitForFunction(() => window.quor_status?.frames > 35);
    const { width, height } = await player.locator('canvas').boundingBox();
    const playing = await processor_use(browser_session, 5);
    await player.close();
    const bare = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    await bare.setContent(bare_canvas_page(width, height));
    await bare.waitForTimeout(1000);
    const drawing = await processor_use(browser_session, 5);
    await bare.close();
    use.player.push(playing);
    use.bare.push(drawing);
    use.ratio.push(playing / drawing);
  }
  console.log(`processor use while playing, median of 7 rounds of 5 s: the player ${median(use.player).toFixed(3)} s a second,` +
    ` a bare canvas ${median(use.bare).toFixed(3)} s: ${median(use.ratio).toFixed(2)} x` +
    ` (${Math.min(...use.ratio).toFixed(2)}..${Math.max(...use.ratio).toFixed(2)}; goal: at most 1.5 x)`);

  const page = await browser.newPage({ viewport: { width: 1280, height: 720 }, acceptDownloads: true });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  // Past the start-up, where the demo makes up for the time the page took to load.
  await page.waitForFunction(() => window.quor_status?.frames > 35);
  // From the start of one frame to the start of another some 10 s later, on the page's clock;
  // the inspector's drawings meanwhile, and the milliseconds of the page's tasks per second.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const task_seconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const play_for = async () => {
    const busy = await task_seconds();
    const result = await page.evaluate(async (ms) => {
      const at = () => [window.quor_status.frames, window.quor_status.frame_time, window.quor_status.inspector.draws];
      const [f0, t0, d0] = at();
      await new Promise((resolve) => setTimeout(resolve, ms));
      const [f1, t1, d1] = at();
      return { rate: ((f1 - f0) * 1000) / (t1 - t0), draws: ((d1 - d0) * 1000) / (t1 - t0) };
    }, seconds * 1000);
    return { ...result, busy: ((await task_seconds()) - busy) * 1000 / seconds };
  };
  const closed = await play_for();
  console.log(`demo frames per second over ${seconds} s: ${closed.rate.toFixed(3)} (the demo's own: 35.043);` +
    ` the page's tasks ${closed.busy.toFixed(0)} ms a second`);
  await page.locator('#screen').focus();
  await page.keyboard.press('i');
  // Once its module has loaded and the run goes on in it from the frame shown.
  await page.waitForFunction(() => window.quor_status.inspector.draws > 35);
  const open = await play_for();
  console.log(`with the inspector open: ${open.rate.toFixed(3)} frames per second (goal: 35.04), the panel drawn` +
    ` ${open.draws.toFixed(1)} times a second; the page's tasks ${open.busy.toFixed(0)} ms a second`);
  await page.keyboard.press('i');

  // Scrubs, paused: back to frames already passed, then far ahead in a fresh run.
  await page.locator('canvas').focus();
  await page.keyboard.press('Space');
  await scrub(page, 420);
  const back = [];
  for (let n = 0; n < 21; n++) back.push(await scrub(page, 20 + ((n * 97) % 400)));
  console.log(`timeline: scrub to a frame passed, median of 21: ${median(back).toFixed(1)} ms` +
    ` (${Math.min(...back).toFixed(1)}..${Math.max(...back).toFixed(1)}; goal: at most 50 ms)`);
  const far = [];
  for (let n = 0; n < 3; n++) {
    await page.reload();
    await page.waitForFunction(() => window.quor_status?.frames > 5);
    await page.locator('canvas').focus();
    await page.keyboard.press('Space');
    far.push(await scrub(page, 30_000));
  }
  console.log(`timeline: scrub from the start to frame 30000, median of 3: ${(median(far) / 1000).toFixed(2)} s` +
    ` (${(Math.min(...far) / 1000).toFixed(2)}..${(Math.max(...far) / 1000).toFixed(2)}; goal: at most 2 s)`);
  await page.keyboard.press('Space');

  // One pass as a GIF: in the page's worker, and by quor on one worker, in the same folder.
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quor-measure-'));
  try {
    const desktop = [];
    for (let n = 0; n < 3; n++) {
      const started = performance.now();
      execFileSync(quor, ['--record', path.join(scratch, 'pass.gif'), '--jobs', '1', '--quiet'], { cwd: site });
      desktop.push(performance.now() - started);
    }
    await page.locator('.export summary').click();
    const in_page = [];
    for (let n = 0; n < 3; n++) {
      const started = performance.now();
      await Promise.all([page.waitForEvent('download', { timeout: 120_000 }), page.locator('.export .go').click()]);
      in_page.push(performance.now() - started);
    }
    const pictures = Number(await page.locator('.export .to').inputValue());
    console.log(`GIF of one pass (${pictures} pictures), median of 3: in the page ${(median(in_page) / 1000).toFixed(2)} s` +
      ` (${(pictures / (median(in_page) / 1000)).toFixed(0)} pictures/s), quor --record --jobs 1 ${(median(desktop) / 1000).toFixed(2)} s` +
      ` (${(pictures / (median(desktop) / 1000)).toFixed(0)} pictures/s): ${(median(in_page) / median(desktop)).toFixed(2)} x the desktop's time`);
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }

  const studio = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  const loaded = [];
  const wire = [];
  studio.on('response', (response) => {
    loaded.push(response.body().then((body) => body.length, () => 0));
    wire.push(response.headerValue('content-length').then(Number));
  });
  await studio.goto(`http://127.0.0.1:${server.address().port}/studio.html`);
  await studio.waitForFunction(() => window.quor_status?.refreshes > 10);
  const downloaded = (await Promise.all(loaded)).reduce((a, b) => a + b, 0);
  console.log(`studio page: ${downloaded} bytes loaded in ${loaded.length} files, everything included, before gzip` +
    ' (goal: at most 450 KB; the video muxer and the export module load only to export)');
  const over_wire = (await Promise.all(wire)).reduce((a, b) => a + b, 0);
  console.log(`studio page over the wire as serve.js sends it to this browser (gzip, over plain HTTP): ${over_wire} bytes` +
    ' (the 140 KB goal is for brotli, which browsers ask for over HTTPS; the studio test counts that)');
  await studio.locator('#crawl').click();
  await studio.keyboard.press('Control+End');
  const latencies = [];
  for (let n = 0; n < 21; n++) {
    const runs = await studio.evaluate(() => window.quor_status.runs);
    await studio.keyboard.type(n % 2 ? '\n' : 'Q');
    await studio.waitForFunction((r) => window.quor_status?.runs > r && window.quor_status?.first_refresh_time > 0, runs);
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
for (const file of fs.readdirSync(site).filter((f) => /\.(wasm|m?js|html|css)$/.test(f))) {
  const bytes = fs.readFileSync(path.join(site, file));
  console.log(`${file}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
}
