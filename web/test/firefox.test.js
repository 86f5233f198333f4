// The page in Debian's Firefox, driven by puppeteer-core over WebDriver BiDi: the player plays, a
// scrub shows exactly the frame that quor --record records, a GIF exported there is byte for byte
// quor --record's, and a page of its own made there plays from disk and shows the recorded frame.
// Without that Firefox the tests are skipped with a line.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import puppeteer from 'puppeteer-core';

import { browser_fixture, quor, site } from './fixture.js';
import { recorded_frame, run_native, scale_back } from './pictures.js';

const executable = process.env.QUOR_FIREFOX ?? '/usr/bin/firefox-esr';
const absent = !fs.existsSync(executable) && `no Firefox at ${executable} (QUOR_FIREFOX names another)`;

// The files the page hands the browser to keep, kept in the page instead: { name, base64 } each.
function keep_downloads() {
  window.quor_downloads = [];
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (!this.download) return click.call(this);
    const name = this.download;
    window.quor_downloads.push(fetch(this.href).then((r) => r.arrayBuffer()).then((buffer) => {
      const bytes = new Uint8Array(buffer);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return { name, base64: btoa(text) };
    }));
  };
}

describe('in Firefox', { skip: absent }, () => {
  const fixture = browser_fixture('firefox', {
    launch: () => puppeteer.launch({ browser: 'firefox', executablePath: executable, headless: true, timeout: 60_000 }),
  });
  let recordings = 0;
  const scratch_path = (name) => path.join(fixture.scratch, `${++recordings}-${name}`);

  async function open(address) {
    const page = await fixture.browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const errors = [];
    page.on('pageerror', (error) => errors.push(error));
    await page.evaluateOnNewDocument(keep_downloads);
    await page.goto(address);
    await page.waitForFunction(() => window.quor_status?.frames > 10, { timeout: 30_000 });
    return { page, errors };
  }

  // Paused, types frame n into the counter and waits until the canvas shows it.
  async function scrub(page, n) {
    if (!(await page.evaluate(() => window.quor_status.paused))) {
      await page.focus('canvas');
      await page.keyboard.press(' ');
    }
    await page.locator('.timeline .frame').fill(String(n));
    await page.keyboard.press('Enter');
    await page.waitForFunction((f) => !window.quor_status?.seeking && window.quor_status?.frames === f, { timeout: 30_000 }, n);
  }

  async function shown_rgb(page) {
    return scale_back(Buffer.from(await (await page.$('canvas')).screenshot()), 320, 200).rgb;
  }

  // What a click on the export panel's button downloads, as { name, bytes }.
  async function exported(page) {
    const count = await page.evaluate(() => window.quor_downloads.length);
    await page.click('.export .go');
    await page.waitForFunction((n) => window.quor_downloads.length > n, { timeout: 120_000 }, count);
    const file = await page.evaluate((n) => window.quor_downloads[n], count);
    return { name: file.name, bytes: Buffer.from(file.base64, 'base64') };
  }

  test('the player plays, a scrub shows the recorded frame, and a GIF is the bytes quor --record makes', async () => {
    const { page, errors } = await open(`${fixture.origin}/`);
    try {
      await scrub(page, 100);
      assert.ok((await shown_rgb(page)).equals(recorded_frame(quor, site, scratch_path('frame'), 100)), 'frame 100 as recorded');
      await page.click('.export summary');
      await page.locator('.export .size').fill('640x400');
      await page.locator('.export .from').fill('100');
      await page.locator('.export .to').fill('180');
      const gif = await exported(page);
      const out = scratch_path('x.gif');
      const { code, stderr } = run_native(quor, site, ['--record', out, '--from', '100', '--frames', '180', '--size', '640x400', '--quiet']);
      assert.equal(code, 0, stderr);
      assert.ok(gif.bytes.equals(fs.readFileSync(out)), `${gif.name}: the same bytes`);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('a page of its own made there plays from disk and shows the recorded frame', async () => {
    const player = await open(`${fixture.origin}/`);
    const file = scratch_path('quor.html');
    try {
      await player.page.click('.export summary');
      await player.page.select('.export .kind', 'page');
      const html = await exported(player.page);
      assert.equal(html.name, 'quor.html');
      fs.writeFileSync(file, html.bytes);
    } finally {
      await player.page.close();
    }
    const { page, errors } = await open(`file://${file}`);
    try {
      await scrub(page, 300);
      assert.ok((await shown_rgb(page)).equals(recorded_frame(quor, site, scratch_path('frame'), 300)), 'frame 300 as recorded');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
