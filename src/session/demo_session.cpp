#include "session/demo_session.h"

#include <atomic>
#include <stdexcept>

#include "driver/demo_globals.h"

namespace quor::session {

namespace {

// Every run in the process gets a number of its own, so that a snapshot knows its run.
std::uint64_t next_run_number() {
  static std::atomic<std::uint64_t> runs{0};
  return ++runs;
}

// Clears a flag however the block is left.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
};

}  // namespace

DemoSession::DemoSession(std::unique_ptr<pc::TimeSource> time)
    : machine_(std::move(time)), installed_(machine_) {
  machine_.attach(this);
}

DemoSession::~DemoSession() {
  // The heap blocks of the loader live for the run, and the run ends with the session.
  if (run_ != 0) reset_demo_globals();
}

int DemoSession::run(std::span<const Byte> resource_file) {
  if (run_ != 0) throw std::logic_error("a session plays one run");
  reset_demo_globals();
  frames_ = 0;
  run_ = next_run_number();
  return quor_main(resource_file);
}

AdapterView DemoSession::adapter() const {
  const pc::Dots now = machine_.clock().now();
  return {machine_.vga(), machine_.refreshes(), frames_,
          static_cast<int>(now % pc::dots_per_refresh / pc::dots_per_line),
          machine_.clock().in_retrace()};
}

Snapshot DemoSession::snapshot() const {
  require_frame_end();
  return {machine_.state(), save_demo_globals(), frames_, run_};
}

void DemoSession::restore(const Snapshot& snapshot) {
  require_frame_end();
  if (snapshot.run != run_) throw std::invalid_argument("a snapshot of another run");
  machine_.restore(snapshot.machine);
  restore_demo_globals(snapshot.demo);
  frames_ = snapshot.frames;
}

void DemoSession::require_frame_end() const {
  // Between two frames the demo's whole state is in its globals; within one, part of it is
  // on the stack of the routine drawing.
  if (!at_frame_end_) throw std::logic_error("a snapshot is taken or restored at a frame end");
}

void DemoSession::mode_set(pc::VideoMode mode) {
  if (front_end_) front_end_->mode_set(mode);
}

bool DemoSession::wants_refresh() {
  return front_end_ && front_end_->wants_refresh();
}

void DemoSession::refresh(const pc::Refresh& picture) {
  front_end_->refresh(picture);
}

void DemoSession::keyboard_poll() {
  ++frames_;
  if (front_end_) front_end_->keyboard_poll();
  if (frame_end_) {
    const Raised at_end(at_frame_end_);
    frame_end_(frames_);
  }
  if (frames_ == last_frame_) machine_.keyboard().push(pc::end_keystroke);
}

}  // namespace quor::session
