#include "font_source.h"

#include <zlib.h>

#include "font_bytes.h"
#include "input_error.h"
#include "source_file.h"

namespace quor::inf {

namespace {

std::vector<std::uint8_t> gunzip(const std::vector<std::uint8_t>& packed, const std::string& file) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw InputError(file, "cannot be unpacked");
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    bytes.insert(bytes.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) throw InputError(file, "is not a sound gzip file");
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> read_font_bytes(const std::string& path) {
  std::vector<std::uint8_t> bytes = read_bytes(path);
  if (is_gzip(bytes)) bytes = gunzip(bytes, path);
  return bytes;
}

}  // namespace quor::inf
