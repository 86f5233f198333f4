#include "web/browser_time.h"

#include <emscripten.h>

namespace quor::web {

namespace {

class BrowserTime final : public pc::TimeSource {
 public:
  void wait_until(pc::Dots when) override {
    const double target = origin_ + static_cast<double>(when) * ms_per_dot;
    const double now = emscripten_get_now();
    // After the browser has held the page back (a hidden tab, a busy machine) the demo
    // resumes at its own pace instead of racing to catch up.
    if (now - target > max_lag_ms) origin_ = now - static_cast<double>(when) * ms_per_dot;
    const double delay = target - now;
    // A wait shorter than the browser's timer resolution is not worth a trip through it, but
    // the browser gets the page back at least once a refresh even when the demo runs late.
    if (delay < min_sleep_ms && now - last_yield_ < refresh_ms) return;
    emscripten_sleep(delay > 0 ? static_cast<unsigned>(delay) : 0);
    last_yield_ = emscripten_get_now();
  }

 private:
  static constexpr double ms_per_dot = 1000.0 / pc::dot_clock_hz;
  static constexpr double refresh_ms = 1000.0 / pc::refreshes_per_second;
  static constexpr double max_lag_ms = 250.0;
  static constexpr double min_sleep_ms = 1.0;

  double origin_ = emscripten_get_now();
  double last_yield_ = origin_;
};

}  // namespace

std::unique_ptr<pc::TimeSource> make_browser_time() {
  return std::make_unique<BrowserTime>();
}

}  // namespace quor::web
