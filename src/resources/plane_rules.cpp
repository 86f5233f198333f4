/*
 * Scans the drawn rows of a plane table and stops at the first height or source column out of
 * range.
 */
#include "resources/plane_rules.h"

namespace quor {

std::optional<PlaneFault> first_plane_fault(const TEbene& plane) {
  for (int row = 0; row < drawn_plane_rows; ++row) {
    const Tzeile& z = plane.zeile[row];
    if (z.ypos > 199) {
      return PlaneFault{row, -1, "height " + std::to_string(z.ypos) + " is above 199"};
    }
    // Both bounds are measured from the first x, not from the column before: with 100 first, 100
    // to 419 pass, even where x steps left.
    const Word first = z.xposa[0];
    for (int j = 1; j <= 319; ++j) {
      const Word x = z.xposa[j];
      if (x < first) {
        return PlaneFault{
            row, j,
            "x " + std::to_string(x) + " is left of the row's first x " + std::to_string(first)};
      }
      if (x - first > 319) {
        return PlaneFault{row, j,
                          "x " + std::to_string(x) +
                              " is more than 319 right of the row's first x " +
                              std::to_string(first)};
      }
    }
  }
  return std::nullopt;
}

}  // namespace quor
