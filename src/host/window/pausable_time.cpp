/*
 * Shifts the machine's times by the total length of all pauses before passing them to the wrapped
 * time source.
 */
#include "host/window/pausable_time.h"

namespace quor::host {

PausableTime::PausableTime(std::unique_ptr<pc::TimeSource> time) : time_(std::move(time)) {}

void PausableTime::wait_until(pc::Dots when) {
  time_->wait_until(when + held_);
}

void PausableTime::jumped_to(pc::Dots now) {
  time_->jumped_to(now + held_);
}

void PausableTime::pause() {
  paused_at_ = Clock::now();
}

void PausableTime::resume() {
  const std::chrono::duration<double> held = Clock::now() - paused_at_;
  // Seconds to dots: 2 s held add 2 * dot_clock_hz.
  held_ += static_cast<pc::Dots>(held.count() * pc::dot_clock_hz);
}

}  // namespace quor::host
