#pragma once
// The middle of a benchmark's measures: what its ratios compare, so that a few runs slowed by
// other work on the machine do not move them.

#include <algorithm>
#include <vector>

namespace quor::bench {

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace quor::bench
