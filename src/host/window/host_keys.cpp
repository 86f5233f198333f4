/*
 * Sorts SDL keys for the window: host_key() finds the combinations it handles itself,
 * is_modifier_key() the keys that only modify others.
 */
#include "host/window/host_keys.h"

namespace quor::host {

std::optional<HostKey> host_key(SDL_Scancode key, Uint16 modifiers) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // Ctrl is not looked at, so Ctrl+Alt+Enter also means full screen. KMOD_MODE is not part of
  // KMOD_ALT, though bios_keystroke() counts it as Alt.
  if (alt && (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER)) {
    return HostKey::full_screen;
  }
  // Ctrl+Alt+F5 stays Alt+F5 to the BIOS, which looks at Alt first.
  if (ctrl && !alt && key == SDL_SCANCODE_F5) return HostKey::screenshot;
  if (ctrl && !alt && key == SDL_SCANCODE_F12) return HostKey::inspector;
  // Ctrl+Pause is Break, a keystroke of its own.
  if (!ctrl && key == SDL_SCANCODE_PAUSE) return HostKey::pause;
  // No host key.
  return std::nullopt;
}

bool is_modifier_key(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace quor::host
