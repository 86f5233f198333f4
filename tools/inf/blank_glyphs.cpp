/*
 * Walks the crawl's records first and the message second, putting each code through one test; the
 * table of codes already warned about spans both walks, so a code found in both is reported at its
 * crawl cell only.
 */
#include "blank_glyphs.h"

#include <array>

#include "cp437_text.h"

namespace quor::inf {

namespace {

// Blank on the PC itself: nul, space and the no-break space.
bool blank_by_nature(Byte code) {
  return code == 0 || code == 32 || code == 255;
}

std::string named(Byte code) {
  return "character " + encode_cp437(&code, 1) + " (code " + std::to_string(code) + ")";
}

}  // namespace

std::vector<std::string> blank_glyph_warnings(const ResourceImage& image) {
  std::vector<std::string> warnings;
  std::array<bool, 256> warned{};
  const auto note = [&](Byte code, const std::string& where) {
    if (blank_by_nature(code) || warned[code] || !(image.font[code] == Tchar{})) return;
    warned[code] = true;
    warnings.push_back(named(code) + " " + where + " has a blank glyph");
  };
  // Cells are indexed 1 to 40 as they stand, so entry 0 of a record is not looked at; records
  // count from 0 and are printed plus one.
  for (std::size_t n = 0; n < image.records.size(); ++n) {
    for (int k = 1; k <= 40; ++k) {
      note(image.records[n][k],
           "in text line " + std::to_string(n + 1) + ", cell " + std::to_string(k));
    }
  }
  for (int i = 0; i < image.message_length; ++i) {
    note(image.message_bytes[static_cast<std::size_t>(i)],
         "in the message, character " + std::to_string(i + 1));
  }
  return warnings;
}

}  // namespace quor::inf
