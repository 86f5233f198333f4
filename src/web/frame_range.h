#pragma once
// The frames an export takes, as quor --record --from --frames takes them: their pictures
// (session/frame_pictures.h) from `from` to `to`, both counted.

namespace quor::web {

struct FrameRange {
  long from = 1;
  long to = 1;
  long pictures() const { return to - from + 1; }
  bool holds(long frame) const { return frame >= from && frame <= to; }
};

}  // namespace quor::web
