#include "capture/lzw_encoder.h"

#include <algorithm>

namespace quor::capture {

namespace {

constexpr int highest_code = 4095;  // the table is cleared when its next code reaches it
constexpr std::size_t sub_block = 255;

// The code-size byte, sub-blocks of at most 255 bytes each behind its length, a terminator.
std::size_t framed_size(std::size_t data) {
  return 1 + data + (data + sub_block - 1) / sub_block + 1;
}

}  // namespace

template <class Put>
std::uint64_t LzwEncoder::codes(std::span<const std::uint8_t> pixels, int code_bits, Put&& put) {
  const int clear_code = 1 << code_bits;
  const int eof_code = clear_code + 1;
  int running_code = eof_code + 1;
  int running_bits = code_bits + 1;
  int limit = 1 << running_bits;
  std::uint64_t bits = 0;
  // A code is written at the current length, which then grows once the next code to be made
  // no longer fits.
  const auto code = [&](int c) {
    put(static_cast<std::uint32_t>(c), running_bits);
    bits += static_cast<std::uint64_t>(running_bits);
    if (running_code >= limit && c <= highest_code) limit = 1 << ++running_bits;
  };
  const auto slot_of = [](std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - slot_bits); };
  constexpr std::uint32_t mask = (std::uint32_t{1} << slot_bits) - 1;

  slots_.fill(empty);
  code(clear_code);
  std::uint32_t current = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const std::uint32_t pixel = pixels[i];
    const std::uint32_t key = current << 8 | pixel;
    std::uint32_t slot = slot_of(key);
    std::uint32_t held;
    while ((held = slots_[slot]) != empty && held >> 12 != key) slot = (slot + 1) & mask;
    if (held != empty) {
      current = held & 0xFFF;
      continue;
    }
    code(static_cast<int>(current));
    current = pixel;
    if (running_code >= highest_code) {
      code(clear_code);
      running_code = eof_code + 1;
      running_bits = code_bits + 1;
      limit = 1 << running_bits;
      slots_.fill(empty);
    } else {
      slots_[slot] = key << 12 | static_cast<std::uint32_t>(running_code++);
    }
  }
  code(static_cast<int>(current));
  code(eof_code);
  return bits;
}

std::size_t LzwEncoder::size(std::span<const std::uint8_t> pixels, int code_bits) {
  const std::uint64_t bits = codes(pixels, code_bits, [](std::uint32_t, int) {});
  return framed_size(static_cast<std::size_t>((bits + 7) / 8));
}

void LzwEncoder::encode(std::span<const std::uint8_t> pixels, int code_bits,
                        std::vector<std::uint8_t>& out) {
  // A code per pixel at most, a clear code each time the table fills (after 3837 codes or
  // more), the first clear code, the last string and the end code: 12 bits at most each.
  packed_.resize((pixels.size() + pixels.size() / 2048 + 4) * 12 / 8 + 8);
  std::uint8_t* to = packed_.data();
  // Codes fill the bytes from their lowest bit up.
  std::uint64_t held = 0;
  int held_bits = 0;
  const std::uint64_t bits = codes(pixels, code_bits, [&](std::uint32_t c, int length) {
    held |= std::uint64_t{c} << held_bits;
    held_bits += length;
    if (held_bits >= 32) {
      for (int b = 0; b < 4; ++b) *to++ = static_cast<std::uint8_t>(held >> (8 * b));
      held >>= 32;
      held_bits -= 32;
    }
  });
  for (; held_bits > 0; held_bits -= 8, held >>= 8) *to++ = static_cast<std::uint8_t>(held);
  const std::size_t data = static_cast<std::size_t>((bits + 7) / 8);

  out.reserve(out.size() + framed_size(data));
  out.push_back(static_cast<std::uint8_t>(code_bits));
  for (std::size_t begin = 0; begin < data; begin += sub_block) {
    const std::size_t length = std::min(sub_block, data - begin);
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), packed_.begin() + static_cast<std::ptrdiff_t>(begin),
               packed_.begin() + static_cast<std::ptrdiff_t>(begin + length));
  }
  out.push_back(0);
}

}  // namespace quor::capture
