// A run past the demo's 16-bit counters: the scroller's scroll position passes 65535 after
// frame 32767 and the crawl's line arithmetic after frame 65536. The pictures must go on as
// unbounded arithmetic would draw them, with no jump.

#include <gtest/gtest.h>

#include "png_image.h"
#include "resource_file.h"
#include "run_quor.h"

namespace {

using quor::test::ResourceFile;

// The scroller's shape repeats every lcm(4 x 31 letters, 256 phase steps, 124 amplitude steps)
// = 7936 frames, and a crawl that has run out of text every 8 frames; the stars never repeat.
constexpr long period = 7936;
constexpr long late = 70000;
constexpr long early = late - 5 * period;  // 30320, before either limit

TEST(LongRunTest, PicturesAfterTheCountersWrapRepeatThoseBefore) {
  const auto dir = test_folder("long");
  ResourceFile demo;
  for (int g = 33; g < 127; ++g) {
    for (int m = 1; m <= 8; ++m) {
      for (int r = 1; r <= 8; ++r) demo.set_glyph_pixel(g, m, r, (m + r + g) % 3 == 0);
    }
  }
  demo.set_message("Thirty-one letters, one by one.");
  ASSERT_EQ(demo.bytes()[quor::message_offset], 31);
  for (const char* line : {"First", "Second", "Third", "THE LAST LINE REPEATS"})
    demo.add_line(line);
  demo.write(dir / "Quor.inf");

  const std::string early_args = "--quiet --record early --frames " + std::to_string(early) +
                                 " --from " + std::to_string(early);
  const std::string late_args =
      "--quiet --record late --frames " + std::to_string(late) + " --from " + std::to_string(late);
  ASSERT_EQ(run_quor(dir, early_args).exit_code, 0);
  ASSERT_EQ(run_quor(dir, late_args).exit_code, 0);
  const PngImage a = read_png(dir / "early" / ("frame-" + std::to_string(early) + ".png"));
  const PngImage b = read_png(dir / "late" / ("frame-" + std::to_string(late) + ".png"));

  auto scroller = [](unsigned char c) { return c >= 66 && c <= 73; };
  int scroller_pixels = 0;
  int other_differences = 0;
  for (std::size_t i = 0; i < a.indices.size(); ++i) {
    const bool in_a = scroller(a.indices[i]);
    ASSERT_EQ(in_a, scroller(b.indices[i])) << "scroller pixel " << i % 320 << "," << i / 320;
    if (in_a) {
      ++scroller_pixels;
      ASSERT_EQ(a.indices[i], b.indices[i]);
    } else if (a.indices[i] != b.indices[i]) {
      ++other_differences;
    }
  }
  EXPECT_GT(scroller_pixels, 500);
  // The crawl shows the last line in both; only the 70 stars of each picture may differ.
  EXPECT_LE(other_differences, 2 * 70);
  std::filesystem::remove_all(dir);
}

}  // namespace
