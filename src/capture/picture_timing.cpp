/*
 * Turns a count of pictures into the time at which they end, working from the full count of dots
 * rather than adding up rounded durations, so rounding errors do not build up from picture to
 * picture.
 */
#include "capture/picture_timing.h"

#include <numeric>

namespace quor::capture {

// Adding half the divisor rounds to the nearest: frames of 718400 dots end at 3, 6, 9 and 11,
// which makes the fourth delay 2.
std::int64_t PictureTiming::end_in_centiseconds(std::int64_t pictures) const {
  const std::uint64_t dots = static_cast<std::uint64_t>(pictures) * dots_per_picture * 100;
  return static_cast<std::int64_t>((dots + dot_clock / 2) / dot_clock);
}

std::int64_t PictureTiming::end_in_microseconds(std::int64_t pictures) const {
  const std::uint64_t dots = static_cast<std::uint64_t>(pictures) * dots_per_picture * 1'000'000;
  return static_cast<std::int64_t>((dots + dot_clock / 2) / dot_clock);
}

std::int64_t PictureTiming::end_in_milliseconds(std::int64_t pictures) const {
  return (end_in_microseconds(pictures) + 500) / 1000;
}

std::string PictureTiming::rate() const {
  const std::uint64_t common = std::gcd(dot_clock, dots_per_picture);
  return std::to_string(dot_clock / common) + "/" + std::to_string(dots_per_picture / common);
}

double PictureTiming::seconds(std::int64_t pictures) const {
  return static_cast<double>(pictures) * static_cast<double>(dots_per_picture) /
         static_cast<double>(dot_clock);
}

PictureTiming picture_timing(bool every_refresh) {
  return {every_refresh ? pc::dots_per_refresh : 2 * pc::dots_per_refresh};
}

}  // namespace quor::capture
