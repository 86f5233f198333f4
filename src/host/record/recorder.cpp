#include "host/record/recorder.h"

namespace quor::host {

Recorder::Recorder(PictureSink& sink, pc::Keyboard& keyboard, RecordingRange range,
                   std::function<void(long)> frame_ended)
    : sink_(sink), keyboard_(keyboard), range_(range), frame_ended_(std::move(frame_ended)) {}

void Recorder::refresh(const pc::Refresh& picture) {
  // polls_ frames have ended; this refresh belongs to frame polls_ + 1 while it is drawn, and
  // is the picture of frame polls_ if it is the first since that frame ended.
  if (range_.every_refresh) {
    if (polls_ + 1 >= range_.from) {
      sink_.write(picture, static_cast<long>(picture.number));
      ++written_;
    }
    return;
  }
  const long frame = polls_;
  if (frame >= range_.from && frame > last_frame_written_) {
    sink_.write(picture, frame);
    last_frame_written_ = frame;
    ++written_;
  }
}

void Recorder::keyboard_poll() {
  ++polls_;
  if (frame_ended_) frame_ended_(polls_);
  if (polls_ == range_.frames) keyboard_.push(end_keystroke);
}

}  // namespace quor::host
