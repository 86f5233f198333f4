#pragma once
// Pictures enlarged by whole numbers, each axis on its own: every pixel becomes a block of x by
// y pixels of its colour index, so that nothing is mixed and the indices stay exact. 5 by 6
// (1600x1200) shows the VGA's 4:3 with square pixels.

#include <optional>
#include <vector>

#include "core/types.h"

namespace quor::capture {

struct Enlargement {
  int x = 1, y = 1;
  friend constexpr bool operator==(const Enlargement&, const Enlargement&) = default;
};

// The enlargement that makes 320x200 into width x height; nothing unless both are whole
// multiples.
std::optional<Enlargement> whole_enlargement(int width, int height);

// One picture row of `width` indices, each repeated `factor` times into out.
void enlarge_row(const Byte* row, int width, int factor, Byte* out);

// Rows of `width` indices, each index a block of the enlargement's size.
std::vector<Byte> enlarged(std::vector<Byte> pixels, int width, Enlargement enlargement);

}  // namespace quor::capture
