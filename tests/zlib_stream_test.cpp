// The zlib streams of PNG's image data: zlib's own natively, and the stored blocks of the
// browser build, which every inflater reads back to the bytes, their Adler-32 checked.

#include "capture/zlib_stream.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quor::capture {
namespace {

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
  std::vector<std::uint8_t> out(size + 1);  // room for one byte too many
  uLongf length = out.size();
  EXPECT_EQ(uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size())),
            Z_OK);
  out.resize(length);
  return out;
}

TEST(ZlibStream, InflatesBackToTheBytesAcrossBlockEnds) {
  std::mt19937 random(4);
  // Stored blocks hold 65535 bytes at most.
  for (const std::size_t size : {0, 1, 5552, 5553, 65535, 65536, 65537, 200000}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    std::vector<std::uint8_t> bytes(size);
    // Long runs and noise: the largest sums for Adler-32, and something to compress.
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = i % 3000 < 2000 ? 0xFF : static_cast<std::uint8_t>(random());
    }
    const std::vector<std::uint8_t> stored = stored_zlib_stream(bytes);
    const std::size_t blocks = size == 0 ? 1 : (size + 65534) / 65535;
    EXPECT_EQ(stored.size(), 2 + 5 * blocks + size + 4);
    EXPECT_EQ(inflated(stored, size), bytes);
    EXPECT_EQ(inflated(zlib_stream(bytes), size), bytes);
  }
}

TEST(ZlibStream, StoredBlocksCarryTheAdler32OfTheBytes) {
  std::vector<std::uint8_t> bytes(70000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
  const std::vector<std::uint8_t> stored = stored_zlib_stream(bytes);
  const uLong expected =
      adler32(adler32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size()));
  const std::size_t n = stored.size();
  EXPECT_EQ(uLong{stored[n - 4]} << 24 | uLong{stored[n - 3]} << 16 | uLong{stored[n - 2]} << 8 |
                stored[n - 1],
            expected);
  // One flipped bit anywhere in the bytes is caught.
  std::vector<std::uint8_t> damaged = stored;
  damaged[2 + 5 + 1000] ^= 4;
  std::vector<std::uint8_t> out(bytes.size());
  uLongf length = out.size();
  EXPECT_EQ(uncompress(out.data(), &length, damaged.data(), static_cast<uLong>(damaged.size())),
            Z_DATA_ERROR);
}

}  // namespace
}  // namespace quor::capture
