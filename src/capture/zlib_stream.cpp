#include "capture/zlib_stream.h"

#include <algorithm>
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

#ifdef QUOR_CAPTURE_ZLIB

struct ZlibStream::State {
  z_stream z{};
  std::unique_ptr<std::uint8_t[]> out;  // never cleared: deflate writes what is read
  std::size_t out_size = 0;
};

ZlibStream::ZlibStream() : state_(std::make_unique<State>()) {
  // zlib's defaults, as libpng deflates a paletted picture.
  if (deflateInit(&state_->z, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
}

ZlibStream::~ZlibStream() {
  deflateEnd(&state_->z);
}

std::span<const std::uint8_t> ZlibStream::compress(std::span<const std::uint8_t> bytes) {
  z_stream& z = state_->z;
  deflateReset(&z);
  // Room for the whole stream, so that one call makes it.
  const std::size_t bound = deflateBound(&z, static_cast<uLong>(bytes.size()));
  if (state_->out_size < bound) {
    state_->out.reset(new std::uint8_t[bound]);
    state_->out_size = bound;
  }
  z.next_in = const_cast<Bytef*>(bytes.data());  // zlib's old interface: never written
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = state_->out.get();
  z.avail_out = static_cast<uInt>(state_->out_size);
  // With all the input given and room for the bound, only memory can run out.
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();
  return {state_->out.get(), static_cast<std::size_t>(z.total_out)};
}

#else

struct ZlibStream::State {
  std::vector<std::uint8_t> out;
};

ZlibStream::ZlibStream() : state_(std::make_unique<State>()) {}

ZlibStream::~ZlibStream() = default;

std::span<const std::uint8_t> ZlibStream::compress(std::span<const std::uint8_t> bytes) {
  state_->out = stored_zlib_stream(bytes);
  return state_->out;
}

#endif

std::vector<std::uint8_t> zlib_stream(std::span<const std::uint8_t> bytes) {
  ZlibStream stream;
  const std::span<const std::uint8_t> made = stream.compress(bytes);
  return {made.begin(), made.end()};
}

}  // namespace quor::capture
