#pragma once
// GIF's LZW, code for code as giflib's encoder writes it: a clear code first, codes that grow
// a bit once the next code made no longer fits, a clear code whenever the table reaches code
// 4095, and the bytes in sub-blocks of 255 behind their lengths. The same bytes in every
// build, and their size counted without writing them, so that the smallest of several ways
// of writing an image is found before just that one is encoded.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quor::capture {

class LzwEncoder {
 public:
  // The bytes from the code-size byte to the block terminator, for pixels below
  // 2^code_bits (2..8) and at least one pixel.
  std::size_t size(std::span<const std::uint8_t> pixels, int code_bits);
  // Those bytes, added to `out`.
  void encode(std::span<const std::uint8_t> pixels, int code_bits, std::vector<std::uint8_t>& out);

 private:
  // Hands each code and its length to `put`; returns the number of bits.
  template <class Put>
  std::uint64_t codes(std::span<const std::uint8_t> pixels, int code_bits, Put&& put);

  // The strings made so far, by open addressing: each slot holds a string's key (its prefix's
  // code << 8 | its last pixel) << 12 | its code, or `empty`. Twice as many slots as codes,
  // 32 KiB, so that it stays in the processor's nearest cache.
  static constexpr std::uint32_t empty = 0xFFFFFFFF;
  static constexpr int slot_bits = 13;
  std::array<std::uint32_t, std::size_t{1} << slot_bits> slots_;
  std::vector<std::uint8_t> packed_;  // the codes' bytes before they are cut into sub-blocks
};

}  // namespace quor::capture
