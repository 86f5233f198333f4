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
constexpr std::size_t picture_bytes = pixel_bytes + 3 * 256;

}  // namespace

PictureSpool::PictureSpool(const std::filesystem::path& recording)
    : recording_(recording), stream_(files::scratch_file_beside(recording)), raw_(picture_bytes) {}

void PictureSpool::fail(const char* what) const {
  throw std::runtime_error(recording_.string() + ": " + what);
}

void PictureSpool::append(const pc::Refresh& picture) {
  std::copy(picture.pixels.begin(), picture.pixels.end(), raw_.begin());
  auto* colour = raw_.data() + pixel_bytes;
  for (const pc::DacEntry& e : picture.dac) {
    *colour++ = e.r;
    *colour++ = e.g;
    *colour++ = e.b;
  }
  uLongf packed_size = compressBound(picture_bytes);
  packed_.resize(packed_size);
  // The fastest level: the spool is read once, and its pictures are alike enough anyway.
  if (compress2(packed_.data(), &packed_size, raw_.data(), picture_bytes, 1) != Z_OK) {
    fail("zlib could not compress a picture");
  }
  const std::uint32_t length = static_cast<std::uint32_t>(packed_size);
  if (std::fwrite(&length, sizeof length, 1, stream_.get()) != 1 ||
      std::fwrite(packed_.data(), 1, packed_size, stream_.get()) != packed_size) {
    fail(std::strerror(errno));
  }
  ++count_;
}

void PictureSpool::rewind() {
  if (std::fflush(stream_.get()) != 0 || std::fseek(stream_.get(), 0, SEEK_SET) != 0) {
    fail(std::strerror(errno));
  }
  read_ = 0;
}

bool PictureSpool::next(pc::Refresh& picture) {
  if (read_ == count_) return false;
  std::uint32_t length = 0;
  if (std::fread(&length, sizeof length, 1, stream_.get()) != 1) fail("spooled picture lost");
  packed_.resize(length);
  if (std::fread(packed_.data(), 1, length, stream_.get()) != length) {
    fail("spooled picture lost");
  }
  uLongf raw_size = picture_bytes;
  if (uncompress(raw_.data(), &raw_size, packed_.data(), length) != Z_OK ||
      raw_size != picture_bytes) {
    fail("spooled picture damaged");
  }
  std::copy_n(raw_.begin(), pixel_bytes, picture.pixels.begin());
  const auto* colour = raw_.data() + pixel_bytes;
  for (pc::DacEntry& e : picture.dac) {
    e = {colour[0], colour[1], colour[2]};
    colour += 3;
  }
  ++read_;
  return true;
}

}  // namespace quor::host
