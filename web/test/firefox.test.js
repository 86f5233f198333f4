// The player in Firefox, where one can be driven: it plays, and a scrub shows exactly the frame
// that quor --record records. Debian's firefox-esr runs headless, but Playwright drives only a
// Firefox of its own making; without one the test says so in one line and is skipped.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { PNG } from 'pngjs';
import { firefox } from 'playwright-core';

import { serve } from '../serve.js';
import { run_native, scale_back } from './pictures.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.env.QUOR_WEB ?? path.join(here, '..', '..', 'build-web'));
const quor = path.resolve(process.env.QUOR_BINARY ?? path.join(here, '..', '..', 'build', 'quor'));
const executable = process.env.QUOR_FIREFOX ?? '/usr/bin/firefox-esr';

test('in Firefox: the player plays and a scrub shows the recorded frame', async (t) => {
  let browser;
  try {
    browser = await firefox.launch({ executablePath: executable, headless: true, timeout: 20_000 });
  } catch (error) {
    t.skip(`no Firefox that Playwright can drive (${executable}: ${error.message.split('\n')[0]})`);
    return;
  }
  const server = await serve(site);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quor-firefox-test-'));
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => window.quor_status?.frames > 10, null, { timeout: 20_000 });
    await page.locator('canvas').focus();
    await page.keyboard.press('Space');
    await page.locator('.timeline .frame').fill('100');
    await page.locator('.timeline .frame').press('Enter');
    await page.waitForFunction(() => !window.quor_status?.seeking && window.quor_status?.frames === 100);
    const out = path.join(scratch, 'frames');
    const { code, stderr } = run_native(quor, site, ['--record', out, '--from', '100', '--frames', '100']);
    assert.equal(code, 0, stderr);
    const png = PNG.sync.read(fs.readFileSync(path.join(out, 'frame-00100.png')));
    const rgb = Buffer.alloc(320 * 200 * 3);
    for (let i = 0; i < 320 * 200; i++) png.data.copy(rgb, i * 3, i * 4, i * 4 + 3);
    assert.ok(scale_back(await page.locator('canvas').screenshot(), 320, 200).rgb.equals(rgb));
  } finally {
    server.close().closeAllConnections();
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});
