#pragma once
// What the keyboard BIOS of a PC with a US keyboard puts into its buffer when a key goes
// down: scan code in the high byte, character in the low byte. Shift, Ctrl, Alt, the lock keys
// and the system keys alone put nothing in, nor do combinations the BIOS has no code for.

#include <SDL_keyboard.h>

#include <optional>

#include "machine/keyboard.h"

namespace quor::host {

// key: the physical key; modifiers: SDL's modifier and lock state at the time.
std::optional<pc::Keystroke> bios_keystroke(SDL_Scancode key, Uint16 modifiers);

}  // namespace quor::host
