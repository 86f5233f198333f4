#pragma once
// The scroller's message: up to 255 characters, from a text file or the command line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace quor::inf {

constexpr int message_capacity = 255;
// The most a message file may hold: 255 characters with room to spare for line breaks.
constexpr std::size_t max_message_file_bytes = 64 << 10;

// A file's line breaks join its lines with one space each; a final line break is dropped. An
// empty message is one: the scroller then shows nothing. path names the file's text in errors.
std::vector<Byte> parse_message_file(std::string_view text, const std::string& file);
// The characters a file's message holds, also past the capacity; a character outside code page
// 437 throws as the parse does.
std::size_t message_length(std::string_view text, const std::string& file);
// source names the text in errors (for example "--message").
std::vector<Byte> parse_message(const std::string& text, const std::string& source);

std::string write_message_text(const Byte* codes, int length);

}  // namespace quor::inf
