// The keystrokes the BIOS makes of keys, and the keys it makes none of.

#include "host/window/bios_keys.h"

#include <gtest/gtest.h>

namespace quor::host {
namespace {

struct Case {
  const char* what;
  SDL_Scancode key;
  Uint16 modifiers;
  std::optional<pc::Keystroke> keystroke;
};

TEST(BiosKeys, KeysGiveTheBiosKeystrokes) {
  for (const Case& c : {
           Case{"a", SDL_SCANCODE_A, KMOD_NONE, 0x1E61},
           Case{"Shift+A", SDL_SCANCODE_A, KMOD_LSHIFT, 0x1E41},
           Case{"Caps Lock a", SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
           Case{"Caps Lock Shift+a", SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 0x1E61},
           Case{"Ctrl+A", SDL_SCANCODE_A, KMOD_LCTRL, 0x1E01},
           Case{"Ctrl+Z", SDL_SCANCODE_Z, KMOD_RCTRL, 0x2C1A},
           Case{"Alt+Z", SDL_SCANCODE_Z, KMOD_LALT, 0x2C00},
           Case{"AltGr+Q", SDL_SCANCODE_Q, KMOD_MODE, 0x1000},
           Case{"Alt wins over Ctrl", SDL_SCANCODE_Q, KMOD_LALT | KMOD_LCTRL, 0x1000},
           Case{"m", SDL_SCANCODE_M, KMOD_NONE, 0x326D},
           Case{"1", SDL_SCANCODE_1, KMOD_NONE, 0x0231},
           Case{"Shift+2", SDL_SCANCODE_2, KMOD_LSHIFT, 0x0340},
           Case{"Ctrl+2", SDL_SCANCODE_2, KMOD_LCTRL, 0x0300},
           Case{"Alt+0", SDL_SCANCODE_0, KMOD_LALT, 0x8100},
           Case{"Caps Lock leaves digits", SDL_SCANCODE_5, KMOD_CAPS, 0x0635},
           Case{"Space", SDL_SCANCODE_SPACE, KMOD_NONE, 0x3920},
           Case{"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C0D},
           Case{"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x011B},
           Case{"Tab", SDL_SCANCODE_TAB, KMOD_NONE, 0x0F09},
           Case{"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x0F00},
           Case{"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x0E08},
           Case{"F1", SDL_SCANCODE_F1, KMOD_NONE, 0x3B00},
           Case{"Shift+F10", SDL_SCANCODE_F10, KMOD_LSHIFT, 0x5D00},
           Case{"F12", SDL_SCANCODE_F12, KMOD_NONE, 0x8600},
           Case{"Up", SDL_SCANCODE_UP, KMOD_NONE, 0x48E0},
           Case{"Ctrl+Left", SDL_SCANCODE_LEFT, KMOD_LCTRL, 0x73E0},
           Case{"Alt+Page Down", SDL_SCANCODE_PAGEDOWN, KMOD_LALT, 0xA100},
           Case{"Insert", SDL_SCANCODE_INSERT, KMOD_NONE, 0x52E0},
           Case{"Delete", SDL_SCANCODE_DELETE, KMOD_NONE, 0x53E0},
           Case{"Home", SDL_SCANCODE_HOME, KMOD_NONE, 0x47E0},
           Case{"End", SDL_SCANCODE_END, KMOD_NONE, 0x4FE0},
           Case{"keypad 8", SDL_SCANCODE_KP_8, KMOD_NONE, 0x4800},
           Case{"Num Lock keypad 8", SDL_SCANCODE_KP_8, KMOD_NUM, 0x4838},
           Case{"Num Lock Shift+keypad 8", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, 0x4800},
           Case{"Shift+keypad .", SDL_SCANCODE_KP_PERIOD, KMOD_LSHIFT, 0x532E},
           Case{"Caps Lock leaves the keypad", SDL_SCANCODE_KP_1, KMOD_CAPS, 0x4F00},
           Case{"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0xE00D},
           Case{"keypad /", SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, 0xE02F},
           Case{"keypad +", SDL_SCANCODE_KP_PLUS, KMOD_NUM, 0x4E2B},
           Case{"Ctrl+Break", SDL_SCANCODE_PAUSE, KMOD_LCTRL, 0x0000},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bios_keystroke(c.key, c.modifiers), c.keystroke);
  }
}

TEST(BiosKeys, ModifiersLocksAndSystemKeysAloneGiveNone) {
  for (const Case& c : {
           Case{"Left Shift", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, {}},
           Case{"Right Shift", SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, {}},
           Case{"Left Ctrl", SDL_SCANCODE_LCTRL, KMOD_LCTRL, {}},
           Case{"Right Ctrl", SDL_SCANCODE_RCTRL, KMOD_RCTRL, {}},
           Case{"Left Alt", SDL_SCANCODE_LALT, KMOD_LALT, {}},
           Case{"Right Alt", SDL_SCANCODE_RALT, KMOD_RALT, {}},
           Case{"Left system key", SDL_SCANCODE_LGUI, KMOD_LGUI, {}},
           Case{"Right system key", SDL_SCANCODE_RGUI, KMOD_RGUI, {}},
           Case{"Menu key", SDL_SCANCODE_APPLICATION, KMOD_NONE, {}},
           Case{"Caps Lock", SDL_SCANCODE_CAPSLOCK, KMOD_CAPS, {}},
           Case{"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, {}},
           Case{"Scroll Lock", SDL_SCANCODE_SCROLLLOCK, KMOD_NONE, {}},
           Case{"Pause", SDL_SCANCODE_PAUSE, KMOD_NONE, {}},
           Case{"Print Screen", SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, {}},
           Case{"a media key", SDL_SCANCODE_AUDIOPLAY, KMOD_NONE, {}},
           Case{"Ctrl+1: the BIOS has no code", SDL_SCANCODE_1, KMOD_LCTRL, {}},
           Case{"Alt+keypad 7 composes a character", SDL_SCANCODE_KP_7, KMOD_LALT, {}},
           Case{"keypad 5 without Num Lock", SDL_SCANCODE_KP_5, KMOD_NONE, {}},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bios_keystroke(c.key, c.modifiers), c.keystroke);
  }
}

}  // namespace
}  // namespace quor::host
