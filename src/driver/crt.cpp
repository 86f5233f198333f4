/*
 * Asks BIOS interrupt 16h, function 01h, whose cleared zero flag means a key waits.
 */
#include "driver/crt.h"

#include "machine/bios.h"

namespace quor {

bool KeyPressed() {
  pc::Registers r;
  r.ax = 0x0100;
  pc::intr(0x16, r);
  return !r.zero_flag;
}

}  // namespace quor
