#include "video/quorsm.h"

#include <cstring>

namespace quor {

void clearhl_a(THorLine& line) {
  // The 320 pixels of a screen row, sixty-four bytes at a time (a library call costs more for
  // so few); indices 320..399 keep their bytes.
  using Bytes64 = Byte __attribute__((vector_size(64)));
  static_assert(320 % sizeof(Bytes64) == 0);
  const Bytes64 zero{};
  for (std::size_t i = 0; i < 320; i += sizeof zero)
    std::memcpy(line.data() + i, &zero, sizeof zero);
}

}  // namespace quor
