#include "driver/quor.h"

#include "core/page.h"
#include "driver/crt.h"
#include "effects/palette.h"
#include "effects/starfield.h"
#include "video/vga13asm.h"

namespace quor {

void Haupt() {
  // Before the mode set, so the run's first random numbers place the stars.
  InitStarfield();
  init13h_a(512);
  initpal();
  Word ypos = 0;
  vy = 0;
  setview_a(0, 200);
  Word yb = 0;
  Chain4off_a();
  do {
    RechnenStarfield();
    ColorCycle(65, 32);
    setview_a(0, vy);
    vy = vy == 200 ? 0 : 200;
  } while (!KeyPressed());
  (void)ypos;
  (void)yb;
  Textmode_A();
}

int quor_main() {
  Haupt();
  return 0;
}

}  // namespace quor
