#pragma once
// Snapshots of a run kept as it passes frame ends, so that it can go back to any frame it has
// reached and play on from near it: the first frame and every interval-th one, within a bound
// on their memory. When the bound is reached the interval doubles and every other snapshot
// goes, so that the snapshots still span the whole run, each at most an interval from the next.

#include <cstddef>
#include <map>
#include <memory>

#include "session/demo_session.h"

namespace quor::session {

class SnapshotShelf {
 public:
  static constexpr long first_interval = 32;

  // Holds at most `memory_bound` bytes of snapshots, but always the first frame's and one more.
  explicit SnapshotShelf(std::size_t memory_bound);

  // At a frame end of the session: keeps its snapshot if that frame is due.
  void frame_ended(const DemoSession& session);
  // The snapshot of the latest frame at or before `frame` that is kept, or null.
  const Snapshot* at_or_before(long frame) const;

  std::size_t size() const { return kept_.size(); }
  std::size_t capacity() const { return capacity_; }
  long interval() const { return interval_; }

 private:
  bool due(long frame) const { return frame == 1 || frame % interval_ == 0; }

  std::size_t capacity_;
  long interval_ = first_interval;
  std::map<long, std::unique_ptr<const Snapshot>> kept_;  // by frame
};

}  // namespace quor::session
