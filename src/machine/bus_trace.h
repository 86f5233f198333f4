#pragma once
// A record of every port and video-memory access, for tests that check a routine's exact
// sequence of accesses.

#include <vector>

#include "core/types.h"

namespace quor::pc {

struct BusAccess {
  enum class Kind { port_out, port_in, memory_write, memory_read } kind;
  int width;  // 8 or 16 bits
  Word address;
  Word value;
  friend bool operator==(const BusAccess&, const BusAccess&) = default;
};

using BusTrace = std::vector<BusAccess>;

}  // namespace quor::pc
