#pragma once
// The front end of an export: it sees the pictures of a range of frames and no other refresh,
// picked as quor --record --from --frames picks them (session/frame_pictures.h).

#include "machine/refresh.h"
#include "session/demo_session.h"
#include "session/frame_pictures.h"
#include "web/frame_range.h"

namespace quor::web {

class RangeFrontEnd : public pc::FrontEnd {
 public:
  RangeFrontEnd(const session::DemoSession& session, FrameRange range)
      : session_(session), range_(range) {}

  void mode_set(pc::VideoMode) override {}
  // Only the range's pictures: the other refreshes need not be composed.
  bool wants_refresh() final {
    const long frame = session_.frames();
    return range_.holds(frame) && pictures_.is_picture(frame);
  }
  void refresh(const pc::Refresh& composed) final {
    if (!wants_refresh()) return;
    pictures_.taken(session_.frames());
    picture(composed);
  }

 protected:
  // Each picture of the range, in order.
  virtual void picture(const pc::Refresh& picture) = 0;
  // The run was put back to the end of frame `frame`: its picture comes next.
  void rewound(long frame) { pictures_.rewound(frame); }
  const FrameRange& range() const { return range_; }

 private:
  const session::DemoSession& session_;
  FrameRange range_;
  session::FramePictures pictures_;
};

}  // namespace quor::web
