#pragma once
// What the software PC hands to front ends: one composed picture of the display.

#include <array>
#include <cstdint>

#include "core/types.h"

namespace quor::pc {

constexpr int screen_width = 320;
constexpr int screen_height = 200;

// One DAC register: 6-bit intensities 0..63.
struct DacEntry {
  Byte r, g, b;
  friend constexpr bool operator==(const DacEntry&, const DacEntry&) = default;
};
using Dac = std::array<DacEntry, 256>;

// A 6-bit DAC intensity scaled to the nearest 8-bit level (0 -> 0, 32 -> 130, 63 -> 255).
constexpr Byte dac_to_8bit(Byte v) {
  return static_cast<Byte>((v * 255 + 31) / 63);
}

struct Refresh {
  std::uint64_t number = 0;  // 1 for the first refresh after the graphics mode set
  std::array<Byte, screen_width * screen_height> pixels{};  // colour indices, row by row
  Dac dac{};
  Word start_address = 0;  // the start address latched for this refresh
};

enum class VideoMode : Byte { text80x25 = 0x03, graphics320x200 = 0x13 };

// A front end: a window, a recorder, a page. The software PC calls it; it never calls back
// into the demo, but it may put keystrokes into the keyboard buffer.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual void mode_set(VideoMode mode) = 0;
  // Asked at the end of each retrace: a refresh the front end will not take is counted but
  // never composed.
  virtual bool wants_refresh() { return true; }
  virtual void refresh(const Refresh& picture) = 0;
  // Called at every keyboard-status poll, before the buffer is inspected.
  virtual void keyboard_poll() {}
};

}  // namespace quor::pc
