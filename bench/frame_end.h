#pragma once
// A front end for benchmarks: ends the demo after a number of frames, counting refreshes.

#include "machine/keyboard.h"
#include "machine/refresh.h"

namespace quor::bench {

class FrameEnd : public pc::FrontEnd {
 public:
  FrameEnd(pc::Keyboard& keyboard, long frames) : keyboard_(keyboard), frames_(frames) {}
  void mode_set(pc::VideoMode) override {}
  void refresh(const pc::Refresh&) override { ++refreshes; }
  void keyboard_poll() override {
    if (++polls_ == frames_) keyboard_.push(pc::end_keystroke);
  }
  long refreshes = 0;

 private:
  pc::Keyboard& keyboard_;
  long frames_;
  long polls_ = 0;
};

}  // namespace quor::bench
