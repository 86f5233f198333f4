// The keys the window keeps for itself, and the modifiers that a pause lets pass.

#include "host/window/host_keys.h"

#include <gtest/gtest.h>

namespace quor::host {
namespace {

// Each case gives host_key a key with the modifiers held and expects either the window's action or
// nullopt, when the window does not take the key.
TEST(HostKeys, AltEnterCtrlF5PauseAndCtrlF12AreTheWindowsOthersAreNot) {
  struct Case {
    SDL_Scancode key;
    Uint16 modifiers;
    std::optional<HostKey> taken;
  };
  // Left and right modifiers count alike. Shift does not stop Ctrl+F5, Ctrl+F12 or Pause from
  // being taken, nor does Num Lock stop Pause, so a test for exactly equal modifiers would fail
  // here. Adding Alt to Ctrl+F5 or Ctrl+F12 does release the key, as does Ctrl with Pause.
  for (const Case& c : {
           Case{SDL_SCANCODE_RETURN, KMOD_LALT, HostKey::full_screen},
           Case{SDL_SCANCODE_RETURN, KMOD_RALT, HostKey::full_screen},
           Case{SDL_SCANCODE_KP_ENTER, KMOD_LALT, HostKey::full_screen},
           Case{SDL_SCANCODE_RETURN, KMOD_NONE, std::nullopt},  // Enter is the PC's
           Case{SDL_SCANCODE_F5, KMOD_LCTRL, HostKey::screenshot},
           Case{SDL_SCANCODE_F5, KMOD_RCTRL | KMOD_SHIFT, HostKey::screenshot},
           Case{SDL_SCANCODE_F5, KMOD_NONE, std::nullopt},
           Case{SDL_SCANCODE_F5, KMOD_LCTRL | KMOD_LALT, std::nullopt},  // Alt+F5 to the BIOS
           Case{SDL_SCANCODE_PAUSE, KMOD_NONE, HostKey::pause},
           Case{SDL_SCANCODE_PAUSE, KMOD_SHIFT | KMOD_NUM, HostKey::pause},
           Case{SDL_SCANCODE_PAUSE, KMOD_LCTRL, std::nullopt},  // Ctrl+Break
           Case{SDL_SCANCODE_F12, KMOD_LCTRL, HostKey::inspector},
           Case{SDL_SCANCODE_F12, KMOD_RCTRL | KMOD_SHIFT, HostKey::inspector},
           Case{SDL_SCANCODE_F12, KMOD_NONE, std::nullopt},  // the demo's keystroke
           Case{SDL_SCANCODE_F12, KMOD_LCTRL | KMOD_LALT, std::nullopt},
           Case{SDL_SCANCODE_A, KMOD_LALT, std::nullopt},
       }) {
    SCOPED_TRACE(testing::Message() << SDL_GetScancodeName(c.key) << " with " << c.modifiers);
    EXPECT_EQ(host_key(c.key, c.modifiers), c.taken);
  }
}

TEST(HostKeys, ModifiersAreShiftCtrlAltTheSystemAndTheLockKeys) {
  // Scancodes name physical keys, so the left and right keys of a pair are separate values and
  // each needs its own check.
  for (const SDL_Scancode key :
       {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL,
        SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, SDL_SCANCODE_LGUI, SDL_SCANCODE_RGUI,
        SDL_SCANCODE_MODE, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_NUMLOCKCLEAR,
        SDL_SCANCODE_SCROLLLOCK}) {
    EXPECT_TRUE(is_modifier_key(key)) << SDL_GetScancodeName(key);
  }
  // F12 and Pause can be the window's keys in the test above and still are not modifiers: the two
  // functions answer separate questions. Keypad 5 changes meaning with Num Lock but is an ordinary
  // key too.
  for (const SDL_Scancode key : {SDL_SCANCODE_A, SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE,
                                 SDL_SCANCODE_F12, SDL_SCANCODE_PAUSE, SDL_SCANCODE_KP_5}) {
    EXPECT_FALSE(is_modifier_key(key)) << SDL_GetScancodeName(key);
  }
}

}  // namespace
}  // namespace quor::host
