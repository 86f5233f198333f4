/*
 * Moves machine time from one retrace edge to the next, waiting on the time source before raising
 * each edge's event.
 */
#include "machine/raster_clock.h"

namespace quor::pc {

RasterClock::RasterClock(std::unique_ptr<TimeSource> time, RasterEvents& events)
    : time_(std::move(time)), events_(events) {}

// Strictly later than t: with 359200 dots per refresh, 0 gives 357600, and 357600 gives 359200.
Dots RasterClock::next_edge_after(Dots t) {
  const Dots refresh_start = t - t % dots_per_refresh;
  const Dots retrace_start = refresh_start + dots_per_refresh - retrace_dots;
  return t < retrace_start ? retrace_start : refresh_start + dots_per_refresh;
}

void RasterClock::step_to_next_edge() {
  now_ = next_edge_after(now_);
  time_->wait_until(now_);
  if (in_retrace()) {
    events_.retrace_started();
  } else {
    events_.retrace_ended();
  }
}

void RasterClock::set_position(const Position& position) {
  now_ = position.now;
  last_read_ = position.last_read;
  same_reads_ = position.same_reads;
  time_->jumped_to(now_);
}

bool RasterClock::poll_retrace() {
  // A third identical read crosses an edge first, so it returns the opposite state and the count
  // restarts at 1.
  if (in_retrace() == last_read_ && same_reads_ >= 2) step_to_next_edge();
  const bool state = in_retrace();
  same_reads_ = state == last_read_ ? same_reads_ + 1 : 1;
  last_read_ = state;
  return state;
}

}  // namespace quor::pc
