#pragma once
// The plane table as CSV, editable in a spreadsheet:
//
//   NR,100
//   0,5,0,1,2,...      (row, its height above the page's bottom line, the 320 screen x values)
//
// Lines starting with '#' are comments. The NR line may be left out (100). Rows 0..62, which the
// crawl draws, must be given; rows left out after them repeat the last row given.

#include <string>

#include "resources/resource_types.h"

namespace quor::inf {

// Throws an InputError with line and column for a malformed table or one that breaks a plane
// rule.
void parse_plane_csv(const std::string& text, const std::string& file, TEbene& plane);
std::string write_plane_csv(const TEbene& plane);

}  // namespace quor::inf
