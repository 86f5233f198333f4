/*
 * Translates a key name and the modifiers held into the keystroke the BIOS would store. A linear
 * search finds the key's row in a constant table, the modifiers pick one of its four codes, and a
 * lock key may swap the plain and the shifted one. A name without a row and a combination without
 * a code both come back as nullopt, so a caller cannot tell them apart. No state is kept between
 * calls.
 */
#include "keys/bios_keystroke.h"

#include <algorithm>
#include <array>

namespace quor::keys {

namespace {

// Marks a combination that gives no keystroke. Zero would not do, because Ctrl with Pause gives
// 0000h as a real entry of the buffer.
constexpr pc::Keystroke no_code = 0xFFFF;

// Which lock key swaps the key's plain and shifted code.
enum class Lock { none, caps, num };

// One row of the table. A row that leaves out lock, such as a digit's, ignores both Caps Lock and
// Num Lock.
struct KeyCodes {
  std::string_view key;
  pc::Keystroke plain, shift, ctrl, alt;
  Lock lock = Lock::none;
};

// Scan code 1Eh with 'a' (61h) gives 1E61h. The character must lie in 0 to FFh, or its upper bits
// would run into the scan code.
constexpr pc::Keystroke code(int scan, int character) {
  return static_cast<pc::Keystroke>(scan << 8 | character);
}

// A letter: lower and upper case, the control character, and the bare scan code with Alt.
constexpr KeyCodes letter(std::string_view key, int scan, char lower) {
  // Control characters count from 1 at 'a', so KeyC gives 2E63h plain, 2E43h shifted and 2E03h
  // with Ctrl. The arithmetic holds only for a lower case ASCII letter.
  const KeyCodes codes{
      key,           code(scan, lower), code(scan, lower - 'a' + 'A'), code(scan, lower - 'a' + 1),
      code(scan, 0), Lock::caps};
  return codes;
}

// The codes of the enhanced (101-key) keyboard BIOS; the grey cursor keys carry E0h where the
// keypad ones carry 00h.
constexpr std::array keys{
    letter("KeyA", 0x1E, 'a'),
    letter("KeyB", 0x30, 'b'),
    letter("KeyC", 0x2E, 'c'),
    letter("KeyD", 0x20, 'd'),
    letter("KeyE", 0x12, 'e'),
    letter("KeyF", 0x21, 'f'),
    letter("KeyG", 0x22, 'g'),
    letter("KeyH", 0x23, 'h'),
    letter("KeyI", 0x17, 'i'),
    letter("KeyJ", 0x24, 'j'),
    letter("KeyK", 0x25, 'k'),
    letter("KeyL", 0x26, 'l'),
    letter("KeyM", 0x32, 'm'),
    letter("KeyN", 0x31, 'n'),
    letter("KeyO", 0x18, 'o'),
    letter("KeyP", 0x19, 'p'),
    letter("KeyQ", 0x10, 'q'),
    letter("KeyR", 0x13, 'r'),
    letter("KeyS", 0x1F, 's'),
    letter("KeyT", 0x14, 't'),
    letter("KeyU", 0x16, 'u'),
    letter("KeyV", 0x2F, 'v'),
    letter("KeyW", 0x11, 'w'),
    letter("KeyX", 0x2D, 'x'),
    letter("KeyY", 0x15, 'y'),
    letter("KeyZ", 0x2C, 'z'),
    KeyCodes{"Digit1", 0x0231, 0x0221, no_code, 0x7800},
    KeyCodes{"Digit2", 0x0332, 0x0340, 0x0300, 0x7900},
    KeyCodes{"Digit3", 0x0433, 0x0423, no_code, 0x7A00},
    KeyCodes{"Digit4", 0x0534, 0x0524, no_code, 0x7B00},
    KeyCodes{"Digit5", 0x0635, 0x0625, no_code, 0x7C00},
    KeyCodes{"Digit6", 0x0736, 0x075E, 0x071E, 0x7D00},
    KeyCodes{"Digit7", 0x0837, 0x0826, no_code, 0x7E00},
    KeyCodes{"Digit8", 0x0938, 0x092A, no_code, 0x7F00},
    KeyCodes{"Digit9", 0x0A39, 0x0A28, no_code, 0x8000},
    KeyCodes{"Digit0", 0x0B30, 0x0B29, no_code, 0x8100},
    KeyCodes{"Minus", 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    KeyCodes{"Equal", 0x0D3D, 0x0D2B, no_code, 0x8300},
    KeyCodes{"BracketLeft", 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    KeyCodes{"BracketRight", 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    KeyCodes{"Semicolon", 0x273B, 0x273A, no_code, 0x2700},
    KeyCodes{"Quote", 0x2827, 0x2822, no_code, 0x2800},
    KeyCodes{"Backquote", 0x2960, 0x297E, no_code, 0x2900},
    // Also the key left of Enter on an ISO keyboard, which carries the same code.
    KeyCodes{"Backslash", 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    KeyCodes{"Comma", 0x332C, 0x333C, no_code, 0x3300},
    KeyCodes{"Period", 0x342E, 0x343E, no_code, 0x3400},
    KeyCodes{"Slash", 0x352F, 0x353F, no_code, 0x3500},
    KeyCodes{"IntlBackslash", 0x565C, 0x567C, no_code, no_code},
    KeyCodes{"Space", 0x3920, 0x3920, 0x3920, 0x3920},
    KeyCodes{"Escape", 0x011B, 0x011B, 0x011B, 0x0100},
    KeyCodes{"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    KeyCodes{"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    KeyCodes{"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    KeyCodes{"F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    KeyCodes{"F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    KeyCodes{"F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    KeyCodes{"F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    KeyCodes{"F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    KeyCodes{"F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    KeyCodes{"F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    KeyCodes{"F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    KeyCodes{"F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    KeyCodes{"F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    KeyCodes{"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    KeyCodes{"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    KeyCodes{"Insert", 0x52E0, 0x52E0, 0x92E0, 0xA200},
    KeyCodes{"Delete", 0x53E0, 0x53E0, 0x93E0, 0xA300},
    KeyCodes{"Home", 0x47E0, 0x47E0, 0x77E0, 0x9700},
    KeyCodes{"End", 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    KeyCodes{"PageUp", 0x49E0, 0x49E0, 0x84E0, 0x9900},
    KeyCodes{"PageDown", 0x51E0, 0x51E0, 0x76E0, 0xA100},
    KeyCodes{"ArrowUp", 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    KeyCodes{"ArrowDown", 0x50E0, 0x50E0, 0x91E0, 0xA000},
    KeyCodes{"ArrowLeft", 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    KeyCodes{"ArrowRight", 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    // Keypad digits with Alt held compose a character code instead.
    KeyCodes{"Numpad7", 0x4700, 0x4737, 0x7700, no_code, Lock::num},
    KeyCodes{"Numpad8", 0x4800, 0x4838, 0x8D00, no_code, Lock::num},
    KeyCodes{"Numpad9", 0x4900, 0x4939, 0x8400, no_code, Lock::num},
    KeyCodes{"Numpad4", 0x4B00, 0x4B34, 0x7300, no_code, Lock::num},
    KeyCodes{"Numpad5", no_code, 0x4C35, 0x8F00, no_code, Lock::num},
    KeyCodes{"Numpad6", 0x4D00, 0x4D36, 0x7400, no_code, Lock::num},
    KeyCodes{"Numpad1", 0x4F00, 0x4F31, 0x7500, no_code, Lock::num},
    KeyCodes{"Numpad2", 0x5000, 0x5032, 0x9100, no_code, Lock::num},
    KeyCodes{"Numpad3", 0x5100, 0x5133, 0x7600, no_code, Lock::num},
    KeyCodes{"Numpad0", 0x5200, 0x5230, 0x9200, no_code, Lock::num},
    KeyCodes{"NumpadDecimal", 0x5300, 0x532E, 0x9300, no_code, Lock::num},
    KeyCodes{"NumpadSubtract", 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    KeyCodes{"NumpadAdd", 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    KeyCodes{"NumpadMultiply", 0x372A, 0x372A, 0x9600, 0x3700},
    KeyCodes{"NumpadDivide", 0xE02F, 0xE02F, 0x9500, 0xA400},
    KeyCodes{"NumpadEnter", 0xE00D, 0xE00D, 0xE00A, 0xA600},
    // Ctrl+Break leaves an empty keystroke; Ctrl+PrtSc one of its own. Alone, Pause halts the
    // machine and PrtSc prints the screen: neither is a keystroke.
    KeyCodes{"Pause", no_code, no_code, 0x0000, no_code},
    KeyCodes{"PrintScreen", no_code, no_code, 0x7200, no_code},
};

}  // namespace

// Modifiers do not add up: the first one found in the order below decides the column, and the rest
// are ignored.
std::optional<pc::Keystroke> bios_keystroke(std::string_view code, KeyState state) {
  const auto* entry =
      std::find_if(keys.begin(), keys.end(), [code](const KeyCodes& k) { return k.key == code; });
  // The modifier and lock keys themselves have no row, so pressing one ends here. Names must match
  // exactly, including case. The return also has to come before entry is dereferenced.
  if (entry == keys.end()) return std::nullopt;
  // The BIOS looks at Alt first, then Ctrl, then Shift and the locks.
  pc::Keystroke result;
  // Alt with Shift and F1 gives 6800h, the same as Alt with F1.
  if (state.alt) {
    result = entry->alt;
  } else if (state.ctrl) {
    // Shift and the locks play no part here: Ctrl with Shift and KeyA is still 1E01h.
    result = entry->ctrl;
  } else {
    bool shifted = state.shift;
    // A lock inverts Shift rather than adding to it, so Caps Lock and Shift together give the
    // lower case letter, 1E61h for KeyA.
    if (entry->lock == Lock::caps && state.caps_lock) shifted = !shifted;
    // The keypad's digits are in the shifted column: Numpad7 gives 4737h with Num Lock on, and
    // 4700h with Num Lock and Shift together.
    if (entry->lock == Lock::num && state.num_lock) shifted = !shifted;
    result = shifted ? entry->shift : entry->plain;
  }
  // The marker must not leave this function, or a caller would take FFFFh for a keystroke. Numpad5
  // alone without Num Lock stops here, while the 0000h of Ctrl with Pause passes.
  if (result == no_code) return std::nullopt;
  return result;
}

}  // namespace quor::keys
