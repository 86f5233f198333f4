// GIF's LZW: the very bytes giflib's encoder writes, and their size counted without writing.

#include "capture/lzw_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "capture/enlargement.h"
#include "giflib_reference.h"

namespace quor::capture {
namespace {

struct Pattern {
  const char* name;
  int width, height;
  // The pixel at i, for a random number r and an alphabet of `colours`.
  std::function<int(std::size_t i, unsigned r, int colours)> pixel;
  Enlargement enlargement{};  // applied after the pixels are made
};

TEST(LzwEncoder, WritesWhatGiflibWritesAndCountsIt) {
  const Pattern patterns[] = {
      {"one pixel", 1, 1, [](std::size_t, unsigned, int colours) { return colours - 1; }},
      {"two pixels", 2, 1, [](std::size_t i, unsigned, int) { return int(i); }},
      // Every code is new: the table fills and is cleared many times.
      {"noise", 320, 200,
       [](std::size_t, unsigned r, int colours) { return int(r % unsigned(colours)); }},
      // Ever longer strings of one pixel: few codes, each of them long.
      {"one colour", 320, 200, [](std::size_t, unsigned, int) { return 0; }},
      {"one colour at 1600x1200", 320, 200, [](std::size_t, unsigned, int) { return 1; }, {5, 6}},
      {"sparse dots", 320, 200,
       [](std::size_t, unsigned r, int colours) {
         return r % 9 == 0 ? int((r >> 8) % unsigned(colours)) : 1;
       }},
      {"stripes", 317, 61,
       [](std::size_t i, unsigned, int colours) { return int(i / 5 % std::size_t(colours)); }},
      {"two colours", 320, 1, [](std::size_t, unsigned r, int) { return int(r & 1); }},
      {"blocks of noise, enlarged 5 by 6",
       64,
       40,
       [](std::size_t, unsigned r, int colours) { return int(r % unsigned(colours)); },
       {5, 6}},
      {"noise enlarged 2 by 1",
       160,
       100,
       [](std::size_t, unsigned r, int colours) { return int(r % unsigned(colours)); },
       {2, 1}},
  };
  LzwEncoder lzw;
  std::mt19937 random(15);
  for (const Pattern& p : patterns) {
    for (int code_bits = 2; code_bits <= 8; ++code_bits) {
      SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(code_bits) + " bits");
      std::vector<std::uint8_t> pixels(static_cast<std::size_t>(p.width * p.height));
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(p.pixel(i, random(), 1 << code_bits));
      }
      pixels = enlarged(std::move(pixels), p.width, p.enlargement);
      const std::vector<std::uint8_t> expected =
          test::giflib_lzw(pixels, p.width * p.enlargement.x, code_bits);
      std::vector<std::uint8_t> out = {0xAB};  // what the output held before stays
      lzw.encode(pixels, code_bits, out);
      ASSERT_EQ(out.front(), 0xAB);
      out.erase(out.begin());
      EXPECT_EQ(out, expected);
      EXPECT_EQ(lzw.size(pixels, code_bits), expected.size());
    }
  }
}

// The codes end exactly where a sub-block of 255 bytes does, once and twice over: no empty
// sub-block follows before the terminator.
TEST(LzwEncoder, CodesThatFillTheirLastSubBlockExactly) {
  LzwEncoder lzw;
  for (const std::size_t blocks : {1, 2, 7}) {
    SCOPED_TRACE(std::to_string(blocks) + " sub-blocks");
    std::mt19937 random(3);
    std::vector<std::uint8_t> pixels = {0};
    // Each pixel of noise adds a code of 9 bits or more: some length ends the data exactly.
    while (lzw.size(pixels, 8) != 2 + blocks * 256) {
      pixels.push_back(static_cast<std::uint8_t>(random()));
      ASSERT_LT(pixels.size(), blocks * 255) << "no length fills the sub-blocks";
    }
    std::vector<std::uint8_t> out;
    lzw.encode(pixels, 8, out);
    EXPECT_EQ(out, test::giflib_lzw(pixels, static_cast<int>(pixels.size()), 8));
    EXPECT_EQ(out[out.size() - 257], 255);
    EXPECT_EQ(out.back(), 0);
  }
}

}  // namespace
}  // namespace quor::capture
