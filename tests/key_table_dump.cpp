// Prints the window's keystroke for every SDL key under every combination of modifiers and
// locks, as JSON, so that the page's test can ask the page for the same keys and compare.
// {"modifiers": [names, bit 0 first], "keys": [{"scancode", "name", "keystrokes"}]}: keystrokes
// holds one entry per combination (bit n set: modifier n held), null where the BIOS makes none;
// keys that make none under any combination are left out.

#include <SDL_keyboard.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/window/bios_keys.h"

namespace {

struct Modifier {
  const char* name;
  Uint16 sdl;
};

// Named as the browser's modifier states are; AltGr is SDL's mode key.
constexpr std::array<Modifier, 6> modifiers{{
    {"shift", KMOD_LSHIFT},
    {"ctrl", KMOD_LCTRL},
    {"alt", KMOD_LALT},
    {"altgraph", KMOD_MODE},
    {"caps_lock", KMOD_CAPS},
    {"num_lock", KMOD_NUM},
}};

std::string json_string(const char* text) {
  std::string quoted = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') quoted += '\\';
    quoted += *c;
  }
  return quoted + "\"";
}

}  // namespace

int main() {
  std::string names;
  for (const Modifier& m : modifiers) names += (names.empty() ? "" : ", ") + json_string(m.name);
  std::printf("{\"modifiers\": [%s], \"keys\": [", names.c_str());
  const char* separator = "\n";
  for (int n = 0; n < SDL_NUM_SCANCODES; ++n) {
    const auto key = static_cast<SDL_Scancode>(n);
    std::vector<std::optional<quor::pc::Keystroke>> keystrokes;
    bool any = false;
    for (unsigned held = 0; held < 1u << modifiers.size(); ++held) {
      Uint16 sdl = KMOD_NONE;
      for (std::size_t bit = 0; bit < modifiers.size(); ++bit) {
        if (held & 1u << bit) sdl |= modifiers[bit].sdl;
      }
      keystrokes.push_back(quor::host::bios_keystroke(key, sdl));
      any = any || keystrokes.back().has_value();
    }
    if (!any) continue;
    std::string list;
    for (const auto& k : keystrokes) {
      list += (list.empty() ? "" : ",") + (k ? std::to_string(*k) : std::string("null"));
    }
    std::printf("%s{\"scancode\": %d, \"name\": %s, \"keystrokes\": [%s]}", separator, n,
                json_string(SDL_GetScancodeName(key)).c_str(), list.c_str());
    separator = ",\n";
  }
  std::printf("\n]}\n");
  return 0;
}
