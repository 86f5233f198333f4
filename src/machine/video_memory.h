#pragma once
// The 64 KiB processor window at A000h. Offsets are 16-bit and wrap, as on the hardware.
// Inline, as the inner loop of every drawing routine.

#include "core/types.h"
#include "machine/machine.h"

namespace quor::pc::vram {

inline Byte read8(Word offset) {
  return installed().memory_read8(offset);
}
inline void write8(Word offset, Byte value) {
  installed().memory_write8(offset, value);
}
// Little-endian: the low byte at offset, the high byte at offset + 1 (wrapping).
inline Word read16(Word offset) {
  return installed().memory_read16(offset);
}
inline void write16(Word offset, Word value) {
  installed().memory_write16(offset, value);
}
// A string store (rep stosw): count 16-bit writes of value from offset upwards.
inline void fill16(Word offset, Word value, Word count) {
  installed().memory_fill16(offset, value, count);
}

}  // namespace quor::pc::vram
