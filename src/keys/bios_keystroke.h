#pragma once
// What the keyboard BIOS of a PC with a US enhanced (101-key) keyboard puts into its buffer
// when a key goes down: scan code in the high byte, character in the low byte. Shift, Ctrl,
// Alt, the lock keys and the system keys alone put nothing in, nor do combinations the BIOS has
// no code for.
//
// Keys are named by their place on the keyboard, as the browser's KeyboardEvent.code names
// them ("KeyA", "Digit1", "F12", "Numpad7", "ArrowDown", ...), so that every front end can say
// which key went down without this knowing how it learnt.

#include <optional>
#include <string_view>

#include "machine/keyboard.h"

namespace quor::keys {

// The modifiers held and the locks on when the key went down.
struct KeyState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // AltGr too: the BIOS takes it for Alt
  bool caps_lock = false;
  bool num_lock = false;
};

std::optional<pc::Keystroke> bios_keystroke(std::string_view code, KeyState state);

}  // namespace quor::keys
