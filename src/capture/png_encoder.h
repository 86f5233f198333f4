#pragma once
// A picture as an 8-bit paletted PNG in memory: each pixel its VGA colour index, PLTE the 256
// DAC entries in the colours of colours.h, each pixel a block of its index if enlarged.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "capture/enlargement.h"
#include "capture/zlib_stream.h"
#include "machine/refresh.h"

namespace quor::capture {

// One picture after another, its buffers and its compressor kept between them: a caller that
// makes many (a recording's worker) asks for memory once, and every file is the same as a
// fresh encoder's.
class PngEncoder {
 public:
  // The PNG's bytes, valid until the next call.
  std::span<const std::uint8_t> encode(const pc::Refresh& picture, Enlargement enlargement = {});

 private:
  ZlibStream zlib_;
  std::unique_ptr<std::uint8_t[]> rows_;  // never cleared: every byte is written
  std::size_t rows_size_ = 0;
  std::vector<std::uint8_t> out_;
};

// A picture's PNG from an encoder of its own.
std::vector<std::uint8_t> encode_png(const pc::Refresh& picture, Enlargement enlargement = {});

}  // namespace quor::capture
