// The exact duration of recorded pictures.

#include "capture/picture_timing.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(PictureTiming, ExactRatesAndRoundedEnds) {
  struct Case {
    bool every_refresh;
    const char* rate;  // 25175000 / (800 x 449), halved for frames, in lowest terms
    std::int64_t pictures, end_centiseconds, end_milliseconds;
  };
  const Case cases[] = {
      {true, "125875/1796", 1, 1, 14},                // 14.268 ms
      {true, "125875/1796", 70086, 100000, 999996},   // 999.99568 s
      {false, "125875/3592", 1, 3, 29},               // 28.536 ms
      {false, "125875/3592", 2, 6, 57},               // 57.072 ms
      {false, "125875/3592", 35043, 100000, 999996},  // 999.99568 s
      {false, "125875/3592", 469, 1338, 13384},       // 13383.4995 ms: 13383500 us, then up
      {true, "125875/1796", 938, 1338, 13384},        // the same time
  };
  for (const Case& c : cases) {
    const capture::PictureTiming timing = capture::picture_timing(c.every_refresh);
    EXPECT_EQ(timing.rate(), c.rate);
    EXPECT_EQ(timing.end_in_centiseconds(c.pictures), c.end_centiseconds) << c.pictures;
    EXPECT_EQ(timing.end_in_milliseconds(c.pictures), c.end_milliseconds) << c.pictures;
  }
}

}  // namespace
}  // namespace quor
