#pragma once
// The size of an image's pixels as giflib's LZW encoder writes them, counted without writing
// them: the same codes, code lengths, clear codes and sub-blocks, so that the smallest of
// several ways of writing an image is found before giflib encodes just that one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quor::host {

class LzwSize {
 public:
  // The bytes from the code-size byte to the block terminator, for pixels below
  // 2^code_bits (2..8) and at least one pixel.
  std::size_t bytes(std::span<const std::uint8_t> pixels, int code_bits);

 private:
  // The strings made so far, by open addressing: each slot holds a string's key (its prefix's
  // code << 8 | its last pixel) << 12 | its code, or `empty`. Twice as many slots as codes,
  // 32 KiB, so that it stays in the processor's nearest cache.
  static constexpr std::uint32_t empty = 0xFFFFFFFF;
  static constexpr int slot_bits = 13;
  std::array<std::uint32_t, std::size_t{1} << slot_bits> slots_;
};

}  // namespace quor::host
