#include "host/window/bios_keys.h"

#include <algorithm>
#include <array>

namespace quor::host {

namespace {

constexpr pc::Keystroke no_code = 0xFFFF;

// Which lock key swaps the key's plain and shifted code.
enum class Lock { none, caps, num };

struct KeyCodes {
  SDL_Scancode key;
  pc::Keystroke plain, shift, ctrl, alt;
  Lock lock = Lock::none;
};

constexpr pc::Keystroke code(int scan, int character) {
  return static_cast<pc::Keystroke>(scan << 8 | character);
}

// A letter: lower and upper case, the control character, and the bare scan code with Alt.
constexpr KeyCodes letter(SDL_Scancode key, int scan, char lower) {
  const KeyCodes codes{
      key,           code(scan, lower), code(scan, lower - 'a' + 'A'), code(scan, lower - 'a' + 1),
      code(scan, 0), Lock::caps};
  return codes;
}

// The codes of the enhanced (101-key) keyboard BIOS; the grey cursor keys carry E0h where the
// keypad ones carry 00h.
constexpr std::array keys{
    letter(SDL_SCANCODE_A, 0x1E, 'a'),
    letter(SDL_SCANCODE_B, 0x30, 'b'),
    letter(SDL_SCANCODE_C, 0x2E, 'c'),
    letter(SDL_SCANCODE_D, 0x20, 'd'),
    letter(SDL_SCANCODE_E, 0x12, 'e'),
    letter(SDL_SCANCODE_F, 0x21, 'f'),
    letter(SDL_SCANCODE_G, 0x22, 'g'),
    letter(SDL_SCANCODE_H, 0x23, 'h'),
    letter(SDL_SCANCODE_I, 0x17, 'i'),
    letter(SDL_SCANCODE_J, 0x24, 'j'),
    letter(SDL_SCANCODE_K, 0x25, 'k'),
    letter(SDL_SCANCODE_L, 0x26, 'l'),
    letter(SDL_SCANCODE_M, 0x32, 'm'),
    letter(SDL_SCANCODE_N, 0x31, 'n'),
    letter(SDL_SCANCODE_O, 0x18, 'o'),
    letter(SDL_SCANCODE_P, 0x19, 'p'),
    letter(SDL_SCANCODE_Q, 0x10, 'q'),
    letter(SDL_SCANCODE_R, 0x13, 'r'),
    letter(SDL_SCANCODE_S, 0x1F, 's'),
    letter(SDL_SCANCODE_T, 0x14, 't'),
    letter(SDL_SCANCODE_U, 0x16, 'u'),
    letter(SDL_SCANCODE_V, 0x2F, 'v'),
    letter(SDL_SCANCODE_W, 0x11, 'w'),
    letter(SDL_SCANCODE_X, 0x2D, 'x'),
    letter(SDL_SCANCODE_Y, 0x15, 'y'),
    letter(SDL_SCANCODE_Z, 0x2C, 'z'),
    KeyCodes{SDL_SCANCODE_1, 0x0231, 0x0221, no_code, 0x7800},
    KeyCodes{SDL_SCANCODE_2, 0x0332, 0x0340, 0x0300, 0x7900},
    KeyCodes{SDL_SCANCODE_3, 0x0433, 0x0423, no_code, 0x7A00},
    KeyCodes{SDL_SCANCODE_4, 0x0534, 0x0524, no_code, 0x7B00},
    KeyCodes{SDL_SCANCODE_5, 0x0635, 0x0625, no_code, 0x7C00},
    KeyCodes{SDL_SCANCODE_6, 0x0736, 0x075E, 0x071E, 0x7D00},
    KeyCodes{SDL_SCANCODE_7, 0x0837, 0x0826, no_code, 0x7E00},
    KeyCodes{SDL_SCANCODE_8, 0x0938, 0x092A, no_code, 0x7F00},
    KeyCodes{SDL_SCANCODE_9, 0x0A39, 0x0A28, no_code, 0x8000},
    KeyCodes{SDL_SCANCODE_0, 0x0B30, 0x0B29, no_code, 0x8100},
    KeyCodes{SDL_SCANCODE_MINUS, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    KeyCodes{SDL_SCANCODE_EQUALS, 0x0D3D, 0x0D2B, no_code, 0x8300},
    KeyCodes{SDL_SCANCODE_LEFTBRACKET, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    KeyCodes{SDL_SCANCODE_RIGHTBRACKET, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    KeyCodes{SDL_SCANCODE_SEMICOLON, 0x273B, 0x273A, no_code, 0x2700},
    KeyCodes{SDL_SCANCODE_APOSTROPHE, 0x2827, 0x2822, no_code, 0x2800},
    KeyCodes{SDL_SCANCODE_GRAVE, 0x2960, 0x297E, no_code, 0x2900},
    KeyCodes{SDL_SCANCODE_BACKSLASH, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    KeyCodes{SDL_SCANCODE_NONUSHASH, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    KeyCodes{SDL_SCANCODE_COMMA, 0x332C, 0x333C, no_code, 0x3300},
    KeyCodes{SDL_SCANCODE_PERIOD, 0x342E, 0x343E, no_code, 0x3400},
    KeyCodes{SDL_SCANCODE_SLASH, 0x352F, 0x353F, no_code, 0x3500},
    KeyCodes{SDL_SCANCODE_NONUSBACKSLASH, 0x565C, 0x567C, no_code, no_code},
    KeyCodes{SDL_SCANCODE_SPACE, 0x3920, 0x3920, 0x3920, 0x3920},
    KeyCodes{SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    KeyCodes{SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    KeyCodes{SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    KeyCodes{SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    KeyCodes{SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    KeyCodes{SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    KeyCodes{SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    KeyCodes{SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    KeyCodes{SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    KeyCodes{SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    KeyCodes{SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    KeyCodes{SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    KeyCodes{SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    KeyCodes{SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    KeyCodes{SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    KeyCodes{SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    KeyCodes{SDL_SCANCODE_INSERT, 0x52E0, 0x52E0, 0x92E0, 0xA200},
    KeyCodes{SDL_SCANCODE_DELETE, 0x53E0, 0x53E0, 0x93E0, 0xA300},
    KeyCodes{SDL_SCANCODE_HOME, 0x47E0, 0x47E0, 0x77E0, 0x9700},
    KeyCodes{SDL_SCANCODE_END, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    KeyCodes{SDL_SCANCODE_PAGEUP, 0x49E0, 0x49E0, 0x84E0, 0x9900},
    KeyCodes{SDL_SCANCODE_PAGEDOWN, 0x51E0, 0x51E0, 0x76E0, 0xA100},
    KeyCodes{SDL_SCANCODE_UP, 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    KeyCodes{SDL_SCANCODE_DOWN, 0x50E0, 0x50E0, 0x91E0, 0xA000},
    KeyCodes{SDL_SCANCODE_LEFT, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    KeyCodes{SDL_SCANCODE_RIGHT, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    // Keypad digits with Alt held compose a character code instead.
    KeyCodes{SDL_SCANCODE_KP_7, 0x4700, 0x4737, 0x7700, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_8, 0x4800, 0x4838, 0x8D00, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_9, 0x4900, 0x4939, 0x8400, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_4, 0x4B00, 0x4B34, 0x7300, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_5, no_code, 0x4C35, 0x8F00, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_6, 0x4D00, 0x4D36, 0x7400, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_1, 0x4F00, 0x4F31, 0x7500, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_2, 0x5000, 0x5032, 0x9100, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_3, 0x5100, 0x5133, 0x7600, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_0, 0x5200, 0x5230, 0x9200, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_PERIOD, 0x5300, 0x532E, 0x9300, no_code, Lock::num},
    KeyCodes{SDL_SCANCODE_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    KeyCodes{SDL_SCANCODE_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    KeyCodes{SDL_SCANCODE_KP_MULTIPLY, 0x372A, 0x372A, 0x9600, 0x3700},
    KeyCodes{SDL_SCANCODE_KP_DIVIDE, 0xE02F, 0xE02F, 0x9500, 0xA400},
    KeyCodes{SDL_SCANCODE_KP_ENTER, 0xE00D, 0xE00D, 0xE00A, 0xA600},
    // Ctrl+Break leaves an empty keystroke; Ctrl+PrtSc one of its own. Alone, Pause halts the
    // machine and PrtSc prints the screen: neither is a keystroke.
    KeyCodes{SDL_SCANCODE_PAUSE, no_code, no_code, 0x0000, no_code},
    KeyCodes{SDL_SCANCODE_PRINTSCREEN, no_code, no_code, 0x7200, no_code},
};

}  // namespace

std::optional<pc::Keystroke> bios_keystroke(SDL_Scancode key, Uint16 modifiers) {
  const auto* entry =
      std::find_if(keys.begin(), keys.end(), [key](const KeyCodes& k) { return k.key == key; });
  if (entry == keys.end()) return std::nullopt;
  // The BIOS looks at Alt first, then Ctrl, then Shift and the locks. AltGr is an Alt to it.
  pc::Keystroke result;
  if (modifiers & (KMOD_ALT | KMOD_MODE)) {
    result = entry->alt;
  } else if (modifiers & KMOD_CTRL) {
    result = entry->ctrl;
  } else {
    bool shifted = (modifiers & KMOD_SHIFT) != 0;
    if (entry->lock == Lock::caps && (modifiers & KMOD_CAPS)) shifted = !shifted;
    if (entry->lock == Lock::num && (modifiers & KMOD_NUM)) shifted = !shifted;
    result = shifted ? entry->shift : entry->plain;
  }
  if (result == no_code) return std::nullopt;
  return result;
}

}  // namespace quor::host
