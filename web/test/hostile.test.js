// Outside input that once hung the page, crashed it or overwrote the user's sources: share
// links, stored sources, picked and dropped files. Each is refused in one line, in quor-inf's own
// words where the command refuses the same, while the default demo (or the one before) plays.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { Readable } from 'node:stream';
import { buffer } from 'node:stream/consumers';
import zlib from 'node:zlib';
import { before, describe, test } from 'node:test';

import { browser_fixture, site } from './fixture.js';
import { renderer_megabytes } from './renderer_memory.js';
import { quor_inf } from './studio_harness.js';

const default_inf = () => fs.readFileSync(path.join(site, 'Quor.inf'));
const content = (name) => fs.readFileSync(path.join(site, 'content', name), 'utf8');

// A guard, not a measure: a tab past it has been taken over by its input, and is closed at once
// rather than left to take the machine (hostile_measure.js gives the figures).
const ceiling_megabytes = 300;

let browser_session;
const fixture = browser_fixture('hostile', {
  setup: async ({ browser }) => (browser_session = await browser.newBrowserCDPSession()),
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs body on a page of a fresh context at address (after planting stored sources, if given),
// watching its memory; no page error nor unhandled rejection may occur.
async function with_page(address, body, { stored = null } = {}) {
  const context = await fixture.browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(() => window.addEventListener('unhandledrejection', (event) => {
    (window.quor_rejections ??= []).push(String(event.reason));
  }));
  if (stored) {
    await page.goto(`${fixture.origin}/no-such-page`);
    await page.evaluate((s) => localStorage.setItem('quor-studio-sources', s), stored);
  }
  let watching = true;
  let over = 0;
  const watch = (async () => {
    while (watching) {
      const megabytes = Math.round(await renderer_megabytes(browser_session));
      if (megabytes > ceiling_megabytes) {
        over = megabytes;
        await context.close().catch(() => {});
        return;
      }
      await sleep(100);
    }
  })();
  try {
    await page.goto(fixture.origin + address, { waitUntil: 'commit' });
    await body(page);
    assert.deepEqual(await page.evaluate(() => window.quor_rejections ?? []), []);
    assert.deepEqual(errors, []);
  } finally {
    watching = false;
    await watch;
    await context.close().catch(() => {});
    if (over) assert.fail(`the tab took ${over} MB, past the guard of ${ceiling_megabytes} MB`);
  }
}

// The one line of the studio's note, or the player's, once it says something.
async function note(page) {
  await page.waitForFunction(() => document.getElementById('note')?.textContent, null, { timeout: 30_000 });
  const text = await page.locator('#note').textContent();
  assert.equal(text.split('\n').length, 1, text);
  return text;
}

async function studio_plays_default(page) {
  await page.waitForFunction(() => window.quor_studio?.bytes && window.quor_status?.refreshes > 5, null, { timeout: 15_000 });
  const bytes = Buffer.from(await page.evaluate(() => [...window.quor_studio.bytes]));
  assert.ok(bytes.equals(default_inf()), 'not the default demo');
}

async function player_plays(page) {
  await page.waitForFunction(() => window.quor_status?.state === 'running' && window.quor_status?.refreshes > 5, null, { timeout: 15_000 });
}

function default_sources() {
  return {
    crawl: content('crawl.txt'), align: 'centre', message: content('message.txt'),
    plane: { name: 'plane.conf', table: false, text: content('plane.conf') }, font: null,
  };
}

// A share link's fragment, as the studio makes it, for sources in share.js's form (font data in
// base64url); huge, if given, stands in for a string "HUGE" in them: count times unit.
async function link_of(shared, huge = null) {
  const json = JSON.stringify(shared);
  function* pieces() {
    if (!huge) {
      yield json;
      return;
    }
    const [head, tail] = json.split('"HUGE"');
    yield `${head}"`;
    const unit = JSON.stringify(huge.unit).slice(1, -1);
    const block = Buffer.from(unit.repeat(1 << 16));
    let left = huge.count;
    for (; left >= 1 << 16; left -= 1 << 16) yield block;
    yield `${unit.repeat(left)}"${tail}`;
  }
  const packed = await buffer(Readable.from(pieces()).pipe(zlib.createDeflate({ level: 9 })));
  return packed.toString('base64url');
}

// What quor-inf build says of the default sources with one replaced by file (in dir).
function native_refusal(dir, option, file) {
  const args = { '--text': path.join(site, 'content', 'crawl.txt'), '--font': path.join(site, 'content', 'font.txt'),
    '--plane': path.join(site, 'content', 'plane.conf') };
  if (option === '--plane-table') delete args['--plane'];
  args[option] = file;
  try {
    execFileSync(quor_inf, ['build', ...Object.entries(args).flat(), '--message', 'm', '-o', 'a.inf'],
      { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    return error.stderr.toString().trimEnd();
  }
  assert.fail(`quor-inf build took ${file}`);
}

let folders = 0;
function folder() {
  const dir = path.join(fixture.scratch, String(++folders));
  fs.mkdirSync(dir);
  return dir;
}

describe('a link or stored sources past the command\'s limits', () => {
  let crawl_of_a_million_lines;
  let table_of_a_hundred_million_commas;
  let crawl_refusal;
  before(async () => {
    crawl_of_a_million_lines = await link_of({ ...default_sources(), crawl: 'HUGE' }, { unit: '\n', count: 1e6 });
    table_of_a_hundred_million_commas = await link_of(
      { ...default_sources(), plane: { name: 'plane.csv', table: true, text: 'HUGE' } }, { unit: ',', count: 1e8 });
    const dir = folder();
    fs.writeFileSync(path.join(dir, 'crawl.txt'), '\n'.repeat(1e6));
    crawl_refusal = native_refusal(dir, '--text', 'crawl.txt');
    assert.equal(crawl_refusal, 'crawl.txt:8185:1: the crawl shows at most 8184 lines');
  });

  test('a link of a million-line crawl: the command\'s line, and the default demo plays', async () => {
    await with_page(`/studio.html#${crawl_of_a_million_lines}`, async (page) => {
      assert.equal(await note(page), `This link cannot be opened: ${crawl_refusal}; here is the default demo.`);
      await studio_plays_default(page);
      assert.equal(await page.evaluate(() => location.hash), '');
    });
    await with_page(`/index.html#${crawl_of_a_million_lines}`, async (page) => {
      assert.equal(await note(page), `This link cannot be played: ${crawl_refusal}; here is the default demo.`);
      await player_plays(page);
    });
  });

  test('a link whose plane table is a hundred million commas is not unpacked past the limits', async () => {
    for (const address of ['/studio.html', '/index.html']) {
      await with_page(`${address}#${table_of_a_hundred_million_commas}`, async (page) => {
        assert.match(await note(page), /^This link cannot be (opened|played): it unpacks to more than \d+ bytes, more than sources within quor-inf's limits; here is the default demo\.$/);
        if (address === '/studio.html') await studio_plays_default(page);
        else await player_plays(page);
      });
    }
  });

  test('stored sources past the limits: the studio opens, says so and plays the default demo', async () => {
    for (const stored of [crawl_of_a_million_lines, table_of_a_hundred_million_commas]) {
      await with_page('/studio.html', async (page) => {
        assert.match(await note(page), /^The sources kept from your last visit cannot be opened: .+; here is the default demo\.$/);
        await studio_plays_default(page);
      }, { stored });
    }
  });

  test('a font of a million lines, which the command takes, is more than an editor of the studio holds', async () => {
    const link = await link_of({ ...default_sources(), font: { name: 'font.txt', data: Buffer.from('\n'.repeat(1e6)).toString('base64url') } });
    await with_page(`/studio.html#${link}`, async (page) => {
      assert.equal(await note(page), 'This link cannot be opened: font.txt: has more than 8184 lines, the most an editor of the studio holds; here is the default demo.');
      await studio_plays_default(page);
    });
  });

  test('a gzipped font in a link stays bytes, which the build refuses as gzipped', async () => {
    const font = zlib.gzipSync(Buffer.from(content('font.txt')));
    const link = await link_of({ ...default_sources(), font: { name: 'mine.psf.gz', data: font.toString('base64url') } });
    await with_page(`/studio.html#${link}`, async (page) => {
      await page.waitForFunction(() => window.quor_studio?.builds > 0);
      assert.equal(await page.locator('#font-section .error').textContent(), 'mine.psf.gz: is gzipped; the font must be unpacked first');
      assert.equal(await page.locator('#font-binary').isVisible(), true);
      const kept = await page.evaluate(() => [...window.quor_studio.sources().font.bytes]);
      assert.ok(Buffer.from(kept).equals(font), 'the font\'s bytes changed');
    });
  });
});

describe('files picked or dropped', () => {
  const picked = [
    ['a gzip that unpacks to 100 MB', '#load-font', '#font-section', 'bomb.psf.gz', () => zlib.gzipSync(Buffer.alloc(100 << 20)), '--font'],
    ['a gzip cut short', '#load-font', '#font-section', 'font.psf.gz', () => Buffer.from([0x1f, 0x8b, 8, 0, 0, 0, 0]), '--font'],
    ['a font over 1 MiB', '#load-font', '#font-section', 'big.txt', () => Buffer.alloc(2 << 20, ';'), '--font'],
    ['a plane table over 4 MiB', '#load-plane', '#plane-section', 'big.csv', () => Buffer.alloc((4 << 20) + 1, '#'), '--plane-table'],
  ];
  test('a picked file past a limit: the command\'s line beside its editor, and the demo plays on', async () => {
    await with_page('/studio.html', async (page) => {
      await studio_plays_default(page);
      for (const [name, input, section, file, bytes, option] of picked) {
        const dir = folder();
        fs.writeFileSync(path.join(dir, file), bytes());
        const refusal = native_refusal(dir, option, file);
        await page.setInputFiles(input, path.join(dir, file));
        await page.waitForFunction(([s, r]) => document.querySelector(`${s} .error`).textContent === r, [section, refusal])
          .catch(() => {});
        assert.equal(await page.locator(`${section} .error`).textContent(), refusal, name);
        assert.deepEqual(await page.evaluate(() => [window.quor_studio.sources().font, window.quor_studio.sources().plane.name]),
          [null, 'plane.conf'], `${name} was taken`);
        const frames = await page.evaluate(() => window.quor_status.frames);
        await page.waitForFunction((f) => window.quor_status?.frames > f + 5, frames);
      }
    });
  });

  // A file changed after it was picked can no longer be read, as one on a medium taken away.
  async function drop_unreadable(page) {
    const file = path.join(folder(), 'stale.inf');
    fs.writeFileSync(file, default_inf());
    await page.evaluate(() => document.body.append(Object.assign(document.createElement('input'), { type: 'file', id: 'stale', hidden: true })));
    await page.setInputFiles('#stale', file);
    const picked = fs.statSync(file).mtime;
    fs.writeFileSync(file, 'changed');
    // The browser notices a change by the file's time, which a coarse clock may leave equal.
    fs.utimesSync(file, picked, new Date(picked.getTime() - 60_000));
    const transfer = await page.evaluateHandle(() => {
      const data = new DataTransfer();
      data.items.add(document.getElementById('stale').files[0]);
      return data;
    });
    await page.dispatchEvent('body', 'drop', { dataTransfer: transfer });
  }

  test('a dropped file that cannot be read: one line, and the demo plays on', async () => {
    for (const address of ['/studio.html', '/index.html']) {
      await with_page(address, async (page) => {
        await page.waitForFunction(() => window.quor_status?.refreshes > 5);
        const runs = await page.evaluate(() => window.quor_status.runs);
        await drop_unreadable(page);
        assert.match(await note(page), /^stale\.inf: cannot be read: \S/);
        assert.equal(await page.evaluate(() => window.quor_status.runs), runs);
        await page.waitForFunction(() => window.quor_status?.state === 'running');
      });
    }
  });
});

describe('the studio\'s own sources', () => {
  test('a link opened while sources are kept shows its own and leaves the kept ones, until asked', async () => {
    const context = await fixture.browser.newContext({ viewport: { width: 1400, height: 900 } });
    try {
      const page = await context.newPage();
      const stored = () => page.evaluate(() => localStorage.getItem('quor-studio-sources'));
      const crawl = () => page.locator('#crawl').inputValue();
      const rebuilt = async (action) => {
        const builds = await page.evaluate(() => window.quor_studio.builds);
        await action();
        await page.waitForFunction((b) => window.quor_studio?.builds > b, builds);
      };
      await page.goto(`${fixture.origin}/studio.html`);
      await page.waitForFunction(() => window.quor_studio?.builds > 0);
      await rebuilt(async () => {
        await page.locator('#crawl').click();
        await page.keyboard.press('Control+End');
        await page.keyboard.type('MY OWN LINE\n');
      });
      await page.waitForFunction(() => localStorage.getItem('quor-studio-sources'));
      const kept = await stored();

      const link = await link_of({ ...default_sources(), crawl: 'FROM A LINK\n' });
      await page.goto(`${fixture.origin}/studio.html#${link}`);
      await page.waitForFunction(() => window.quor_studio?.builds > 0);
      assert.equal(await crawl(), 'FROM A LINK\n');
      assert.equal(await note(page), 'These sources come from a link; yours are kept as they were.');
      // Edits of the link's sources stay in the address, over a reload too.
      await rebuilt(async () => {
        await page.locator('#crawl').click();
        await page.keyboard.press('Control+End');
        await page.keyboard.type('EDITED\n');
      });
      await page.waitForFunction((l) => location.hash !== `#${l}`, link);
      assert.equal(await stored(), kept);
      await page.reload();
      await page.waitForFunction(() => window.quor_studio?.builds > 0);
      assert.equal(await crawl(), 'FROM A LINK\nEDITED\n');
      assert.equal(await stored(), kept);

      await rebuilt(() => page.click('#back-to-kept'));
      assert.match(await crawl(), /MY OWN LINE\n$/);
      assert.equal(await page.evaluate(() => location.hash), '');
      assert.equal(await page.locator('#link-choice').isVisible(), false);
      assert.equal(await stored(), kept);

      // Asked to, the studio keeps the link's sources instead.
      await page.goto(`${fixture.origin}/studio.html#${link}`);
      await page.waitForFunction(() => window.quor_studio?.builds > 0);
      await page.click('#keep-link');
      await page.waitForFunction((k) => localStorage.getItem('quor-studio-sources') !== k, kept);
      await page.reload();
      await page.waitForFunction(() => window.quor_studio?.builds > 0);
      assert.equal(await crawl(), 'FROM A LINK\n');
    } finally {
      await context.close();
    }
  });

  test('an editor of many lines draws the numbers of those in view alone', async () => {
    await with_page('/studio.html', async (page) => {
      await page.waitForFunction(() => window.quor_studio?.builds > 0);
      const gutter = () => page.evaluate(() => {
        const shown = document.querySelector('#crawl-section .gutter');
        return { elements: shown.querySelectorAll('*').length, numbers: shown.innerText.trim().split('\n').map(Number) };
      });
      const builds = await page.evaluate(() => window.quor_studio.builds);
      await page.evaluate(() => {
        const area = document.getElementById('crawl');
        area.value = 'x\n'.repeat(10_000);
        area.dispatchEvent(new Event('input'));
      });
      // Built (and refused) too: the editor scrolls to the line past the crawl's last, which the
      // gutter marks among the few in view.
      await page.waitForFunction((b) => window.quor_studio?.builds > b, builds);
      await page.waitForFunction(() => document.querySelector('#crawl-section .gutter .bad')?.textContent === '8185');
      const marked = await gutter();
      assert.ok(marked.elements < 10, `${marked.elements} elements`);
      assert.ok(marked.numbers.includes(8185), `${marked.numbers}`);
      await page.evaluate(() => {
        document.getElementById('crawl').scrollTop = 0;
      });
      await page.waitForFunction(() => document.querySelector('#crawl-section .gutter').innerText.trim().startsWith('1\n'));
      const top = await gutter();
      assert.ok(top.elements < 10, `${top.elements} elements`);
      assert.deepEqual(top.numbers.slice(0, 3), [1, 2, 3]);
      await page.evaluate(() => {
        const area = document.getElementById('crawl');
        area.scrollTop = area.scrollHeight;
      });
      await page.waitForFunction(() => document.querySelector('#crawl-section .gutter').innerText.trim().endsWith('10001'));
      const bottom = await gutter();
      assert.ok(bottom.elements < 10, `${bottom.elements} elements`);
      assert.equal(bottom.numbers.at(-1) - bottom.numbers[0] + 1, bottom.numbers.length);
    });
  });

  test('the module says running out of memory in the command\'s one line, and builds again after', async () => {
    await with_page('/studio.html', async (page) => {
      await page.waitForFunction(() => window.quor_studio?.builds > 0);
      const answer = await page.evaluate(async () => {
        const { build, load_inf } = await import('./inf.js');
        const { default_sources, with_font } = await import('./sources.js');
        const inf = await load_inf();
        inf._inf_clear();
        // Room for nearly all the module's address space: more than it can ever have.
        const at = inf._inf_input(0x7ff00000);
        const built = inf._inf_build(0, 0);
        const line = new TextDecoder().decode(inf.HEAPU8.slice(inf._inf_output(0), inf._inf_output(0) + inf._inf_output_size(0)));
        const again = build(inf, await with_font(await default_sources()));
        return { at, built, line, again: again.bytes?.length };
      });
      assert.deepEqual(answer, { at: 0, built: 0, line: 'quor-inf: out of memory', again: default_inf().length });
    });
  });
});
