/*
 * Checks a requested recording size against the limits and words the rule for a refusal.
 */
#include "capture/recording_size.h"

#include "capture/enlargement.h"

namespace quor::capture {

bool recording_takes(Size size, bool exact) {
  const bool even = size.w >= 2 && size.h >= 2 && size.w <= largest_recording.w &&
                    size.h <= largest_recording.h && size.w % 2 == 0 && size.h % 2 == 0;
  // An exact kind must pass both tests: 7680x4320 is turned down there, since 4320 is 21.6 times
  // 200.
  return even && (!exact || whole_enlargement(size.w, size.h).has_value());
}

std::string recording_sizes_text(bool exact) {
  if (exact) return "a whole multiple of 320x200 per side, as 640x400 or 1600x1200";
  return "even sides, from 2x2 up to " + std::to_string(largest_recording.w) + "x" +
         std::to_string(largest_recording.h) + ", as 1280x960";
}

}  // namespace quor::capture
