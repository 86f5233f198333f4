// Exports in a real browser, against the native program: a GIF is byte for byte what
// quor --record makes of the same file, frames and size; the PNG of the picture shown has the
// pixels and palette of the recorded frame; an export shows its progress, can be cancelled, and
// the demo plays on meanwhile; a video decodes to the frames asked for, at 4:3 and the VGA's
// frame rate, each within the codec's loss of the recorded picture.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { PNG } from 'pngjs';

import { browser_fixture, quor, site } from './fixture.js';
import { run_native } from './pictures.js';

const fixture = browser_fixture('export');

let recordings = 0;
// What quor --record writes for these arguments, beside the site's Quor.inf.
function record(name, args) {
  const out = path.join(fixture.scratch, `${++recordings}-${name}`);
  const { code, stderr } = run_native(quor, site, ['--record', out, ...args]);
  assert.equal(code, 0, stderr);
  return out;
}

// A PNG's header, palette and rows of indices, unfiltered.
function png_indices(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('latin1'), '\x89PNG\r\n\x1a\n');
  const chunks = {};
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.subarray(at + 4, at + 8).toString('latin1');
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IDAT') data.push(body);
    else chunks[type] = body;
    at += 12 + length;
  }
  const ihdr = chunks.IHDR;
  const [width, height, depth, colour_type] = [ihdr.readUInt32BE(0), ihdr.readUInt32BE(4), ihdr[8], ihdr[9]];
  const raw = zlib.inflateSync(Buffer.concat(data));
  const rows = [];
  for (let y = 0; y < height; y++) {
    const row = raw.subarray(y * (width + 1), (y + 1) * (width + 1));
    assert.equal(row[0], 0, 'rows of indices are written unfiltered');
    rows.push(row.subarray(1));
  }
  return { width, height, depth, colour_type, palette: chunks.PLTE, pixels: Buffer.concat(rows) };
}

// What ffprobe says of a video's one stream, its frames counted.
function probe(file) {
  const json = execFileSync('ffprobe', ['-v', 'error', '-count_frames', '-show_entries',
    'stream=codec_name,nb_read_frames,width,height,display_aspect_ratio,avg_frame_rate', '-of', 'json', file]);
  return JSON.parse(json).streams[0];
}

// The PSNR in dB of each decoded picture of a video against the recorded frame it shows, both
// taken at the centre of every VGA pixel, so that only the codec's loss counts, not the scaling.
function psnr_to_recording(video, recorded, first) {
  const decoded = fs.mkdtempSync(path.join(fixture.scratch, 'decoded-'));
  execFileSync('ffmpeg', ['-v', 'error', '-i', video, '-fps_mode', 'passthrough', path.join(decoded, '%05d.png')]);
  const values = [];
  for (const name of fs.readdirSync(decoded).sort()) {
    const d = PNG.sync.read(fs.readFileSync(path.join(decoded, name)));
    const frame = first + Number(name.slice(0, 5)) - 1;
    const r = PNG.sync.read(fs.readFileSync(path.join(recorded, `frame-${String(frame).padStart(5, '0')}.png`)));
    let squares = 0;
    for (let y = 0; y < 200; y++) {
      for (let x = 0; x < 320; x++) {
        const at = (Math.floor(((y + 0.5) * d.height) / 200) * d.width + Math.floor(((x + 0.5) * d.width) / 320)) * 4;
        for (let c = 0; c < 3; c++) squares += (d.data[at + c] - r.data[(y * 320 + x) * 4 + c]) ** 2;
      }
    }
    const mse = squares / (320 * 200 * 3);
    values.push(mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse));
  }
  return values;
}

async function open_player(address = '/') {
  const context = await fixture.browser.newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(`${fixture.origin}${address}`);
  await page.waitForFunction(() => window.quor_status?.frames > 10);
  await page.locator('.export summary').click();
  return { page, errors, close: () => context.close() };
}

async function downloaded(page, start) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 120_000 }), start()]);
  const file = path.join(fixture.scratch, `download-${++recordings}-${download.suggestedFilename()}`);
  await download.saveAs(file);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(file) };
}

describe('exports from the player', () => {
  let player;
  before(async () => {
    player = await open_player();
  });
  after(async () => player.close());

  test('a GIF of the whole pass, and of frames 100 to 180 at 640x400, as quor --record makes them', async () => {
    const { page } = player;
    const cases = [
      { from: null, to: null, size: '320x200', args: [] },
      { from: 100, to: 180, size: '640x400', args: ['--from', '100', '--frames', '180', '--size', '640x400'] },
    ];
    for (const c of cases) {
      await page.locator('.export .size').fill(c.size);
      if (c.from) {
        await page.locator('.export .from').fill(String(c.from));
        await page.locator('.export .to').fill(String(c.to));
      } else {
        assert.deepEqual([await page.locator('.export .from').inputValue(), await page.locator('.export .to').inputValue()],
          ['1', '422'], 'the whole pass by default');
      }
      const gif = await downloaded(page, () => page.locator('.export .go').click());
      const expected = fs.readFileSync(record('x.gif', ['--quiet', ...c.args]));
      assert.equal(gif.bytes.length, expected.length, `${c.size} ${c.from}..${c.to}: size`);
      assert.ok(gif.bytes.equals(expected), `${c.size} ${c.from}..${c.to}: the same bytes`);
    }
    assert.deepEqual(player.errors, []);
  });

  test('the PNG of the picture shown has the pixels and palette of the recorded frame', async () => {
    const { page } = player;
    await page.locator('canvas').focus();
    await page.keyboard.press('Space');
    await page.locator('.timeline .frame').fill('300');
    await page.locator('.timeline .frame').press('Enter');
    await page.waitForFunction(() => !window.quor_status?.seeking && window.quor_status?.frames === 300);
    await page.locator('.export .kind').selectOption('png');
    const png = await downloaded(page, () => page.locator('.export .go').click());
    assert.equal(png.name, 'quor-frame-00300.png');
    const shown = png_indices(png.bytes);
    const recorded = png_indices(fs.readFileSync(path.join(record('frames', ['--from', '300', '--frames', '300']), 'frame-00300.png')));
    assert.deepEqual([shown.width, shown.height, shown.depth, shown.colour_type], [320, 200, 8, 3]);
    assert.ok(shown.palette.equals(recorded.palette), 'the same palette');
    assert.ok(shown.pixels.equals(recorded.pixels), 'the same indices');
    await page.locator('canvas').focus();
    await page.keyboard.press('Space');
    assert.equal(await page.evaluate(() => window.quor_status.paused), false);
    await page.locator('.export .kind').selectOption('gif');
  });

  test('a long GIF shows its progress and time left, the demo plays on meanwhile, and it cancels', async () => {
    const { page } = player;
    await page.locator('.export .size').fill('1600x1200');
    await page.locator('.export .from').fill('1');
    await page.locator('.export .to').fill('20000');
    const before_frames = (await page.evaluate(() => window.quor_status.frames));
    const started = Date.now();
    await page.locator('.export .go').click();
    await page.waitForFunction(() => window.quor_export.done > 50, null, { timeout: 60_000 });
    assert.equal(await page.evaluate(() => window.quor_export.state), 'running');
    assert.match(await page.locator('.export .progress-text').textContent(), /^colours: \d+ of 20000 pictures, about \d+ s left$/);
    // The page's own run goes on at its pace while the worker works.
    await page.waitForTimeout(1000);
    const rate = ((await page.evaluate(() => window.quor_status.frames)) - before_frames) * 1000 / (Date.now() - started);
    assert.ok(rate > 35.043 * 0.8, `the demo plays on at ${rate.toFixed(1)} frames/s`);
    assert.equal(await page.locator('.export .go').isDisabled(), true);
    await page.locator('.export .cancel').click();
    const at_cancel = await page.evaluate(() => ({ ...window.quor_export }));
    assert.equal(at_cancel.state, 'cancelled');
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => window.quor_export.done), at_cancel.done, 'no progress after cancelling');
    assert.equal(await page.locator('.export .progress-text').textContent(), 'cancelled');
    assert.equal(await page.locator('.export .go').isDisabled(), false);
  });

  test('frames past the last one quor --frames takes are refused in one line, never made as other frames', async () => {
    const { page } = player;
    const names = [];
    const note = (download) => names.push(download.suggestedFilename());
    page.on('download', note);
    await page.locator('.export .size').fill('320x200');
    const cases = [['1', '100000001'], ['1', '1e12'], ['4294967297', '4294967298'], ['1', '2147483648']];
    for (const [from, to] of cases) {
      await page.locator('.export .from').fill(from);
      await page.locator('.export .to').fill(to);
      await page.locator('.export .go').click();
      await page.waitForFunction(() => document.querySelector('.export .export-message').textContent);
      assert.equal(await page.locator('.export .export-message').textContent(),
        `Frames ${from} to ${to}: the first is 1 or more, the last no earlier and at most 100000000.`);
      assert.notEqual(await page.evaluate(() => window.quor_export.state), 'running', `${from} to ${to}`);
    }
    // Sides past 32 bits came to the module as others (4294967616 as 320).
    await page.locator('.export .from').fill('1');
    await page.locator('.export .to').fill('2');
    await page.locator('.export .size').fill('4294967616x200');
    await page.locator('.export .go').click();
    await page.waitForFunction(() => document.querySelector('.export .export-message').textContent);
    assert.match(await page.locator('.export .export-message').textContent(), /^4294967616x200: a GIF keeps every pixel exact/);
    page.off('download', note);
    assert.deepEqual(names, []);
    await page.locator('.export .size').fill('320x200');
  });

  const videos = [
    { kind: 'webm', codec: 'vp9', name: 'WebM (VP9)' },
    { kind: 'mp4', codec: 'h264', name: 'MP4 (H.264)' },
  ];
  for (const video of videos) {
    test(`a ${video.name} video of frames 101 to 240: its frames, 4:3, 35.043 per second, within the codec's loss`, async (t) => {
      const { page } = player;
      const offered = await page.evaluate(() => window.quor_export.videos);
      if (!offered.includes(video.kind)) {
        assert.match(await page.locator('.export-message').textContent(), new RegExp(`cannot encode .*${video.name.replace(/[()]/g, '\\$&')}`));
        t.skip(`this browser cannot encode ${video.name}`);
        return;
      }
      await page.locator('.export .kind').selectOption(video.kind);
      assert.equal(await page.locator('.export .size').inputValue(), '1280x960');
      await page.locator('.export .from').fill('101');
      await page.locator('.export .to').fill('240');
      const made = await downloaded(page, () => page.locator('.export .go').click());
      assert.equal(made.name, `quor-101-240.${video.kind}`);
      const file = path.join(fixture.scratch, made.name);
      fs.writeFileSync(file, made.bytes);
      const stream = probe(file);
      // Without an aspect of its own (MP4's square pixels) it shows at its size's.
      const gcd = (a, b) => (b ? gcd(b, a % b) : a);
      const square = gcd(stream.width, stream.height);
      const shown_aspect = stream.display_aspect_ratio ?? `${stream.width / square}:${stream.height / square}`;
      assert.deepEqual([stream.codec_name, Number(stream.nb_read_frames), stream.width, stream.height, shown_aspect],
        [video.codec, 140, 1280, 960, '4:3']);
      const [num, den] = stream.avg_frame_rate.split('/').map(Number);
      assert.ok(Math.abs(num / den - 35.043) < 0.01, `${stream.avg_frame_rate} frames per second`);
      const psnr = psnr_to_recording(file, record('frames', ['--from', '101', '--frames', '240']), 101);
      assert.equal(psnr.length, 140);
      const mean = psnr.reduce((a, b) => a + b, 0) / psnr.length;
      t.diagnostic(`${video.name}: PSNR to the recorded frames, mean ${mean.toFixed(1)} dB, least ${Math.min(...psnr).toFixed(1)} dB`);
      // A picture a frame early or late is some 18 dB off; the codec's loss leaves some 45.
      assert.ok(Math.min(...psnr) > 35, `least PSNR ${Math.min(...psnr).toFixed(1)} dB`);
      await page.locator('.export .kind').selectOption('gif');
    });
  }
});

// A double click on Export, in either page: one export, which Cancel ends for good.
describe('an export asked for twice at once', () => {
  for (const address of ['/', '/studio.html']) {
    test(`${address}: one page of its own is downloaded, and a cancelled GIF is never downloaded`, async () => {
      const opened = await open_player(address);
      const { page } = opened;
      try {
        const names = [];
        page.on('download', (download) => names.push(download.suggestedFilename()));
        await page.locator('.export .kind').selectOption('page');
        await page.locator('.export .go').dblclick();
        await page.waitForFunction(() => window.quor_export.state === 'done');
        await page.locator('.export .kind').selectOption('gif');
        await page.locator('.export .from').fill('1');
        await page.locator('.export .to').fill('3000');
        await page.locator('.export .go').dblclick();
        await page.waitForFunction(() => window.quor_export.done > 50);
        await page.locator('.export .cancel').click();
        const at_cancel = await page.evaluate(() => window.quor_export.done);
        // A second export of these frames would be done well within this.
        await page.waitForTimeout(8000);
        assert.deepEqual(names, ['quor.html']);
        assert.deepEqual(await page.evaluate(() => [window.quor_export.state, window.quor_export.done]),
          ['cancelled', at_cancel]);
        assert.deepEqual(opened.errors, []);
      } finally {
        await opened.close();
      }
    });
  }
});
