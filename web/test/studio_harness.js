// What the studio's browser tests share: the native programs beside the site, quor-inf run in a
// folder, the studio's state and its rebuilds, and its sources built by the command.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { quor } from './fixture.js';

export const quor_inf = path.join(path.dirname(quor), 'quor-inf');

// quor-inf in dir; its exit code, stdout and stderr.
export function run_inf(dir, args) {
  try {
    const out = execFileSync(quor_inf, args, { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
    return { code: 0, out: out.toString(), err: '' };
  } catch (error) {
    return { code: error.status, out: error.stdout.toString(), err: error.stderr.toString() };
  }
}

export const studio_state = (page) => page.evaluate(() => ({
  builds: window.quor_studio.builds, error: window.quor_studio.error, ...window.quor_status,
}));

// Waits for the build after the one counted in `before` and for the demo to show it a while.
export async function wait_for_rebuild(page, before_builds, runs) {
  await page.waitForFunction(([b, r]) => window.quor_studio?.builds > b && window.quor_status?.runs > r
    && window.quor_status.refreshes > 20, [before_builds, runs], { timeout: 10_000 });
}

// The studio's current sources as files in dir, named as the command reads them, and what the
// command says of them.
export async function build_natively_as_is(page, dir) {
  const sources = await page.evaluate(async () => {
    const s = window.quor_studio.sources();
    const font = s.font ?? { name: 'font.txt', bytes: new Uint8Array(await (await fetch('content/font.txt')).arrayBuffer()) };
    return { ...s, font: { name: font.name, bytes: [...font.bytes] } };
  });
  fs.writeFileSync(path.join(dir, 'crawl.txt'), sources.crawl);
  fs.writeFileSync(path.join(dir, 'message.txt'), sources.message);
  fs.writeFileSync(path.join(dir, sources.font.name), Buffer.from(sources.font.bytes));
  fs.writeFileSync(path.join(dir, sources.plane.name), sources.plane.text);
  return run_inf(dir, ['build', '--text', 'crawl.txt', '--message-file', 'message.txt',
    '--font', sources.font.name, sources.plane.table ? '--plane-table' : '--plane', sources.plane.name,
    '--align', sources.align, '-o', 'Quor.inf']);
}

// The command's Quor.inf of the studio's current sources.
export async function build_natively(page, dir) {
  const built = await build_natively_as_is(page, dir);
  assert.equal(built.code, 0, built.err);
  return fs.readFileSync(path.join(dir, 'Quor.inf'));
}

export async function type_at_end(page, editor, text) {
  await page.locator(editor).click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(text);
}

