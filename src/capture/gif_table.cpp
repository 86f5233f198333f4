/*
 * Ranks the colours that images show and turns the best into a padded table with a reverse lookup.
 */
#include "capture/gif_table.h"

#include <algorithm>

namespace quor::capture {

// Five colours give 3 bits and 8 entries; none or one still gives 2 entries.
GifTable::GifTable(const std::vector<Rgb>& colours) : colours(colours), bits(1) {
  while ((std::size_t{1} << bits) < colours.size()) ++bits;
  this->colours.resize(std::size_t{1} << bits, 0);
}

GlobalTable::GlobalTable(const std::vector<Rgb>& colours) : table(colours) {
  for (std::size_t i = 0; i < colours.size(); ++i) index[colours[i]] = static_cast<int>(i);
}

void GlobalColours::add(const std::vector<Rgb>& shown) {
  const double count = static_cast<double>(shown.size());
  for (const Rgb colour : shown) {
    const auto [slot, added] = rank_.try_emplace(colour, 0.0);
    if (added) shown_.push_back(colour);
    // An image of 2 colours adds 1/8 to each, one of 10 only 1/1000.
    slot->second += 1 / (count * count * count);
  }
}

GlobalTable GlobalColours::table() const {
  std::vector<Rgb> colours = shown_;
  std::stable_sort(colours.begin(), colours.end(),
                   [&](Rgb a, Rgb b) { return rank_.at(a) > rank_.at(b); });
  // Colours cut here get no index, which encode_image turns into -1.
  if (colours.size() > 256) colours.resize(256);
  return GlobalTable(colours);
}

}  // namespace quor::capture
