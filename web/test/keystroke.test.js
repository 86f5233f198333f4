// The page's keystrokes are the window's: for every key the browser names, under every
// combination of Shift, Ctrl, Alt, AltGr, Caps Lock and Num Lock, the page gives what the
// window's own table gives for the same physical key (tests/key_table_dump.cpp prints it).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { browser_fixture, quor } from './fixture.js';

const key_table_dump = path.join(path.dirname(quor), 'tests', 'key_table_dump');

// The browser's name of each key (KeyboardEvent.code) and its USB HID usage on the keyboard
// page, which is SDL's scancode, as the W3C's list of codes pairs them. The ISO keyboard's key
// left of Enter shares Backslash's name.
const usb_usages = {
  KeyA: [0x04], KeyB: [0x05], KeyC: [0x06], KeyD: [0x07], KeyE: [0x08], KeyF: [0x09], KeyG: [0x0a],
  KeyH: [0x0b], KeyI: [0x0c], KeyJ: [0x0d], KeyK: [0x0e], KeyL: [0x0f], KeyM: [0x10], KeyN: [0x11],
  KeyO: [0x12], KeyP: [0x13], KeyQ: [0x14], KeyR: [0x15], KeyS: [0x16], KeyT: [0x17], KeyU: [0x18],
  KeyV: [0x19], KeyW: [0x1a], KeyX: [0x1b], KeyY: [0x1c], KeyZ: [0x1d],
  Digit1: [0x1e], Digit2: [0x1f], Digit3: [0x20], Digit4: [0x21], Digit5: [0x22], Digit6: [0x23],
  Digit7: [0x24], Digit8: [0x25], Digit9: [0x26], Digit0: [0x27],
  Enter: [0x28], Escape: [0x29], Backspace: [0x2a], Tab: [0x2b], Space: [0x2c], Minus: [0x2d],
  Equal: [0x2e], BracketLeft: [0x2f], BracketRight: [0x30], Backslash: [0x31, 0x32],
  Semicolon: [0x33], Quote: [0x34], Backquote: [0x35], Comma: [0x36], Period: [0x37],
  Slash: [0x38], CapsLock: [0x39],
  F1: [0x3a], F2: [0x3b], F3: [0x3c], F4: [0x3d], F5: [0x3e], F6: [0x3f], F7: [0x40], F8: [0x41],
  F9: [0x42], F10: [0x43], F11: [0x44], F12: [0x45],
  PrintScreen: [0x46], ScrollLock: [0x47], Pause: [0x48], Insert: [0x49], Home: [0x4a],
  PageUp: [0x4b], Delete: [0x4c], End: [0x4d], PageDown: [0x4e], ArrowRight: [0x4f],
  ArrowLeft: [0x50], ArrowDown: [0x51], ArrowUp: [0x52],
  NumLock: [0x53], NumpadDivide: [0x54], NumpadMultiply: [0x55], NumpadSubtract: [0x56],
  NumpadAdd: [0x57], NumpadEnter: [0x58], Numpad1: [0x59], Numpad2: [0x5a], Numpad3: [0x5b],
  Numpad4: [0x5c], Numpad5: [0x5d], Numpad6: [0x5e], Numpad7: [0x5f], Numpad8: [0x60],
  Numpad9: [0x61], Numpad0: [0x62], NumpadDecimal: [0x63], IntlBackslash: [0x64],
  ContextMenu: [0x65], Power: [0x66], NumpadEqual: [0x67],
  F13: [0x68], F14: [0x69], F15: [0x6a], F16: [0x6b], F17: [0x6c], F18: [0x6d], F19: [0x6e],
  F20: [0x6f], F21: [0x70], F22: [0x71], F23: [0x72], F24: [0x73],
  Open: [0x74], Help: [0x75], Select: [0x77], Again: [0x79], Undo: [0x7a], Cut: [0x7b],
  Copy: [0x7c], Paste: [0x7d], Find: [0x7e], AudioVolumeMute: [0x7f], AudioVolumeUp: [0x80],
  AudioVolumeDown: [0x81], NumpadComma: [0x85], IntlRo: [0x87], KanaMode: [0x88], IntlYen: [0x89],
  Convert: [0x8a], NonConvert: [0x8b], Lang1: [0x90], Lang2: [0x91], Lang3: [0x92], Lang4: [0x93],
  Lang5: [0x94], NumpadParenLeft: [0xb6], NumpadParenRight: [0xb7], NumpadBackspace: [0xbb],
  NumpadMemoryStore: [0xd0], NumpadMemoryRecall: [0xd1], NumpadMemoryClear: [0xd2],
  NumpadMemoryAdd: [0xd3], NumpadMemorySubtract: [0xd4], NumpadClear: [0xd8],
  NumpadClearEntry: [0xd9],
  ControlLeft: [0xe0], ShiftLeft: [0xe1], AltLeft: [0xe2], MetaLeft: [0xe3], ControlRight: [0xe4],
  ShiftRight: [0xe5], AltRight: [0xe6], MetaRight: [0xe7],
};

let window_table;
const fixture = browser_fixture('keystroke', {
  setup: async () => (window_table = JSON.parse(execFileSync(key_table_dump, { encoding: 'utf8' }))),
});

// The page's keystroke for each code under each combination of the named modifiers (bit n set:
// modifiers[n] held or on), from keydown events as the browser makes them.
async function page_keystrokes(codes, modifiers) {
  const page = await fixture.browser.newPage();
  try {
    await page.goto(`${fixture.origin}/`);
    return await page.evaluate(async ([codes, modifiers]) => {
      const { bios_keystroke } = await import('./keystroke.js');
      await (await import('./demo_rules.js')).demo_rules_ready;
      const init = {
        shift: 'shiftKey', ctrl: 'ctrlKey', alt: 'altKey', altgraph: 'modifierAltGraph',
        caps_lock: 'modifierCapsLock', num_lock: 'modifierNumLock',
      };
      return Object.fromEntries(codes.map((code) => [code, Array.from({ length: 1 << modifiers.length }, (_, held) => {
        const event = { code };
        modifiers.forEach((m, bit) => (event[init[m]] = (held & (1 << bit)) !== 0));
        return bios_keystroke(new KeyboardEvent('keydown', event));
      })]));
    }, [codes, modifiers]);
  } finally {
    await page.close();
  }
}

const hex = (k) => (k === null ? 'none' : `0x${k.toString(16).padStart(4, '0')}`);

test('every key the window makes keystrokes of has a name the browser gives', () => {
  const named = new Set(Object.values(usb_usages).flat());
  for (const key of window_table.keys) {
    assert.ok(named.has(key.scancode), `SDL's key ${key.scancode} (${key.name}) has no browser name here`);
  }
});

test('every key gives the window\'s keystroke under every modifier and lock', async () => {
  const { modifiers } = window_table;
  const by_scancode = new Map(window_table.keys.map((key) => [key.scancode, key.keystrokes]));
  const none = Array(1 << modifiers.length).fill(null);
  const shown = await page_keystrokes(Object.keys(usb_usages), modifiers);
  const wrong = [];
  for (const [code, usages] of Object.entries(usb_usages)) {
    for (const usage of usages) {
      const expected = by_scancode.get(usage) ?? none;
      expected.forEach((keystroke, held) => {
        if (shown[code][held] === keystroke) return;
        const with_ = modifiers.filter((_, bit) => held & (1 << bit)).join('+') || 'alone';
        wrong.push(`${code} ${with_}: page ${hex(shown[code][held])}, window ${hex(keystroke)}`);
      });
    }
  }
  assert.deepEqual(wrong, []);
});
