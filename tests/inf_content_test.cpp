// The default demo that the build makes from content/: a crawl of centred lines at the bottom of
// the page that fades with depth and has run empty at the end of its pass, and the scroller.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "inf_tool.h"
#include "png_image.h"
#include "run_quor.h"

namespace quor::test {
namespace {

constexpr int width = 320;
constexpr int height = 200;

// A screen line's crawl: its colour (0 if none) and its ink's extent. Stars share the crawl's
// colours but stand alone, so a colour counts only with several pixels on the line.
struct CrawlLine {
  int colour = 0;
  int left = width;
  int right = -1;
};

CrawlLine crawl_on(const PngImage& picture, int y) {
  std::array<int, 64> count{};
  for (int x = 0; x < width; ++x) {
    const unsigned char c = picture.indices[static_cast<std::size_t>(y * width + x)];
    if (c >= 1 && c <= 63) ++count[c];
  }
  CrawlLine line;
  const auto most = std::max_element(count.begin(), count.end());
  if (*most < 4) return line;
  line.colour = static_cast<int>(most - count.begin());
  for (int x = 0; x < width; ++x) {
    if (picture.indices[static_cast<std::size_t>(y * width + x)] == line.colour) {
      line.left = std::min(line.left, x);
      line.right = std::max(line.right, x);
    }
  }
  return line;
}

PngImage frame(const ScratchFolder& scratch, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "out/frame-%05d.png", n);
  return read_png(scratch / name);
}

TEST(InfContent, DefaultDemoShowsACentredFadingCrawlAndTheScroller) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "Quor.inf", scratch).exit_code, 0);
  const std::string text = read_file_text(content_file("crawl.txt"));
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_GE(lines, 30);
  EXPECT_LE(lines, 60);
  const RunResult run = run_quor(scratch.path(), "--record out");
  ASSERT_EQ(run.exit_code, 0) << run.err;

  for (int n : {100, 250}) {
    const PngImage picture = frame(scratch, n);
    int left = width, right = -1, top = height, colour_below = 0;
    for (int y = height - 1; y >= 0; --y) {
      const CrawlLine line = crawl_on(picture, y);
      if (line.colour == 0) continue;
      EXPECT_GT(line.colour, colour_below) << "fades with depth: frame " << n << ", line " << y;
      colour_below = line.colour;
      left = std::min(left, line.left);
      right = std::max(right, line.right);
      top = y;
    }
    ASSERT_GE(right, 0) << "frame " << n << " shows no crawl";
    EXPECT_GE(top, height - 63) << "frame " << n;
    EXPECT_LE(std::abs(left + right - (width - 1)), 24) << "centred: frame " << n;
    EXPECT_TRUE(std::any_of(picture.indices.begin(), picture.indices.end(),
                            [](unsigned char c) { return c >= 66 && c <= 73; }))
        << "frame " << n << " shows no scroller";
  }
  // The text ends with an empty line: one pass later the plane has run empty.
  const PngImage end = frame(scratch, 8 * lines + 62);
  for (int y = 0; y < height; ++y) EXPECT_EQ(crawl_on(end, y).colour, 0) << "line " << y;
}

}  // namespace
}  // namespace quor::test
