// The pages on every screen and input: on phones 390 and 360 wide with touch nothing overlaps,
// every control is within the width and the stage is at least 320x200, a tap ends the demo and
// another starts it again; by keyboard alone every control is reached, named and shown with a
// focus ring (Esc, then Tab, leaves an editor whose Tab types a tab), Tab leaves the stage
// without ending the demo, and full screen is entered by its button and left by Esc with the
// demo playing on.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import path from 'node:path';

import { browser_fixture } from './fixture.js';

const fixture = browser_fixture('screens');

async function open(address, options) {
  const context = await fixture.browser.newContext(options);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(`${fixture.origin}/${address}`);
  await page.waitForFunction(() => window.quor_status?.frames > 5);
  return { page, errors, close: () => context.close() };
}

// A common phone, and a narrower one, where the timeline's row ran off the screen.
const phones = [{ width: 390, height: 844 }, { width: 360, height: 640 }];
const pages = [
  // The regions of each page that must not lie over each other.
  { name: 'the player', address: 'index.html', regions: ['canvas', '#timeline', '#export', '.links'] },
  { name: 'the studio', address: 'studio.html', regions: ['header', 'canvas', '#timeline', '#export', '#status', '.editors > section'] },
];

for (const viewport of phones) describe(`at ${viewport.width}x${viewport.height} with touch`, () => {
  for (const p of pages) {
    test(`${p.name}: nothing overlaps, the stage is at least 320x200, and a tap ends and starts the demo`, async () => {
      const { page, errors, close } = await open(p.address, { viewport, hasTouch: true, isMobile: true });
      try {
        const boxes = [];
        for (const selector of p.regions) {
          for (const box of await page.locator(selector).evaluateAll((elements) => elements.map((e) => {
            const r = e.getBoundingClientRect();
            return { x: r.x, y: r.y + window.scrollY, w: r.width, h: r.height };
          }))) boxes.push({ selector, ...box });
        }
        const canvas = boxes.find((b) => b.selector === 'canvas');
        assert.ok(canvas.w >= 320 && canvas.h >= 200, `the stage is ${canvas.w}x${canvas.h}`);
        for (const b of boxes) assert.ok(b.x >= 0 && b.x + b.w <= viewport.width + 0.5, `${b.selector} within the screen's width`);
        for (let i = 0; i < boxes.length; i++) {
          for (let j = i + 1; j < boxes.length; j++) {
            const [a, b] = [boxes[i], boxes[j]];
            const apart = a.x + a.w <= b.x + 0.5 || b.x + b.w <= a.x + 0.5 || a.y + a.h <= b.y + 0.5 || b.y + b.h <= a.y + 0.5;
            assert.ok(apart, `${a.selector} and ${b.selector} overlap`);
          }
        }
        assert.ok(await page.evaluate((w) => document.documentElement.scrollWidth <= w, viewport.width), 'no sideways scrolling');
        // Every control shown, the export's too, not only the regions: the player's page cuts off
        // what is wider than the screen.
        await page.locator('.export summary').tap();
        const controls = await page.locator('button, input, select, summary, a').evaluateAll((elements) => elements
          .filter((e) => e.checkVisibility()).map((e) => ({ html: e.outerHTML.slice(0, 60), ...e.getBoundingClientRect().toJSON() })));
        for (const c of controls) assert.ok(c.x >= 0 && c.right <= viewport.width + 0.5, `${c.html} within the screen's width`);
        await page.locator('.export summary').tap();

        await page.locator('canvas').tap();
        await page.waitForFunction(() => window.quor_status?.state === 'ended');
        const runs = await page.evaluate(() => window.quor_status.runs);
        await page.locator('canvas').tap();
        await page.waitForFunction((r) => window.quor_status?.runs === r + 1 && window.quor_status?.frames > 5, runs);
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });
  }
});

describe('by keyboard alone', () => {
  for (const p of pages) {
    test(`${p.name}: Tab reaches every control, each named and ringed; Tab leaves the stage`, async () => {
      const { page, errors, close } = await open(p.address, { viewport: { width: 1400, height: 900 } });
      try {
        await page.locator('canvas').focus();
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BUTTON', 'Tab leaves the stage');
        await page.keyboard.press('Shift+Tab');
        await page.keyboard.press('Shift+Tab');
        assert.notEqual(await page.evaluate(() => document.activeElement.tagName), 'CANVAS', 'Shift+Tab leaves it too');
        assert.equal(await page.evaluate(() => window.quor_status.state), 'running', 'Tab is no key of the demo');

        // Around the page once, opening the export panel on the way, noting what each stop is.
        const reached = new Set();
        for (let n = 0; n < 200; n++) {
          await page.keyboard.press('Tab');
          const stop = await page.evaluate(() => {
            const e = document.activeElement;
            if (!e || e === document.body) return null;
            e.dataset.reached = 'yes';
            const name = e.getAttribute('aria-label') || [...(e.labels ?? [])].map((l) => l.textContent).join(' ')
              || e.textContent.trim() || e.title;
            // The stage's ring is its frame's, the code editors' their border.
            const ring = getComputedStyle(e.tagName === 'CANVAS' ? e.parentElement : e);
            const ringed = ring.outlineStyle !== 'none' && parseFloat(ring.outlineWidth) > 0
              || getComputedStyle(e.closest('.code') ?? e).borderColor === 'rgb(102, 170, 255)';
            return { tag: e.tagName, summary: e.tagName === 'SUMMARY', open: e.parentElement.open, name, ringed, id: e.id || e.className };
          });
          if (!stop) continue;
          assert.ok(stop.name, `${stop.tag} ${stop.id} has a name for a screen reader`);
          assert.ok(stop.ringed, `${stop.tag} ${stop.id} "${stop.name}" shows its focus`);
          reached.add(stop.name);
          if (stop.summary && !stop.open) await page.keyboard.press('Enter');
          // An editor whose Tab types a tab is left by Esc, then Tab.
          if (stop.tag === 'TEXTAREA') await page.keyboard.press('Escape');
        }
        const missed = await page.evaluate(() => [...document.querySelectorAll('button, input, select, textarea, summary, a[href], canvas, label.button')]
          .filter((e) => e.getClientRects().length > 0 && !e.disabled && getComputedStyle(e).visibility !== 'hidden')
          .filter((e) => !e.dataset.reached)
          // In a group that the arrows move through, Tab reaches one control for all.
          .filter((e) => e.tabIndex >= 0 || !e.closest('[role=group]')?.querySelector('[data-reached]'))
          .map((e) => e.outerHTML.slice(0, 80)));
        assert.deepEqual(missed, [], 'every control is reached');
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });

    test(`${p.name}: full screen by its button, left by Esc with the demo playing on`, async () => {
      const { page, errors, close } = await open(p.address, { viewport: { width: 1280, height: 720 } });
      try {
        await page.getByRole('button', { name: 'Full screen (Esc leaves it)' }).click();
        await page.waitForFunction(() => document.fullscreenElement !== null);
        await page.locator('canvas').focus();
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => document.fullscreenElement === null);
        const frames = await page.evaluate(() => window.quor_status.frames);
        await page.waitForTimeout(300);
        const status = await page.evaluate(() => ({ ...window.quor_status }));
        assert.equal(status.state, 'running', 'Esc left full screen and did not end the demo');
        assert.ok(status.frames > frames);
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });
  }
});
