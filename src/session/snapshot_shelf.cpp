#include "session/snapshot_shelf.h"

#include <algorithm>
#include <iterator>

namespace quor::session {

SnapshotShelf::SnapshotShelf(std::size_t memory_bound)
    : capacity_(std::max<std::size_t>(2, memory_bound / sizeof(Snapshot))) {}

void SnapshotShelf::frame_ended(const DemoSession& session) {
  const long frame = session.frames();
  // A frame played again after going back is the same frame: its snapshot is already kept.
  if (!due(frame) || kept_.contains(frame)) return;
  while (kept_.size() >= capacity_) {
    interval_ *= 2;
    std::erase_if(kept_, [this](const auto& entry) { return !due(entry.first); });
    if (!due(frame)) return;
  }
  // Made in place on the heap: a snapshot is some 270 KB, copied once from the run, not twice.
  kept_.emplace(frame, std::unique_ptr<const Snapshot>(new Snapshot(session.snapshot())));
}

const Snapshot* SnapshotShelf::at_or_before(long frame) const {
  auto after = kept_.upper_bound(frame);
  if (after == kept_.begin()) return nullptr;
  return std::prev(after)->second.get();
}

}  // namespace quor::session
