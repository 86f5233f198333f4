#include "capture/scaling.h"

#include <algorithm>

#include "machine/refresh.h"

namespace quor::capture {

namespace {

// The whole factor that takes `from` to at least `to`, at least 1 and within `limit`.
int cover_factor(int to, int from, int limit) {
  int factor = std::max(1, (to + from - 1) / from);
  if (limit > 0) factor = std::clamp(limit / from, 1, factor);
  return factor;
}

}  // namespace

Size window_size(int scale) {
  return {320 * scale, 240 * scale};
}

int fitting_scale(int scale, Size desktop) {
  const Size one = window_size(1);
  return std::clamp(std::min(desktop.w / one.w, desktop.h / one.h), 1, scale);
}

Rect letterbox(Size output) {
  // Rounded to the nearest pixel: 4:3 needs thirds and quarters.
  if (output.w * 3 >= output.h * 4) {
    const int w = (output.h * 4 + 1) / 3;
    return {(output.w - w) / 2, 0, w, output.h};
  }
  const int h = (output.w * 3 + 2) / 4;
  return {0, (output.h - h) / 2, output.w, h};
}

Size upscaled_size(Size shown, Size limit) {
  return {pc::screen_width * cover_factor(shown.w, pc::screen_width, limit.w),
          pc::screen_height * cover_factor(shown.h, pc::screen_height, limit.h)};
}

}  // namespace quor::capture
