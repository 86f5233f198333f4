#pragma once
// The crawl's text file: one UTF-8 line per text record of 40 cells.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "input_error.h"
#include "resources/resource_types.h"

namespace quor::inf {

enum class Align { centre, left };

// The cells of a text record.
constexpr int crawl_cells = 40;

// The most a crawl text file may hold, where the command stops reading: 8184 lines of 40
// characters, with room to spare.
constexpr std::size_t max_crawl_text_bytes = 4 << 20;

// Trailing spaces of a line do not count; a tab moves to the next multiple of 8 cells; the length
// byte holds the cells up to the line's last character, the cells behind it are spaces. Lines
// over 40 cells, more than 8184 lines (found before any line past them is kept), an empty text
// and characters outside code page 437 throw an InputError naming file.
std::vector<String40> parse_crawl_text(std::string_view text, const std::string& file, Align align);
// The cells a line takes as the crawl counts them (tabs to the next multiple of 8, trailing spaces
// not counted), also past 40; a character outside code page 437 throws as the parse does.
int crawl_line_cells(std::string_view line, const std::string& file, int line_number);
// The error of a text with more lines than that, at the first line past them.
InputError more_lines_than_the_crawl_shows(const std::string& file);

// The text, and the alignment it is built with, that give the records again: each line without
// the spaces the alignment puts before it and without trailing spaces; a line keeps the spaces
// before it only where the alignment alone does not put it where it stands. Of the two
// alignments the one that needs fewer such spaces, centre when they tie. A record whose length
// byte is not the cell of its last character comes back with that cell as its length.
struct CrawlText {
  std::string text;
  Align align;
};
CrawlText write_crawl_text(const std::vector<String40>& records);

}  // namespace quor::inf
