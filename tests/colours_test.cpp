// The DAC's colours in every front end's layout, from the one 6-to-8-bit rule.

#include "capture/colours.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dac_levels.h"

namespace quor::capture {
namespace {

TEST(DacColours, EachLayoutHoldsTheNearest8BitLevels) {
  struct Case {
    pc::DacEntry dac;
    Colour levels;  // (v x 255 + 31) / 63 of each component
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},       {{63, 63, 63}, {255, 255, 255}}, {{32, 1, 31}, {130, 4, 125}},
      {{62, 0, 63}, {251, 0, 255}}, {{10, 20, 30}, {40, 81, 121}},
  };
  pc::Dac dac{};
  for (std::size_t i = 0; i < std::size(cases); ++i) dac[i * 50 + 3] = cases[i].dac;
  const DacColours colours(dac);
  const std::array<std::uint32_t, 256> argb = colours.argb();
  const std::array<std::uint32_t, 256> rgba = colours.rgba_bytes();
  const std::array<Rgb, 256> rgb = colours.rgb();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::size_t entry = i * 50 + 3;
    const Colour c = cases[i].levels;
    SCOPED_TRACE("entry " + std::to_string(entry));
    EXPECT_EQ(colours.entries()[entry], c);
    EXPECT_EQ(argb[entry], 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
    EXPECT_EQ(rgb[entry], std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
    // A canvas reads the bytes as they lie in memory.
    std::array<std::uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &rgba[entry], 4);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{c.r, c.g, c.b, 255}));
  }
  // Entries left at 0 are black in every layout, and opaque where there is an alpha.
  EXPECT_EQ(argb[0], 0xFF000000u);
  EXPECT_EQ(rgb[255], 0u);
}

// All 64 levels in each component, in every layout, against the tests' table.
TEST(DacColours, EveryLevelIsTheNearest8BitLevelInEachLayout) {
  const pc::Dac dac = test::every_level_picture().dac;
  const DacColours colours(dac);
  const std::array<std::uint32_t, 256> argb = colours.argb();
  const std::array<Rgb, 256> rgb = colours.rgb();
  for (std::size_t v = 0; v < 64; ++v) {
    const pc::DacEntry e = dac[v];
    SCOPED_TRACE(testing::Message() << "DAC " << int{e.r} << ", " << int{e.g} << ", " << int{e.b});
    const std::array<unsigned char, 3> levels = test::palette_entry_of(e);
    EXPECT_EQ(colours.entries()[v], (Colour{levels[0], levels[1], levels[2]}));
    EXPECT_EQ(rgb[v], test::rgb_of(e));
    EXPECT_EQ(argb[v], 0xFF000000u | test::rgb_of(e));
  }
}

}  // namespace
}  // namespace quor::capture
