#pragma once
// GIF's LZW in two kinds of codes, both in sub-blocks of 255 bytes behind their lengths, the
// same bytes in every build, and their size counted without writing them, so that the
// smallest of several ways of writing an image is found before just that one is encoded.
//
// giflib's: code for code as giflib's encoder writes them: a clear code first, codes that grow
// a bit once the next code made no longer fits, a clear code whenever the table reaches code
// 4095. Ours, which every decoder reads as the same pixels: where a pixel may be written either
// as it is or transparent, the choice that continues the longer string; and a full table kept
// for as long as it still holds a string of two pixels or more for what follows, the clear
// code coming only before a pixel that it cannot join to another (a table cleared as soon as
// it fills throws away strings that the next pixels would still have used).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quor::capture {

// What an image's pixels may hold: each its index or, where `either` is set, the transparent
// index instead.
struct LzwPixels {
  std::span<const std::uint8_t> indices;
  std::span<const std::uint8_t> either;  // empty, or one per pixel: nonzero where either will do
  std::uint8_t transparent = 0;
};

class LzwEncoder {
 public:
  // giflib's codes: the bytes from the code-size byte to the block terminator, for pixels
  // below 2^code_bits (2..8) and at least one pixel.
  std::size_t size(std::span<const std::uint8_t> pixels, int code_bits);
  // Those bytes, added to `out`.
  void encode(std::span<const std::uint8_t> pixels, int code_bits, std::vector<std::uint8_t>& out);

  // Ours, for the same pixels or a choice of them (the transparent index below 2^code_bits):
  // the bytes, and how many strings the codes write.
  struct Size {
    std::size_t bytes, strings;
  };
  Size size(const LzwPixels& pixels, int code_bits);
  // Returns the strings.
  std::size_t encode(const LzwPixels& pixels, int code_bits, std::vector<std::uint8_t>& out);

  // The same pixels in other indices make the same strings (only which pixels are equal
  // matters) and so as many codes, each as long as its number needs at another code size: as
  // long as the table never fills, their bytes follow from their number alone.
  static bool table_fills(std::size_t strings, int code_bits);
  static std::size_t size_of_strings(std::size_t strings, int code_bits);

 private:
  enum class Clearing { when_full, when_stuck };
  struct Bits {
    std::uint64_t bits;
    std::size_t strings;
  };
  // Hands each code and its length to `put`.
  template <Clearing clearing, class Put>
  Bits codes(const LzwPixels& pixels, int code_bits, Put&& put);
  template <Clearing clearing>
  std::size_t write(const LzwPixels& pixels, int code_bits, std::vector<std::uint8_t>& out);

  static constexpr std::uint32_t no_code = 0xFFFFFFFF;
  struct Match;
  // The longest string of the table that the pixels from `begin` may be written as.
  Match longest(const LzwPixels& pixels, std::size_t begin, std::uint32_t pending_prefix,
                std::uint32_t pending_code);
  // The code of the string `prefix` + `pixel`, or `no_code`.
  std::uint32_t find(std::uint32_t prefix, std::uint32_t pixel);
  void add(std::uint32_t prefix, std::uint32_t pixel, std::uint32_t code);

  // The strings made so far, by open addressing: each slot holds a string's key (its prefix's
  // code << 8 | its last pixel) << 12 | its code, or `empty`. Twice as many slots as codes,
  // 32 KiB, so that it stays in the processor's nearest cache.
  static constexpr std::uint32_t empty = 0xFFFFFFFF;
  static constexpr int slot_bits = 13;
  std::array<std::uint32_t, std::size_t{1} << slot_bits> slots_;
  // Each code's child made last, pixel << 12 | code, or `empty`: strings tend to go on as
  // the last one that passed went on (the runs of an enlarged picture do), which this finds in
  // one step.
  std::array<std::uint32_t, 4096> last_child_;
  // Each code's child of the transparent index, or `no_code`: the other way of writing a pixel
  // that may be either, looked up beside its own at nearly every such pixel.
  std::uint32_t transparent_ = 0;
  std::array<std::uint32_t, 4096> transparent_child_;
  std::vector<std::uint8_t> packed_;  // the codes' bytes before they are cut into sub-blocks
};

}  // namespace quor::capture
