#pragma once
// The scroller's message: up to 255 characters, from a text file or the command line.

#include <string>
#include <vector>

#include "core/types.h"

namespace quor::inf {

constexpr int message_capacity = 255;

// A file's line breaks join its lines with one space each; a final line break is dropped.
// path names the file's text in errors.
std::vector<Byte> parse_message_file(const std::string& text, const std::string& path);
// source names the text in errors (for example "--message").
std::vector<Byte> parse_message(const std::string& text, const std::string& source);

std::string write_message_text(const Byte* codes, int length);

}  // namespace quor::inf
