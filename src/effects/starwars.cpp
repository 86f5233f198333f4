#include "effects/starwars.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/page.h"
#include "resources/loadvar.h"
#include "resources/plane_index.h"
#include "resources/resource_check.h"
#include "resources/text_index.h"
#include "video/quorsm.h"
#include "video/vga13asm.h"

namespace quor {
namespace {

constexpr Word deepest_row = 62;
// The text row of plane row 0 is ypos + yb; it must stay within 16 bits.
constexpr Word yb_limit = 65535 - deepest_row;
// A step back by one text line keeps every glyph row in place. It is taken only once the
// whole plane shows the last line, which the text-length limit of the resource check ensures.
static_assert(yb_limit + 1 - 8 >= 8 * (max_text_lines - 1));

// Bit k - 1 set for each cell k of the line that is not a space, eight cells at a time.
std::uint64_t inked_cells(const String40& zeile) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  std::uint64_t cells = 0;
  for (int k = 1; k <= 40; k += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, &zeile[k], 8);
    const std::uint64_t x = eight ^ 0x2020202020202020;  // a space becomes a zero byte
    // The top bit of each byte that is not zero, moved down to bit 0 of its byte, then the
    // eight gathered into the top byte of the product.
    const std::uint64_t top = (((x & low7) + low7) | x) & ~low7;
    cells |= ((top >> 7) * 0x0102040810204080 >> 56) << (k - 1);
  }
  return cells;
}

// Bit m - 1 set for each column m of the glyph whose pixel in row l2 is inked.
unsigned glyph_row_ink(const Tchar& glyph, Word l2) {
  unsigned ink = 0;
#pragma GCC unroll 8
  for (int m = 1; m <= 8; ++m) ink |= (glyph[m][l2] != 0 ? 1u : 0u) << (m - 1);
  return ink;
}

// The ink of each drawn cell of the line in glyph row l2, worked out the first time the line
// is drawn in that row and kept with its index entry.
const std::array<Byte, 40>& row_ink(IndexedLine& found, Word l2) {
  if (found.inked_cells == IndexedLine::cells_unknown) {
    found.inked_cells = inked_cells(found.line->zeile);
  }
  const unsigned row = 1u << (l2 - 1);
  std::array<Byte, 40>& ink = found.row_ink[static_cast<std::size_t>(l2 - 1)];
  if ((found.rows_known & row) == 0) {
    for (std::uint64_t cells = found.inked_cells; cells != 0; cells &= cells - 1) {
      const int k = std::countr_zero(cells) + 1;
      ink[static_cast<std::size_t>(k - 1)] =
          static_cast<Byte>(glyph_row_ink(font[found.line->zeile[k]], l2));
    }
    found.rows_known = static_cast<Byte>(found.rows_known | row);
  }
  return ink;
}

}  // namespace

// Zero from the start, so HorLine_a never reads stale bytes past a run.
THorLine hl{};

void Text2Line(THorLine& hl, Word l, Word& xbegin, Word& size, Word ypos, Word yb, Byte col) {
  const Txposa& z = p1->zeile[l].xposa;
  xbegin = z[0];
  size = static_cast<Word>(z[319] - xbegin + 1);
  clearhl_a(hl);
  Integer oldi = -1;
  const Word ll = static_cast<Word>(ypos - l + yb);
  const Word l1 = static_cast<Word>(ll / 8 + 1);
  const Word l2 = static_cast<Word>(ll % 8 + 1);
  // Where a walk from text stops: line l1, or the last line.
  IndexedLine& found = text_line(l1);
  const Ptext p = found.line;
  if (const SampledColumns* sampled = sampled_columns(l)) {
    // The row never steps left: the columns sampled are known, each x is written at most once
    // and the buffer is clear, so only the inked ones need writing. A line's cells are found
    // once and kept with its index entry, and so is the ink of its glyphs in each glyph row.
    const std::array<Byte, 40>& ink = row_ink(found, l2);
    for (std::uint64_t cells = found.inked_cells; cells != 0; cells &= cells - 1) {
      const int k = std::countr_zero(cells) + 1;
      const Word* index = &sampled->index[static_cast<std::size_t>(8 * (k - 1))];
      for (unsigned bits = sampled->of_cell[static_cast<std::size_t>(k - 1)] &
                           ink[static_cast<std::size_t>(k - 1)];
           bits != 0; bits &= bits - 1) {
        hl[index[std::countr_zero(bits)]] = col;
      }
    }
    return;
  }
  // All 40 cells, whatever the length byte says.
  for (int k = 1; k <= 40; ++k) {
    const Byte c = p->zeile[k];
    if (c == 32) {
      oldi = static_cast<Integer>(z[8 * (k - 1) + 7] - xbegin);
      continue;
    }
    for (int m = 1; m <= 8; ++m) {
      const Word newi = static_cast<Word>(z[8 * (k - 1) + m - 1] - xbegin);
      // Signed against unsigned, both widened: a column is sampled only right of the last.
      if (LongInt{oldi} < LongInt{newi}) {
        hl[newi] = font[c][m][l2] != 0 ? col : 0;
        oldi = static_cast<Integer>(newi);
      }
    }
  }
}

void Starwars(Word& ypos, Word& yb) {
  Word yalt = 1000;  // no plane row has this height
  Word xbegin;
  Word size;
  if (ypos < deepest_row) {
    ++ypos;
  } else {
    ++yb;
    if (yb > yb_limit) yb = static_cast<Word>(yb - 8);
  }
  for (Word i = 0; i <= ypos; ++i) {
    const Word yneu = p1->zeile[i].ypos;
    if (yneu != yalt) {
      const Byte col = static_cast<Byte>(i + 1);
      Text2Line(hl, i, xbegin, size, ypos, yb, col);
      HorLine_a(xbegin, static_cast<Word>(vy + 199 - yneu), size, hl, col);
      yalt = yneu;
    }
  }
}

}  // namespace quor
