#pragma once
// The colours every front end shows for a refresh: the 256 DAC entries, each 6-bit component
// scaled by pc::dac_to_8bit, made once per refresh and laid out as each front end's pixels want
// them.

#include <array>
#include <cstdint>

#include "machine/refresh.h"

namespace quor::capture {

// 8-bit levels, in the order of PNG's PLTE entries.
struct Colour {
  Byte r, g, b;
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

// 0xRRGGBB: a colour of a GIF table.
using Rgb = std::uint32_t;

class DacColours {
 public:
  explicit DacColours(const pc::Dac& dac);

  const std::array<Colour, 256>& entries() const { return entries_; }
  // 0xAARRGGBB with A = 255: SDL's ARGB8888, and ffmpeg's bgra on a little-endian processor.
  std::array<std::uint32_t, 256> argb() const;
  // Words whose bytes in memory are R, G, B, 255: a canvas's pixels.
  std::array<std::uint32_t, 256> rgba_bytes() const;
  std::array<Rgb, 256> rgb() const;

 private:
  std::array<Colour, 256> entries_;
};

}  // namespace quor::capture
