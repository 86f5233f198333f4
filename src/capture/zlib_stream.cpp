#include "capture/zlib_stream.h"

#include <algorithm>
#include <array>
#include <new>

#ifdef QUOR_CAPTURE_ZLIB
#include <zlib.h>
#endif

namespace quor::capture {

namespace {

std::uint32_t adler32_of(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t modulus = 65521;
  // The most bytes whose sums cannot overflow 32 bits before they are reduced.
  constexpr std::size_t run = 5552;
  std::uint32_t a = 1, b = 0;
  for (std::size_t begin = 0; begin < bytes.size(); begin += run) {
    const std::size_t end = std::min(bytes.size(), begin + run);
    for (std::size_t i = begin; i < end; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= modulus;
    b %= modulus;
  }
  return b << 16 | a;
}

}  // namespace

std::vector<std::uint8_t> stored_zlib_stream(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t most_per_block = 65535;
  const std::size_t blocks =
      std::max<std::size_t>(1, (bytes.size() + most_per_block - 1) / most_per_block);
  std::vector<std::uint8_t> out;
  out.reserve(2 + 5 * blocks + bytes.size() + 4);
  // Deflate with a 32 KiB window, no dictionary, the header's check bits making it a multiple
  // of 31.
  out.insert(out.end(), {0x78, 0x01});
  for (std::size_t block = 0; block < blocks; ++block) {
    const std::size_t begin = block * most_per_block;
    const std::size_t size = std::min(most_per_block, bytes.size() - begin);
    const bool last = block + 1 == blocks;
    const auto length = static_cast<std::uint16_t>(size);
    const auto complement = static_cast<std::uint16_t>(~length);
    out.insert(out.end(),
               {static_cast<std::uint8_t>(last ? 1 : 0), static_cast<std::uint8_t>(length),
                static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(complement),
                static_cast<std::uint8_t>(complement >> 8)});
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(begin),
               bytes.begin() + static_cast<std::ptrdiff_t>(begin + size));
  }
  const std::uint32_t check = adler32_of(bytes);
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(check >> shift));
  return out;
}

std::vector<std::uint8_t> zlib_stream(std::span<const std::uint8_t> bytes) {
#ifdef QUOR_CAPTURE_ZLIB
  // zlib's defaults, as libpng deflates a paletted picture.
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
  z.next_in = const_cast<Bytef*>(bytes.data());  // zlib's old interface: never written
  z.avail_in = static_cast<uInt>(bytes.size());
  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, 16384> block;
  int result;
  do {
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(block.size());
    result = deflate(&z, Z_FINISH);
    out.insert(out.end(), block.data(), z.next_out);
  } while (result == Z_OK);
  deflateEnd(&z);
  // With all the input given and room made each time, only memory can run out.
  if (result != Z_STREAM_END) throw std::bad_alloc();
  return out;
#else
  return stored_zlib_stream(bytes);
#endif
}

}  // namespace quor::capture
