// A video's pictures enlarged as the window enlarges them: whole numbers first, then linearly,
// so that every row and column of the picture gets its even share of the video and edges stay
// sharp, not rows of 4 and 5 pixels by turns (nearest neighbour) nor a blur (linear alone).

#include "capture/video_scaler.h"

#include <gtest/gtest.h>

#include <memory>

#include "dac_levels.h"

namespace quor {
namespace {

constexpr int w = pc::screen_width;
constexpr int h = pc::screen_height;

// How much of a line of the video is white, 0..1, from the blue byte of a grey.
double white(std::uint32_t pixel) {
  return static_cast<double>(pixel & 0xFF) / 255.0;
}

struct Spread {
  double share = 0;  // the video lines' worth that the picture's line covers
  int partial = 0;   // video lines between black and white
};

// One white row (or column) in black, through the scaler, measured down (across) the video.
Spread spread_of(capture::Size size, int line, bool row) {
  auto picture = std::make_unique<pc::Refresh>();
  picture->dac[1] = {63, 63, 63};
  for (int k = 0; k < (row ? w : h); ++k) {
    picture->pixels[static_cast<std::size_t>(row ? line * w + k : k * w + line)] = 1;
  }
  capture::VideoScaler scaler(size);
  const std::vector<std::uint32_t>& video = scaler.scale(*picture);
  EXPECT_EQ(video.size(), static_cast<std::size_t>(size.w * size.h));
  Spread spread;
  const int lines = row ? size.h : size.w;
  for (int v = 0; v < lines; ++v) {
    // The middle of the other axis: every line across it is the same.
    const std::uint32_t pixel =
        video[static_cast<std::size_t>(row ? v * size.w + size.w / 2 : size.h / 2 * size.w + v)];
    EXPECT_EQ(pixel >> 24, 0xFFu) << "opaque";
    spread.share += white(pixel);
    spread.partial += white(pixel) > 0 && white(pixel) < 1;
  }
  return spread;
}

TEST(VideoScaler, EveryLineGetsItsShareWithSharpEdges) {
  for (const capture::Size size :
       {capture::Size{1280, 960}, capture::Size{1440, 1080}, capture::Size{640, 400}}) {
    for (const bool row : {true, false}) {
      const int picture_lines = row ? h : w;
      const double share = static_cast<double>(row ? size.h : size.w) / picture_lines;
      const bool whole = share == static_cast<int>(share);
      for (const int line : {0, 1, 2, 3, 4, 57, picture_lines / 2 + 1, picture_lines - 1}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) +
                     (row ? " row " : " column ") + std::to_string(line));
        const Spread spread = spread_of(size, line, row);
        // The linear step samples two lines, as a graphics processor does, which is even to a
        // few hundredths where it only shrinks a little.
        EXPECT_NEAR(spread.share, share, 0.07);
        EXPECT_LE(spread.partial, whole ? 0 : 2);
      }
    }
  }
}

TEST(VideoScaler, WholeEnlargementsKeepEveryColourExactly) {
  auto picture = std::make_unique<pc::Refresh>();
  for (std::size_t i = 0; i < 256; ++i) {
    picture->dac[i] = {Byte(i % 64), Byte(i / 4), Byte(63 - i % 64)};
  }
  for (std::size_t p = 0; p < picture->pixels.size(); ++p) {
    picture->pixels[p] = static_cast<Byte>(p * 7 + p / w);
  }
  capture::VideoScaler scaler({960, 400});
  const std::vector<std::uint32_t>& video = scaler.scale(*picture);
  int wrong = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 960; ++x) {
      const pc::DacEntry& c =
          picture->dac[picture->pixels[static_cast<std::size_t>(y / 2 * w + x / 3)]];
      const std::uint32_t expected = 0xFF000000u | test::rgb_of(c);
      wrong += video[static_cast<std::size_t>(y * 960 + x)] != expected;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace quor
