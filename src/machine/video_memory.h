#pragma once
// The 64 KiB processor window at A000h. Offsets are 16-bit and wrap, as on the hardware.

#include "core/types.h"

namespace quor::pc::vram {

Byte read8(Word offset);
void write8(Word offset, Byte value);
// Little-endian: the low byte at offset, the high byte at offset + 1 (wrapping).
Word read16(Word offset);
void write16(Word offset, Word value);
// A string store (rep stosw): count 16-bit writes of value from offset upwards.
void fill16(Word offset, Word value, Word count);

}  // namespace quor::pc::vram
