/*
 * Turns the bytes of a PSF console font into a Tfont indexed by code page 437 code. is_psf tells
 * such files by their magic, and parse_psf_font picks the parser from it. Both parsers check the
 * header and the whole glyph area first, because le32 and glyph_at read without bounds checks.
 * Then they either copy glyphs by position or walk the Unicode table behind the glyphs and let
 * FontFiller place each glyph.
 */
#include "psf_font.h"

#include <array>
#include <string_view>

#include "cp437.h"
#include "input_error.h"

namespace quor::inf {

namespace {

constexpr std::array<std::uint8_t, 2> psf1_magic = {0x36, 0x04};
constexpr std::array<std::uint8_t, 4> psf2_magic = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t psf1_mode_512 = 0x01;
constexpr std::uint8_t psf1_mode_has_table = 0x02;
constexpr std::uint8_t psf1_mode_has_sequences = 0x04;
constexpr std::uint32_t psf2_has_table = 0x01;

bool starts_with(const std::vector<std::uint8_t>& bytes, const auto& magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // The cast keeps a top byte of 0x80 or more out of an int's sign bit. The bytes 20 00 00 00
  // (hex) give 32.
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Glyph rows of 8 pixels, one byte each, the leftmost pixel in the top bit.
Tchar glyph_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  Tchar glyph{};
  for (int r = 1; r <= 8; ++r) {
    const std::uint8_t row = bytes[at + static_cast<std::size_t>(r - 1)];
    // The column is the first index and the row the second, both counted from 1. A row byte of
    // 0x81 sets columns 1 and 8.
    for (int m = 1; m <= 8; ++m) glyph[m][r] = (row >> (8 - m)) & 1;
  }
  return glyph;
}

class FontFiller {
 public:
  explicit FontFiller(Tfont& font) : font_(font) {}
  void map(char32_t character, const Tchar& glyph) {
    const auto code = unicode_to_cp437(character);
    // Characters without a code in the code page are passed over. What is taken is kept in
    // filled_, not read off the font, since a blank glyph is a valid one and must also hold its
    // place.
    if (!code || filled_[*code]) return;
    font_[*code] = glyph;
    filled_[*code] = true;
  }

 private:
  Tfont& font_;
  std::array<bool, 256> filled_{};
};

Tfont parse_psf1(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  if (bytes.size() < 4) throw InputError(file, "the PSF 1 header is cut short");
  const std::uint8_t mode = bytes[2];
  const std::size_t height = bytes[3];
  if (height != 8) {
    throw InputError(file, "has glyphs 8 wide and " + std::to_string(height) + " high, not 8x8");
  }
  const std::size_t count = (mode & psf1_mode_512) != 0 ? 512 : 256;
  // The header is 4 bytes and each glyph 8, so the table starts at 2052 for 256 glyphs and at 4100
  // for 512.
  const std::size_t table = 4 + count * 8;
  if (bytes.size() < table) throw InputError(file, "the glyphs are cut short");
  Tfont font{};
  if ((mode & (psf1_mode_has_table | psf1_mode_has_sequences)) == 0) {
    // A Tfont has 256 codes, so the upper half of a 512-glyph font is dropped here.
    for (std::size_t g = 0; g < 256; ++g) font[static_cast<int>(g)] = glyph_at(bytes, 4 + g * 8);
    return font;
  }
  FontFiller filler(font);
  std::size_t at = table;
  for (std::size_t g = 0; g < count; ++g) {
    bool in_sequence = false;
    while (true) {
      if (at + 2 > bytes.size()) throw InputError(file, "the Unicode table is cut short");
      const std::uint16_t value = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
      at += 2;
      if (value == 0xFFFF) break;
      // From this mark to the closing 0xFFFF come sequences of several characters, which no single
      // code can stand for, so they are read but not mapped. The flag starts afresh with each
      // glyph.
      if (value == 0xFFFE) in_sequence = true;
      if (!in_sequence) filler.map(value, glyph_at(bytes, 4 + g * 8));
    }
  }
  return font;
}

Tfont parse_psf2(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  if (bytes.size() < 32) throw InputError(file, "the PSF 2 header is cut short");
  const std::uint32_t header_size = le32(bytes, 8);
  const std::uint32_t flags = le32(bytes, 12);
  const std::uint32_t count = le32(bytes, 16);
  const std::uint32_t glyph_bytes = le32(bytes, 20);
  const std::uint32_t height = le32(bytes, 24);
  const std::uint32_t width = le32(bytes, 28);
  if (width != 8 || height != 8 || glyph_bytes != 8) {
    throw InputError(file, "has glyphs " + std::to_string(width) + " wide and " +
                               std::to_string(height) + " high, not 8x8");
  }
  // Reckoned in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and pass the
  // size check below.
  const std::uint64_t table = header_size + std::uint64_t{count} * 8;
  if (header_size < 32 || bytes.size() < table) throw InputError(file, "the glyphs are cut short");
  Tfont font{};
  if ((flags & psf2_has_table) == 0) {
    // A font of fewer than 256 glyphs leaves the remaining codes blank.
    for (std::uint32_t g = 0; g < std::min<std::uint32_t>(count, 256); ++g) {
      font[static_cast<int>(g)] = glyph_at(bytes, header_size + g * 8);
    }
    return font;
  }
  FontFiller filler(font);
  std::size_t at = table;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (std::uint32_t g = 0; g < count; ++g) {
    bool in_sequence = false;
    while (true) {
      if (at >= bytes.size()) throw InputError(file, "the Unicode table is cut short");
      // Neither 0xFF nor 0xFE occurs in UTF-8, so both marks can be tested before a character is
      // decoded.
      if (bytes[at] == 0xFF) {
        ++at;
        break;
      }
      if (bytes[at] == 0xFE) {
        in_sequence = true;
        ++at;
        continue;
      }
      // Characters inside a sequence are decoded too, for their length, so a malformed one there
      // is also refused.
      const auto c = next_utf8(text, at);
      if (!c) throw InputError(file, "the Unicode table holds a malformed character");
      if (!in_sequence) filler.map(c->value, glyph_at(bytes, header_size + g * 8));
      at += c->length;
    }
  }
  return font;
}

}  // namespace

bool is_psf(const std::vector<std::uint8_t>& bytes) {
  return starts_with(bytes, psf1_magic) || starts_with(bytes, psf2_magic);
}

// Whatever lacks the PSF 2 magic is taken for PSF 1 without a further look, so callers ask is_psf
// first.
Tfont parse_psf_font(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  return starts_with(bytes, psf2_magic) ? parse_psf2(bytes, file) : parse_psf1(bytes, file);
}

}  // namespace quor::inf
