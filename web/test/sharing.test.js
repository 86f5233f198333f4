// What leaves the pages: a page of its own, opened from disk, plays with its timeline and full
// screen and shows what quor --record records; the embed code's player shows the stage alone,
// starts on a click and plays the studio's demo; and while the sources have a mistake, a share
// link, a download and an export say in one line that they carry the last demo that built, and
// carry exactly that.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { browser_fixture, quor, site } from './fixture.js';
import { assert_canvas_shows, record_refreshes, recorded_frame, run_native, scale_back } from './pictures.js';

const fixture = browser_fixture('sharing');
async function open(address, context) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(address);
  return { page, errors };
}

async function downloaded(page, start) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), start()]);
  const file = path.join(fixture.folder('download'), download.suggestedFilename());
  await download.saveAs(file);
  return { name: download.suggestedFilename(), file, bytes: fs.readFileSync(file) };
}

// Frame n of the Quor.inf in dir as quor --record writes it, as RGB.
const native_frame = (dir, n) => recorded_frame(quor, dir, path.join(fixture.folder('frame'), 'frames'), n);

async function type_at_end(page, editor, text) {
  await page.locator(editor).click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(text);
}

describe('a page of its own', () => {
  test('downloaded from the player, it plays from disk with its timeline and full screen, as quor --record records', async () => {
    const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 720 }, acceptDownloads: true });
    try {
      const { page } = await open(`${fixture.origin}/`, context);
      await page.waitForFunction(() => window.quor_status?.frames > 5);
      await page.locator('.export summary').click();
      await page.locator('.export .kind').selectOption('page');
      const html = await downloaded(page, () => page.locator('.export .go').click());
      assert.equal(html.name, 'quor.html');
      await page.close();

      const own = await open(`file://${html.file}`, context);
      await own.page.waitForFunction(() => window.quor_status?.frames > 10, null, { timeout: 20_000 });
      assert.equal(await own.page.getByRole('button', { name: 'Full screen (Esc leaves it)' }).count(), 1);
      assert.equal(await own.page.locator('.links').count(), 0, 'no studio beside a lone file');
      await own.page.locator('canvas').focus();
      await own.page.keyboard.press('Space');
      await own.page.locator('.timeline .frame').fill('300');
      await own.page.locator('.timeline .frame').press('Enter');
      await own.page.waitForFunction(() => !window.quor_status?.seeking && window.quor_status?.frames === 300);
      const shown = scale_back(await own.page.locator('canvas').screenshot(), 320, 200).rgb;
      assert.ok(shown.equals(native_frame(site, 300)), 'frame 300 as quor --record has it');
      assert.deepEqual(own.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('from the studio', () => {
  let context;
  let studio;
  let good;
  let good_dir;
  before(async () => {
    context = await fixture.browser.newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
    studio = await open(`${fixture.origin}/studio.html`, context);
    await studio.page.waitForFunction(() => window.quor_status?.refreshes > 10);
    const builds = await studio.page.evaluate(() => window.quor_studio.builds);
    await type_at_end(studio.page, '#crawl', 'A LINE THAT BUILT\n');
    await studio.page.waitForFunction((b) => window.quor_studio?.builds > b && window.quor_studio?.error === null
      && window.quor_status.refreshes > 10, builds);
    good = Buffer.from(await studio.page.evaluate(() => [...window.quor_studio.bytes]));
    good_dir = fixture.folder('good');
    fs.writeFileSync(path.join(good_dir, 'Quor.inf'), good);
  });
  after(async () => context.close());

  test('the embed code\'s player shows the stage alone, starts on a click and plays the studio\'s demo', async () => {
    const { page } = studio;
    await page.locator('.export summary').click();
    await page.locator('.export .embed-code').click();
    await page.waitForFunction(() => document.querySelector('.export textarea.embed').value !== '');
    const code = await page.locator('.export textarea.embed').inputValue();
    const [, src] = /^<iframe src="([^"]+)" width="640" height="480" title="Quor" style="border: 0" allow="fullscreen" allowfullscreen><\/iframe>$/.exec(code) ?? [];
    assert.ok(src, code);
    assert.match(src, /\/index\.html\?embed#./);

    const embedded = await open(src, context);
    await embedded.page.waitForFunction(() => document.querySelector('.screen > .start'));
    await embedded.page.waitForTimeout(300);
    assert.equal(await embedded.page.evaluate(() => window.quor_status.state), 'idle', 'waits for the visitor');
    for (const selector of ['.timeline', '.export', '.links']) {
      assert.equal(await embedded.page.locator(selector).isVisible(), false, `${selector} is not shown`);
    }
    assert.equal(await embedded.page.getByRole('button', { name: 'Full screen (Esc leaves it)' }).isVisible(), true);
    await embedded.page.locator('canvas').click({ position: { x: 20, y: 20 } });
    await embedded.page.waitForFunction(() => window.quor_status?.refreshes > 20);
    // The full-screen button lies over the stage's corner: out of the picture compared.
    await embedded.page.evaluate(() => (document.querySelector('.screen > .fullscreen').style.visibility = 'hidden'));
    await assert_canvas_shows(embedded.page, record_refreshes(quor, good_dir, path.join(fixture.folder('embed'), 'refreshes'), 600));
    assert.deepEqual(embedded.errors, []);
    await embedded.page.close();
  });

  test('with a mistake in the sources, a share link, a download and an export carry the last demo that built, and say so', async () => {
    const { page } = studio;
    const builds = await page.evaluate(() => window.quor_studio.builds);
    await type_at_end(page, '#crawl', 'x'.repeat(41));
    await page.waitForFunction((b) => window.quor_studio?.builds > b, builds);
    const mistake = await page.evaluate(() => window.quor_studio.error);
    assert.match(mistake, /^crawl\.txt:\d+:/);
    const line = `The sources have a mistake (${mistake}), so this carries the last demo that built.`;

    // The note follows the click once the link is made.
    const says = (selector) => page.waitForFunction(([s, l]) => document.querySelector(s)?.textContent === l,
      [selector, line]).then(() => page.locator(selector).textContent(), () => page.locator(selector).textContent());
    await page.locator('#share').click();
    assert.equal(await says('#note'), line);
    const shared = await open(await page.evaluate(() => location.href), context);
    await shared.page.waitForFunction(() => window.quor_studio?.bytes);
    assert.ok(Buffer.from(await shared.page.evaluate(() => [...window.quor_studio.bytes])).equals(good), 'the link holds the demo that built');
    await shared.page.close();

    const inf = await downloaded(page, () => page.locator('#download-inf').click());
    assert.ok(inf.bytes.equals(good), 'Quor.inf is the demo that built');
    assert.equal(await says('#note'), line);

    if (!(await page.locator('.export-panel').isVisible())) await page.locator('.export summary').click();
    await page.locator('.export .kind').selectOption('gif');
    await page.locator('.export .from').fill('1');
    await page.locator('.export .to').fill('30');
    const gif = await downloaded(page, () => page.locator('.export .go').click());
    assert.equal(await says('.export-message'), line);
    const out = path.join(fixture.folder('native-gif'), 'x.gif');
    const { code, stderr } = run_native(quor, good_dir, ['--record', out, '--frames', '30', '--quiet']);
    assert.equal(code, 0, stderr);
    assert.ok(gif.bytes.equals(fs.readFileSync(out)), 'the GIF is of the demo that built');
  });
});
