#pragma once
// An index beside the crawl's text list, so that a line is found without walking the list.

#include <array>
#include <cstdint>

#include "resources/resource_types.h"

namespace quor {

// What the index finds for a line number: the line, and room for what the crawl works out from
// the line and the font by its own rules the first time it needs it.
struct IndexedLine {
  static constexpr std::uint64_t cells_unknown = ~std::uint64_t{0};
  Ptext line;
  // The cells the crawl draws, bit k - 1 for cell k.
  std::uint64_t inked_cells = cells_unknown;
  // For each glyph row r whose bit r - 1 is set in rows_known, the ink of each drawn cell's
  // glyph in that row: row_ink[r - 1][k - 1], bit m - 1 for the glyph's column m.
  Byte rows_known = 0;
  std::array<std::array<Byte, 40>, 8> row_ink{};
};

// Indexes the list headed by text as it stands, nothing of any line worked out yet; call again
// whenever text, the list or the font changes.
void index_text();

// The line a walk from text finds: the first line numbered nr, else the last line.
IndexedLine& text_line(Word nr);

}  // namespace quor
