// Where the picture goes in the window: the window of --scale, the 4:3 letterbox, and the
// whole-number enlargement before the linear step.

#include "capture/scaling.h"

#include <gtest/gtest.h>

namespace quor::capture {
namespace {

TEST(Scaling, WindowOfScaleIsThatManyTimes320x240) {
  EXPECT_EQ(window_size(1), (Size{320, 240}));
  EXPECT_EQ(window_size(3), (Size{960, 720}));
  EXPECT_EQ(window_size(16), (Size{5120, 3840}));
}

TEST(Scaling, AScaleTooLargeForTheDesktopIsTheLargestThatFits) {
  struct Case {
    int scale;
    Size desktop;
    int fits;
  };
  for (const Case& c : {
           Case{3, {1920, 1080}, 3},   // fits as asked
           Case{16, {1280, 1024}, 4},  // 1280x960
           Case{16, {1920, 1080}, 4},  // the height decides: 1280x960
           Case{5, {1599, 1200}, 4},   // one pixel short
           Case{5, {1600, 1200}, 5},   // exactly
           Case{2, {300, 200}, 1},     // never below 1
       }) {
    SCOPED_TRACE(testing::Message() << c.scale << " on " << c.desktop.w << "x" << c.desktop.h);
    EXPECT_EQ(fitting_scale(c.scale, c.desktop), c.fits);
  }
}

TEST(Scaling, LetterboxIsTheLargestCentred4To3Rectangle) {
  struct Case {
    Size output;
    Rect shown;
  };
  for (const Case& c : {
           Case{{960, 720}, {0, 0, 960, 720}},        // exactly 4:3
           Case{{1920, 1080}, {240, 0, 1440, 1080}},  // wide: bars left and right
           Case{{1000, 600}, {100, 0, 800, 600}},
           Case{{700, 900}, {0, 187, 700, 525}},     // tall: bars above and below
           Case{{1001, 1001}, {0, 125, 1001, 751}},  // 750.75 rounds up
           Case{{1001, 1000}, {0, 124, 1001, 751}},
           Case{{1000, 751}, {0, 0, 1000, 750}},    // 1001.33 would not fit
           Case{{2000, 751}, {499, 0, 1001, 751}},  // 1001.33 rounds down
           Case{{2000, 752}, {498, 0, 1003, 752}},  // 1002.67 rounds up
           Case{{0, 0}, {0, 0, 0, 0}},              // a minimised window
       }) {
    SCOPED_TRACE(testing::Message() << c.output.w << "x" << c.output.h);
    const Rect r = letterbox(c.output);
    EXPECT_EQ(r, c.shown);
    EXPECT_LE(r.x + r.w, c.output.w);
    EXPECT_LE(r.y + r.h, c.output.h);
  }
}

TEST(Scaling, EnlargementIsTheSmallestWholeMultipleThatCoversTheShownSize) {
  struct Case {
    Size shown, limit, upscaled;
  };
  for (const Case& c : {
           Case{{960, 720}, {0, 0}, {960, 800}},            // 3 x 4, then shrunk to 3 x 3.6
           Case{{320, 200}, {0, 0}, {320, 200}},            // no enlargement
           Case{{321, 201}, {0, 0}, {640, 400}},            // just above: the next whole factor
           Case{{1440, 1080}, {0, 0}, {1600, 1200}},        // 5 x 6
           Case{{0, 0}, {0, 0}, {320, 200}},                // never below 1
           Case{{2880, 2160}, {4096, 4096}, {2880, 2200}},  // 9 x 11 fits
           Case{{5760, 4320}, {4096, 4096}, {3840, 4000}},  // the limit caps the factors
           Case{{960, 720}, {100, 100}, {320, 200}},        // a limit below 320 leaves 1
       }) {
    SCOPED_TRACE(testing::Message() << c.shown.w << "x" << c.shown.h);
    EXPECT_EQ(upscaled_size(c.shown, c.limit), c.upscaled);
  }
}

}  // namespace
}  // namespace quor::capture
