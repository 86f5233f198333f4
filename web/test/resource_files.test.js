// Resource files in the pages: a Quor.inf opened in the studio comes back as the sources it was
// made from, and a file that cannot be played is refused in the same words by quor, quor-inf
// check, the player and the studio, each naming the file by its own name.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { drop } from './drop.js';
import { browser_fixture, quor, site } from './fixture.js';
import { quor_inf } from './studio_harness.js';

const fixture = browser_fixture('resource-files');

async function open(address) {
  const context = await fixture.browser.newContext({ viewport: { width: 1400, height: 900 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(fixture.origin + address);
  return { page, errors, close: () => context.close() };
}

// The link the studio's Share makes of its sources as they stand.
async function share_link(page) {
  await page.evaluate(() => history.replaceState(null, '', location.pathname));
  await page.click('#share');
  await page.waitForFunction(() => location.hash.length > 1);
  return page.url();
}

// What a program says on stderr, run in dir.
function stderr_of(program, args, dir) {
  try {
    execFileSync(program, args, { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
    return '';
  } catch (error) {
    return error.stderr.toString();
  }
}

describe('opening a Quor.inf in the studio', () => {
  test('the default file comes back as the default sources, and its link is no longer', async () => {
    const studio = await open('/studio.html');
    try {
      const { page } = studio;
      await page.waitForFunction(() => window.quor_studio?.builds > 0 && window.quor_status?.refreshes > 5);
      const from_sources = await share_link(page);
      const builds = await page.evaluate(() => window.quor_studio.builds);
      await drop(page, 'Quor.inf', fs.readFileSync(path.join(site, 'Quor.inf')));
      await page.waitForFunction((b) => window.quor_studio.builds > b, builds);
      const opened = await page.evaluate(() => window.quor_studio.sources());
      assert.equal(opened.crawl, fs.readFileSync(path.join(site, 'content', 'crawl.txt'), 'utf8'));
      assert.equal(opened.align, 'centre');
      assert.equal(opened.font, null, 'the built-in font');
      assert.equal(opened.plane.table, false, 'the plane as its settings');
      assert.equal(await page.locator('#tilt-number').inputValue(), '30');
      const bytes = Buffer.from(await page.evaluate(() => [...window.quor_studio.bytes]));
      assert.ok(bytes.equals(fs.readFileSync(path.join(site, 'Quor.inf'))), 'not the same demo');
      const from_file = await share_link(page);
      assert.ok(from_file.length <= from_sources.length, `${from_file.length} > ${from_sources.length}`);
      assert.deepEqual(studio.errors, []);
    } finally {
      await studio.close();
    }
  });
});

// Faults of a resource file: its bytes from the default file's.
function faults() {
  const sound = fs.readFileSync(path.join(site, 'Quor.inf'));
  const bad_plane = Buffer.from(sound);
  bad_plane.writeUInt16LE(0xEA60, 2 + 2 + 2 * 5); // row 0, column 5 far right of the row
  return [
    { name: 'empty', bytes: Buffer.alloc(0) },
    { name: 'shorter than the fixed part', bytes: sound.subarray(0, 80841) },
    { name: 'no complete text line', bytes: sound.subarray(0, 80842 + 40) },
    { name: 'a plane row past the page', bytes: bad_plane },
    { name: 'more lines than the crawl shows', bytes: Buffer.concat([sound.subarray(0, 80842), Buffer.alloc(41 * 8185, 65)]) },
  ];
}

describe('a file that cannot be played', () => {
  test('gets the same line from quor, quor-inf check, the player and the studio, with its own name', async () => {
    const player = await open('/index.html');
    const studio = await open('/studio.html');
    try {
      await player.page.waitForFunction(() => window.quor_status?.refreshes > 5);
      await studio.page.waitForFunction(() => window.quor_studio?.builds > 0);
      for (const fault of faults()) {
        const dir = fs.mkdtempSync(path.join(fixture.scratch, 'fault-'));
        fs.writeFileSync(path.join(dir, 'junk.inf'), fault.bytes);
        const said = stderr_of(quor, ['junk.inf'], dir);
        assert.match(said, /^junk\.inf: [^\n]+\n$/, fault.name);
        assert.equal(stderr_of(quor_inf, ['check', 'junk.inf'], dir), said, `check: ${fault.name}`);

        const runs = await player.page.evaluate(() => window.quor_status.runs);
        await drop(player.page, 'junk.inf', fault.bytes);
        await player.page.waitForFunction((r) => window.quor_status.runs > r && window.quor_status.state === 'failed', runs);
        assert.equal(await player.page.locator('#message').textContent(), said, `player: ${fault.name}`);

        await studio.page.evaluate(() => { document.getElementById('note').textContent = ''; });
        await drop(studio.page, 'junk.inf', fault.bytes);
        await studio.page.waitForFunction(() => document.getElementById('note').textContent !== '');
        assert.equal(await studio.page.locator('#note').textContent(), said.trimEnd(), `studio: ${fault.name}`);
      }
      assert.deepEqual(player.errors, []);
      assert.deepEqual(studio.errors, []);
    } finally {
      await player.close();
      await studio.close();
    }
  });
});
