// GIF's LZW: giflib's codes, the very bytes its encoder writes, and ours, which giflib decodes
// to the pixels or their other way; both counted without writing.

#include "capture/lzw_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>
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

// Ours: patterns whose pixels may each be written as they are or, where `either` says so,
// transparent.
struct Choice {
  const char* name;
  int width, height;
  // The pixel at i (below `colours`, which leaves the transparent index free), for a random
  // number r.
  std::function<int(std::size_t i, unsigned r, int colours)> pixel;
  std::function<bool(std::size_t i, unsigned r)> either;
  Enlargement enlargement{};
};

const Choice choices[] = {
    // The table fills and, its strings no use for noise, is cleared again and again.
    {"noise, nothing to choose", 320, 200,
     [](std::size_t, unsigned r, int colours) { return int(r % unsigned(colours)); },
     [](std::size_t, unsigned) { return false; }},
    {"noise, every other pixel either", 320, 200,
     [](std::size_t, unsigned r, int colours) { return int(r % unsigned(colours)); },
     [](std::size_t i, unsigned) { return i % 2 == 1; }},
    // Text on a plane: runs of a few colours, where the unchanged stretches come and go.
    {"runs, stretches either", 317, 61,
     [](std::size_t i, unsigned, int colours) { return int(i / 7 % std::size_t(colours)); },
     [](std::size_t i, unsigned r) { return i / 23 % 3 != 0 || r % 5 == 0; }},
    {"one colour, all either", 320, 200, [](std::size_t, unsigned, int) { return 0; },
     [](std::size_t, unsigned) { return true; }},
    {"one pixel either", 1, 1, [](std::size_t, unsigned, int) { return 0; },
     [](std::size_t, unsigned) { return true; }},
    // Long strings that fill the table, which is then kept while they go on.
    {"blocks of noise enlarged 5 by 6, a third either",
     64,
     40,
     [](std::size_t, unsigned r, int colours) { return int(r % unsigned(colours)); },
     [](std::size_t, unsigned r) { return r % 3 == 0; },
     {5, 6}},
};

// The pattern at 2^code_bits colours, the last index transparent.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> pattern_of(const Choice& c,
                                                                           int code_bits,
                                                                           std::mt19937& random) {
  const std::size_t count = static_cast<std::size_t>(c.width * c.height);
  std::vector<std::uint8_t> pixels(count), either(count);
  const int colours = (1 << code_bits) - 1;
  for (std::size_t i = 0; i < count; ++i) {
    pixels[i] = static_cast<std::uint8_t>(c.pixel(i, random(), colours));
    either[i] = c.either(i, random()) ? 1 : 0;
  }
  return {enlarged(std::move(pixels), c.width, c.enlargement),
          enlarged(std::move(either), c.width, c.enlargement)};
}

TEST(LzwEncoder, OurCodesDecodeToEachPixelOrItsOtherWay) {
  LzwEncoder lzw;
  std::mt19937 random(21);
  for (const Choice& c : choices) {
    for (int code_bits = 2; code_bits <= 8; ++code_bits) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(code_bits) + " bits");
      const auto [pixels, either] = pattern_of(c, code_bits, random);
      const std::uint8_t transparent = static_cast<std::uint8_t>((1 << code_bits) - 1);
      const LzwPixels choice{pixels, either, transparent};
      std::vector<std::uint8_t> out;
      const std::size_t strings = lzw.encode(choice, code_bits, out);
      EXPECT_EQ(lzw.size(choice, code_bits).bytes, out.size());
      EXPECT_EQ(lzw.size(choice, code_bits).strings, strings);
      const std::vector<std::uint8_t> decoded = test::giflib_pixels(
          out, c.width * c.enlargement.x, c.height * c.enlargement.y, code_bits);
      ASSERT_EQ(decoded.size(), pixels.size());
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        wrong += decoded[i] != pixels[i] && !(either[i] && decoded[i] == transparent);
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

// Nothing to choose and a table that never fills: the same codes as giflib's.
TEST(LzwEncoder, OurCodesAreGiflibsUntilTheTableFills) {
  LzwEncoder lzw;
  std::mt19937 random(4);
  for (const Choice& c : choices) {
    for (int code_bits = 2; code_bits <= 8; ++code_bits) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(code_bits) + " bits");
      const std::vector<std::uint8_t> pixels = pattern_of(c, code_bits, random).first;
      std::vector<std::uint8_t> ours;
      const std::size_t strings = lzw.encode(LzwPixels{pixels, {}, 0}, code_bits, ours);
      if (LzwEncoder::table_fills(strings, code_bits)) continue;
      std::vector<std::uint8_t> giflib;
      lzw.encode(pixels, code_bits, giflib);
      EXPECT_EQ(ours, giflib);
    }
  }
}

// Blocks of four colours, a picture of noise enlarged 5 by 6: the table fills with the blocks'
// runs, which the rows below repeat; kept full, it takes far fewer codes than cleared.
TEST(LzwEncoder, FullTableIsKeptWhileItsStringsGoOn) {
  std::mt19937 random(9);
  std::vector<std::uint8_t> noise(320 * 200);
  for (std::uint8_t& p : noise) p = static_cast<std::uint8_t>(random() % 4);
  const std::vector<std::uint8_t> pixels = enlarged(noise, 320, {5, 6});
  LzwEncoder lzw;
  std::vector<std::uint8_t> ours;
  const std::size_t strings = lzw.encode(LzwPixels{pixels, {}, 0}, 8, ours);
  EXPECT_TRUE(LzwEncoder::table_fills(strings, 8));
  EXPECT_LT(ours.size(), lzw.size(pixels, 8) * 9 / 10);
  EXPECT_EQ(test::giflib_pixels(ours, 1600, 1200, 8), pixels);
}

// The same pixels in other indices, wider or narrower: as many strings, whose size follows
// from their number as long as the table never fills.
TEST(LzwEncoder, StringsInOtherIndicesTakeTheSizeTheirNumberGives) {
  LzwEncoder lzw;
  std::mt19937 random(12);
  for (const Choice& c : choices) {
    for (const auto& [from_bits, to_bits] : {std::pair{3, 8}, std::pair{5, 6}, std::pair{8, 4}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(from_bits) + " to " +
                   std::to_string(to_bits) + " bits");
      // At most as many colours as the narrower takes.
      const int bits = std::min(from_bits, to_bits);
      auto [pixels, either] = pattern_of(c, bits, random);
      const std::uint8_t transparent = static_cast<std::uint8_t>((1 << bits) - 1);
      const LzwEncoder::Size from = lzw.size(LzwPixels{pixels, either, transparent}, from_bits);
      // Each index to another, the transparent one too.
      for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(((1 << to_bits) - 1) - p);
      const LzwEncoder::Size to = lzw.size(
          LzwPixels{pixels, either, static_cast<std::uint8_t>(((1 << to_bits) - 1) - transparent)},
          to_bits);
      if (LzwEncoder::table_fills(from.strings, from_bits) ||
          LzwEncoder::table_fills(from.strings, to_bits)) {
        continue;
      }
      EXPECT_EQ(to.strings, from.strings);
      EXPECT_EQ(LzwEncoder::size_of_strings(from.strings, to_bits), to.bytes);
      EXPECT_EQ(LzwEncoder::size_of_strings(from.strings, from_bits), from.bytes);
    }
  }
}

// Near the first fill, pixel by pixel: the table is said to fill exactly where giflib, which
// clears it then, first writes other codes than ours; before that, the size that the number
// of strings gives is the size counted.
TEST(LzwEncoder, TableFillsExactlyWhereItIsSaidTo) {
  LzwEncoder lzw;
  std::mt19937 random(30);
  std::vector<std::uint8_t> pixels(3900);
  for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(random() % 64);
  int after_fill = 0;
  while (after_fill < 20) {
    SCOPED_TRACE(std::to_string(pixels.size()) + " pixels");
    std::vector<std::uint8_t> ours, giflib;
    const std::size_t strings = lzw.encode(LzwPixels{pixels, {}, 0}, 6, ours);
    lzw.encode(pixels, 6, giflib);
    const bool fills = LzwEncoder::table_fills(strings, 6);
    ASSERT_EQ(fills, ours != giflib);
    if (fills) {
      ++after_fill;
    } else {
      ASSERT_EQ(LzwEncoder::size_of_strings(strings, 6), ours.size());
    }
    pixels.push_back(static_cast<std::uint8_t>(random() % 64));
  }
}

}  // namespace
}  // namespace quor::capture
