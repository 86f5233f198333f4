// What the browser tests share: where the site and the native programs are, and for the tests of
// one file a browser, a server of the site and a scratch folder, made before them and gone after.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import { serve } from '../serve.js';
import { launch_browser } from './browser.js';

const here = path.dirname(fileURLToPath(import.meta.url));
export const site = path.resolve(process.env.QUOR_WEB ?? path.join(here, '..', '..', 'build-web'));
export const quor = path.resolve(process.env.QUOR_BINARY ?? path.join(here, '..', '..', 'build', 'quor'));

// Hooks before and after the file's tests; the object they fill: browser, server, origin (the
// server's address) and scratch (a folder of the file's own), with folder(label), which makes a
// new folder in scratch, numbered apart from the others. launch starts the browser; setup,
// given the filled object, does what else the file needs first.
export function browser_fixture(name, { launch = launch_browser, setup = async () => {} } = {}) {
  let folders = 0;
  const fixture = {
    browser: null,
    server: null,
    origin: '',
    scratch: '',
    folder(label) {
      const dir = path.join(fixture.scratch, `${++folders}-${label}`);
      fs.mkdirSync(dir);
      return dir;
    },
  };
  before(async () => {
    fixture.browser = await launch();
    fixture.server = await serve(site);
    fixture.origin = `http://127.0.0.1:${fixture.server.address().port}`;
    fixture.scratch = fs.mkdtempSync(path.join(os.tmpdir(), `quor-${name}-test-`));
    await setup(fixture);
  });
  after(async () => {
    fixture.server?.close().closeAllConnections();
    await fixture.browser?.close();
    if (fixture.scratch) fs.rmSync(fixture.scratch, { recursive: true, force: true });
  });
  return fixture;
}
