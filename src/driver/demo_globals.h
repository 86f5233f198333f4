#pragma once
// Every global of the demo in one place: a run starts from them as the language runtime left
// them, and a snapshot of a run is a copy of the ones the frame loop changes.

#include <cstdint>

#include "core/demo_types.h"
#include "driver/quor.h"
#include "effects/sinus.h"

namespace quor {

// What the frame loop changes, under the demo's own names. The loader's globals (p1^, font,
// text and the index beside text) are written once before Haupt and only read after it, so
// they belong to the run, not to one frame of it.
struct DemoGlobals {
  Word vy;
  Tpalette pal;
  std::uint32_t random_state;
  Tsinus sinus;
  Tstar star;
  THorLine hl;
  Word VirtWidth;
  Word LineBytes;
  Byte PelPan;
  HauptLocals haupt_locals;
};

DemoGlobals save_demo_globals();
void restore_demo_globals(const DemoGlobals& globals);

// Every global as the program finds it at start: zero-filled, the generator at state 0, no
// plane table and no text list (those of a run before are freed).
void reset_demo_globals();

}  // namespace quor
