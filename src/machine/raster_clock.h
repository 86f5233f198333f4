#pragma once
// The mode-13h raster timing: 449 lines of 800 dots per refresh, the vertical retrace
// active for the last 2 lines. Time moves only from one retrace edge to the next.

#include <memory>

#include "machine/time_source.h"

namespace quor::pc {

class RasterEvents {
 public:
  virtual ~RasterEvents() = default;
  virtual void retrace_started() = 0;
  virtual void retrace_ended() = 0;
};

class RasterClock {
 public:
  RasterClock(std::unique_ptr<TimeSource> time, RasterEvents& events);

  Dots now() const { return now_; }
  bool in_retrace() const { return in_retrace_at(now_); }
  // The vertical-retrace bit as a read of Input Status 1 sees it. A program that reads the
  // same state three times in a row is polling: instead of letting it spin, time goes on to
  // the next edge. (Two identical reads are what a wait loop that has just begun sees.)
  bool poll_retrace();
  // Lets time run to the next retrace edge, raising its event.
  void step_to_next_edge();

  // Where the clock stands, with what a poll has seen: all a snapshot needs of it.
  struct Position {
    Dots now = 0;
    bool last_read = false;
    int same_reads = 0;
  };
  Position position() const { return {now_, last_read_, same_reads_}; }
  // Puts the clock at `position` without raising the events between; the host's clock takes
  // it as the present.
  void set_position(const Position& position);

  static bool in_retrace_at(Dots t) {
    return t % dots_per_refresh >= dots_per_refresh - retrace_dots;
  }
  static Dots next_edge_after(Dots t);

 private:
  std::unique_ptr<TimeSource> time_;
  RasterEvents& events_;
  Dots now_ = 0;
  bool last_read_ = false;
  int same_reads_ = 0;  // how many reads in a row returned last_read_
};

}  // namespace quor::pc
