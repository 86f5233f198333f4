#pragma once
// The keys the window keeps for itself (host_keys.h), as quor --help names them.

#include <array>

namespace quor::host {

struct WindowKeyText {
  const char* key;
  const char* does;
};

inline constexpr std::array<WindowKeyText, 4> window_key_texts = {{
    {"Alt+Enter", "toggles desktop full screen"},
    {"Ctrl+F5", "saves the refresh on screen as quor-0001.png, ... in the current folder"},
    {"Pause", "holds the PC still until the next key"},
    {"Ctrl+F12", "opens and closes the inspector's window (F12 alone is the demo's)"},
}};

}  // namespace quor::host
