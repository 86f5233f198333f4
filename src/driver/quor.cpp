/*
 * Loads the resources, then runs the frame loop until a key waits. Each pass draws into the page
 * at vy, shows it and moves on to the other page.
 */
#include "driver/quor.h"

#include "core/page.h"
#include "driver/crt.h"
#include "effects/palette.h"
#include "effects/sinus.h"
#include "effects/starfield.h"
#include "effects/starwars.h"
#include "resources/loadvar.h"
#include "video/vga13asm.h"

namespace quor {

HauptLocals haupt_locals;

void Haupt() {
  Word& ypos = haupt_locals.ypos;
  Word& yb = haupt_locals.yb;
  // Before the mode set, so the run's first random numbers place the stars.
  InitStarfield();
  init13h_a(512);
  initpal();
  Clrscreen_a();
  ypos = 0;
  vy = 0;
  // Row 200 is shown while the first frame is drawn at row 0.
  setview_a(0, 200);
  yb = 0;
  Chain4off_a();
  do {
    Starwars(ypos, yb);
    PutStar_A(&star[1], vy, starmax);
    RechnenStarfield();
    sinus.Rechnen();
    sinus.Zeigen(scroller_farbe);
    // Its wait for the retrace also paces the loop and comes just before the page flip.
    ColorCycle(ring_s, ring_nr);
    setview_a(0, vy);
    // Flipped only after setview_a has shown the finished page, so the clearing below hits the
    // hidden one.
    vy = vy == 200 ? 0 : 200;
    FillRectangle_A(0, vy, 80, 200, 0);
  } while (!KeyPressed());
  Textmode_A();
  sinus.done();
}

int quor_main(std::span<const Byte> resource_file) {
  loadvar(resource_file, [](const String255& message) { sinus.init(message); });
  Haupt();
  return 0;
}

}  // namespace quor
