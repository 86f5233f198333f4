#include "capture/lzw_encoder.h"

#include <algorithm>

namespace quor::capture {

namespace {

constexpr std::uint32_t highest_code = 4095;  // giflib never makes it, and neither do we
constexpr std::size_t sub_block = 255;

// The code-size byte, sub-blocks of at most 255 bytes each behind its length, a terminator.
std::size_t framed_size(std::size_t data) {
  return 1 + data + (data + sub_block - 1) / sub_block + 1;
}

template <int slot_bits>
std::uint32_t slot_of(std::uint32_t key) {
  return (key * 0x9E3779B1u) >> (32 - slot_bits);
}

}  // namespace

struct LzwEncoder::Match {
  std::size_t begin, end;  // the pixels it covers
  std::uint32_t code;
  std::uint32_t first;  // what its first pixel is written as
};

// Inlined into the search, where most of the encoder's time goes.
[[gnu::always_inline]] inline std::uint32_t LzwEncoder::find(std::uint32_t prefix,
                                                             std::uint32_t pixel) {
  if (pixel == transparent_) return transparent_child_[prefix];
  const std::uint32_t last = last_child_[prefix];
  if (last >> 12 == pixel) return last & 0xFFF;
  constexpr std::uint32_t mask = (std::uint32_t{1} << slot_bits) - 1;
  const std::uint32_t key = prefix << 8 | pixel;
  std::uint32_t held;
  for (std::uint32_t slot = slot_of<slot_bits>(key); (held = slots_[slot]) != empty;
       slot = (slot + 1) & mask) {
    if (held >> 12 == key) {
      last_child_[prefix] = pixel << 12 | (held & 0xFFF);
      return held & 0xFFF;
    }
  }
  return no_code;
}

void LzwEncoder::add(std::uint32_t prefix, std::uint32_t pixel, std::uint32_t code) {
  if (pixel == transparent_) {
    transparent_child_[prefix] = code;
    return;
  }
  constexpr std::uint32_t mask = (std::uint32_t{1} << slot_bits) - 1;
  const std::uint32_t key = prefix << 8 | pixel;
  std::uint32_t slot = slot_of<slot_bits>(key);
  while (slots_[slot] != empty) slot = (slot + 1) & mask;
  slots_[slot] = key << 12 | code;
  last_child_[prefix] = pixel << 12 | code;
}

// The string about to be made, `pending_prefix` + the first pixel of the string looked for,
// counts as made (a decoder makes it before it reads on); it has no longer strings yet.
LzwEncoder::Match LzwEncoder::longest(const LzwPixels& pixels, std::size_t begin,
                                      std::uint32_t pending_prefix, std::uint32_t pending_code) {
  const std::uint8_t* const index = pixels.indices.data();
  const std::size_t count = pixels.indices.size();
  const auto child = [&](std::uint32_t prefix, std::uint32_t pixel, std::uint32_t first) {
    return prefix == pending_prefix && pixel == first ? pending_code : find(prefix, pixel);
  };
  if (pixels.either.empty()) {
    const std::uint32_t first = index[begin];
    std::uint32_t code = first;
    std::size_t at = begin + 1;
    for (std::uint32_t next; at < count && (next = child(code, index[at], first)) != no_code;
         ++at) {
      code = next;
    }
    return {begin, at, code, first};
  }

  // Each pixel that may be written either way, and whose both ways continue the string, opens
  // a branch; the longest string wins, and of strings as long the one found first, which
  // writes the pixels as they are wherever it could. A handful of branches open at once find
  // nearly all that more would, for a fraction of the work on long strings.
  const std::uint8_t* const either = pixels.either.data();
  const std::uint32_t transparent = pixels.transparent;
  struct Branch {
    std::uint32_t code;
    std::size_t at;
    std::uint32_t first;
  };
  std::array<Branch, 8> branches;  // the last one written but never opened
  constexpr std::size_t most_open = branches.size() - 1;
  std::size_t open = 0;
  if (either[begin]) branches[open++] = {transparent, begin + 1, transparent};
  branches[open++] = {index[begin], begin + 1, index[begin]};
  Match best{begin, begin, 0, 0};
  while (open > 0) {
    auto [code, at, first] = branches[--open];
    const bool first_hidden = first == transparent;
    for (; at < count; ++at) {
      const std::uint32_t as_is = child(code, index[at], first);
      // Without branches that the processor would mispredict at every other such pixel.
      const std::uint32_t hidden_child =
          code == pending_prefix && first_hidden ? pending_code : transparent_child_[code];
      const std::uint32_t hidden = either[at] ? hidden_child : no_code;
      branches[open] = {hidden, at + 1, first};
      open += as_is != no_code && hidden != no_code && open < most_open;
      const std::uint32_t next = as_is != no_code ? as_is : hidden;
      if (next == no_code) break;
      code = next;
    }
    if (at > best.end) best = {begin, at, code, first};
  }
  return best;
}

template <LzwEncoder::Clearing clearing, class Put>
LzwEncoder::Bits LzwEncoder::codes(const LzwPixels& pixels, int code_bits, Put&& put) {
  const std::uint32_t clear_code = std::uint32_t{1} << code_bits;
  const std::uint32_t eof_code = clear_code + 1;
  std::uint32_t running_code = eof_code + 1;  // the next string's
  int running_bits = code_bits + 1;
  std::uint32_t limit = clear_code << 1;
  std::uint64_t bits = 0;
  std::size_t strings = 0;
  // A code is written at the current length, which then grows once the next code to be made
  // no longer fits.
  const auto code = [&](std::uint32_t c) {
    put(c, running_bits);
    bits += static_cast<std::uint64_t>(running_bits);
    strings += c < clear_code || c > eof_code;
    if (running_code >= limit) limit = std::uint32_t{1} << ++running_bits;
  };
  const auto clear = [&] {
    code(clear_code);
    running_code = eof_code + 1;
    running_bits = code_bits + 1;
    limit = clear_code << 1;
    slots_.fill(empty);
    last_child_.fill(empty);
    transparent_child_.fill(no_code);
  };

  transparent_ = pixels.transparent;
  clear();
  const std::size_t count = pixels.indices.size();
  Match current = longest(pixels, 0, no_code, no_code);
  while (current.end < count) {
    if (running_code < highest_code) {
      const Match next = longest(pixels, current.end, current.code, running_code);
      code(current.code);
      add(current.code, next.first, running_code++);
      current = next;
    } else if (clearing == Clearing::when_full) {
      code(current.code);
      clear();
      current = longest(pixels, current.end, no_code, no_code);
    } else if (current.end - current.begin == 1) {
      // Stuck: the full table joins this pixel to nothing; a new one starts with it.
      clear();
      current = longest(pixels, current.begin, no_code, no_code);
    } else {
      const Match next = longest(pixels, current.end, no_code, no_code);
      code(current.code);
      current = next;
    }
  }
  code(current.code);
  code(eof_code);
  return {bits, strings};
}

template <LzwEncoder::Clearing clearing>
std::size_t LzwEncoder::write(const LzwPixels& pixels, int code_bits,
                              std::vector<std::uint8_t>& out) {
  // A code per pixel at most, a clear code each time the table fills (after 3837 codes or
  // more), the first clear code, the last string and the end code: 12 bits at most each.
  const std::size_t count = pixels.indices.size();
  packed_.resize((count + count / 2048 + 4) * 12 / 8 + 8);
  std::uint8_t* to = packed_.data();
  // Codes fill the bytes from their lowest bit up.
  std::uint64_t held = 0;
  int held_bits = 0;
  const auto [bits, strings] = codes<clearing>(pixels, code_bits, [&](std::uint32_t c, int length) {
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
  return strings;
}

std::size_t LzwEncoder::size(std::span<const std::uint8_t> pixels, int code_bits) {
  const Bits counted =
      codes<Clearing::when_full>(LzwPixels{pixels, {}, 0}, code_bits, [](std::uint32_t, int) {});
  return framed_size(static_cast<std::size_t>((counted.bits + 7) / 8));
}

void LzwEncoder::encode(std::span<const std::uint8_t> pixels, int code_bits,
                        std::vector<std::uint8_t>& out) {
  write<Clearing::when_full>(LzwPixels{pixels, {}, 0}, code_bits, out);
}

LzwEncoder::Size LzwEncoder::size(const LzwPixels& pixels, int code_bits) {
  const Bits counted = codes<Clearing::when_stuck>(pixels, code_bits, [](std::uint32_t, int) {});
  return {framed_size(static_cast<std::size_t>((counted.bits + 7) / 8)), counted.strings};
}

std::size_t LzwEncoder::encode(const LzwPixels& pixels, int code_bits,
                               std::vector<std::uint8_t>& out) {
  return write<Clearing::when_stuck>(pixels, code_bits, out);
}

// Every string but the last makes a code, from 2^code_bits + 2 up; codes() stops at 4095.
bool LzwEncoder::table_fills(std::size_t strings, int code_bits) {
  return (std::size_t{1} << code_bits) + strings >= highest_code;
}

// The clear code, the strings and the end code, as codes() writes them.
std::size_t LzwEncoder::size_of_strings(std::size_t strings, int code_bits) {
  std::uint32_t running_code = (std::uint32_t{1} << code_bits) + 2;
  int running_bits = code_bits + 1;
  std::uint32_t limit = std::uint32_t{1} << running_bits;
  std::uint64_t bits = 0;
  const auto code = [&] {
    bits += static_cast<std::uint64_t>(running_bits);
    if (running_code >= limit) limit = std::uint32_t{1} << ++running_bits;
  };
  code();
  for (std::size_t s = 1; s <= strings; ++s) {
    code();
    if (s < strings) ++running_code;
  }
  code();
  return framed_size(static_cast<std::size_t>((bits + 7) / 8));
}

}  // namespace quor::capture
