#include "host/record/lzw_size.h"

namespace quor::host {

namespace {

constexpr int highest_code = 4095;  // giflib clears the table when its next code reaches it

}  // namespace

LzwSize::LzwSize() : next_(std::size_t{highest_code + 1} << 8, 0) {
  filled_.reserve(highest_code + 1);
}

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
  const auto clear_table = [&] {
    for (const std::uint32_t key : filled_) next_[key] = 0;
    filled_.clear();
  };

  put(clear_code);
  int current = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const int pixel = pixels[i];
    const std::uint32_t key =
        static_cast<std::uint32_t>(current) << 8 | static_cast<unsigned>(pixel);
    if (const int code = next_[key]) {
      current = code;
      continue;
    }
    put(current);
    current = pixel;
    if (running_code >= highest_code) {
      put(clear_code);
      running_code = eof_code + 1;
      running_bits = code_bits + 1;
      limit = 1 << running_bits;
      clear_table();
    } else {
      next_[key] = static_cast<std::uint16_t>(running_code++);
      filled_.push_back(key);
    }
  }
  put(current);
  put(eof_code);
  clear_table();
  const std::size_t data = static_cast<std::size_t>((bits + 7) / 8);
  // The code-size byte, sub-blocks of at most 255 bytes each behind its length, a terminator.
  return 1 + data + (data + 254) / 255 + 1;
}

}  // namespace quor::host
