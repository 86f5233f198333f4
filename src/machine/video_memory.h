#pragma once
// The 64 KiB processor window at A000h. Offsets are 16-bit and wrap, as on the hardware.

#include "core/types.h"

namespace quor::pc::vram {

Byte read8(Word offset);
void write8(Word offset, Byte value);
// Little-endian: the low byte at offset, the high byte at offset + 1 (wrapping).
Word read16(Word offset);
void write16(Word offset, Word value);

}  // namespace quor::pc::vram
