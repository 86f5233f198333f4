#pragma once
// The keys the window keeps for itself and never gives to the PC, as in DOS-in-a-window
// programs: Alt+Enter full screen, Ctrl+F5 a screenshot, Pause holds the PC still, Ctrl+F12
// opens and closes the inspector (F12 alone is the demo's keystroke).

#include <SDL_keyboard.h>

#include <optional>

namespace quor::host {

enum class HostKey { full_screen, screenshot, pause, inspector };

// key: the physical key; modifiers: SDL's modifier and lock state at the time.
std::optional<HostKey> host_key(SDL_Scancode key, Uint16 modifiers);

// Shift, Ctrl, Alt, the system and the lock keys: keys that only change what others do, which
// the keyboard BIOS lets pass without ending a pause.
bool is_modifier_key(SDL_Scancode key);

}  // namespace quor::host
