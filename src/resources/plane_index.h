#pragma once
// An index beside the plane table: for each drawn row whose source columns never step left,
// the columns the crawl samples, so that a row is drawn without testing every column.

#include <array>

#include "resources/resource_types.h"

namespace quor {

// A row whose x never decreases from column to column and stays within 319 of its first: the
// crawl samples column j exactly when it is the first of its x, and no two sampled columns
// share an x.
struct SampledColumns {
  // Bit m - 1 of cell k - 1: column 8 x (k - 1) + m - 1 is sampled.
  std::array<Byte, 40> of_cell;
  // The line-buffer index of each column, its x less the row's first x.
  std::array<Word, 320> index;
};

// Indexes the rows of p1^ as they stand; call again whenever p1 or its rows change.
void index_plane();

// The index of plane row l, if that row never steps left and p1^ is the table indexed; null
// otherwise, and the row is sampled column by column.
const SampledColumns* sampled_columns(Word l);

}  // namespace quor
