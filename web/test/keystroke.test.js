import assert from 'node:assert/strict';
import { test } from 'node:test';

import { bios_keystroke } from '../keystroke.js';

const key = (code, key, modifiers = {}) => ({ code, key, shiftKey: false, ctrlKey: false, altKey: false, ...modifiers });

test('keys that the keyboard BIOS buffers give their keystroke', () => {
  const cases = [
    [key('KeyA', 'a'), 0x1e61],
    [key('KeyA', 'A', { shiftKey: true }), 0x1e41],
    [key('KeyA', 'a', { ctrlKey: true }), 0x1e01],
    [key('KeyZ', 'z', { ctrlKey: true }), 0x2c1a],
    [key('KeyA', 'a', { altKey: true }), 0x1e00],
    [key('Digit1', '!', { shiftKey: true }), 0x0221],
    [key('Space', ' '), 0x3920],
    [key('Enter', 'Enter'), 0x1c0d],
    [key('NumpadEnter', 'Enter'), 0x1c0d],
    [key('Escape', 'Escape'), 0x011b],
    [key('Backspace', 'Backspace'), 0x0e08],
    [key('Tab', 'Tab'), 0x0f09],
    [key('Tab', 'Tab', { shiftKey: true }), 0x0f00],
    [key('F1', 'F1'), 0x3b00],
    [key('F10', 'F10'), 0x4400],
    [key('F1', 'F1', { shiftKey: true }), 0x5400],
    [key('F10', 'F10', { ctrlKey: true }), 0x6700],
    [key('F2', 'F2', { altKey: true }), 0x6900],
    [key('ArrowUp', 'ArrowUp'), 0x4800],
    [key('Delete', 'Delete'), 0x5300],
    [key('Numpad7', '7'), 0x4737],
    [key('Numpad7', 'Home'), 0x4700],
    [key('KeyQ', 'é'), 0x1000],
  ];
  for (const [event, keystroke] of cases) {
    assert.equal(bios_keystroke(event), keystroke, `${event.code} ${event.key}`);
  }
});

test('modifiers, locks and keys that function 01h never reports give no keystroke', () => {
  const codes = ['ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft', 'AltRight',
    'MetaLeft', 'MetaRight', 'CapsLock', 'NumLock', 'ScrollLock', 'F11', 'F12', 'PrintScreen',
    'Pause', 'ContextMenu', 'AudioVolumeUp', ''];
  for (const code of codes) {
    assert.equal(bios_keystroke(key(code, code)), null, code);
  }
});
