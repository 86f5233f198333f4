// The machine's time with pauses taken out: after a pause the wall clock is asked for the
// moment the demo would have reached had it never stopped, so it does not race to catch up.

#include "host/window/pausable_time.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "noted_time.h"

namespace quor::host {
namespace {

using namespace std::chrono_literals;

constexpr pc::Dots dots(std::chrono::milliseconds ms) {
  return static_cast<pc::Dots>(static_cast<double>(ms.count()) * pc::dot_clock_hz / 1000);
}

TEST(PausableTime, EachPauseMovesTheWallClocksTargetsOnByItsLength) {
  std::vector<pc::Dots> asked;
  PausableTime time(std::make_unique<test::NotedTime>(asked));
  time.wait_until(1000);
  time.pause();
  std::this_thread::sleep_for(100ms);
  time.resume();
  time.wait_until(2000);
  time.pause();
  std::this_thread::sleep_for(50ms);
  time.resume();
  time.wait_until(3000);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], 1000u) << "time before any pause is the machine's own";
  EXPECT_GE(asked[1], 2000 + dots(100ms));
  EXPECT_LT(asked[1], 2000 + dots(10s));
  EXPECT_GE(asked[2] - asked[1], 1000 + dots(50ms)) << "the second pause adds to the first";
}

}  // namespace
}  // namespace quor::host
