// The timeline in a real browser: a frame asked for, by the scrub bar or by number, shows
// exactly the picture that quor --record --from N --frames N writes for it, ahead, far ahead and
// back; paused the picture holds, a step shows the next frame or refresh, and restart the first;
// the counter catches up with a run that has ended.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { browser_fixture, quor, site } from './fixture.js';
import { recorded_frame, scale_back } from './pictures.js';

const fixture = browser_fixture('timeline');

// The RGB of frame n as the native program records it alone.
const native_frame = (n) => recorded_frame(quor, site, path.join(fixture.scratch, `frame-${n}`), n);

const status = (page) => page.evaluate(() => ({ ...window.quor_status }));

async function shown_rgb(page) {
  return scale_back(await page.locator('canvas').screenshot(), 320, 200).rgb;
}

// Waits until frame n is shown and the run holds there.
async function wait_for_frame(page, n) {
  await page.waitForFunction((frame) => !window.quor_status?.seeking && window.quor_status?.frames === frame, n,
    { timeout: 30_000 });
}

describe('the timeline in the player', () => {
  let page;
  before(async () => {
    page = await fixture.browser.newPage({ viewport: { width: 1280, height: 720 } });
    await page.goto(`${fixture.origin}/`);
    await page.waitForFunction(() => window.quor_status?.frames > 10);
  });
  after(async () => page.close());

  test('a scrub to frames 1, 422 and 5000 and back to 100 shows exactly those frames', async () => {
    await page.locator('canvas').focus();
    await page.keyboard.press('Space');
    assert.equal((await status(page)).paused, true);
    const pass = await page.evaluate(() => Number(document.querySelector('.scrub').max));
    assert.equal(pass, 422, 'the bar spans one pass of the default crawl');
    // The bar within the pass, the frame's number beyond it.
    const to = [['bar', 1], ['bar', 422], ['number', 5000], ['bar', 100]];
    for (const [how, n] of to) {
      if (how === 'bar') await page.locator('.scrub').fill(String(n));
      else await page.locator('.timeline .frame').fill(String(n));
      if (how === 'number') await page.locator('.timeline .frame').press('Enter');
      await wait_for_frame(page, n);
      assert.ok((await shown_rgb(page)).equals(native_frame(n)), `frame ${n} as quor --record has it`);
      assert.equal(await page.locator('.timeline .frame').inputValue(), String(n));
    }
  });

  test('paused it holds; steps show the next frame and refresh, back one frame; restart shows frame 1', async () => {
    await page.locator('canvas').focus();
    if (!(await status(page)).paused) await page.keyboard.press('Space');
    await page.locator('.scrub').fill('200');
    await wait_for_frame(page, 200);
    const held = await status(page);
    await page.waitForTimeout(500);
    const later = await status(page);
    assert.deepEqual([later.frames, later.refreshes], [held.frames, held.refreshes], 'nothing moves while paused');

    // Into the canvas again: the timeline's keys are taken from the stage.
    await page.locator('canvas').focus();
    await page.keyboard.press('ArrowRight');
    await wait_for_frame(page, 201);
    assert.ok((await shown_rgb(page)).equals(native_frame(201)), 'one frame on');
    const at_201 = await status(page);
    await page.keyboard.press('Shift+ArrowRight');
    await page.waitForFunction((r) => window.quor_status?.refreshes === r + 1, at_201.refreshes);
    await page.waitForTimeout(200);
    assert.equal((await status(page)).refreshes, at_201.refreshes + 1, 'one refresh on, and no more');
    await page.keyboard.press('ArrowLeft');
    await wait_for_frame(page, 200);
    assert.ok((await shown_rgb(page)).equals(native_frame(200)), 'one frame back');

    await page.getByRole('button', { name: 'Restart (Home)' }).click();
    await wait_for_frame(page, 1);
    assert.ok((await shown_rgb(page)).equals(native_frame(1)), 'restart shows the first frame');
    assert.equal((await status(page)).state, 'running');

    await page.getByRole('button', { name: 'Play (Space)' }).click();
    await page.waitForTimeout(600);
    const counter = Number(await page.locator('.timeline .frame').inputValue());
    const playing = await status(page);
    assert.ok(!playing.paused && playing.frames > 10, `plays on: frame ${playing.frames}`);
    // Playing, the counter follows a few times a second; paused, it shows the frame held.
    assert.ok(counter > playing.frames - 35 && counter <= playing.frames, `counter ${counter} at frame ${playing.frames}`);
    await page.getByRole('button', { name: 'Pause (Space)' }).click();
    await page.waitForTimeout(300);
    const paused = await status(page);
    assert.equal(await page.locator('.timeline .frame').inputValue(), String(paused.frames));
  });

  // Past the last frame quor --from takes, and past the 32-bit numbers that reach the module,
  // where a number came to it as another frame (4294967297 as 1) and the run waited for ever.
  test('a frame typed past the last one may ask for is not gone to, and the run steps on from where it is', async () => {
    await page.locator('canvas').focus();
    if (!(await status(page)).paused) await page.keyboard.press('Space');
    await page.locator('.scrub').fill('150');
    await wait_for_frame(page, 150);
    for (const typed of ['100000001', '2147483648', '4294967297']) {
      await page.locator('.timeline .frame').fill(typed);
      await page.locator('.timeline .frame').press('Enter');
      const after = await status(page);
      assert.deepEqual([after.seeking, after.frames], [false, 150], typed);
    }
    await page.locator('canvas').focus();
    await page.keyboard.press('ArrowRight');
    await wait_for_frame(page, 151);
    assert.equal(await page.locator('.timeline .frame').inputValue(), '151');
  });

  test('a run ended by a key between two of the counter\'s updates still shows its last frame', async () => {
    await page.locator('canvas').focus();
    if ((await status(page)).paused) await page.keyboard.press('Space');
    await page.waitForTimeout(400);
    await page.keyboard.press('KeyA');
    await page.waitForFunction(() => window.quor_status?.state === 'ended');
    const ended = await status(page);
    await page.waitForFunction((n) => document.querySelector('.timeline .frame').value === String(n), ended.frames,
      { timeout: 2_000 });
    await page.waitForTimeout(400);
    assert.equal((await status(page)).frames, ended.frames, 'nothing plays after the end');
  });
});
