#pragma once
// Reading and writing the files the tool works on, whole.

#include <cstdint>
#include <string>
#include <vector>

namespace quor::inf {

std::vector<std::uint8_t> read_bytes(const std::string& path);
std::string read_text(const std::string& path);

// Written through a temporary file beside it and renamed into place: the old file stays as it
// was until the new one is complete. Throws InputError.
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void write_text(const std::string& path, const std::string& text);

}  // namespace quor::inf
