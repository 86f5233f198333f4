#include "web/browser_time.h"

#include <emscripten.h>

// clang-format off
// Gives the browser a turn between two of its tasks, for its input and painting, without the wait
// for a timer that a sleep takes (browsers make a run of them at least 4 ms each).
EM_ASYNC_JS(void, browser_turn, (), {
  await new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(null);
  });
});
// clang-format on

namespace quor::web {

namespace {

class BrowserTime final : public pc::TimeSource {
 public:
  explicit BrowserTime(Playback& playback) : playback_(playback) {}

  void wait_until(pc::Dots when) override {
    playback_.take_commands();
    if (playback_.held()) {
      while (playback_.held()) {
        emscripten_sleep(hold_poll_ms);
        playback_.take_commands();
      }
      // The demo goes on from here, neither making up for the pause nor racing through it.
      jumped_to(when);
    }
    if (playback_.racing()) {
      // Time costs nothing, as in a recording's --from, but the page gets a look in now and
      // then (the clock is read only every so many waits: reading it costs time too); the wall
      // clock takes over from wherever the race ends.
      raced_ = true;
      if (++race_waits_ % race_waits_per_look == 0 &&
          emscripten_get_now() - last_yield_ > fast_forward_yield_ms) {
        browser_turn();
        last_yield_ = emscripten_get_now();
      }
      return;
    }
    if (raced_) {
      raced_ = false;
      jumped_to(when);
    }
    // The clock starts at the first wait, not at the machine's making: the refresh the demo
    // first waits for shows at once, not after the time its start-up took.
    if (!started_) {
      started_ = true;
      origin_ = emscripten_get_now() - static_cast<double>(when) * ms_per_dot;
    }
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
  void jumped_to(pc::Dots now) override {
    started_ = true;
    origin_ = emscripten_get_now() - static_cast<double>(now) * ms_per_dot;
  }

 private:
  static constexpr double ms_per_dot = 1000.0 / pc::dot_clock_hz;
  static constexpr double refresh_ms = 1000.0 / pc::refreshes_per_second;
  static constexpr double max_lag_ms = 250.0;
  static constexpr double min_sleep_ms = 1.0;
  static constexpr double fast_forward_yield_ms = 50.0;
  static constexpr unsigned hold_poll_ms = 10;
  static constexpr unsigned race_waits_per_look = 64;

  Playback& playback_;

  bool started_ = false;
  bool raced_ = false;
  unsigned race_waits_ = 0;
  double origin_ = emscripten_get_now();
  double last_yield_ = origin_;
};

}  // namespace

std::unique_ptr<pc::TimeSource> make_browser_time(Playback& playback) {
  return std::make_unique<BrowserTime>(playback);
}

}  // namespace quor::web
