// The page in a real browser: it shows the refreshes the native program composes, at the
// demo's own pace, ends on a keystroke but not on a modifier alone nor on the browser's F11,
// and starts again.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../serve.js';
import { browser_fixture, quor, site } from './fixture.js';
import { record_refreshes, run_native, scale_back } from './pictures.js';

const frames_per_second = 70.086 / 2;

const fixture = browser_fixture('web');
// The sites with other Quor.inf files, each served on its own.
const servers = [];

after(() => {
  for (const server of servers) server.close().closeAllConnections();
});

// Opens the page served from folder in a 1280x720 window.
async function open_page(folder) {
  const server = await serve(folder);
  servers.push(server);
  const page = await fixture.browser.newPage({ viewport: { width: 1280, height: 720 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  return {
    page,
    errors,
    status: () => page.evaluate(() => ({ ...window.quor_status })),
    close: () => page.close(),
  };
}

// The largest 4:3 box that fits the 1280x720 window above the page's controls.
async function fitting_box(page) {
  const height = 720 - (await page.evaluate(() => document.getElementById('controls').offsetHeight));
  const width = Math.floor(Math.min(1280, (height * 4) / 3));
  return [width, Math.floor((width * 3) / 4)];
}

// The site with another Quor.inf (or none, for null).
function site_with(name, resource_file) {
  const folder = path.join(fixture.scratch, name);
  fs.mkdirSync(folder);
  fs.cpSync(site, folder, { recursive: true, filter: (file) => file !== path.join(site, 'Quor.inf') });
  if (resource_file) fs.writeFileSync(path.join(folder, 'Quor.inf'), resource_file);
  return folder;
}

describe('the demo in the page', () => {
  let page;
  let native_refresh;
  before(async () => {
    // 600 frames: some 17 seconds of the demo, more than any test here waits.
    native_refresh = record_refreshes(quor, site, path.join(fixture.scratch, 'native'), 600);
    page = await open_page(site);
  });
  after(async () => page.close());

  // Checks that the canvas, sharply scaled to 4:3, shows one of the refreshes drawn while its
  // screenshot was taken, exactly as the native program composes it.
  async function assert_shows_native_refresh() {
    const canvas = page.page.locator('canvas');
    const box = await canvas.boundingBox();
    assert.deepEqual([box.width, box.height], await fitting_box(page.page));
    const first = (await page.status()).refreshes;
    const shown = scale_back(await canvas.screenshot(), 320, 200);
    const last = (await page.status()).refreshes;
    assert.ok(first > 0 && native_refresh(last), `refreshes ${first}..${last} not recorded`);
    for (let n = first; n <= last; n++) {
      if (native_refresh(n).rgb.equals(shown.rgb)) return;
    }
    assert.fail(`the canvas shows none of refreshes ${first}..${last}`);
  }

  test('runs at the demo\'s own pace', async () => {
    await page.page.waitForFunction(() => window.quor_status?.frames > 0);
    const first = await page.status();
    const started = Date.now();
    await page.page.waitForTimeout(3000);
    const last = await page.status();
    const rate = ((last.frames - first.frames) * 1000) / (Date.now() - started);
    // Loose bounds: they tell the demo's pace from the animation-frame rate (30 frames a
    // second at 60 Hz) and from no pacing at all, on a busy machine too.
    assert.ok(rate > frames_per_second * 0.9 && rate < frames_per_second * 1.1, `${rate} frames/s`);
  });

  test('shows a refresh that the native program composes', assert_shows_native_refresh);

  test('goes on after Shift alone and F11, ends on F12, on an empty text screen', async () => {
    // F11 is the PC's keystroke too, but the browser keeps it for its full screen.
    for (const key of ['Shift', 'F11']) {
      const at_key = await page.status();
      await page.page.keyboard.press(key);
      await page.page.waitForTimeout(500);
      const after_key = await page.status();
      assert.equal(after_key.state, 'running', key);
      assert.ok(after_key.frames > at_key.frames + 10, `the demo goes on after ${key}`);
    }

    await page.page.keyboard.press('F12');
    await page.page.waitForFunction(() => window.quor_status?.state !== 'running');
    const ended = await page.status();
    assert.deepEqual([ended.state, ended.mode], ['ended', 0x03]);
    const box = await page.page.locator('canvas').boundingBox();
    assert.deepEqual([box.width, box.height], await fitting_box(page.page));
    // 80x25 cells of 9x16 pixels: black everywhere but the cursor at the top left, which
    // blinks, so its cell may be black too. The canvas's own pixels: the hint to play again
    // lies over it, outside the PC's screen.
    const text = await page.page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      return [...canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data];
    });
    assert.equal(text.length, 720 * 400 * 4);
    for (let y = 0; y < 400; y++) {
      for (let x = y < 16 ? 9 : 0; x < 720; x++) {
        const at = (y * 720 + x) * 4;
        assert.deepEqual(text.slice(at, at + 3), [0, 0, 0], `pixel (${x}, ${y}) is not black`);
      }
    }
    const hint = page.page.locator('#hint');
    assert.equal(await hint.textContent(), 'click or press a key to play again');
    const hint_box = await hint.boundingBox();
    // Under the cursor's line: the first text row is a 25th of the canvas's height.
    assert.ok(hint_box.y >= box.y + box.height / 25 - 1 && hint_box.y < box.y + 60, `the hint at ${hint_box.y}`);
  });

  test('starts a fresh run on a click, from the first refresh', async () => {
    await page.page.locator('canvas').click();
    await page.page.waitForFunction(() => window.quor_status?.frames > 20);
    const again = await page.status();
    assert.deepEqual([again.runs, again.state, again.mode], [2, 'running', 0x13]);
    assert.equal(await page.page.locator('#hint').isVisible(), false);
    await assert_shows_native_refresh();
    assert.deepEqual(page.errors, []);
  });
});

// The default file with plane row 0 reaching far to the right at column 5.
function with_plane_outside_its_rules() {
  const bytes = fs.readFileSync(path.join(site, 'Quor.inf'));
  bytes.writeUInt16LE(60000, 4 + 2 * 5);
  return bytes;
}

describe('a resource file the demo cannot use', () => {
  test('missing: the page says so, where it looked and what to do, as the native program does', async () => {
    const folder = site_with('missing', null);
    const native = run_native(quor, folder);
    assert.equal(native.code, 1);
    assert.ok(native.stderr.startsWith('Quor.inf: no such file in '), native.stderr);
    const page = await open_page(folder);
    try {
      await page.page.waitForFunction(() => window.quor_status?.state === 'failed', null, { timeout: 10_000 });
      const message = await page.page.locator('#message').textContent();
      assert.match(message, /^Quor.inf: no such file beside this page \(drop a Quor.inf onto it, or make one in the studio\)\n$/);
      assert.equal(await page.page.locator('canvas').isVisible(), false);
    } finally {
      await page.close();
    }
  });

  // The file is there: the page's message is the native program's.
  const cases = [
    ['too short', Buffer.alloc(1000)],
    ['with a plane outside its rules', with_plane_outside_its_rules()],
  ];
  for (const [name, resource_file] of cases) {
    test(`${name}: the page says what the native program says`, async () => {
      const folder = site_with(name.replaceAll(' ', '-'), resource_file);
      const native = run_native(quor, folder);
      assert.notEqual(native.code, 0);
      const page = await open_page(folder);
      try {
        await page.page.waitForFunction(() => window.quor_status?.state === 'failed', null, { timeout: 10_000 });
        const message = await page.page.locator('#message').textContent();
        assert.equal(message, native.stderr);
        assert.equal(await page.page.locator('canvas').isVisible(), false);
      } finally {
        await page.close();
      }
    });
  }
});
