// The studio's help where one types, in a real browser against the native programs: a mistake is
// scrolled to and marked where the command says it is, the stage says what plays meanwhile, the
// counters count as the command counts, Tab types a tab in the crawl, a painted glyph is the
// glyph typed into the font, and every example builds the command's bytes and plays its pictures.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { browser_fixture, quor, site } from './fixture.js';
import { assert_canvas_shows, record_refreshes } from './pictures.js';
import {
  build_natively, build_natively_as_is, run_inf, studio_state, wait_for_rebuild,
} from './studio_harness.js';

const fixture = browser_fixture('studio-editors');

async function open_studio() {
  const context = await fixture.browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(`${fixture.origin}/studio.html`);
  await page.waitForFunction(() => window.quor_status?.refreshes > 10);
  return { page, errors, close: () => context.close() };
}

// Replaces an editor's text as a paste would, the caret at its start.
function paste(page, editor, text) {
  return page.locator(editor).evaluate((area, t) => {
    area.focus();
    area.value = t;
    area.setSelectionRange(0, 0);
    area.dispatchEvent(new Event('input'));
  }, text);
}

// The same, and waits for the build that follows.
async function fill_and_build(page, editor, text) {
  const at = await studio_state(page);
  await paste(page, editor, text);
  await page.waitForFunction((b) => window.quor_studio?.builds > b, at.builds);
  return studio_state(page);
}

// Where the mark of an editor stands, in the editor's text: its line and the cell of that line
// (the editor's monospace cells, from 0), as the editor scrolls; and whether it is in view.
const mark_place = (page, section) => page.evaluate((s) => {
  const area = document.querySelector(`${s} textarea`);
  const mark = document.querySelector(`${s} .mistake-mark`);
  if (mark.hidden) return null;
  const probe = Object.assign(document.createElement('span'), { textContent: 'x'.repeat(100) });
  probe.style.font = getComputedStyle(area).font;
  probe.style.position = 'absolute';
  document.body.append(probe);
  const cell = probe.getBoundingClientRect().width / 100;
  probe.remove();
  const box = area.getBoundingClientRect();
  const shown = mark.getBoundingClientRect();
  const style = getComputedStyle(area);
  const line_height = parseFloat(style.lineHeight);
  const y = shown.top - box.top - parseFloat(style.paddingTop) + area.scrollTop;
  const x = shown.left - box.left - parseFloat(style.paddingLeft) + area.scrollLeft;
  return {
    line: Math.round(y / line_height) + 1,
    cell: Math.round(x / cell),
    in_view: shown.top >= box.top && shown.bottom <= box.top + area.clientHeight,
  };
}, section);

describe('a mistake in the studio', () => {
  test('is scrolled to and marked at the line and column quor-inf names, with the stage saying what plays', async () => {
    const { page, errors, close } = await open_studio();
    try {
      const font = await page.inputValue('#font');
      const crawl = await page.inputValue('#crawl');
      const lines = font.split('\n');
      assert.match(lines[643], /^[#.]{8}$/, 'line 644 of the font is a row of a glyph');
      // Each mistake, and the cell of its line where the editor draws the character named.
      const mistakes = [
        { section: '#font-section', editor: '#font', text: [...lines.slice(0, 643), `${lines[643].slice(0, 4)}x${lines[643].slice(5)}`, ...lines.slice(644)].join('\n'), line: 644, cell: 4 },
        // Tabs stand to the next multiple of 8 cells: the character after two is at cell 16.
        { section: '#crawl-section', editor: '#crawl', text: `${crawl}A\tB\t\u20ac\n`, line: crawl.split('\n').length, cell: 16 },
      ];
      for (const m of mistakes) {
        const state = await fill_and_build(page, m.editor, m.text);
        const native = await build_natively_as_is(page, fixture.folder('mistake'));
        assert.equal(native.code, 1);
        assert.equal(`${state.error}\n`, native.err);
        assert.match(native.err, new RegExp(`:${m.line}:\\d+: `));
        assert.equal(await page.locator(`${m.section} .error`).textContent(), state.error);
        assert.deepEqual(await mark_place(page, m.section), { line: m.line, cell: m.cell, in_view: true }, native.err);
        assert.equal(await page.locator(`${m.section} .gutter .bad`).textContent(), String(m.line));
        assert.equal(await page.locator('#last-good').isVisible(), true, 'the stage does not say it plays the last good demo');

        // A fix takes the mark and the stage's note away, and plays the fixed demo.
        const runs = state.runs;
        await fill_and_build(page, m.editor, m.editor === '#font' ? font : crawl);
        await wait_for_rebuild(page, state.builds, runs);
        assert.equal((await studio_state(page)).error, null);
        assert.equal(await mark_place(page, m.section), null);
        assert.equal(await page.locator('#last-good').isVisible(), false);
      }

      // The wrapped message: the mark stands in view, where its long line wraps.
      const long = 'y'.repeat(300);
      const state = await fill_and_build(page, '#message', long);
      assert.match(state.error, /^message\.txt:1:256: /);
      const place = await mark_place(page, '#message-section');
      assert.equal(place.in_view, true);
      assert.ok(place.line > 1, 'the message does not wrap');
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });
});

describe('the editors as one types', () => {
  test('the counters count as quor-inf counts, Tab types a tab in the crawl and Esc then Tab moves on', async () => {
    const { page, errors, close } = await open_studio();
    try {
      // The crawl's last line typed anew, with a Tab key.
      await page.locator('#crawl').click();
      await page.keyboard.press('Control+End');
      await page.keyboard.type('\nWIDE');
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'crawl', 'Tab left the crawl');
      await page.keyboard.type('LINE');
      assert.match(await page.inputValue('#crawl'), /\nWIDE\tLINE$/);
      let state = await studio_state(page);
      await page.waitForFunction((b) => window.quor_studio?.builds > b, state.builds);
      const dir = fixture.folder('counted');
      const native = await build_natively(page, dir);
      // The line's record in the file holds as many cells as the counter says: its length byte
      // less the spaces that centre it.
      const records = (native.length - 80842) / 41;
      const record = native.subarray(80842 + 41 * (records - 1), 80842 + 41 * records);
      const indent = [...record.subarray(1)].findIndex((code) => code !== 32);
      const counted = await page.locator('#crawl-count').textContent();
      const [, line, cells, lines] = /^line (\d+): (\d+) of \d+ cells · ([\d,]+) of [\d,]+ lines$/.exec(counted) ?? [];
      assert.ok(line, counted);
      assert.deepEqual([Number(line), Number(lines), Number(cells)], [records, records, record[0] - indent], counted);

      // Past the limits, the counters give the counts of the command's refusals (each source
      // filled as a paste would fill it: Playwright types a long text slowly).
      for (const [editor, text, counter, refusal] of [
        ['#crawl', `${'w'.repeat(30)}\t\tx\n`, '#crawl-count', /line is (\d+) cells long, at most (\d+) fit/],
        // The command names the first line past the most it takes.
        ['#crawl', 'a\n'.repeat(8185), '#crawl-count', /:(\d+):1: the crawl shows at most (\d+) lines/],
        // The build reads the message before the crawl: the crawl's mistake stays behind it.
        ['#message', `${'m'.repeat(200)}\n${'n'.repeat(70)}\n`, '#message-count', /the message is (\d+) characters long, at most (\d+) fit/],
      ]) {
        await paste(page, editor, text);
        state = await studio_state(page);
        await page.waitForFunction((b) => window.quor_studio?.builds > b, state.builds);
        const refused = await build_natively_as_is(page, fixture.folder('over'));
        const [, count, most] = refusal.exec(refused.err) ?? [];
        assert.ok(count, refused.err);
        const shown = await page.locator(counter).textContent();
        const format = (n) => new Intl.NumberFormat('en').format(Number(n));
        assert.ok(shown.includes(`${format(count)} of ${format(most)} `), `${shown}, but quor-inf: ${refused.err}`);
        assert.equal(await page.locator(`${counter}.over`).count(), 1, `${shown} is not shown as over`);
      }

      // Esc, then Tab, moves on; Shift+Tab moves back at once.
      await page.locator('#crawl').focus();
      await page.keyboard.press('Escape');
      await page.keyboard.press('Tab');
      assert.notEqual(await page.evaluate(() => document.activeElement.id), 'crawl');
      await page.locator('#crawl').focus();
      await page.keyboard.press('Shift+Tab');
      assert.notEqual(await page.evaluate(() => document.activeElement.id), 'crawl');
      assert.equal(await page.locator('#crawl-tab').isVisible(), true, 'the page does not say how Tab works');
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });
});

describe('the glyph editor', () => {
  test('a glyph painted by mouse and keyboard is the glyph typed into the font, in the file and on the canvas', async () => {
    const { page, errors, close } = await open_studio();
    try {
      const font = await page.inputValue('#font');
      // A character of the crawl chooses its glyph (the caret before the first, Q), also for the
      // editor opened after.
      await page.locator('#crawl').click();
      await page.keyboard.press('Control+Home');
      await page.click('#glyph-details summary');
      await page.waitForSelector('.glyph-title');
      assert.equal(await page.locator('.glyph-title').textContent(), 'glyph 81 Q');
      const at = await studio_state(page);
      await page.click('.glyph-pixels button >> nth=0');
      await page.click('.glyph-pixels button >> nth=63');
      // By keyboard: two to the right of the last painted, one down; Space paints.
      await page.locator('.glyph-pixels button >> nth=63').focus();
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Space');
      await wait_for_rebuild(page, at.builds, at.runs);
      const painted = await page.inputValue('#font');
      assert.notEqual(painted, font);
      const pressed = await page.locator('.glyph-pixels button[aria-pressed=true]').evaluateAll((b) => b.length);

      const dir = fixture.folder('painted');
      const native = await build_natively(page, dir);
      const shown = Buffer.from(await page.evaluate(() => [...window.quor_studio.bytes]));
      assert.ok(shown.equals(native), 'the page built other bytes than quor-inf build of the painted font');
      await assert_canvas_shows(page, record_refreshes(quor, dir, path.join(dir, 'refreshes'), 200));

      // The same glyph typed: back to the built-in font, then glyph 81's rows typed over.
      const reset = await studio_state(page);
      await page.click('#reset');
      await wait_for_rebuild(page, reset.builds, reset.runs);
      const rows = (text) => {
        const lines = text.split('\n');
        const header = lines.findIndex((l) => l.startsWith('glyph 81 '));
        return { header, rows: lines.slice(header + 1, header + 9) };
      };
      const drawn = rows(painted);
      const typed_at = await studio_state(page);
      await page.locator('#font').evaluate((area, header) => {
        const lines = area.value.split('\n');
        const start = lines.slice(0, header + 1).join('\n').length + 1;
        area.focus();
        area.setSelectionRange(start, start + 8 * 9 - 1);
      }, drawn.header);
      await page.keyboard.type(drawn.rows.join('\n'));
      await wait_for_rebuild(page, typed_at.builds, typed_at.runs);
      assert.equal(await page.inputValue('#font'), painted);
      const typed = Buffer.from(await page.evaluate(() => [...window.quor_studio.bytes]));
      assert.ok(typed.equals(native), 'the typed glyph builds other bytes than the painted one');
      await assert_canvas_shows(page, record_refreshes(quor, dir, path.join(dir, 'typed'), 200));
      // And the editor shows what was typed.
      await page.click('.glyph-table button[aria-label="code 81, Q"]');
      assert.equal(await page.locator('.glyph-pixels button[aria-pressed=true]').evaluateAll((b) => b.length), pressed);
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });

  test('painting is an edit of the font that its undo takes back, one stroke at a time, in the table too', async () => {
    const { page, errors, close } = await open_studio();
    try {
      const font = await page.inputValue('#font');
      await page.click('#glyph-details summary');
      await page.waitForSelector('.glyph-title');
      const pressed = () => page.locator('.glyph-pixels button[aria-pressed=true]').evaluateAll((b) => b.length);
      // The table shows each code as the font draws it.
      const in_table = () => page.locator('.glyph-table button[aria-pressed=true]').screenshot();
      const before = await pressed();
      const drawn = await in_table();
      const at = await studio_state(page);
      await page.click('.glyph-pixels button >> nth=0');
      const one_stroke = await page.inputValue('#font');
      await page.click('.glyph-pixels button >> nth=63');
      await wait_for_rebuild(page, at.builds, at.runs);
      assert.notEqual(await page.inputValue('#font'), one_stroke);
      assert.ok(!(await in_table()).equals(drawn), 'the table shows the painted glyph');
      await page.locator('#font').focus();
      await page.keyboard.press('Control+z');
      assert.equal(await page.inputValue('#font'), one_stroke);
      await page.keyboard.press('Control+z');
      assert.equal(await page.inputValue('#font'), font);
      const undone = await studio_state(page);
      await wait_for_rebuild(page, undone.builds, undone.runs);
      assert.equal(await pressed(), before);
      assert.ok((await in_table()).equals(drawn), 'the table shows the glyph as it was');
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });
});

describe('the examples', () => {
  const examples = path.join(site, 'examples');
  const names = fs.readdirSync(examples, { withFileTypes: true }).filter((e) => e.isDirectory()).map((e) => e.name);
  test('the menu lists every example folder the site holds', async () => {
    const { page, close } = await open_studio();
    try {
      await page.waitForFunction((n) => document.querySelectorAll('#examples option').length > n, names.length - 1);
      const listed = await page.locator('#examples option').evaluateAll((options) => options.map((o) => o.value).filter(Boolean));
      assert.deepEqual(listed.sort(), names.sort());
      assert.ok(names.length > 0);
    } finally {
      await close();
    }
  });
  for (const name of names) {
    test(`${name}: builds the bytes quor-inf builds from its folder, and plays its pictures`, async () => {
      const dir = fixture.folder(name);
      const from = path.join(examples, name);
      const built = run_inf(dir, ['build', '--text', path.join(from, 'crawl.txt'), '--message-file', path.join(from, 'message.txt'),
        '--font', path.join(from, 'font.txt'), '--plane', path.join(from, 'plane.conf'), '-o', 'Quor.inf']);
      assert.equal(built.code, 0, built.err);
      const native = fs.readFileSync(path.join(dir, 'Quor.inf'));
      const { page, errors, close } = await open_studio();
      try {
        const at = await studio_state(page);
        await page.waitForSelector(`#examples option[value="${name}"]`, { state: 'attached' });
        await page.selectOption('#examples', name);
        await wait_for_rebuild(page, at.builds, at.runs);
        assert.equal((await studio_state(page)).error, null);
        assert.equal(await page.inputValue('#crawl'), fs.readFileSync(path.join(from, 'crawl.txt'), 'utf8'));
        const shown = Buffer.from(await page.evaluate(() => [...window.quor_studio.bytes]));
        assert.ok(shown.equals(native), 'the studio built other bytes than quor-inf build');
        await assert_canvas_shows(page, record_refreshes(quor, dir, path.join(dir, 'refreshes'), 200));
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });
  }
});
