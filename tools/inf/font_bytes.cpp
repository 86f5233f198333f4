/*
 * Picks the parser for a font by its bytes: gzip is refused, PSF goes to its own parser, and
 * everything else is read as text art with the built-in font passed along.
 */
#include "font_bytes.h"

#include "builtin_font.h"
#include "input_error.h"
#include "psf_font.h"
#include "text_art_font.h"

namespace quor::inf {

bool is_gzip(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

Tfont parse_font(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  if (is_gzip(bytes)) throw InputError(file, "is gzipped; the font must be unpacked first");
  if (is_psf(bytes)) return parse_psf_font(bytes, file);
  return parse_text_art_font(std::string(bytes.begin(), bytes.end()), file, &builtin_font());
}

}  // namespace quor::inf
