#pragma once
// How long one recorded picture lasts: one refresh, or a demo frame of two refreshes, both
// counted exactly in dots of the 25.175 MHz VGA clock.

#include <cstdint>
#include <string>

#include "machine/time_source.h"

namespace quor::capture {

constexpr std::uint64_t dot_clock = 25'175'000;  // dots per second

struct PictureTiming {
  pc::Dots dots_per_picture;

  // The end of the first `pictures` pictures, rounded to the nearest centisecond; the GIF
  // delays are the differences of these, so that they never drift from the VGA's time.
  std::int64_t end_in_centiseconds(std::int64_t pictures) const;
  // The same to the nearest microsecond: where a joined video's chunks begin, so that every
  // picture keeps its exact time at the file's own time base.
  std::int64_t end_in_microseconds(std::int64_t pictures) const;
  // That microsecond to the nearest millisecond: the animated PNG's and WebP's times, whose
  // differences are their frames' delays.
  std::int64_t end_in_milliseconds(std::int64_t pictures) const;
  // Pictures per second as an exact fraction in lowest terms, "125875/3592" for frames.
  std::string rate() const;
  double seconds(std::int64_t pictures) const;
};

PictureTiming picture_timing(bool every_refresh);

}  // namespace quor::capture
