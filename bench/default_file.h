#pragma once
// The default demo's Quor.inf, whole, as the build made it from content/.

#include <fstream>
#include <iterator>
#include <vector>

#include "core/types.h"

namespace quor::bench {

inline std::vector<Byte> default_file() {
  std::ifstream in(QUOR_DEFAULT_INF, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace quor::bench
