#pragma once
// The 64 KiB processor window at A000h. Offsets are 16-bit and wrap, as on the hardware.
// Inline, as the inner loop of every drawing routine.

#include <span>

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
// A planar run: for each of count offsets from offset upwards, the Map Mask loaded (one 16-bit
// write to 3C4h, index 02h in the low byte), then value written there; the masks as
// VgaAdapter::cpu_write_under_map_masks takes them from planes.
inline void write8_under_map_masks(Word offset, Byte value, Word count, int first_plane,
                                   std::span<const Byte> planes) {
  installed().memory_write8_under_map_masks(offset, value, count, first_plane, planes);
}

// A column of byte writes under one Map Mask: the mask loaded (one 16-bit write to 3C4h, index
// 02h in the low byte), then values[i] at offset + i x stride for each non-zero value, from the
// first on; a zero value is not written.
inline void write8_nonzero_at_stride_under_map_mask(Word offset, Word stride, Byte mask,
                                                    std::span<const Byte> values) {
  installed().memory_write8_nonzero_at_stride_under_map_mask(offset, stride, mask, values);
}
// A rectangle of string stores: per row, rep stosw of width / 2 words of value doubled, then
// stosb for an odd width; the rows stride apart from offset.
inline void fill_rows(Word offset, Byte value, Word width, Word rows, Word stride) {
  installed().memory_fill_rows(offset, value, width, rows, stride);
}

}  // namespace quor::pc::vram
