#include "resources/plane_index.h"

#include <optional>
#include <vector>

#include "resources/loadvar.h"
#include "resources/plane_rules.h"

namespace quor {

namespace {

PEbene indexed = nullptr;
// One entry a drawn row; none for a row that steps left or runs past its line buffer.
std::vector<std::optional<SampledColumns>> rows;

std::optional<SampledColumns> sample_in_order(const Txposa& z) {
  SampledColumns row{};
  const Word first = z[0];
  for (int j = 0; j <= 319; ++j) {
    if (z[j] < (j == 0 ? first : z[j - 1]) || z[j] - first > 319) return std::nullopt;
    row.index[static_cast<std::size_t>(j)] = static_cast<Word>(z[j] - first);
    if (j == 0 || z[j] > z[j - 1]) row.of_cell[static_cast<std::size_t>(j / 8)] |= 1 << (j % 8);
  }
  return row;
}

}  // namespace

void index_plane() {
  indexed = p1;
  rows.clear();
  if (p1 == nullptr) return;
  for (int l = 0; l < drawn_plane_rows; ++l) rows.push_back(sample_in_order(p1->zeile[l].xposa));
}

const SampledColumns* sampled_columns(Word l) {
  if (p1 != indexed || l >= rows.size() || !rows[l]) return nullptr;
  return &*rows[l];
}

}  // namespace quor
