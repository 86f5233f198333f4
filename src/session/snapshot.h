#pragma once
// The whole state of a run at the end of one of its frames: the PC's and the demo's.

#include <cstdint>

#include "driver/demo_globals.h"
#include "machine/machine.h"

namespace quor::session {

struct Snapshot {
  pc::Machine::State machine;
  DemoGlobals demo;
  long frames;  // the frames played when it was taken
  // The run it was taken in: what the loader made stays that run's, so it fits no other.
  std::uint64_t run;
};

}  // namespace quor::session
