#pragma once
// Bytes as a zlib stream (RFC 1950), the form of a PNG's image data.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quor::capture {

// One stream after another through one compressor, reset between them, so that a caller that
// makes many (a recording's worker) asks for its memory once; each stream is the very bytes
// that a compressor of its own would make. Deflated by zlib where the build has it; in the
// browser, which has no zlib, stored blocks.
class ZlibStream {
 public:
  ZlibStream();
  ~ZlibStream();
  ZlibStream(const ZlibStream&) = delete;
  ZlibStream& operator=(const ZlibStream&) = delete;

  // The bytes' zlib stream, valid until the next call.
  std::span<const std::uint8_t> compress(std::span<const std::uint8_t> bytes);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The bytes' zlib stream, from a compressor of its own.
std::vector<std::uint8_t> zlib_stream(std::span<const std::uint8_t> bytes);

// The bytes in deflate's stored blocks, uncompressed, behind zlib's header and before its
// Adler-32: valid for every reader, and needing no compressor.
std::vector<std::uint8_t> stored_zlib_stream(std::span<const std::uint8_t> bytes);

}  // namespace quor::capture
