// The keystroke the keyboard BIOS buffers for a browser key event: scan code << 8 | character,
// as int 16h reports it, or null for none. The C++ decides (src/keys/), by the key's place on
// the keyboard (event.code) and the modifiers and locks, as for the window; AltGr counts as Alt
// there too.
import { keystroke_of } from './demo_rules.js';

export function bios_keystroke(event) {
  return keystroke_of(event.code, {
    shift: event.shiftKey,
    ctrl: event.ctrlKey,
    alt: event.altKey || event.getModifierState('AltGraph'),
    caps_lock: event.getModifierState('CapsLock'),
    num_lock: event.getModifierState('NumLock'),
  });
}
