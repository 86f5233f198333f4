#pragma once
// The front end of a recording: picks the refreshes to keep and ends the run after the last
// frame. Demo frames are counted by the demo's keyboard polls, one at the end of each frame;
// the picture of frame k is the first refresh composed after the k-th poll, the first one
// that shows the page drawn in that frame.

#include <functional>

#include "host/record/picture_sink.h"
#include "machine/keyboard.h"

namespace quor::host {

struct RecordingRange {
  long from = 1;    // first frame written
  long frames = 1;  // last frame played
  bool every_refresh = false;
};

class Recorder final : public pc::FrontEnd {
 public:
  // frame_ended, if set, hears the number of each demo frame that has been played.
  Recorder(PictureSink& sink, pc::Keyboard& keyboard, RecordingRange range,
           std::function<void(long)> frame_ended = {});

  void mode_set(pc::VideoMode) override {}
  // Only the refreshes it writes: the others need not be composed.
  bool wants_refresh() override;
  void refresh(const pc::Refresh& picture) override;
  void keyboard_poll() override;

  long pictures_written() const { return written_; }

 private:
  PictureSink& sink_;
  pc::Keyboard& keyboard_;
  RecordingRange range_;
  std::function<void(long)> frame_ended_;
  long polls_ = 0;
  long last_frame_written_ = 0;
  long written_ = 0;
};

}  // namespace quor::host
