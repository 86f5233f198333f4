/*
 * Reads a font file under a size limit and unpacks it when it starts with the gzip mark. The limit
 * is applied twice, to the file as read and to the unpacked bytes.
 */
#include "font_source.h"

#include <zlib.h>

#include "font_bytes.h"
#include "input_error.h"
#include "source_file.h"
#include "source_limits.h"

namespace quor::inf {

namespace {

// Stops as soon as the unpacked bytes pass the limit: a small file may unpack to gigabytes.
std::vector<std::uint8_t> gunzip(const std::vector<std::uint8_t>& packed, const std::string& file) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw InputError(file, "cannot be unpacked");
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  int status = Z_OK;
  // Tested before each round, so the bytes pass the limit by at most one chunk of 16384.
  while (status == Z_OK && bytes.size() <= font_kind.limit) {
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    bytes.insert(bytes.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
  }
  inflateEnd(&stream);
  if (bytes.size() > font_kind.limit) throw unpacks_past_limit(file, font_kind);
  // A file cut short ends the loop with a status other than Z_STREAM_END, and so does a damaged
  // one.
  if (status != Z_STREAM_END) throw broken_gzip(file);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> read_font_bytes(const std::string& path) {
  SourceBytes read = read_bytes(path, font_kind.limit);
  if (read.over_limit) throw larger_than_limit(path, font_kind);
  return is_gzip(read.bytes) ? gunzip(read.bytes, path) : std::move(read.bytes);
}

}  // namespace quor::inf
