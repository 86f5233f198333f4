#pragma once
// A time source for tests: notes the moments it is asked to wait for and never waits.

#include <vector>

#include "machine/time_source.h"

namespace quor::test {

class NotedTime final : public pc::TimeSource {
 public:
  explicit NotedTime(std::vector<pc::Dots>& asked) : asked_(asked) {}
  void wait_until(pc::Dots when) override { asked_.push_back(when); }

 private:
  std::vector<pc::Dots>& asked_;
};

}  // namespace quor::test
