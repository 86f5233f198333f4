/*
 * Scales a DAC palette to 8-bit levels once, in the constructor, and packs the stored levels into
 * 32-bit words for each pixel layout on request.
 */
#include "capture/colours.h"

#include <bit>

namespace quor::capture {

namespace {

Rgb rgb_of(Colour c) {
  return Rgb{c.r} << 16 | Rgb{c.g} << 8 | c.b;
}

}  // namespace

DacColours::DacColours(const pc::Dac& dac) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    entries_[i] = {pc::dac_to_8bit(dac[i].r), pc::dac_to_8bit(dac[i].g), pc::dac_to_8bit(dac[i].b)};
  }
}

std::array<std::uint32_t, 256> DacColours::argb() const {
  std::array<std::uint32_t, 256> words;
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = 0xFF000000u | rgb_of(entries_[i]);
  return words;
}

std::array<std::uint32_t, 256> DacColours::rgba_bytes() const {
  std::array<std::uint32_t, 256> words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Colour c = entries_[i];
    // A little-endian processor stores a word's lowest byte first, so red goes in the low bits
    // there and in the high bits otherwise: R = 1, G = 2, B = 3 gives 0xFF030201 or 0x010203FF.
    words[i] =
        std::endian::native == std::endian::little
            ? 0xFF000000u | std::uint32_t{c.b} << 16 | std::uint32_t{c.g} << 8 | c.r
            : std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | 0xFFu;
  }
  return words;
}

std::array<Rgb, 256> DacColours::rgb() const {
  std::array<Rgb, 256> words;
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = rgb_of(entries_[i]);
  return words;
}

}  // namespace quor::capture
