#pragma once
// A front end for benchmarks: counts the refreshes it is given.

#include "machine/refresh.h"

namespace quor::bench {

class RefreshCounter : public pc::FrontEnd {
 public:
  void mode_set(pc::VideoMode) override {}
  void refresh(const pc::Refresh&) override { ++refreshes; }
  long refreshes = 0;
};

}  // namespace quor::bench
