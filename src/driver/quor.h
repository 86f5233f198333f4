#pragma once
// The demo's main block and its main procedure.

#include <span>

#include "core/types.h"

namespace quor {

// Haupt's two crawl counters, alive for its whole run; kept out of its frame so that a
// snapshot of the run reaches them.
struct HauptLocals {
  Word ypos;
  Word yb;
};
extern HauptLocals haupt_locals;

// The colour procedure of the scroller and the colour ring, as Haupt calls them every frame.
constexpr Byte scroller_farbe = 5;
constexpr Byte ring_s = 65;
constexpr Byte ring_nr = 32;

void Haupt();
// The main block: load the resources from the resource file's bytes, run Haupt; the process's
// exit code.
int quor_main(std::span<const Byte> resource_file);

}  // namespace quor
