/*
 * Checks that a size is a whole multiple of the screen's, with separate factors across and down,
 * and widens rows.
 */
#include "host/record/enlargement.h"

#include <algorithm>

#include "machine/refresh.h"

namespace quor::host {

std::optional<Enlargement> whole_enlargement(int width, int height) {
  if (width < pc::screen_width || height < pc::screen_height || width % pc::screen_width != 0 ||
      height % pc::screen_height != 0) {
    return std::nullopt;
  }
  return Enlargement{width / pc::screen_width, height / pc::screen_height};
}

void enlarge_row(const Byte* row, int width, int factor, Byte* out) {
  // fill_n returns the position after its last write; 3 pixels at factor 2 fill 6 bytes.
  for (int x = 0; x < width; ++x) out = std::fill_n(out, factor, row[x]);
}

}  // namespace quor::host
