#pragma once
// The 8-bit level of every 6-bit DAC intensity, written out, and a picture that shows them all:
// what the tests check each front end's colours against, so that none of them takes its
// expectation from the code it checks (machine_test.cpp holds the table to its rule).

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/refresh.h"

namespace quor::test {

// Level v is the nearest integer to v x 255 / 63.
constexpr std::array<std::uint8_t, 64> dac_levels{
    0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  45,  49,  53,  57,  61,
    65,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
    130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
    194, 198, 202, 206, 210, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255};

// 0xRRGGBB of a DAC entry.
constexpr std::uint32_t rgb_of(pc::DacEntry e) {
  return std::uint32_t{dac_levels[e.r]} << 16 | std::uint32_t{dac_levels[e.g]} << 8 |
         dac_levels[e.b];
}

// A PNG palette entry of a DAC entry: red, green, blue.
constexpr std::array<unsigned char, 3> palette_entry_of(pc::DacEntry e) {
  return {dac_levels[e.r], dac_levels[e.g], dac_levels[e.b]};
}

// Entry v (0..63) holds red v, green 63 - v and blue (v + 21) mod 64, so that every level is
// shown in each component and no two entries are alike; the screen is 8 by 8 blocks of 40x25
// pixels, block v (row by row) in entry v.
inline pc::Refresh every_level_picture() {
  pc::Refresh picture;
  for (int v = 0; v < 64; ++v) {
    picture.dac[static_cast<std::size_t>(v)] = {Byte(v), Byte(63 - v), Byte((v + 21) % 64)};
  }
  for (int y = 0; y < pc::screen_height; ++y) {
    for (int x = 0; x < pc::screen_width; ++x) {
      picture.pixels[static_cast<std::size_t>(y * pc::screen_width + x)] =
          static_cast<Byte>(y / 25 * 8 + x / 40);
    }
  }
  return picture;
}

// Each block of every_level_picture() whose centre in `pixels` (320x200, 0xRRGGBB in the low 24
// bits) is not its entry's colour by the table, said in a line: none when every level is right.
template <typename Pixels>
std::vector<std::string> wrong_levels(const Pixels& pixels) {
  if (pixels.size() != std::size_t{pc::screen_width * pc::screen_height}) {
    return {"not a picture of 320x200 but of " + std::to_string(pixels.size()) + " pixels"};
  }
  const pc::Refresh picture = every_level_picture();
  std::vector<std::string> wrong;
  for (int v = 0; v < 64; ++v) {
    const int x = v % 8 * 40 + 20, y = v / 8 * 25 + 12;
    const std::uint32_t shown =
        static_cast<std::uint32_t>(pixels[static_cast<std::size_t>(y * pc::screen_width + x)]) &
        0xFFFFFFu;
    const pc::DacEntry e = picture.dac[static_cast<std::size_t>(v)];
    if (shown == rgb_of(e)) continue;
    char line[80];
    std::snprintf(line, sizeof line, "DAC (%d, %d, %d): %06X shown, %06X by the table", e.r, e.g,
                  e.b, shown, rgb_of(e));
    wrong.push_back(line);
  }
  return wrong;
}

}  // namespace quor::test
