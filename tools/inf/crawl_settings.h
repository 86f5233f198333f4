#pragma once
// crawl.conf, the crawl's settings beside its text in a folder of sources: "align = centre" or
// "align = left", '#' starting a comment. A folder without one centres its lines.

#include <string>
#include <string_view>

#include "crawl_text.h"

namespace quor::inf {

// Throws an InputError naming file, line and column for any other line.
Align parse_crawl_settings(std::string_view text, const std::string& file);
std::string write_crawl_settings(Align align);

}  // namespace quor::inf
