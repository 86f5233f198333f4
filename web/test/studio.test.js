// The studio in a real browser, against the native programs: what it builds, plays, reports,
// downloads, shares and opens is what quor-inf and quor make of the same sources.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { serve } from '../serve.js';
import { drop } from './drop.js';
import { browser_fixture, quor, site } from './fixture.js';
import { assert_canvas_shows, record_refreshes } from './pictures.js';
import {
  build_natively, build_natively_as_is, run_inf, studio_state, type_at_end, wait_for_rebuild,
} from './studio_harness.js';

const fixture = browser_fixture('studio');

// The studio (or another page) in a fresh browser context, with downloads kept.
async function open(address = '/studio.html') {
  const context = await fixture.browser.newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(fixture.origin + address);
  return { page, errors, context, close: () => context.close() };
}

// Everything the studio loads, as the bytes that cross the wire to a browser that takes brotli
// (every browser over HTTPS; Chromium asks for it over HTTPS alone): the build's .br copy of each
// file it fetches.
test('the studio loads at most 140 KB over the wire', async () => {
  const context = await fixture.browser.newContext();
  const page = await context.newPage();
  const fetched = [];
  page.on('response', (response) => fetched.push(new URL(response.url()).pathname));
  await page.goto(fixture.origin + '/studio.html');
  await page.waitForFunction(() => window.quor_status?.refreshes > 10);
  await context.close();
  const bytes = fetched
    .map((name) => path.join(site, name.endsWith('/') ? name + 'index.html' : name))
    .reduce((sum, file) => sum + fs.statSync(fs.existsSync(file + '.br') ? file + '.br' : file).size, 0);
  assert.ok(bytes <= 140 * 1024, `${bytes} bytes`);
});

describe('editing in the studio', () => {
  let studio;
  before(async () => {
    studio = await open();
    await studio.page.waitForFunction(() => window.quor_status?.refreshes > 10);
  });
  after(async () => studio.close());

  test('a typed crawl line rebuilds the native bytes and plays the native pictures', async () => {
    const { page } = studio;
    const at = await studio_state(page);
    await type_at_end(page, '#crawl', 'A LINE OF MY OWN\n');
    await wait_for_rebuild(page, at.builds, at.runs);
    const state = await studio_state(page);
    assert.equal(state.error, null);
    assert.equal(state.state, 'running', 'typing in the editor reached the demo');

    const dir = fixture.folder('typed');
    const native = await build_natively(page, dir);
    const shown = Buffer.from(await page.evaluate(() => [...window.quor_studio.bytes]));
    assert.ok(shown.equals(native), 'the page built other bytes than quor-inf build');
    const refresh = record_refreshes(quor, dir, path.join(dir, 'refreshes'), 200);
    await assert_canvas_shows(page, refresh);

    // The downloads: the file itself, and sources that build --from turns into it again.
    const [inf_download] = await Promise.all([page.waitForEvent('download'), page.click('#download-inf')]);
    assert.equal(inf_download.suggestedFilename(), 'Quor.inf');
    assert.ok(fs.readFileSync(await inf_download.path()).equals(native));
    const [zip_download] = await Promise.all([page.waitForEvent('download'), page.click('#download-sources')]);
    const zip = path.join(dir, zip_download.suggestedFilename());
    await zip_download.saveAs(zip);
    execFileSync('unzip', ['-q', zip, '-d', path.join(dir, 'unzipped')]);
    const sources = path.join(dir, 'unzipped', 'quor-sources');
    assert.deepEqual(fs.readdirSync(sources).sort(), ['crawl.txt', 'font.txt', 'message.txt', 'plane.conf']);
    const rebuilt = run_inf(dir, ['build', '--from', sources, '-o', 'rebuilt.inf']);
    assert.equal(rebuilt.code, 0, rebuilt.err);
    assert.ok(fs.readFileSync(path.join(dir, 'rebuilt.inf')).equals(native));
  });

  const mistakes = [
    ['a 41-character line', 'x'.repeat(41)],
    ['a character outside code page 437', 'caf\u00e9 \u20ac'],
  ];
  for (const [name, line] of mistakes) {
    test(`${name}: the native message at its line, and the last good demo plays on`, async () => {
      const { page } = studio;
      const at = await studio_state(page);
      await type_at_end(page, '#crawl', line);
      await page.waitForFunction((b) => window.quor_studio?.builds > b, at.builds);
      const dir = fixture.folder('mistake');
      const crawl = await page.locator('#crawl').inputValue();
      fs.writeFileSync(path.join(dir, 'crawl.txt'), crawl);
      const native = run_inf(dir, ['build', '--text', 'crawl.txt', '--message-file',
        path.join(site, 'content', 'message.txt'), '--font', path.join(site, 'content', 'font.txt'),
        '--plane', path.join(site, 'content', 'plane.conf'), '-o', 'Quor.inf']);
      assert.equal(native.code, 1);
      const shown = await page.locator('#crawl-section .error').textContent();
      assert.equal(`${shown}\n`, native.err);
      const line_number = crawl.split('\n').length;
      assert.match(native.err, new RegExp(`^crawl.txt:${line_number}:`));
      assert.equal(await page.locator('#crawl-section .gutter .bad').textContent(), String(line_number));

      const state = await studio_state(page);
      assert.deepEqual([state.runs, state.state], [at.runs, 'running'], 'the bad file reached the demo');
      await page.waitForTimeout(300);
      assert.ok((await studio_state(page)).frames > state.frames, 'the last good demo stopped');

      // Taking the mistake back plays again.
      for (let i = 0; i < [...line].length; i++) await page.keyboard.press('Backspace');
      await wait_for_rebuild(page, state.builds, state.runs);
      assert.equal((await studio_state(page)).error, null);
      assert.equal(await page.locator('#crawl-section .gutter .bad').count(), 0);
    });
  }

  test('with "keep the frame" an edit plays on from the frame reached, as the rebuilt file has it there', async () => {
    const { page } = studio;
    await page.check('#keep-frame');
    try {
      await page.waitForFunction(() => window.quor_status?.frames > 120);
      const at = await studio_state(page);
      await type_at_end(page, '#crawl', 'KEPT\n');
      await page.waitForFunction(([b, r]) => window.quor_studio?.builds > b && window.quor_status?.runs > r
        && window.quor_status.first_refresh_time > 0, [at.builds, at.runs], { timeout: 10_000 });
      const resumed = await studio_state(page);
      assert.ok(resumed.frames >= at.frames, `resumed at frame ${resumed.frames}, had reached ${at.frames}`);
      const dir = fixture.folder('kept');
      await build_natively(page, dir);
      const refresh = record_refreshes(quor, dir, path.join(dir, 'refreshes'), resumed.frames + 150);
      await assert_canvas_shows(page, refresh);
    } finally {
      await page.uncheck('#keep-frame');
    }
  });

  test('a gzipped PSF 2 font from disk and a plane slider build what quor-inf builds', async () => {
    const { page } = studio;
    // 256 glyphs of 8x8 without a Unicode table: glyph g is code g.
    const psf = Buffer.alloc(32 + 256 * 8);
    Buffer.from([0x72, 0xb5, 0x4a, 0x86]).copy(psf, 0);
    for (const [at, value] of [[8, 32], [16, 256], [20, 8], [24, 8], [28, 8]]) psf.writeUInt32LE(value, at);
    for (let i = 0; i < 256 * 8; i++) psf[32 + i] = (i * 37) & 0xff;
    const dir = fixture.folder('font');
    const gzipped = path.join(dir, 'fonts', 'mine.psf.gz');
    fs.mkdirSync(path.dirname(gzipped));
    fs.writeFileSync(gzipped, zlib.gzipSync(psf));
    let at = await studio_state(page);
    await page.setInputFiles('#load-font', gzipped);
    await wait_for_rebuild(page, at.builds, at.runs);
    at = await studio_state(page);
    await page.fill('#tilt-number', '41.5');
    await wait_for_rebuild(page, at.builds, at.runs);
    assert.equal(await page.inputValue('#tilt-slider'), '41.5');
    assert.equal((await studio_state(page)).error, null);
    const sources = await page.evaluate(() => window.quor_studio.sources());
    assert.equal(sources.font.name, 'mine.psf.gz');
    assert.match(sources.plane.text, /^tilt = 41.5$/m);
    const native = await build_natively(page, dir);
    // The command reads the gzipped file itself, the page the font it unpacked: the same file.
    const from_gzip = run_inf(dir, ['build', '--text', 'crawl.txt', '--message-file', 'message.txt',
      '--font', gzipped, '--plane', 'plane.conf', '--align', sources.align, '-o', 'gz.inf']);
    assert.equal(from_gzip.code, 0, from_gzip.err);
    assert.ok(fs.readFileSync(path.join(dir, 'gz.inf')).equals(native));
    const shown = Buffer.from(await page.evaluate(() => [...window.quor_studio.bytes]));
    assert.ok(shown.equals(native));
  });

  test('the plane\'s sliders span the ranges quor-inf takes; past them the page says what it says', async () => {
    const { page } = studio;
    const settings = await page.evaluate(() => [...document.querySelectorAll('#settings input[type=range]')]
      .map((slider) => ({ name: slider.id.replace(/-slider$/, ''), min: Number(slider.min), max: Number(slider.max) })));
    assert.deepEqual(settings.map((s) => s.name), ['tilt', 'eye_height', 'eye_distance', 'near_width', 'bottom']);
    const kept = Object.fromEntries(await Promise.all(settings.map(async (s) => [s.name, await page.inputValue(`#${s.name}-number`)])));
    const set = async (name, value) => {
      const at = await studio_state(page);
      await page.fill(`#${name}-number`, String(value));
      await page.waitForFunction((b) => window.quor_studio?.builds > b, at.builds);
      return (await studio_state(page)).error;
    };
    for (const s of settings) {
      for (const [value, inside] of [[s.min, true], [s.max, true], [s.min - 1, false], [s.max + 1, false]]) {
        const error = await set(s.name, value);
        const native = await build_natively_as_is(page, fixture.folder('range'));
        assert.equal(error === null ? '' : `${error}\n`, native.err, `${s.name} = ${value}`);
        assert.equal(/ must be /.test(native.err), !inside, `${s.name} = ${value}: ${native.err}`);
      }
      await set(s.name, kept[s.name]);
    }

    // A refused value stays in its box over a reload, with the message beside the plane.
    const refused = await set('near_width', 321);
    assert.match(refused, /^plane.conf:\d+:\d+: near_width must be /);
    await page.reload();
    await page.waitForFunction(() => window.quor_studio?.builds > 0);
    assert.equal(await page.inputValue('#near_width-number'), '321');
    assert.equal(await page.locator('#plane-section .error').textContent(), refused);
    assert.equal(await set('near_width', kept.near_width), null);
  });

  test('the sources stay over a reload, and the reset brings back the default demo', async () => {
    const { page } = studio;
    const crawl = await page.inputValue('#crawl');
    await page.reload();
    await page.waitForFunction(() => window.quor_studio?.builds > 0 && window.quor_status?.refreshes > 5);
    assert.equal(await page.inputValue('#crawl'), crawl);
    assert.match(crawl, /A LINE OF MY OWN/);
    const at = await studio_state(page);
    await page.click('#reset');
    await wait_for_rebuild(page, at.builds, at.runs);
    assert.equal(await page.inputValue('#crawl'), fs.readFileSync(path.join(site, 'content', 'crawl.txt'), 'utf8'));
    const bytes = Buffer.from(await page.evaluate(() => [...window.quor_studio.bytes]));
    assert.ok(bytes.equals(fs.readFileSync(path.join(site, 'Quor.inf'))), 'not the default demo');
  });

  test('a click gives the demo the keyboard: a key ends it, a click plays it again', async () => {
    const { page } = studio;
    await page.locator('canvas').click();
    await page.keyboard.press('KeyQ');
    await page.waitForFunction(() => window.quor_status?.state === 'ended');
    assert.equal(await page.locator('#hint').isVisible(), true);
    const runs = (await studio_state(page)).runs;
    await page.locator('canvas').click();
    await page.waitForFunction((r) => window.quor_status?.runs > r && window.quor_status?.frames > 5, runs);
    assert.equal(await page.locator('#hint').isVisible(), false);
    assert.deepEqual(studio.errors, []);
  });
});

describe('sharing', () => {
  test('a shared link plays the same pictures in a fresh browser, in the studio and the player', async () => {
    const author = await open();
    let link;
    let dir;
    try {
      const { page } = author;
      await page.waitForFunction(() => window.quor_studio?.builds > 0);
      const at = await studio_state(page);
      await type_at_end(page, '#crawl', 'SHARED WITH A FRIEND\n');
      await page.fill('#message', 'A message only this link holds ... ');
      await wait_for_rebuild(page, at.builds, at.runs);
      await page.click('#share');
      await page.waitForFunction(() => location.hash.length > 1);
      link = new URL(page.url());
      assert.ok(link.hash.length > 1);
      dir = fixture.folder('shared');
      await build_natively(page, dir);
    } finally {
      await author.close();
    }
    const refresh = record_refreshes(quor, dir, path.join(dir, 'refreshes'), 200);
    for (const address of [`/studio.html${link.hash}`, `/index.html${link.hash}`]) {
      const friend = await open(address);
      try {
        await friend.page.waitForFunction(() => window.quor_status?.refreshes > 20, null, { timeout: 10_000 });
        await assert_canvas_shows(friend.page, refresh);
        if (address.startsWith('/studio')) {
          assert.match(await friend.page.locator('#crawl').inputValue(), /SHARED WITH A FRIEND/);
        }
        assert.deepEqual(friend.errors, []);
      } finally {
        await friend.close();
      }
    }
  });

  test('a corrupted link, or one whose sources do not build, says so in one line and plays the default demo', async () => {
    const default_inf = fs.readFileSync(path.join(site, 'Quor.inf'));
    const text = (name) => fs.readFileSync(path.join(site, 'content', name), 'utf8');
    const too_long = 'x'.repeat(41);
    const not_building = zlib.deflateSync(JSON.stringify({
      crawl: `${too_long}\n${text('crawl.txt')}`, align: 'centre', message: text('message.txt'),
      plane: { name: 'plane.conf', table: false, text: text('plane.conf') }, font: null,
    })).toString('base64url');
    const cases = [
      { address: '/studio.html#AAAAnot-a-demo', note: /link/ },
      { address: '/index.html#eJzLSM3JyQcABiwCFQ', note: /link/ },
      { address: `/studio.html#${not_building}`, note: /^The sources do not build \(crawl\.txt:1:41: .*\); here is the default demo\.$/, crawl: too_long },
      { address: `/index.html#${not_building}`, note: /^The shared demo does not build \(crawl\.txt:1:41: .*\); here is the default demo\.$/ },
    ];
    for (const { address, note: expected, crawl } of cases) {
      const friend = await open(address);
      try {
        await friend.page.waitForFunction(() => window.quor_status?.refreshes > 5, null, { timeout: 10_000 });
        const note = (await friend.page.locator('#note').textContent()).trim();
        assert.match(note, expected);
        assert.equal(note.split('\n').length, 1);
        if (address.startsWith('/studio')) {
          const bytes = Buffer.from(await friend.page.evaluate(() => [...window.quor_studio.bytes]));
          assert.ok(bytes.equals(default_inf), 'not the default demo');
        }
        if (crawl) {
          // The link's sources stay in the editors, and the note goes once they build.
          const area = friend.page.locator('#crawl');
          assert.ok((await area.inputValue()).startsWith(`${crawl}\n`));
          const builds = await friend.page.evaluate(() => window.quor_studio.builds);
          await area.fill((await area.inputValue()).slice(crawl.length + 1));
          await friend.page.waitForFunction((b) => window.quor_studio.builds > b && !window.quor_studio.error, builds);
          assert.equal(await friend.page.locator('#note').textContent(), '');
        }
        assert.deepEqual(friend.errors, []);
      } finally {
        await friend.close();
      }
    }
  });
});

// A file no build of ours makes: a plane table of its own (row k k lines up, columns one pixel
// apart, as tests/resource_file.h has it), a glyph for each of the 256 codes, every code in the
// crawl and in the message.
function foreign_inf() {
  const records = 7;
  const bytes = Buffer.alloc(80842 + 41 * records);
  bytes.writeUInt16LE(100, 0);
  for (let row = 0; row < 100; row++) {
    bytes.writeUInt16LE(row, 2 + 642 * row);
    for (let j = 0; j < 320; j++) bytes.writeUInt16LE(j, 4 + 642 * row + 2 * j);
  }
  for (let g = 0; g < 256; g++) {
    for (let m = 0; m < 8; m++) {
      for (let r = 0; r < 8; r++) bytes[64202 + 64 * g + 8 * m + r] = (m * 5 + r * 3 + g) % 4 === 0 ? 0 : 1;
    }
  }
  bytes[80586] = 255;
  for (let i = 0; i < 255; i++) bytes[80587 + i] = 255 - i;
  for (let n = 0; n < records; n++) {
    bytes[80842 + 41 * n] = 40;
    for (let k = 0; k < 40; k++) bytes[80842 + 41 * n + 1 + k] = (n * 40 + k) % 256;
  }
  return bytes;
}

describe('opening a Quor.inf', () => {
  test('dropped onto the studio, a foreign file is dumped into the editors and plays as quor plays it', async () => {
    const dir = fixture.folder('foreign');
    const file = foreign_inf();
    fs.writeFileSync(path.join(dir, 'Quor.inf'), file);
    assert.equal(run_inf(dir, ['check', 'Quor.inf']).code, 0);
    assert.equal(run_inf(dir, ['dump', 'Quor.inf', 'dumped']).code, 0);
    const refresh = record_refreshes(quor, dir, path.join(dir, 'refreshes'), 200);
    const studio = await open();
    try {
      const { page } = studio;
      await page.waitForFunction(() => window.quor_studio?.builds > 0);
      const at = await studio_state(page);
      await drop(page, 'foreign.inf', file);
      await wait_for_rebuild(page, at.builds, at.runs);
      const read = (name) => fs.readFileSync(path.join(dir, 'dumped', name), 'utf8');
      assert.equal(await page.locator('#crawl').inputValue(), read('crawl.txt'));
      assert.equal(await page.locator('#message').inputValue(), read('message.txt'));
      assert.equal(await page.locator('#font').inputValue(), read('font.txt'));
      // Its rows one line apart, each as wide as the page: a wall, which settings make.
      const plane = await page.evaluate(() => window.quor_studio.sources().plane);
      assert.deepEqual(plane, { name: 'plane.conf', table: false, text: read('plane.conf').replace(/^#.*\n/gm, '') });
      await assert_canvas_shows(page, refresh);
      assert.deepEqual(studio.errors, []);
    } finally {
      await studio.close();
    }
  });

  test('dropped onto the player, a file plays, and an unplayable one gets quor\'s line', async () => {
    const dir = fixture.folder('dropped');
    const file = foreign_inf();
    fs.writeFileSync(path.join(dir, 'Quor.inf'), file);
    const refresh = record_refreshes(quor, dir, path.join(dir, 'refreshes'), 200);
    // Cut short, and far longer than the crawl can show (which the page does not read whole).
    const unplayable = [file.subarray(0, 1000), Buffer.concat([file, Buffer.alloc(1 << 19, 65)])];
    const player = await open('/index.html');
    try {
      const { page } = player;
      await page.waitForFunction(() => window.quor_status?.refreshes > 5);
      await drop(page, 'Quor.inf', file);
      await page.waitForFunction(() => window.quor_status?.runs === 2 && window.quor_status?.refreshes > 20);
      await assert_canvas_shows(page, refresh);
      for (const bytes of unplayable) {
        const broken = fixture.folder('broken');
        fs.writeFileSync(path.join(broken, 'Quor.inf'), bytes);
        let native_error;
        try {
          execFileSync(quor, [], { cwd: broken, stdio: ['ignore', 'ignore', 'pipe'] });
        } catch (error) {
          native_error = error.stderr.toString();
        }
        const runs = await page.evaluate(() => window.quor_status.runs);
        await drop(page, 'Quor.inf', bytes);
        await page.waitForFunction((r) => window.quor_status?.runs > r && window.quor_status?.state === 'failed', runs);
        assert.equal(await page.locator('#message').textContent(), native_error);
      }
      assert.deepEqual(player.errors, []);
    } finally {
      await player.close();
    }
  });
});

describe('the pages opened from disk', () => {
  for (const name of ['index.html', 'studio.html']) {
    test(`${name} says it needs a web server`, async () => {
      const context = await fixture.browser.newContext();
      try {
        const page = await context.newPage();
        await page.goto(`file://${path.join(site, name)}`);
        assert.match(await page.locator('body').innerText(), /serve its folder over HTTP/);
      } finally {
        await context.close();
      }
    });
  }
});
