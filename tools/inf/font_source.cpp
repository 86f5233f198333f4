#include "font_source.h"

#include <zlib.h>

#include "input_error.h"
#include "psf_font.h"
#include "source_file.h"
#include "text_art_font.h"

namespace quor::inf {

namespace {

bool is_gzip(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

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

Tfont parse_unpacked(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  if (is_psf(bytes)) return parse_psf_font(bytes, file);
  return parse_text_art_font(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
}

}  // namespace

// One layer of gzip, as console fonts come.
Tfont parse_font(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  return is_gzip(bytes) ? parse_unpacked(gunzip(bytes, file), file) : parse_unpacked(bytes, file);
}

Tfont read_font(const std::string& path) {
  const SourceBytes read = read_bytes(path, max_font_bytes);
  if (read.over_limit) {
    throw InputError(
        path, "is larger than " + std::to_string(max_font_bytes) + " bytes, the most for a font");
  }
  return parse_font(read.bytes, path);
}

}  // namespace quor::inf
