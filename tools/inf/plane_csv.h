#pragma once
// The plane table as CSV, editable in a spreadsheet:
//
//   NR,100
//   0,5,0,1,2,...      (row, its height above the page's bottom line, the 320 screen x values)
//
// Lines starting with '#' are comments. The NR line may be left out (100). Rows 0..62, which the
// crawl draws, must be given; rows left out after them repeat the last row given.

#include <cstddef>
#include <string>
#include <string_view>

#include "resources/resource_types.h"

namespace quor::inf {

// Throws an InputError with line and column for a malformed table or one that breaks a plane
// rule. A row's fields are counted as they are read, never gathered: a line of millions of
// commas is refused by its count at the cost of reading it.
void parse_plane_csv(std::string_view text, const std::string& file, TEbene& plane);

// The most a table file may hold: 100 rows of 322 numbers, with room to spare.
constexpr std::size_t max_plane_csv_bytes = 4 << 20;
std::string write_plane_csv(const TEbene& plane);

}  // namespace quor::inf
