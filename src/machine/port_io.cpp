/*
 * Forwards port, interrupt and video-memory accesses to whichever machine installed() returns at
 * the moment of the call, so nothing is cached here between calls.
 */
#include "machine/port_io.h"

#include "machine/machine.h"

namespace quor::pc {

void outp(Word port, Byte value) {
  installed().port_out(port, value);
}
void outpw(Word port, Word value) {
  installed().port_out16(port, value);
}
Byte inp(Word port) {
  return installed().port_in(port);
}

// The handler gets the caller's own regs, so register changes it makes are visible after the call.
void intr(Byte vector, Registers& regs) {
  installed().interrupt(vector, regs);
}

namespace vram {
Byte read8(Word offset) {
  return installed().memory_read8(offset);
}
void write8(Word offset, Byte value) {
  installed().memory_write8(offset, value);
}
Word read16(Word offset) {
  return installed().memory_read16(offset);
}
void write16(Word offset, Word value) {
  installed().memory_write16(offset, value);
}
void fill16(Word offset, Word value, Word count) {
  installed().memory_fill16(offset, value, count);
}
}  // namespace vram

}  // namespace quor::pc
