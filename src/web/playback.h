#pragma once
// What the page's timeline and inspector ask of the run, taken whenever the run waits on the
// browser's clock: pause, play on, a frame to show (done by session::Timeline at the next frame
// end), one refresh or frame more, the refresh shown as a PNG; the inspector opened or closed,
// the pointer over it, a view of it as a PNG. Paused, the run is held in the clock once it has
// shown what was asked.

#include <memory>

#include "machine/refresh.h"
#include "session/demo_session.h"
#include "session/timeline.h"
#include "web/page_inspector.h"

namespace quor::web {

class Playback {
 public:
  // inspector: null in the module without one, which ignores the inspector's commands.
  void start(session::Timeline& timeline, const session::DemoSession& session,
             PageInspector* inspector) {
    timeline_ = &timeline;
    session_ = &session;
    inspector_ = inspector;
  }

  // The page's commands since the last call; then the inspector, if it has something to show.
  void take_commands();
  // On the way to a frame asked for: as fast as it goes, composing nothing.
  bool racing() const { return timeline_ && timeline_->racing(); }
  // Paused with nothing more to show: the clock waits for the page.
  bool held() const { return paused_ && !owed_ && !racing(); }
  // A refresh composed after `frame` frame ends went onto the canvas.
  void shown(const pc::Refresh& picture, long frame);

 private:
  void seek(long frame);

  session::Timeline* timeline_ = nullptr;
  const session::DemoSession* session_ = nullptr;
  PageInspector* inspector_ = nullptr;
  bool paused_ = false;
  // A refresh to show before holding: the first of the run, or the one a command asked for.
  bool owed_ = true;
  long shown_frame_ = 0;
  std::unique_ptr<pc::Refresh> shown_ = std::make_unique<pc::Refresh>();
};

}  // namespace quor::web
