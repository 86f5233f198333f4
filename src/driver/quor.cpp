#include "driver/quor.h"

#include "core/page.h"
#include "driver/crt.h"
#include "video/vga13asm.h"

namespace quor {

void Haupt() {
  init13h_a(512);
  Word ypos = 0;
  vy = 0;
  setview_a(0, 200);
  Word yb = 0;
  Chain4off_a();
  do {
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
