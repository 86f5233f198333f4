#include "font_source.h"

#include <zlib.h>

#include "font_bytes.h"
#include "input_error.h"
#include "source_file.h"

namespace quor::inf {

namespace {

// Stops as soon as the unpacked bytes pass the limit: a small file may unpack to gigabytes.
std::vector<std::uint8_t> gunzip(const std::vector<std::uint8_t>& packed, const std::string& file) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw InputError(file, "cannot be unpacked");
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  int status = Z_OK;
  while (status == Z_OK && bytes.size() <= max_font_bytes) {
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    bytes.insert(bytes.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
  }
  inflateEnd(&stream);
  if (bytes.size() > max_font_bytes) {
    throw InputError(file, "unpacks to more than " + std::to_string(max_font_bytes) +
                               " bytes, the most for a font");
  }
  if (status != Z_STREAM_END) throw InputError(file, "is not a sound gzip file");
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> read_font_bytes(const std::string& path) {
  SourceBytes read = read_bytes(path, max_font_bytes);
  if (read.over_limit) {
    throw InputError(
        path, "is larger than " + std::to_string(max_font_bytes) + " bytes, the most for a font");
  }
  return is_gzip(read.bytes) ? gunzip(read.bytes, path) : std::move(read.bytes);
}

}  // namespace quor::inf
