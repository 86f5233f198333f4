#pragma once
// A picture as an 8-bit paletted PNG in memory: each pixel its VGA colour index, PLTE the 256
// DAC entries in the colours of colours.h, each pixel a block of its index if enlarged; or, for a
// picture drawn over with colours of its own, 8-bit truecolour.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "capture/colours.h"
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
  // Colour indices of any size, row by row, with the DAC as their palette.
  std::span<const std::uint8_t> encode(std::span<const Byte> pixels, int width, int height,
                                       const pc::Dac& dac);
  // 8-bit colours of any size, row by row, without a palette: a picture with more than 256.
  std::span<const std::uint8_t> encode(std::span<const Colour> pixels, int width, int height);

 private:
  // Room for the filtered rows of a picture this size, each pixel `bytes` long.
  std::uint8_t* rows(int width, int height, int bytes);
  // The file from the filtered rows: a palette's when dac is given, truecolour otherwise.
  std::span<const std::uint8_t> finish(int width, int height, const pc::Dac* dac);

  ZlibStream zlib_;
  std::unique_ptr<std::uint8_t[]> rows_;  // never cleared: every byte is written
  std::size_t rows_size_ = 0;
  std::vector<std::uint8_t> out_;
};

// A picture's PNG from an encoder of its own.
std::vector<std::uint8_t> encode_png(const pc::Refresh& picture, Enlargement enlargement = {});

}  // namespace quor::capture
