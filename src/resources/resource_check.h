#pragma once
// Whether a resource file can be played, checked before the video mode is set.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/types.h"
#include "resources/resource_types.h"

namespace quor {

// The longest text the crawl's 16-bit line arithmetic shows without a jump: once its scroll
// counter steps back by one text line (from 65474 to 65466, so that no text row passes 65535),
// every plane row must already show the last line, that is 65466 >= 8 * (lines - 1).
constexpr long max_text_lines = 8184;
// The longest playable file: the longest text and a partial record behind it.
constexpr long max_resource_bytes = text_offset + text_record_bytes * (max_text_lines + 1) - 1;

// One line saying what makes the file's bytes unplayable; nothing when they are sound. Every
// program that refuses a resource file says it in these words, after the file's name.
std::optional<std::string> resource_fault(std::span<const Byte> file);
// The words for a file longer than max_resource_bytes, which a reader stops short of.
std::string longer_than_any_playable_file();

// Reads the file at path once into bytes, so that what is checked is what is played; one line
// saying why it cannot be played, or nothing.
std::optional<std::string> read_resource_file(const std::string& path, std::vector<Byte>& bytes);

}  // namespace quor
