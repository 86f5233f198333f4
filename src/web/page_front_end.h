#pragma once
// The front end of the web page: refreshes onto its canvas, its keys into the keyboard buffer.

#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace quor::web {

class PageFrontEnd final : public pc::FrontEnd {
 public:
  explicit PageFrontEnd(pc::Machine& machine);

  void mode_set(pc::VideoMode mode) override;
  void refresh(const pc::Refresh& picture) override;
  void keyboard_poll() override;

 private:
  pc::Machine& machine_;
  std::vector<std::uint32_t> rgba_;  // the refresh in the canvas's pixel format
};

// Tells the page that the demo has ended with this exit code.
void report_exit(int code);

}  // namespace quor::web
