#pragma once
// An index beside the crawl's text list, so that a line is found without walking the list.

#include <cstdint>

#include "resources/resource_types.h"

namespace quor {

// What the index finds for a line number: the line, and room for the set of its cells that the
// crawl draws, which the crawl works out by its own rule the first time it needs it.
struct IndexedLine {
  static constexpr std::uint64_t cells_unknown = ~std::uint64_t{0};
  Ptext line;
  std::uint64_t inked_cells = cells_unknown;
};

// Indexes the list headed by text as it stands, every line's cells unknown; call again whenever
// text or the list changes.
void index_text();

// The line a walk from text finds: the first line numbered nr, else the last line.
IndexedLine& text_line(Word nr);

}  // namespace quor
