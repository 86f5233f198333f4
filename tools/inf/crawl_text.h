#pragma once
// The crawl's text file: one UTF-8 line per text record of 40 cells.

#include <string>
#include <vector>

#include "resources/resource_types.h"

namespace quor::inf {

enum class Align { centre, left };

// Trailing spaces of a line do not count; the length byte holds the cells up to the line's last
// character, the cells behind it are spaces. Lines over 40 cells, an empty file and characters
// outside code page 437 throw an InputError.
// path names the text in errors.
std::vector<String40> parse_crawl_text(const std::string& text, const std::string& path,
                                       Align align);

// All 40 cells of every record, one line each, as the crawl shows them.
std::string write_crawl_text(const std::vector<String40>& records);

}  // namespace quor::inf
