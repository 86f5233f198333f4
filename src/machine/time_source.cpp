#include "machine/time_source.h"

#include <chrono>
#include <thread>

namespace quor::pc {

namespace {

class VirtualTime final : public TimeSource {
 public:
  void wait_until(Dots) override {}
};

class WallTime final : public TimeSource {
 public:
  void wait_until(Dots when) override {
    const auto target = origin_ + to_duration(when);
    const auto now = Clock::now();
    // After a stall of the host (a dragged window, a suspended process) the demo would race
    // to catch up; it resumes at its own pace instead.
    if (now - target > max_lag) {
      origin_ = now - to_duration(when);
      return;
    }
    std::this_thread::sleep_until(target);
  }
  void jumped_to(Dots now) override { origin_ = Clock::now() - to_duration(now); }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr auto max_lag = std::chrono::milliseconds(250);

  static Clock::duration to_duration(Dots dots) {
    const auto ns = static_cast<long double>(dots) * 1e9L / static_cast<long double>(dot_clock_hz);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(static_cast<long long>(ns)));
  }

  Clock::time_point origin_ = Clock::now();
};

}  // namespace

std::unique_ptr<TimeSource> make_virtual_time() {
  return std::make_unique<VirtualTime>();
}
std::unique_ptr<TimeSource> make_wall_time() {
  return std::make_unique<WallTime>();
}

}  // namespace quor::pc
