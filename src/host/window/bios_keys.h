#pragma once
// The keystroke the keyboard BIOS makes of an SDL key event (keys/bios_keystroke.h): SDL names
// the physical key, as the browser does, only by a number of its own.

#include <SDL_keyboard.h>

#include <optional>

#include "machine/keyboard.h"

namespace quor::host {

// key: the physical key; modifiers: SDL's modifier and lock state at the time.
std::optional<pc::Keystroke> bios_keystroke(SDL_Scancode key, Uint16 modifiers);

}  // namespace quor::host
