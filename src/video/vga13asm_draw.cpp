// The drawing half of the Mode-X layer: planar pixels, masked runs, glyph columns, stars and
// rectangles, and the two chained-memory routines. Nothing is clipped; every video offset is
// a Word and wraps at 65536, as the A000h window does.

#include <algorithm>
#include <span>

#include "machine/port_io.h"
#include "machine/video_memory.h"
#include "video/vga13asm.h"
#include "video/vga_ports.h"

namespace quor {

using pc::outp;
using pc::outpw;
namespace vram = pc::vram;

using namespace vga_ports;

namespace {

constexpr Byte MAP_MASK = 0x02;
constexpr Byte READ_MAP_SELECT = 0x04;
constexpr Word MODE_40H = 0x4005;  // Mode register (index 5) := 40h
constexpr Byte ALL_PLANES = 0x0F;
// HorLine_a and Putvl_a place their start row with the pitch of the 512-pixel screen.
constexpr int PITCH_SHIFT = 7;

// Map Mask index in the low byte, the plane bits in the high byte: one 16-bit port write.
void load_map_mask(Byte mask) {
  outpw(SEQ_ADDR, static_cast<Word>(mask << 8 | MAP_MASK));
}

Byte plane_bit(Word x) {
  return static_cast<Byte>(1 << (x & 3));
}

Word planar_offset(Word x, Word y) {
  return static_cast<Word>(y * LineBytes + x / 4);
}

}  // namespace

// For each of the n groups from left to right: the Map Mask loaded (one 16-bit write to 3C4h)
// with bit q set for each plane q from p up to 3 whose source byte is non-zero, then the colour
// written at the group's offset; p = x mod 4 in the first group, whose bytes start at line
// index 0, and 0 in the others. The machine makes these 2 x n accesses in one call, in the order
// a loop over the groups makes them.
void HorLine_a(Word x, Word y, Word length, const THorLine& line, Byte colour) {
  if (length == 0) return;
  const Word n = static_cast<Word>((x & 3) + length + 3) / 4;
  const Word offset = static_cast<Word>((y << PITCH_SHIFT) + x / 4);
  const int p = x & 3;
  // The buffer ends at index 399; a run reaching past it finds nothing more to draw.
  vram::write8_under_map_masks(offset, colour, n, p, std::span(line.data(), THorLine::size()));
}

void PutStar_A(const Tpoint* stars, Word pagey, Word count) {
  for (Word i = 0; i < count; ++i) {
    const Tpoint& star = stars[i];
    load_map_mask(plane_bit(star.x));
    const Word offset = static_cast<Word>(pagey * LineBytes + star.y * LineBytes + star.x / 4);
    vram::write8(offset, star.color);
  }
}

void Putvl_a(Word x, Word y, const Tvertline& column, Word count) {
  const Word offset = static_cast<Word>((y << PITCH_SHIFT) + x / 4);
  // A column holds 8 bytes; a longer count finds only background below it. The Map Mask of x's
  // plane is loaded, then each inked byte written from the top down, LineBytes apart, the
  // machine making them in one call.
  const int rows = std::min<int>(count, Tvertline::high);
  vram::write8_nonzero_at_stride_under_map_mask(
      offset, LineBytes, plane_bit(x), std::span(column.data(), static_cast<std::size_t>(rows)));
}

void Clrscreen_a() {
  load_map_mask(ALL_PLANES);
  // 32767 words: offsets 65534 and 65535 of each plane keep their value.
  vram::fill16(0, 0, 32767);
}

void FillRectangle_A(Word x, Word y, Word width, Word rows, Byte colour) {
  outp(SEQ_ADDR, MAP_MASK);
  outp(SEQ_DATA, ALL_PLANES);
  // Each row a rep stosw of width / 2 words, then a stosb for an odd width; the machine makes
  // the rows' writes in one call.
  vram::fill_rows(planar_offset(x, y), colour, width, rows, LineBytes);
}

void putpixel_a(Word x, Word y, Byte colour) {
  load_map_mask(plane_bit(x));
  vram::write8(planar_offset(x, y), colour);
}

Byte getpixel_a(Word x, Word y) {
  outpw(GC_ADDR, static_cast<Word>((x & 3) << 8 | READ_MAP_SELECT));
  return vram::read8(planar_offset(x, y));
}

// The processor moves the bytes, so what arrives is what its reads return: in write mode 0
// each byte comes from the plane that Read Map Select names and goes to all four planes.
// The routine thus copies one plane of the source rectangle into every plane of the
// destination; a copy of all four planes would need the latches (write mode 1).
void CopyRectangle_A(Word sx, Word sy, Word dx, Word dy, Word rows, Word width) {
  outp(SEQ_ADDR, MAP_MASK);
  outp(SEQ_DATA, ALL_PLANES);
  Word source_row = planar_offset(sx, sy);
  Word dest_row = planar_offset(dx, dy);
  for (; rows > 0; --rows) {
    Word source = source_row;
    Word dest = dest_row;
    for (Word i = 0; i < width / 2; ++i) {
      vram::write16(dest, vram::read16(source));
      source = static_cast<Word>(source + 2);
      dest = static_cast<Word>(dest + 2);
    }
    if (width & 1) vram::write8(dest, vram::read8(source));
    source_row = static_cast<Word>(source_row + LineBytes);
    dest_row = static_cast<Word>(dest_row + LineBytes);
  }
  outpw(GC_ADDR, MODE_40H);
}

void PutPixelC4_a(Word x, Word y, Byte colour) {
  vram::write8(static_cast<Word>(y * VirtWidth + x), colour);
}

void HorLineC4_a(Word x, Word y, Word length, const Byte* source) {
  const std::uint32_t product = std::uint32_t{y} * VirtWidth;
  outpw(BANK_PORT, static_cast<Word>(product >> 16));
  // x is added to the low half only: it never carries into the bank.
  Word offset = static_cast<Word>(static_cast<Word>(product) + x);
  for (Word i = 0; i < length / 2; ++i) {
    vram::write16(offset, static_cast<Word>(source[1] << 8 | source[0]));
    source += 2;
    offset = static_cast<Word>(offset + 2);
  }
  if (length & 1) vram::write8(offset, *source);
}

}  // namespace quor
