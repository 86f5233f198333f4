#pragma once
// A run that goes to any frame asked for and shows exactly that frame's picture: back to a frame
// it has passed at once, from the nearest snapshot at or before it (snapshot_shelf.h), and on to
// a frame ahead by playing there. On the way it is racing: nothing it composes is shown, so
// nothing need be composed, and its time costs nothing. Snapshots are taken and restored at frame
// ends only, so a frame asked for is gone to at the next frame end; from there, the next
// refresh composed once racing is over is that frame's picture.

#include <cstddef>
#include <optional>

#include "session/demo_session.h"
#include "session/snapshot_shelf.h"

namespace quor::session {

class Timeline {
 public:
  Timeline(DemoSession& session, std::size_t snapshot_memory);

  // Asks for the picture of `frame` (1 at least); a later ask replaces one not yet gone to.
  void seek(long frame);
  // Called at each of the session's frame ends (its on_frame_end): keeps snapshots and goes
  // where the latest ask says. True when it put the run back (or on) to a snapshot.
  bool frame_ended();
  bool racing() const { return asked_.has_value() || session_.frames() < target_; }

  const SnapshotShelf& shelf() const { return shelf_; }

 private:
  DemoSession& session_;
  SnapshotShelf shelf_;
  std::optional<long> asked_;
  long target_ = 0;
};

}  // namespace quor::session
