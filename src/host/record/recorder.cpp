#include "host/record/recorder.h"

namespace quor::host {

Recorder::Recorder(PictureSink& sink, pc::Keyboard& keyboard, RecordingRange range,
                   std::function<void(long)> frame_ended)
    : sink_(sink), keyboard_(keyboard), range_(range), frame_ended_(std::move(frame_ended)) {}

bool Recorder::wants_refresh() {
  // polls_ frames have ended; the coming refresh belongs to frame polls_ + 1 while it is
  // drawn, and is the picture of frame polls_ if it is the first since that frame ended.
  if (range_.every_refresh) return polls_ + 1 >= range_.from;
  return polls_ >= range_.from && polls_ > last_frame_written_;
}

void Recorder::refresh(const pc::Refresh& picture) {
  if (!wants_refresh()) return;
  if (range_.every_refresh) {
    sink_.write(picture, static_cast<long>(picture.number));
  } else {
    sink_.write(picture, polls_);
    last_frame_written_ = polls_;
  }
  ++written_;
}

void Recorder::keyboard_poll() {
  ++polls_;
  if (frame_ended_) frame_ended_(polls_);
  if (polls_ == range_.frames) keyboard_.push(pc::end_keystroke);
}

}  // namespace quor::host
