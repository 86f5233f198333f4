#include "video/quorsm.h"

#include <algorithm>

namespace quor {

void clearhl_a(THorLine& line) {
  // The 320 pixels of a screen row; indices 320..399 keep their bytes.
  std::fill_n(line.data(), 320, Byte{0});
}

}  // namespace quor
