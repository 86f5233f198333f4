// The keystroke the keyboard BIOS would buffer for a browser key event: scan code << 8 | ASCII,
// as int 16h function 01h reports it, on a US keyboard. Modifier and lock keys alone, and keys
// that function 01h never reports (F11, F12, Print Screen, Pause), give none (null).

// event.code -> scan code
const scan_codes = {
  Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06,
  Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0a, Digit0: 0x0b, Minus: 0x0c,
  Equal: 0x0d, Backspace: 0x0e, Tab: 0x0f, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13,
  KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1a,
  BracketRight: 0x1b, Enter: 0x1c, NumpadEnter: 0x1c, KeyA: 0x1e, KeyS: 0x1f, KeyD: 0x20,
  KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27,
  Quote: 0x28, Backquote: 0x29, Backslash: 0x2b, KeyZ: 0x2c, KeyX: 0x2d, KeyC: 0x2e,
  KeyV: 0x2f, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34, Slash: 0x35,
  NumpadDivide: 0x35, NumpadMultiply: 0x37, Space: 0x39, Home: 0x47, Numpad7: 0x47,
  ArrowUp: 0x48, Numpad8: 0x48, PageUp: 0x49, Numpad9: 0x49, NumpadSubtract: 0x4a,
  ArrowLeft: 0x4b, Numpad4: 0x4b, Numpad5: 0x4c, ArrowRight: 0x4d, Numpad6: 0x4d,
  NumpadAdd: 0x4e, End: 0x4f, Numpad1: 0x4f, ArrowDown: 0x50, Numpad2: 0x50, PageDown: 0x51,
  Numpad3: 0x51, Insert: 0x52, Numpad0: 0x52, Delete: 0x53, NumpadDecimal: 0x53,
  IntlBackslash: 0x56,
};

const control_characters = { Enter: 0x0d, NumpadEnter: 0x0d, Escape: 0x1b, Backspace: 0x08, Tab: 0x09 };

// F1..F10 alone, with Shift, with Ctrl, with Alt.
function function_key(n, event) {
  if (event.altKey) return (0x67 + n) << 8;
  if (event.ctrlKey) return (0x5d + n) << 8;
  if (event.shiftKey) return (0x53 + n) << 8;
  return (0x3a + n) << 8;
}

export function bios_keystroke(event) {
  const f = /^F([1-9]|10)$/.exec(event.code);
  if (f) return function_key(Number(f[1]), event);
  const scan = scan_codes[event.code];
  if (scan === undefined) return null;
  let ascii = 0;
  if (event.altKey) {
    ascii = 0;
  } else if (event.ctrlKey && /^Key[A-Z]$/.test(event.code)) {
    ascii = event.code.charCodeAt(3) - 0x40;
  } else if (event.code === 'Tab' && event.shiftKey) {
    ascii = 0;
  } else if (event.code in control_characters) {
    ascii = control_characters[event.code];
  } else if (event.key.length === 1 && event.key.charCodeAt(0) < 0x80) {
    ascii = event.key.charCodeAt(0);
  }
  return (scan << 8) | ascii;
}
