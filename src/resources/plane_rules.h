#pragma once
// The rules a plane table must keep so that the crawl stays inside its line buffer.

#include <optional>
#include <string>

#include "resources/resource_types.h"

namespace quor {

// Rows 0..62 are the ones the crawl draws.
constexpr int drawn_plane_rows = 63;

struct PlaneFault {
  int row;
  int column;  // index into xposa; -1 when the row's height is at fault
  std::string what;
};

// The first broken rule, row by row and column by column; nothing when the table is sound.
std::optional<PlaneFault> first_plane_fault(const TEbene& plane);

}  // namespace quor
