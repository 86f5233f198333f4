// The default demo that the build makes from content/: a crawl of centred lines at the bottom of
// the page that fades with depth and has run empty at the end of its pass, and the scroller; a
// font that draws every character of code page 437.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "inf_tool.h"
#include "png_image.h"
#include "resource_file.h"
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

// Nul, space and no-break space are blank, as on the PC.
bool blank_by_nature(int code) {
  return code == 0 || code == 32 || code == 255;
}

TEST(InfContent, DefaultFontDrawsEveryCodeButTheBlankOnes) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "Quor.inf", scratch).exit_code, 0);
  const std::vector<std::uint8_t> bytes = read_file_bytes(scratch / "Quor.inf");
  ASSERT_GE(bytes.size(), static_cast<std::size_t>(message_offset));
  for (int code = 0; code <= 255; ++code) {
    const auto glyph = bytes.begin() + font_offset + 64 * code;
    const bool ink = std::any_of(glyph, glyph + 64, [](std::uint8_t b) { return b != 0; });
    EXPECT_EQ(ink, !blank_by_nature(code)) << "code " << code;
  }
}

// Text of every code, written as UTF-8 the way dump writes it, built with the default font.
TEST(InfContent, CheckFindsNoBlankGlyphInTextOfEveryCode) {
  ScratchFolder scratch;
  ResourceFile whole;
  std::string message;
  for (int code = 1; code <= 255; ++code) message += static_cast<char>(code);
  whole.set_message(message);
  for (int first = 0; first <= 255; first += 40) {
    std::string cells;
    for (int code = first; code < std::min(first + 40, 256); ++code)
      cells += static_cast<char>(code);
    whole.add_line(cells);
  }
  whole.write(scratch / "whole.inf");
  ASSERT_EQ(run_inf({"dump", (scratch / "whole.inf").string(), (scratch / "src").string()}, scratch)
                .exit_code,
            0);
  const auto built = scratch / "Quor.inf";
  const ToolRun build = run_inf(
      {"build", "--text", (scratch / "src/crawl.txt").string(), "--align", "left", "--message-file",
       (scratch / "src/message.txt").string(), "--font", content_file("font.txt"), "--plane",
       content_file("plane.conf"), "-o", built.string()},
      scratch);
  ASSERT_EQ(build.exit_code, 0) << build.err;
  // Every code made it through the text into the file.
  const std::vector<std::uint8_t> bytes = read_file_bytes(built);
  std::array<bool, 256> in_text{};
  const auto record = static_cast<std::size_t>(text_record_bytes);
  for (auto at = static_cast<std::size_t>(text_offset); at + record <= bytes.size(); at += record) {
    for (int k = 1; k <= 40; ++k) in_text[bytes[at + static_cast<std::size_t>(k)]] = true;
  }
  EXPECT_EQ(std::count(in_text.begin(), in_text.end(), true), 256);
  EXPECT_EQ(bytes[message_offset], 255);

  const ToolRun check = run_inf({"check", built.string()}, scratch);
  EXPECT_EQ(check.exit_code, 0) << check.err;
  EXPECT_NE(check.out.find("sound"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("warning"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace quor::test
