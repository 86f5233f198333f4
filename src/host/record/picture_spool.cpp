/*
 * Keeps pictures compressed in a scratch file, each behind its length, to be read back in the
 * order they were added. pack() and unpack() touch neither the stream nor the counters; append(),
 * rewind() and next() share both, and rewind() must come between the last append() and the first
 * next().
 */
#include "host/record/picture_spool.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quor::host {

namespace {

constexpr std::size_t pixel_bytes = pc::screen_width * pc::screen_height;
// The pixels, then red, green and blue for each of 256 DAC entries: 768 bytes more.
constexpr std::size_t picture_bytes = pixel_bytes + 3 * 256;

}  // namespace

PictureSpool::PictureSpool(const std::filesystem::path& recording)
    : recording_(recording), stream_(files::scratch_file_beside(recording)) {}

void PictureSpool::fail(const char* what) const {
  throw std::runtime_error(recording_.string() + ": " + what);
}

PictureSpool::Packed PictureSpool::pack(const pc::Refresh& picture) const {
  std::vector<unsigned char> raw(picture_bytes);
  std::copy(picture.pixels.begin(), picture.pixels.end(), raw.begin());
  auto* colour = raw.data() + pixel_bytes;
  for (const pc::DacEntry& e : picture.dac) {
    *colour++ = e.r;
    *colour++ = e.g;
    *colour++ = e.b;
  }
  // The bound is room enough for the worst case; compress2 then replaces it with the size really
  // used.
  uLongf packed_size = compressBound(picture_bytes);
  Packed packed(packed_size);
  // The fastest level: the spool is read once, and its pictures are alike enough anyway.
  if (compress2(packed.data(), &packed_size, raw.data(), picture_bytes, 1) != Z_OK) {
    fail("zlib could not compress a picture");
  }
  packed.resize(packed_size);
  return packed;
}

void PictureSpool::unpack(const Packed& packed, pc::Refresh& picture) const {
  std::vector<unsigned char> raw(picture_bytes);
  uLongf raw_size = picture_bytes;
  if (uncompress(raw.data(), &raw_size, packed.data(), packed.size()) != Z_OK ||
      raw_size != picture_bytes) {
    fail("spooled picture damaged");
  }
  std::copy_n(raw.begin(), pixel_bytes, picture.pixels.begin());
  const auto* colour = raw.data() + pixel_bytes;
  for (pc::DacEntry& e : picture.dac) {
    e = {colour[0], colour[1], colour[2]};
    colour += 3;
  }
}

void PictureSpool::append(const Packed& packed) {
  const std::uint32_t length = static_cast<std::uint32_t>(packed.size());
  if (std::fwrite(&length, sizeof length, 1, stream_.get()) != 1 ||
      std::fwrite(packed.data(), 1, packed.size(), stream_.get()) != packed.size()) {
    fail(std::strerror(errno));
  }
  ++count_;
}

void PictureSpool::rewind() {
  // A stream needs a flush or seek between writing and reading, and a failure to write out
  // buffered bytes shows up here.
  if (std::fflush(stream_.get()) != 0 || std::fseek(stream_.get(), 0, SEEK_SET) != 0) {
    fail(std::strerror(errno));
  }
  read_ = 0;
}

bool PictureSpool::next(Packed& packed) {
  // The end is told by the count, not by the end of the file, so a file that stops early is an
  // error.
  if (read_ == count_) return false;
  std::uint32_t length = 0;
  if (std::fread(&length, sizeof length, 1, stream_.get()) != 1) fail("spooled picture lost");
  packed.resize(length);
  if (std::fread(packed.data(), 1, length, stream_.get()) != length) {
    fail("spooled picture lost");
  }
  ++read_;
  return true;
}

}  // namespace quor::host
