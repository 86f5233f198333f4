#pragma once
// Bytes as a zlib stream (RFC 1950), the form of a PNG's image data.

#include <cstdint>
#include <span>
#include <vector>

namespace quor::capture {

// Deflated by zlib where the build has it; in the browser, which has no zlib, stored blocks.
std::vector<std::uint8_t> zlib_stream(std::span<const std::uint8_t> bytes);

// The bytes in deflate's stored blocks, uncompressed, behind zlib's header and before its
// Adler-32: valid for every reader, and needing no compressor.
std::vector<std::uint8_t> stored_zlib_stream(std::span<const std::uint8_t> bytes);

}  // namespace quor::capture
