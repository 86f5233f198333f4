#pragma once
// The raster clock's time, counted in VGA dot clocks (25.175 MHz). The machine keeps its own
// time and advances it only from one retrace edge to the next; a time source decides what
// such a step costs on the host.

#include <cstdint>
#include <memory>

namespace quor::pc {

using Dots = std::uint64_t;

constexpr Dots dots_per_line = 800;
constexpr Dots lines_per_refresh = 449;
constexpr Dots dots_per_refresh = dots_per_line * lines_per_refresh;
constexpr Dots retrace_dots = 2 * dots_per_line;
constexpr double dot_clock_hz = 25'175'000.0;
constexpr double refreshes_per_second = dot_clock_hz / dots_per_refresh;  // 70.086

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // Returns once the machine's time `when` has been reached on the host.
  virtual void wait_until(Dots when) = 0;
  // The machine's time was set to `now` (a snapshot restored): a clock of the host takes it as
  // the present instead of catching up with, or waiting for, the time between.
  virtual void jumped_to(Dots /*now*/) {}
};

// Time that costs nothing: polling loops run at full speed and every run is identical.
std::unique_ptr<TimeSource> make_virtual_time();
// The wall clock: waiting sleeps until machine time catches up with real time.
std::unique_ptr<TimeSource> make_wall_time();

}  // namespace quor::pc
