// The inspector in a real browser: its module loaded only once it opens, by its key or button;
// then it is drawn as the demo plays,
// follows a step while paused (its registers name the frame shown), tells the pixel under the
// pointer, keeps the virtual screen as a PNG whose shown window is the picture on the stage, and
// closed it is drawn no more.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { PNG } from 'pngjs';

import { serve } from '../serve.js';
import { launch_browser } from './browser.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.env.QUOR_WEB ?? path.join(here, '..', '..', 'build-web'));

// Where the panel puts the virtual screen, in its own pixels (src/inspect/panel.h).
const panel_width = 1080;
const virtual_at = { x: 8, y: 20 };

let browser;
let server;

before(async () => {
  browser = await launch_browser();
  server = await serve(site);
});

after(async () => {
  server?.close().closeAllConnections();
  await browser?.close();
});

const inspector = (page) => page.evaluate(() => ({ ...window.quor_status.inspector, frames: window.quor_status.frames }));

async function draws_grow(page) {
  const { draws } = await inspector(page);
  await page.waitForFunction((d) => window.quor_status.inspector.draws > d + 3, draws, { timeout: 10_000 });
}

describe('the inspector in the player', () => {
  let page;
  const fetched = [];
  before(async () => {
    page = await browser.newPage({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
    page.on('response', (response) => fetched.push(new URL(response.url()).pathname));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => window.quor_status?.frames > 10);
  });
  after(async () => page.close());

  test('I opens it live, a step moves it, the pointer reads a pixel, its PNG holds the stage, I closes it', async () => {
    assert.equal(await page.locator('.inspector').isHidden(), true, 'closed at first');
    assert.equal((await inspector(page)).draws, 0, 'never drawn while closed');
    assert.ok(!fetched.some((name) => name.includes('quor-inspect')), 'its module is not loaded before it opens');
    await page.locator('#screen').focus();
    await page.keyboard.press('i');
    await page.locator('.inspector-panel').waitFor({ state: 'visible' });
    await draws_grow(page);
    assert.ok(fetched.includes('/quor-inspect.wasm'), 'its module loaded once it opens');

    await page.locator('#screen').focus();
    await page.keyboard.press('Space');
    await page.waitForTimeout(300);
    const held = await inspector(page);
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction((f) => !window.quor_status.seeking && window.quor_status.frames === f + 1 &&
      window.quor_status.inspector.registers.includes(`frame ${f + 1},`), held.frames, { timeout: 10_000 });
    await page.waitForTimeout(300);
    const stepped = await inspector(page);
    await page.waitForTimeout(300);
    assert.equal((await inspector(page)).draws, stepped.draws, 'held still while paused');

    // Virtual-screen pixel (100, 50): plane 0, byte 50 x 128 + 25.
    const box = await page.locator('.inspector-panel').boundingBox();
    const scale = box.width / panel_width;
    await page.mouse.move(box.x + (virtual_at.x + 100.5) * scale, box.y + (virtual_at.y + 50.5) * scale);
    await page.waitForFunction(() => window.quor_status.inspector.facts.includes('x 100, y 50'), null, { timeout: 10_000 });
    assert.match((await inspector(page)).facts, /plane 0, byte offset 6425 \(1919h\)/);
    assert.match((await inspector(page)).facts, /colour index \d+: \d+, \d+, \d+ of 63 \(#[0-9a-f]{6}\)/);

    await page.locator('.inspector-bar select').selectOption('virtual-screen');
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('.inspector-bar button').click()]);
    const screen = PNG.sync.read(fs.readFileSync(await download.path()));
    assert.deepEqual([screen.width, screen.height], [512, 400]);
    const start = Number.parseInt((await inspector(page)).registers.match(/shown ([0-9A-F]{4})h/)[1], 16);
    const window_y = Math.floor(start / 128);
    // The picture on the stage, as the export panel keeps it.
    await page.locator('.export summary').click();
    await page.locator('.export .kind').selectOption('png');
    const [shot] = await Promise.all([page.waitForEvent('download'), page.locator('.export .go').click()]);
    const stage = PNG.sync.read(fs.readFileSync(await shot.path()));
    const crop = Buffer.alloc(320 * 200 * 4);
    for (let y = 0; y < 200; y++) screen.data.copy(crop, y * 320 * 4, ((window_y + y) * 512) * 4, ((window_y + y) * 512 + 320) * 4);
    assert.ok(crop.equals(stage.data), `the window at y ${window_y} is the stage's picture`);

    await page.locator('#screen').focus();
    await page.keyboard.press('Space');
    await page.keyboard.press('i');
    await page.locator('.inspector').waitFor({ state: 'hidden' });
    const closed = await inspector(page);
    await page.waitForTimeout(500);
    const later = await inspector(page);
    assert.ok(later.frames > closed.frames, 'the demo plays on');
    assert.equal(later.draws, closed.draws, 'closed, it is drawn no more');
  });
});

describe('the inspector in the studio', () => {
  test('its button opens and closes it', async () => {
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/studio.html`);
      await page.waitForFunction(() => window.quor_status?.refreshes > 10, null, { timeout: 30_000 });
      await page.getByRole('button', { name: 'Inspector' }).click();
      await page.locator('.inspector-panel').waitFor({ state: 'visible' });
      await draws_grow(page);
      await page.getByRole('button', { name: 'Inspector' }).click();
      await page.locator('.inspector').waitFor({ state: 'hidden' });
    } finally {
      await page.close();
    }
  });
});
