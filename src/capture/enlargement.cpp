/*
 * Checks that a size is a whole multiple of the screen's and repeats colour indices to fill it,
 * widening each source row once and copying the result downwards.
 */
#include "capture/enlargement.h"

#include <algorithm>

#include "machine/refresh.h"

namespace quor::capture {

std::optional<Enlargement> whole_enlargement(int width, int height) {
  // The lower bounds keep out zero and negative multiples, which leave no remainder and would
  // otherwise give factors of 0 or less.
  if (width < pc::screen_width || height < pc::screen_height || width % pc::screen_width != 0 ||
      height % pc::screen_height != 0) {
    return std::nullopt;
  }
  return Enlargement{width / pc::screen_width, height / pc::screen_height};
}

void enlarge_row(const Byte* row, int width, int factor, Byte* out) {
  if (factor == 1) {
    std::copy_n(row, width, out);
    return;
  }
  for (int x = 0; x < width; ++x) out = std::fill_n(out, factor, row[x]);
}

std::vector<Byte> enlarged(std::vector<Byte> pixels, int width, Enlargement enlargement) {
  if (enlargement == Enlargement{}) return pixels;
  const auto [x, y] = enlargement;
  const std::size_t row = static_cast<std::size_t>(width * x);
  std::vector<Byte> out(pixels.size() * static_cast<std::size_t>(x * y));
  Byte* to = out.data();
  for (std::size_t from = 0; from < pixels.size(); from += static_cast<std::size_t>(width)) {
    enlarge_row(pixels.data() + from, width, x, to);
    // The widened row is already in place, so y = 6 makes five copies below it and y = 1 none.
    for (int copy = 1; copy < y; ++copy) std::copy_n(to, row, to + copy * row);
    to += row * static_cast<std::size_t>(y);
  }
  return out;
}

}  // namespace quor::capture
