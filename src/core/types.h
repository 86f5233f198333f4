#pragma once
// The demo's scalar types and its 1-based fixed arrays.

#include <array>
#include <cstddef>
#include <cstdint>

namespace quor {

using Byte = std::uint8_t;
using Word = std::uint16_t;
using Integer = std::int16_t;
using LongInt = std::int32_t;
using Single = float;

// A fixed-size array indexed Lo..Hi, so code reads vl[1]..vl[8] as the demo declares it.
// Standard layout and no padding: its bytes are the file's bytes.
template <typename T, int Lo, int Hi>
struct Array {
  static_assert(Hi >= Lo);
  static constexpr int low = Lo;
  static constexpr int high = Hi;
  static constexpr std::size_t size() { return Hi - Lo + 1; }

  std::array<T, Hi - Lo + 1> items;

  constexpr T& operator[](int i) { return items[static_cast<std::size_t>(i - Lo)]; }
  constexpr const T& operator[](int i) const { return items[static_cast<std::size_t>(i - Lo)]; }
  constexpr T* data() { return items.data(); }
  constexpr const T* data() const { return items.data(); }
  friend constexpr bool operator==(const Array&, const Array&) = default;
};

// A string of at most 255 characters: the length byte at [0], the characters at [1..255].
using String255 = Array<Byte, 0, 255>;

}  // namespace quor
