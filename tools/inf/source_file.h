#pragma once
// Reading and writing the files the tool works on, whole.

#include <cstdint>
#include <string>
#include <vector>

namespace quor::inf {

std::vector<std::uint8_t> read_bytes(const std::string& path);
std::string read_text(const std::string& path);

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void write_text(const std::string& path, const std::string& text);

}  // namespace quor::inf
