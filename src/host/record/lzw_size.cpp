#include "host/record/lzw_size.h"

#include <algorithm>

namespace quor::host {

namespace {

constexpr int highest_code = 4095;  // giflib clears the table when its next code reaches it

}  // namespace

std::size_t LzwSize::bytes(std::span<const std::uint8_t> pixels, int code_bits) {
  const int clear_code = 1 << code_bits;
  const int eof_code = clear_code + 1;
  int running_code = eof_code + 1;
  int running_bits = code_bits + 1;
  int limit = 1 << running_bits;
  std::uint64_t bits = 0;
  // As giflib: a code is written at the current length, which then grows once the next code
  // to be made no longer fits.
  const auto put = [&](int code) {
    bits += static_cast<std::uint64_t>(running_bits);
    if (running_code >= limit && code <= highest_code) limit = 1 << ++running_bits;
  };
  const auto slot_of = [](std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - slot_bits); };
  constexpr std::uint32_t mask = (std::uint32_t{1} << slot_bits) - 1;

  slots_.fill(empty);
  put(clear_code);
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
    put(static_cast<int>(current));
    current = pixel;
    if (running_code >= highest_code) {
      put(clear_code);
      running_code = eof_code + 1;
      running_bits = code_bits + 1;
      limit = 1 << running_bits;
      slots_.fill(empty);
    } else {
      slots_[slot] = key << 12 | static_cast<std::uint32_t>(running_code++);
    }
  }
  put(static_cast<int>(current));
  put(eof_code);
  const std::size_t data = static_cast<std::size_t>((bits + 7) / 8);
  // The code-size byte, sub-blocks of at most 255 bytes each behind its length, a terminator.
  return 1 + data + (data + 254) / 255 + 1;
}

}  // namespace quor::host
