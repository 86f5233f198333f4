// The LZW count that picks a GIF image's encoding: the very size giflib writes.

#include "host/record/lzw_size.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace quor::host {
namespace {

int collect(GifFileType* gif, const GifByteType* bytes, int count) {
  auto& out = *static_cast<std::vector<GifByteType>*>(gif->UserData);
  out.insert(out.end(), bytes, bytes + count);
  return count;
}

// What giflib writes for the pixels as one image of the given width, from its code-size byte
// to its block terminator.
std::size_t giflib_size(std::vector<GifByteType> pixels, int width, int code_bits) {
  std::vector<GifByteType> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, collect, &error);
  std::vector<GifColorType> colours(std::size_t{1} << code_bits, GifColorType{0, 0, 0});
  ColorMapObject* table = GifMakeMapObject(1 << code_bits, colours.data());
  const int height = static_cast<int>(pixels.size()) / width;
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, table), GIF_OK);
  // The image descriptor takes 10 bytes; the code-size byte follows it.
  const std::size_t descriptor_end = out.size() + 10;
  EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
  for (int y = 0; y < height; ++y) {
    EXPECT_EQ(EGifPutLine(gif, pixels.data() + y * width, width), GIF_OK);
  }
  const std::size_t size = out.size() - descriptor_end;
  EGifCloseFile(gif, nullptr);
  GifFreeMapObject(table);
  return size;
}

struct Pattern {
  const char* name;
  int width, height;
  // The pixel at i, for a random number r and an alphabet of `colours`.
  std::function<int(std::size_t i, unsigned r, int colours)> pixel;
};

TEST(LzwSize, CountsWhatGiflibWrites) {
  const Pattern patterns[] = {
      // Every code is new: the table fills and is cleared many times.
      {"noise", 320, 200,
       [](std::size_t, unsigned r, int colours) { return int(r % unsigned(colours)); }},
      {"one colour", 320, 200, [](std::size_t, unsigned, int) { return 0; }},
      {"sparse dots", 320, 200,
       [](std::size_t, unsigned r, int colours) {
         return r % 9 == 0 ? int((r >> 8) % unsigned(colours)) : 1;
       }},
      {"stripes", 317, 61,
       [](std::size_t i, unsigned, int colours) { return int(i / 5 % std::size_t(colours)); }},
      {"two colours", 320, 1, [](std::size_t, unsigned r, int) { return int(r & 1); }},
      {"one pixel", 1, 1, [](std::size_t, unsigned, int colours) { return colours - 1; }},
  };
  LzwSize lzw;
  std::mt19937 random(15);
  for (const Pattern& p : patterns) {
    for (int code_bits = 2; code_bits <= 8; ++code_bits) {
      SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(code_bits) + " bits");
      std::vector<GifByteType> pixels(static_cast<std::size_t>(p.width * p.height));
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<GifByteType>(p.pixel(i, random(), 1 << code_bits));
      }
      EXPECT_EQ(lzw.bytes(pixels, code_bits), giflib_size(pixels, p.width, code_bits));
    }
  }
}

}  // namespace
}  // namespace quor::host
