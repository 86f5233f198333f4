#pragma once
// One run of the demo: the software PC, installed while the session lives; every global of the
// demo reset before the run starts; the run ended after a chosen frame; snapshots of the whole
// state taken at the end of any frame and put back; a read-only view of the adapter. Frames are
// counted by the demo's keyboard polls, one at the end of each frame.

#include <functional>
#include <memory>
#include <span>

#include "core/types.h"
#include "driver/screen_facts.h"
#include "machine/machine.h"
#include "session/adapter_view.h"
#include "session/snapshot.h"

namespace quor::session {

class DemoSession final : private pc::FrontEnd {
 public:
  explicit DemoSession(std::unique_ptr<pc::TimeSource> time = pc::make_virtual_time());
  ~DemoSession() override;
  DemoSession(const DemoSession&) = delete;
  DemoSession& operator=(const DemoSession&) = delete;

  pc::Machine& machine() { return machine_; }
  // The front end that sees the run's mode sets, refreshes and keyboard polls; null for none.
  void attach(pc::FrontEnd* front_end) { front_end_ = front_end; }
  // Ends the run after frame n, as if a keystroke were waiting at its end (n = 1: one frame);
  // 0 or less: only a keystroke ends it.
  void end_after(long n) { last_frame_ = n; }
  // Hears the number of each frame at its end, after the front end's keyboard poll: the one
  // place where snapshot() and restore() may be called.
  void on_frame_end(std::function<void(long frame)> heard) { frame_end_ = std::move(heard); }

  // Resets the demo's globals, loads the resource file's bytes (checked by the caller) and plays
  // them to the end; the demo's exit code. Once a session. Exceptions of the front end pass
  // through.
  int run(std::span<const Byte> resource_file);

  long frames() const { return frames_; }
  AdapterView adapter() const;
  // What the demo drew at a point of the virtual screen and the DAC entries its ring turns,
  // as plain facts for views that know nothing of the effects.
  std::vector<std::string> screen_facts(int x, int y) const { return quor::screen_facts(x, y); }
  ColourRing colour_ring() const { return quor::colour_ring(); }

  // At a frame end only (std::logic_error otherwise): the state now, and the state of a
  // snapshot of this run put back, from which the demo goes on (std::invalid_argument for a
  // snapshot of another run).
  Snapshot snapshot() const;
  void restore(const Snapshot& snapshot);

 private:
  void mode_set(pc::VideoMode mode) override;
  bool wants_refresh() override;
  void refresh(const pc::Refresh& picture) override;
  void keyboard_poll() override;
  void require_frame_end() const;

  pc::Machine machine_;
  pc::InstalledMachine installed_;
  pc::FrontEnd* front_end_ = nullptr;
  std::function<void(long)> frame_end_;
  long last_frame_ = 0;
  long frames_ = 0;
  std::uint64_t run_ = 0;
  bool at_frame_end_ = false;
};

}  // namespace quor::session
