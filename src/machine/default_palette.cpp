/*
 * Fills the DAC with the tables of the graphics and text modes, in components of 0 to 63. The
 * 256-colour table is made of fixed colours, greys and nine blocks of hues computed from five
 * levels each; the text table overwrites only the first 64 entries of a DAC it is given.
 */
#include "machine/default_palette.h"

namespace quor::pc {

namespace {

// Each block of 24 hues walks blue -> magenta -> red -> yellow -> green -> cyan -> blue
// through five levels of one intensity and saturation.
void hue_block(Dac& dac, int first, const std::array<Byte, 5>& v) {
  // Every hue has a component at lo and one at hi, so raising lo makes a block paler and lowering
  // hi makes it darker.
  const Byte lo = v[0], hi = v[4];
  const std::array<DacEntry, 24> hues = {{
      {lo, lo, hi},   {v[1], lo, hi}, {v[2], lo, hi}, {v[3], lo, hi}, {hi, lo, hi},
      {hi, lo, v[3]}, {hi, lo, v[2]}, {hi, lo, v[1]}, {hi, lo, lo},   {hi, v[1], lo},
      {hi, v[2], lo}, {hi, v[3], lo}, {hi, hi, lo},   {v[3], hi, lo}, {v[2], hi, lo},
      {v[1], hi, lo}, {lo, hi, lo},   {lo, hi, v[1]}, {lo, hi, v[2]}, {lo, hi, v[3]},
      {lo, hi, hi},   {lo, v[3], hi}, {lo, v[2], hi}, {lo, v[1], hi},
  }};
  for (int i = 0; i < 24; ++i)
    dac[static_cast<std::size_t>(first + i)] = hues[static_cast<std::size_t>(i)];
}

}  // namespace

Dac default_256_colour_palette() {
  // The braces matter, since the last eight entries are not assigned below.
  Dac dac{};
  const std::array<DacEntry, 16> colours = {{
      {0, 0, 0},
      {0, 0, 42},
      {0, 42, 0},
      {0, 42, 42},
      {42, 0, 0},
      {42, 0, 42},
      {42, 21, 0},
      {42, 42, 42},
      {21, 21, 21},
      {21, 21, 63},
      {21, 63, 21},
      {21, 63, 63},
      {63, 21, 21},
      {63, 21, 63},
      {63, 63, 21},
      {63, 63, 63},
  }};
  for (std::size_t i = 0; i < 16; ++i) dac[i] = colours[i];
  const std::array<Byte, 16> greys = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (std::size_t i = 0; i < 16; ++i) dac[16 + i] = {greys[i], greys[i], greys[i]};
  // Three groups of three, with top levels 63, 28 and 16; within a group the lowest level rises,
  // which pales the hues.
  const std::array<std::array<Byte, 5>, 9> levels = {{
      {0, 16, 31, 47, 63},
      {31, 39, 47, 55, 63},
      {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},
      {14, 17, 21, 24, 28},
      {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},
      {8, 10, 12, 14, 16},
      {11, 12, 13, 15, 16},
  }};
  // The last block, b = 8, fills entries 224 to 247.
  for (int b = 0; b < 9; ++b) hue_block(dac, 32 + 24 * b, levels[static_cast<std::size_t>(b)]);
  return dac;  // 248..255 stay black
}

void load_text_palette(Dac& dac) {
  // Register i holds the EGA colour i: bits 0-2 give 2/3 of blue, green, red, bits 3-5 1/3.
  for (int i = 0; i < 64; ++i) {
    // A component is 0, 21, 42 or 63. For i = 20, bits 2 and 4 are set, giving red 42, green 21
    // and blue 0: brown.
    auto level = [i](int high_bit, int low_bit) {
      return static_cast<Byte>(42 * ((i >> high_bit) & 1) + 21 * ((i >> low_bit) & 1));
    };
    dac[static_cast<std::size_t>(i)] = {level(2, 5), level(1, 4), level(0, 3)};
  }
}

}  // namespace quor::pc
