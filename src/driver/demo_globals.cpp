/*
 * Copies the globals that change from frame to frame into one value and back, and builds the reset
 * on that same restore.
 */
#include "driver/demo_globals.h"

#include "core/page.h"
#include "effects/palette.h"
#include "effects/random.h"
#include "effects/starfield.h"
#include "effects/starwars.h"
#include "resources/loadvar.h"
#include "resources/plane_index.h"
#include "resources/text_index.h"
#include "video/vga13asm.h"

namespace quor {

// The list is positional, so it must follow the field order of DemoGlobals; two swapped Words
// would still compile.
DemoGlobals save_demo_globals() {
  return {vy, pal, random_state, sinus, star, hl, VirtWidth, LineBytes, PelPan, haupt_locals};
}

void restore_demo_globals(const DemoGlobals& globals) {
  vy = globals.vy;
  pal = globals.pal;
  random_state = globals.random_state;
  sinus = globals.sinus;
  star = globals.star;
  hl = globals.hl;
  VirtWidth = globals.VirtWidth;
  LineBytes = globals.LineBytes;
  PelPan = globals.PelPan;
  haupt_locals = globals.haupt_locals;
}

void reset_demo_globals() {
  restore_demo_globals(DemoGlobals{});
  delete p1;
  p1 = nullptr;
  font = Tfont{};
  // The link is read before its node is deleted.
  for (Ptext p = text; p != nullptr;) {
    const Ptext next = p->next;
    delete p;
    p = next;
  }
  text = nullptr;
  // Runs only once p1 and text are null, so neither index is built from freed memory.
  index_plane();
  index_text();
}

}  // namespace quor
