// The keystrokes the BIOS makes of keys, and the keys it makes none of.

#include "host/window/bios_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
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

const std::vector<Key>& every_key() {
  static const std::vector<Key> keys{
      Key{SDL_SCANCODE_A, 0x1E61, 0x1E41, 0x1E01, 0x1E00, Lock::caps},
      Key{SDL_SCANCODE_B, 0x3062, 0x3042, 0x3002, 0x3000, Lock::caps},
      Key{SDL_SCANCODE_C, 0x2E63, 0x2E43, 0x2E03, 0x2E00, Lock::caps},
      Key{SDL_SCANCODE_D, 0x2064, 0x2044, 0x2004, 0x2000, Lock::caps},
      Key{SDL_SCANCODE_E, 0x1265, 0x1245, 0x1205, 0x1200, Lock::caps},
      Key{SDL_SCANCODE_F, 0x2166, 0x2146, 0x2106, 0x2100, Lock::caps},
      Key{SDL_SCANCODE_G, 0x2267, 0x2247, 0x2207, 0x2200, Lock::caps},
      Key{SDL_SCANCODE_H, 0x2368, 0x2348, 0x2308, 0x2300, Lock::caps},
      Key{SDL_SCANCODE_I, 0x1769, 0x1749, 0x1709, 0x1700, Lock::caps},
      Key{SDL_SCANCODE_J, 0x246A, 0x244A, 0x240A, 0x2400, Lock::caps},
      Key{SDL_SCANCODE_K, 0x256B, 0x254B, 0x250B, 0x2500, Lock::caps},
      Key{SDL_SCANCODE_L, 0x266C, 0x264C, 0x260C, 0x2600, Lock::caps},
      Key{SDL_SCANCODE_M, 0x326D, 0x324D, 0x320D, 0x3200, Lock::caps},
      Key{SDL_SCANCODE_N, 0x316E, 0x314E, 0x310E, 0x3100, Lock::caps},
      Key{SDL_SCANCODE_O, 0x186F, 0x184F, 0x180F, 0x1800, Lock::caps},
      Key{SDL_SCANCODE_P, 0x1970, 0x1950, 0x1910, 0x1900, Lock::caps},
      Key{SDL_SCANCODE_Q, 0x1071, 0x1051, 0x1011, 0x1000, Lock::caps},
      Key{SDL_SCANCODE_R, 0x1372, 0x1352, 0x1312, 0x1300, Lock::caps},
      Key{SDL_SCANCODE_S, 0x1F73, 0x1F53, 0x1F13, 0x1F00, Lock::caps},
      Key{SDL_SCANCODE_T, 0x1474, 0x1454, 0x1414, 0x1400, Lock::caps},
      Key{SDL_SCANCODE_U, 0x1675, 0x1655, 0x1615, 0x1600, Lock::caps},
      Key{SDL_SCANCODE_V, 0x2F76, 0x2F56, 0x2F16, 0x2F00, Lock::caps},
      Key{SDL_SCANCODE_W, 0x1177, 0x1157, 0x1117, 0x1100, Lock::caps},
      Key{SDL_SCANCODE_X, 0x2D78, 0x2D58, 0x2D18, 0x2D00, Lock::caps},
      Key{SDL_SCANCODE_Y, 0x1579, 0x1559, 0x1519, 0x1500, Lock::caps},
      Key{SDL_SCANCODE_Z, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00, Lock::caps},
      Key{SDL_SCANCODE_1, 0x0231, 0x0221, none, 0x7800, Lock::none},
      Key{SDL_SCANCODE_2, 0x0332, 0x0340, 0x0300, 0x7900, Lock::none},
      Key{SDL_SCANCODE_3, 0x0433, 0x0423, none, 0x7A00, Lock::none},
      Key{SDL_SCANCODE_4, 0x0534, 0x0524, none, 0x7B00, Lock::none},
      Key{SDL_SCANCODE_5, 0x0635, 0x0625, none, 0x7C00, Lock::none},
      Key{SDL_SCANCODE_6, 0x0736, 0x075E, 0x071E, 0x7D00, Lock::none},
      Key{SDL_SCANCODE_7, 0x0837, 0x0826, none, 0x7E00, Lock::none},
      Key{SDL_SCANCODE_8, 0x0938, 0x092A, none, 0x7F00, Lock::none},
      Key{SDL_SCANCODE_9, 0x0A39, 0x0A28, none, 0x8000, Lock::none},
      Key{SDL_SCANCODE_0, 0x0B30, 0x0B29, none, 0x8100, Lock::none},
      Key{SDL_SCANCODE_MINUS, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200, Lock::none},
      Key{SDL_SCANCODE_EQUALS, 0x0D3D, 0x0D2B, none, 0x8300, Lock::none},
      Key{SDL_SCANCODE_LEFTBRACKET, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00, Lock::none},
      Key{SDL_SCANCODE_RIGHTBRACKET, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00, Lock::none},
      Key{SDL_SCANCODE_SEMICOLON, 0x273B, 0x273A, none, 0x2700, Lock::none},
      Key{SDL_SCANCODE_APOSTROPHE, 0x2827, 0x2822, none, 0x2800, Lock::none},
      Key{SDL_SCANCODE_GRAVE, 0x2960, 0x297E, none, 0x2900, Lock::none},
      Key{SDL_SCANCODE_BACKSLASH, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00, Lock::none},
      Key{SDL_SCANCODE_NONUSHASH, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00, Lock::none},
      Key{SDL_SCANCODE_COMMA, 0x332C, 0x333C, none, 0x3300, Lock::none},
      Key{SDL_SCANCODE_PERIOD, 0x342E, 0x343E, none, 0x3400, Lock::none},
      Key{SDL_SCANCODE_SLASH, 0x352F, 0x353F, none, 0x3500, Lock::none},
      Key{SDL_SCANCODE_NONUSBACKSLASH, 0x565C, 0x567C, none, none, Lock::none},
      Key{SDL_SCANCODE_SPACE, 0x3920, 0x3920, 0x3920, 0x3920, Lock::none},
      Key{SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100, Lock::none},
      Key{SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00, Lock::none},
      Key{SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500, Lock::none},
      Key{SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, Lock::none},
      Key{SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800, Lock::none},
      Key{SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900, Lock::none},
      Key{SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00, Lock::none},
      Key{SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00, Lock::none},
      Key{SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00, Lock::none},
      Key{SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00, Lock::none},
      Key{SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00, Lock::none},
      Key{SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00, Lock::none},
      Key{SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000, Lock::none},
      Key{SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100, Lock::none},
      Key{SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00, Lock::none},
      Key{SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00, Lock::none},
      Key{SDL_SCANCODE_INSERT, 0x52E0, 0x52E0, 0x92E0, 0xA200, Lock::none},
      Key{SDL_SCANCODE_DELETE, 0x53E0, 0x53E0, 0x93E0, 0xA300, Lock::none},
      Key{SDL_SCANCODE_HOME, 0x47E0, 0x47E0, 0x77E0, 0x9700, Lock::none},
      Key{SDL_SCANCODE_END, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00, Lock::none},
      Key{SDL_SCANCODE_PAGEUP, 0x49E0, 0x49E0, 0x84E0, 0x9900, Lock::none},
      Key{SDL_SCANCODE_PAGEDOWN, 0x51E0, 0x51E0, 0x76E0, 0xA100, Lock::none},
      Key{SDL_SCANCODE_UP, 0x48E0, 0x48E0, 0x8DE0, 0x9800, Lock::none},
      Key{SDL_SCANCODE_DOWN, 0x50E0, 0x50E0, 0x91E0, 0xA000, Lock::none},
      Key{SDL_SCANCODE_LEFT, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00, Lock::none},
      Key{SDL_SCANCODE_RIGHT, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00, Lock::none},
      Key{SDL_SCANCODE_KP_7, 0x4700, 0x4737, 0x7700, none, Lock::num},
      Key{SDL_SCANCODE_KP_8, 0x4800, 0x4838, 0x8D00, none, Lock::num},
      Key{SDL_SCANCODE_KP_9, 0x4900, 0x4939, 0x8400, none, Lock::num},
      Key{SDL_SCANCODE_KP_4, 0x4B00, 0x4B34, 0x7300, none, Lock::num},
      Key{SDL_SCANCODE_KP_5, none, 0x4C35, 0x8F00, none, Lock::num},
      Key{SDL_SCANCODE_KP_6, 0x4D00, 0x4D36, 0x7400, none, Lock::num},
      Key{SDL_SCANCODE_KP_1, 0x4F00, 0x4F31, 0x7500, none, Lock::num},
      Key{SDL_SCANCODE_KP_2, 0x5000, 0x5032, 0x9100, none, Lock::num},
      Key{SDL_SCANCODE_KP_3, 0x5100, 0x5133, 0x7600, none, Lock::num},
      Key{SDL_SCANCODE_KP_0, 0x5200, 0x5230, 0x9200, none, Lock::num},
      Key{SDL_SCANCODE_KP_PERIOD, 0x5300, 0x532E, 0x9300, none, Lock::num},
      Key{SDL_SCANCODE_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00, Lock::none},
      Key{SDL_SCANCODE_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000, 0x4E00, Lock::none},
      Key{SDL_SCANCODE_KP_MULTIPLY, 0x372A, 0x372A, 0x9600, 0x3700, Lock::none},
      Key{SDL_SCANCODE_KP_DIVIDE, 0xE02F, 0xE02F, 0x9500, 0xA400, Lock::none},
      Key{SDL_SCANCODE_KP_ENTER, 0xE00D, 0xE00D, 0xE00A, 0xA600, Lock::none},
      Key{SDL_SCANCODE_PAUSE, none, none, 0x0000, none, Lock::none},
      Key{SDL_SCANCODE_PRINTSCREEN, none, none, 0x7200, none, Lock::none},
  };
  return keys;
}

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
