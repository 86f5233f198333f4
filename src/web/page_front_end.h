#pragma once
// The front end of the web page: refreshes onto its canvas, its keys into the keyboard buffer;
// nothing composed while the playback races to a frame.

#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "session/demo_session.h"
#include "web/playback.h"

namespace quor::web {

class PageFrontEnd final : public pc::FrontEnd {
 public:
  PageFrontEnd(const session::DemoSession& session, pc::Machine& machine, Playback& playback);

  void mode_set(pc::VideoMode mode) override;
  bool wants_refresh() override { return !playback_.racing(); }
  void refresh(const pc::Refresh& picture) override;
  void keyboard_poll() override;

 private:
  const session::DemoSession& session_;
  pc::Machine& machine_;
  Playback& playback_;
  std::vector<std::uint32_t> rgba_;  // the refresh in the canvas's pixel format
};

// Tells the page that the demo has ended with this exit code.
void report_exit(int code);

}  // namespace quor::web
