#pragma once
// The wall clock with the PC held still: the host's time between pause() and resume() is not
// the machine's, so after a pause the demo goes on where it stopped instead of racing to catch
// up with the time it was held.

#include <chrono>
#include <memory>

#include "machine/time_source.h"

namespace quor::host {

class PausableTime final : public pc::TimeSource {
 public:
  explicit PausableTime(std::unique_ptr<pc::TimeSource> time);

  void wait_until(pc::Dots when) override;
  void jumped_to(pc::Dots now) override;
  void pause();
  void resume();

 private:
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<pc::TimeSource> time_;
  pc::Dots held_ = 0;  // the dot clocks of every pause so far
  Clock::time_point paused_at_;
};

}  // namespace quor::host
