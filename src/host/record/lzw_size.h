#pragma once
// The size of an image's pixels as giflib's LZW encoder writes them, counted without writing
// them: the same codes, code lengths, clear codes and sub-blocks, so that the smallest of
// several ways of writing an image is found before giflib encodes just that one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quor::host {

class LzwSize {
 public:
  LzwSize();
  // The bytes from the code-size byte to the block terminator, for pixels below
  // 2^code_bits (2..8) and at least one pixel.
  std::size_t bytes(std::span<const std::uint8_t> pixels, int code_bits);

 private:
  // The code of each string extended by a pixel (code << 8 | pixel), 0 where there is none:
  // 2 MiB, looked up without a hash, which is what the count's time goes to.
  std::vector<std::uint16_t> next_;
  std::vector<std::uint32_t> filled_;  // the entries of next_ set since the last clear code
};

}  // namespace quor::host
