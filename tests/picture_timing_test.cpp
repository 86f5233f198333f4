// The exact duration of recorded pictures.

#include "capture/picture_timing.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(PictureTiming, ExactRatesAndRoundedEnds) {
  struct Case {
    bool every_refresh;
    const char* rate;  // 25175000 / (800 x 449), halved for frames, in lowest terms
    std::int64_t pictures, end_centiseconds;
  };
  const Case cases[] = {
      {true, "125875/1796", 1, 1},            // 1.427 cs
      {true, "125875/1796", 70086, 100000},   // 999.99 s
      {false, "125875/3592", 1, 3},           // 2.854 cs
      {false, "125875/3592", 2, 6},           // 5.707 cs
      {false, "125875/3592", 35043, 100000},  // 1000.0 s
  };
  for (const Case& c : cases) {
    const capture::PictureTiming timing = capture::picture_timing(c.every_refresh);
    EXPECT_EQ(timing.rate(), c.rate);
    EXPECT_EQ(timing.end_in_centiseconds(c.pictures), c.end_centiseconds) << c.pictures;
  }
}

}  // namespace
}  // namespace quor
