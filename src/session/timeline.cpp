#include "session/timeline.h"

#include <algorithm>

namespace quor::session {

Timeline::Timeline(DemoSession& session, std::size_t snapshot_memory)
    : session_(session), shelf_(snapshot_memory) {}

void Timeline::seek(long frame) {
  asked_ = std::max(1L, frame);
}

bool Timeline::frame_ended() {
  shelf_.frame_ended(session_);
  if (!asked_) return false;
  target_ = *asked_;
  asked_.reset();
  const long now = session_.frames();
  // Back: from the nearest snapshot, which the first frame's always is at worst. Ahead: from
  // a snapshot past this frame if one is kept, as after going back from further on.
  const Snapshot* nearest = shelf_.at_or_before(target_);
  if (nearest && (target_ < now || nearest->frames > now)) {
    session_.restore(*nearest);
    return true;
  }
  return false;
}

}  // namespace quor::session
