#pragma once
// A font file's bytes, gunzipped when the file is gzipped; packed or not, at most max_font_bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace quor::inf {

std::vector<std::uint8_t> read_font_bytes(const std::string& path);

}  // namespace quor::inf
