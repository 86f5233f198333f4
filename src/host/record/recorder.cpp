#include "host/record/recorder.h"

namespace quor::host {

Recorder::Recorder(PictureSink& sink, RecordingRange range) : sink_(sink), range_(range) {}

bool Recorder::wants_refresh() {
  // polls_ frames have ended; the coming refresh belongs to frame polls_ + 1 while it is
  // drawn, and is the picture of frame polls_ if it is the first since that frame ended.
  if (range_.every_refresh) return polls_ + 1 >= range_.from;
  return polls_ >= range_.from && pictures_.is_picture(polls_);
}

void Recorder::refresh(const pc::Refresh& picture) {
  if (!wants_refresh()) return;
  if (range_.every_refresh) {
    sink_.write(picture, static_cast<long>(picture.number));
  } else {
    sink_.write(picture, polls_);
    pictures_.taken(polls_);
  }
  ++written_;
}

void Recorder::keyboard_poll() {
  ++polls_;
}

}  // namespace quor::host
