// The keystrokes the BIOS makes of keys, and the keys it makes none of.

#include "host/window/bios_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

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

// Which lock key swaps a key's plain and shifted codes.
enum class Lock { none, caps, num };

// Every key the enhanced keyboard BIOS makes keystrokes of, with its codes alone, with Shift,
// with Ctrl and with Alt.
struct Key {
  SDL_Scancode key;
  std::optional<pc::Keystroke> plain, shift, ctrl, alt;
  Lock lock;
};

constexpr std::nullopt_t none = std::nullopt;

pc::Keystroke code(int scan, int character) {
  return static_cast<pc::Keystroke>(scan << 8 | character);
}

// The keys by the scan codes the IBM PC's keyboard sends for them (set 1, whose numbers are the
// BIOS's), each with what its cap shows, and the codes made of them by the BIOS's rules: the
// character keys put in their scan code and character, with Ctrl the control character of
// their @..._ character, with Alt the bare scan code (the top row's 78h upwards); F1..F10 go up
// by 19h with Shift, 23h with Ctrl, 2Dh with Alt; the grey cursor keys send the keypad key's
// scan code, E0h for their character and their Alt code 50h higher.
const std::vector<Key>& every_key() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> keys;
    struct Typed {
      SDL_Scancode key;
      int scan;
      char plain, shifted;
    };
    const Typed letters[] = {
        {SDL_SCANCODE_Q, 0x10, 'q', 'Q'}, {SDL_SCANCODE_W, 0x11, 'w', 'W'},
        {SDL_SCANCODE_E, 0x12, 'e', 'E'}, {SDL_SCANCODE_R, 0x13, 'r', 'R'},
        {SDL_SCANCODE_T, 0x14, 't', 'T'}, {SDL_SCANCODE_Y, 0x15, 'y', 'Y'},
        {SDL_SCANCODE_U, 0x16, 'u', 'U'}, {SDL_SCANCODE_I, 0x17, 'i', 'I'},
        {SDL_SCANCODE_O, 0x18, 'o', 'O'}, {SDL_SCANCODE_P, 0x19, 'p', 'P'},
        {SDL_SCANCODE_A, 0x1E, 'a', 'A'}, {SDL_SCANCODE_S, 0x1F, 's', 'S'},
        {SDL_SCANCODE_D, 0x20, 'd', 'D'}, {SDL_SCANCODE_F, 0x21, 'f', 'F'},
        {SDL_SCANCODE_G, 0x22, 'g', 'G'}, {SDL_SCANCODE_H, 0x23, 'h', 'H'},
        {SDL_SCANCODE_J, 0x24, 'j', 'J'}, {SDL_SCANCODE_K, 0x25, 'k', 'K'},
        {SDL_SCANCODE_L, 0x26, 'l', 'L'}, {SDL_SCANCODE_Z, 0x2C, 'z', 'Z'},
        {SDL_SCANCODE_X, 0x2D, 'x', 'X'}, {SDL_SCANCODE_C, 0x2E, 'c', 'C'},
        {SDL_SCANCODE_V, 0x2F, 'v', 'V'}, {SDL_SCANCODE_B, 0x30, 'b', 'B'},
        {SDL_SCANCODE_N, 0x31, 'n', 'N'}, {SDL_SCANCODE_M, 0x32, 'm', 'M'},
    };
    const Typed top_row[] = {
        {SDL_SCANCODE_1, 0x02, '1', '!'},     {SDL_SCANCODE_2, 0x03, '2', '@'},
        {SDL_SCANCODE_3, 0x04, '3', '#'},     {SDL_SCANCODE_4, 0x05, '4', '$'},
        {SDL_SCANCODE_5, 0x06, '5', '%'},     {SDL_SCANCODE_6, 0x07, '6', '^'},
        {SDL_SCANCODE_7, 0x08, '7', '&'},     {SDL_SCANCODE_8, 0x09, '8', '*'},
        {SDL_SCANCODE_9, 0x0A, '9', '('},     {SDL_SCANCODE_0, 0x0B, '0', ')'},
        {SDL_SCANCODE_MINUS, 0x0C, '-', '_'}, {SDL_SCANCODE_EQUALS, 0x0D, '=', '+'},
    };
    // The key left of Enter on an ISO keyboard sends Backslash's scan code.
    const Typed punctuation[] = {
        {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}'},
        {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':'},   {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"'},
        {SDL_SCANCODE_GRAVE, 0x29, '`', '~'},       {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|'},
        {SDL_SCANCODE_NONUSHASH, 0x2B, '\\', '|'},  {SDL_SCANCODE_COMMA, 0x33, ',', '<'},
        {SDL_SCANCODE_PERIOD, 0x34, '.', '>'},      {SDL_SCANCODE_SLASH, 0x35, '/', '?'},
    };
    const auto control_of = [](const Typed& t) -> std::optional<pc::Keystroke> {
      for (const char c : {t.plain, t.shifted}) {
        if (c >= 0x40 && c <= 0x5F) return code(t.scan, c & 0x1F);
      }
      return none;
    };
    for (const Typed& t : letters) {
      keys.push_back({t.key, code(t.scan, t.plain), code(t.scan, t.shifted), control_of(t),
                      code(t.scan, 0), Lock::caps});
    }
    for (const Typed& t : top_row) {
      keys.push_back({t.key, code(t.scan, t.plain), code(t.scan, t.shifted), control_of(t),
                      code(t.scan + 0x76, 0), Lock::none});
    }
    for (const Typed& t : punctuation) {
      keys.push_back({t.key, code(t.scan, t.plain), code(t.scan, t.shifted), control_of(t),
                      code(t.scan, 0), Lock::none});
    }
    // The 102nd key of an international keyboard: its characters only.
    keys.push_back(
        {SDL_SCANCODE_NONUSBACKSLASH, code(0x56, '\\'), code(0x56, '|'), none, none, Lock::none});

    for (int n = 0; n < 10; ++n) {
      const int scan = 0x3B + n;
      keys.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + n), code(scan, 0),
                      code(scan + 0x19, 0), code(scan + 0x23, 0), code(scan + 0x2D, 0),
                      Lock::none});
    }
    // F11 and F12 came with the enhanced keyboard, and codes of their own from 85h on.
    for (int n = 0; n < 2; ++n) {
      keys.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_F11 + n), code(0x85 + n, 0),
                      code(0x87 + n, 0), code(0x89 + n, 0), code(0x8B + n, 0), Lock::none});
    }

    // The keypad: its cursor function alone, its digit with Shift or Num Lock, Ctrl's codes,
    // and with Alt held a digit of a character code being composed, no keystroke.
    struct Pad {
      SDL_Scancode key;
      int scan;
      char digit;
      int ctrl;
      SDL_Scancode grey;  // the grey key of the same function, SDL_SCANCODE_UNKNOWN: none
    };
    const Pad pad[] = {
        {SDL_SCANCODE_KP_7, 0x47, '7', 0x77, SDL_SCANCODE_HOME},
        {SDL_SCANCODE_KP_8, 0x48, '8', 0x8D, SDL_SCANCODE_UP},
        {SDL_SCANCODE_KP_9, 0x49, '9', 0x84, SDL_SCANCODE_PAGEUP},
        {SDL_SCANCODE_KP_4, 0x4B, '4', 0x73, SDL_SCANCODE_LEFT},
        {SDL_SCANCODE_KP_5, 0x4C, '5', 0x8F, SDL_SCANCODE_UNKNOWN},
        {SDL_SCANCODE_KP_6, 0x4D, '6', 0x74, SDL_SCANCODE_RIGHT},
        {SDL_SCANCODE_KP_1, 0x4F, '1', 0x75, SDL_SCANCODE_END},
        {SDL_SCANCODE_KP_2, 0x50, '2', 0x91, SDL_SCANCODE_DOWN},
        {SDL_SCANCODE_KP_3, 0x51, '3', 0x76, SDL_SCANCODE_PAGEDOWN},
        {SDL_SCANCODE_KP_0, 0x52, '0', 0x92, SDL_SCANCODE_INSERT},
        {SDL_SCANCODE_KP_PERIOD, 0x53, '.', 0x93, SDL_SCANCODE_DELETE},
    };
    for (const Pad& p : pad) {
      // Keypad 5 has no cursor function.
      const std::optional<pc::Keystroke> plain =
          p.grey == SDL_SCANCODE_UNKNOWN ? none : std::optional(code(p.scan, 0));
      keys.push_back({p.key, plain, code(p.scan, p.digit), code(p.ctrl, 0), none, Lock::num});
      if (p.grey != SDL_SCANCODE_UNKNOWN) {
        keys.push_back({p.grey, code(p.scan, 0xE0), code(p.scan, 0xE0), code(p.ctrl, 0xE0),
                        code(p.scan + 0x50, 0), Lock::none});
      }
    }

    // The rest, each by its own codes.
    const Key others[] = {
        {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100, Lock::none},
        {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00, Lock::none},
        {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500, Lock::none},
        {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, Lock::none},
        {SDL_SCANCODE_SPACE, 0x3920, 0x3920, 0x3920, 0x3920, Lock::none},
        {SDL_SCANCODE_KP_MULTIPLY, 0x372A, 0x372A, 0x9600, 0x3700, Lock::none},
        {SDL_SCANCODE_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00, Lock::none},
        {SDL_SCANCODE_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000, 0x4E00, Lock::none},
        // The enhanced keyboard's grey keypad keys carry E0h where a scan code would be.
        {SDL_SCANCODE_KP_DIVIDE, 0xE02F, 0xE02F, 0x9500, 0xA400, Lock::none},
        {SDL_SCANCODE_KP_ENTER, 0xE00D, 0xE00D, 0xE00A, 0xA600, Lock::none},
        // Ctrl+Break leaves an empty keystroke, Ctrl+PrtSc one of its own.
        {SDL_SCANCODE_PAUSE, none, none, 0x0000, none, Lock::none},
        {SDL_SCANCODE_PRINTSCREEN, none, none, 0x7200, none, Lock::none},
    };
    keys.insert(keys.end(), std::begin(others), std::end(others));
    return keys;
  }();
  return keys;
}

// Each key of the table above gives its codes in the window...
TEST(BiosKeys, EveryKeyGivesItsCodesUnderEveryModifierAndLock) {
  for (const Key& k : every_key()) {
    SCOPED_TRACE(SDL_GetScancodeName(k.key));
    const bool caps = k.lock == Lock::caps;
    const bool num = k.lock == Lock::num;
    const struct {
      Uint16 modifiers;
      std::optional<pc::Keystroke> keystroke;
    } cases[] = {
        {KMOD_NONE, k.plain},
        {KMOD_LSHIFT, k.shift},
        {KMOD_RSHIFT, k.shift},
        {KMOD_LCTRL, k.ctrl},
        {KMOD_RCTRL | KMOD_LSHIFT, k.ctrl},
        {KMOD_LALT, k.alt},
        {KMOD_RALT | KMOD_LCTRL, k.alt},
        {KMOD_MODE, k.alt},
        {KMOD_CAPS, caps ? k.shift : k.plain},
        {KMOD_CAPS | KMOD_LSHIFT, caps ? k.plain : k.shift},
        {KMOD_CAPS | KMOD_LCTRL, k.ctrl},
        {KMOD_NUM, num ? k.shift : k.plain},
        {KMOD_NUM | KMOD_RSHIFT, num ? k.plain : k.shift},
        {KMOD_NUM | KMOD_LALT, k.alt},
        {KMOD_CAPS | KMOD_NUM, caps || num ? k.shift : k.plain},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(bios_keystroke(k.key, c.modifiers), c.keystroke) << "modifiers " << c.modifiers;
    }
  }
}

// ...and the window gives a keystroke for no key that the table lacks.
TEST(BiosKeys, EveryOtherKeyGivesNoneUnderAnyModifier) {
  const std::vector<Key>& keys = every_key();
  for (int n = 0; n < SDL_NUM_SCANCODES; ++n) {
    const auto key = static_cast<SDL_Scancode>(n);
    if (std::any_of(keys.begin(), keys.end(), [key](const Key& k) { return k.key == key; })) {
      continue;
    }
    for (const Uint16 modifiers :
         {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT, KMOD_MODE, KMOD_CAPS, KMOD_NUM}) {
      EXPECT_EQ(bios_keystroke(key, modifiers), std::nullopt)
          << "scancode " << n << " with modifiers " << modifiers;
    }
  }
}

}  // namespace
}  // namespace quor::host
