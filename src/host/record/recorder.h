#pragma once
// The front end of a recording: picks the refreshes to keep, one per demo frame (the frame's
// picture, session/frame_pictures.h) or every one.

#include "host/record/picture_sink.h"
#include "session/frame_pictures.h"

namespace quor::host {

struct RecordingRange {
  long from = 1;    // first frame written
  long frames = 1;  // last frame played (the session ends the run there)
  bool every_refresh = false;
};

class Recorder final : public pc::FrontEnd {
 public:
  Recorder(PictureSink& sink, RecordingRange range);

  void mode_set(pc::VideoMode) override {}
  // Only the refreshes it writes: the others need not be composed.
  bool wants_refresh() override;
  void refresh(const pc::Refresh& picture) override;
  void keyboard_poll() override;

  long pictures_written() const { return written_; }

 private:
  PictureSink& sink_;
  RecordingRange range_;
  long polls_ = 0;
  session::FramePictures pictures_;
  long written_ = 0;
};

}  // namespace quor::host
