#pragma once
// Whether a resource file can be played, checked before the video mode is set.

#include <optional>
#include <string>

namespace quor {

// The longest text the crawl's 16-bit line arithmetic shows without a jump: once its scroll
// counter steps back by one text line (from 65474 to 65466, so that no text row passes 65535),
// every plane row must already show the last line, that is 65466 >= 8 * (lines - 1).
constexpr long max_text_lines = 8184;

// One line saying what makes the file unplayable; nothing when it is sound.
std::optional<std::string> resource_file_fault(const std::string& path);

}  // namespace quor
