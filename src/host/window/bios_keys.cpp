/*
 * Turns an SDL key event into a BIOS keystroke in two steps: the scancode is looked up in a table
 * for its browser name, then that name goes with the modifier state to keys::bios_keystroke, which
 * makes the keystroke. The table decides which keys get that far; one that is not listed gives
 * nothing.
 */
#include "host/window/bios_keys.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "keys/bios_keystroke.h"

namespace quor::host {

namespace {

// Every key the BIOS makes a keystroke of, by SDL's number and the browser's name.
constexpr auto key_names = std::to_array<std::pair<SDL_Scancode, std::string_view>>({
    {SDL_SCANCODE_A, "KeyA"},
    {SDL_SCANCODE_B, "KeyB"},
    {SDL_SCANCODE_C, "KeyC"},
    {SDL_SCANCODE_D, "KeyD"},
    {SDL_SCANCODE_E, "KeyE"},
    {SDL_SCANCODE_F, "KeyF"},
    {SDL_SCANCODE_G, "KeyG"},
    {SDL_SCANCODE_H, "KeyH"},
    {SDL_SCANCODE_I, "KeyI"},
    {SDL_SCANCODE_J, "KeyJ"},
    {SDL_SCANCODE_K, "KeyK"},
    {SDL_SCANCODE_L, "KeyL"},
    {SDL_SCANCODE_M, "KeyM"},
    {SDL_SCANCODE_N, "KeyN"},
    {SDL_SCANCODE_O, "KeyO"},
    {SDL_SCANCODE_P, "KeyP"},
    {SDL_SCANCODE_Q, "KeyQ"},
    {SDL_SCANCODE_R, "KeyR"},
    {SDL_SCANCODE_S, "KeyS"},
    {SDL_SCANCODE_T, "KeyT"},
    {SDL_SCANCODE_U, "KeyU"},
    {SDL_SCANCODE_V, "KeyV"},
    {SDL_SCANCODE_W, "KeyW"},
    {SDL_SCANCODE_X, "KeyX"},
    {SDL_SCANCODE_Y, "KeyY"},
    {SDL_SCANCODE_Z, "KeyZ"},
    {SDL_SCANCODE_1, "Digit1"},
    {SDL_SCANCODE_2, "Digit2"},
    {SDL_SCANCODE_3, "Digit3"},
    {SDL_SCANCODE_4, "Digit4"},
    {SDL_SCANCODE_5, "Digit5"},
    {SDL_SCANCODE_6, "Digit6"},
    {SDL_SCANCODE_7, "Digit7"},
    {SDL_SCANCODE_8, "Digit8"},
    {SDL_SCANCODE_9, "Digit9"},
    {SDL_SCANCODE_0, "Digit0"},
    {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equal"},
    {SDL_SCANCODE_LEFTBRACKET, "BracketLeft"},
    {SDL_SCANCODE_RIGHTBRACKET, "BracketRight"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDL_SCANCODE_GRAVE, "Backquote"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_NONUSHASH, "Backslash"},
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_UP, "ArrowUp"},
    {SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDL_SCANCODE_LEFT, "ArrowLeft"},
    {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_KP_7, "Numpad7"},
    {SDL_SCANCODE_KP_8, "Numpad8"},
    {SDL_SCANCODE_KP_9, "Numpad9"},
    {SDL_SCANCODE_KP_4, "Numpad4"},
    {SDL_SCANCODE_KP_5, "Numpad5"},
    {SDL_SCANCODE_KP_6, "Numpad6"},
    {SDL_SCANCODE_KP_1, "Numpad1"},
    {SDL_SCANCODE_KP_2, "Numpad2"},
    {SDL_SCANCODE_KP_3, "Numpad3"},
    {SDL_SCANCODE_KP_0, "Numpad0"},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
    {SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {SDL_SCANCODE_PAUSE, "Pause"},
    {SDL_SCANCODE_PRINTSCREEN, "PrintScreen"},
});

// The browser's name (KeyboardEvent.code) of the key, or nothing for a key the BIOS ignores.
std::optional<std::string_view> key_code_name(SDL_Scancode key) {
  // A linear search by scancode, the first of each pair. Two scancodes may share a name, as
  // SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH do with "Backslash", but each scancode
  // stands in the table once, so the order of the entries does not matter.
  const auto* entry = std::find_if(key_names.begin(), key_names.end(),
                                   [key](const auto& name) { return name.first == key; });
  // Shift, Ctrl, Alt and the lock keys end here: they have no entry and only act through the
  // modifiers of another key.
  if (entry == key_names.end()) return std::nullopt;
  // The view points into a string literal, so it stays valid for the whole run.
  return entry->second;
}

}  // namespace

// For example, SDL_SCANCODE_A with only the left Shift held is found as "KeyA" and passed on with
// state.shift true and the other four flags false.
std::optional<pc::Keystroke> bios_keystroke(SDL_Scancode key, Uint16 modifiers) {
  const auto name = key_code_name(key);
  if (!name) return std::nullopt;
  // AltGr (SDL's mode key) is an Alt to the BIOS.
  keys::KeyState state;
  // KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each combine a left and a right bit, so the test for not
  // zero accepts either side; comparing with the mask itself would demand both keys at once.
  state.shift = (modifiers & KMOD_SHIFT) != 0;
  state.ctrl = (modifiers & KMOD_CTRL) != 0;
  state.alt = (modifiers & (KMOD_ALT | KMOD_MODE)) != 0;
  // The locks are handed over separately and not folded into Shift, so keys::bios_keystroke can
  // tell a lock from a held key.
  state.caps_lock = (modifiers & KMOD_CAPS) != 0;
  state.num_lock = (modifiers & KMOD_NUM) != 0;
  return keys::bios_keystroke(*name, state);
}

}  // namespace quor::host
