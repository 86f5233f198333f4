/*
 * Draws text by looking up an 8x8 glyph for each byte and writing the colour where a bit is set;
 * clear bits leave the picture as it was.
 */
#include "inspect/panel_font.h"

#include <array>

namespace quor::inspect {

namespace {

using Glyph = std::array<std::uint8_t, glyph_size>;

// Made from content/font.txt when the build is configured (cmake/panel_font.cmake).
constexpr std::array<Glyph, 256> glyphs{{
#include "panel_font_glyphs.inc"
}};

}  // namespace

void draw_text(std::span<std::uint32_t> pixels, int width, int x, int y, std::string_view text,
               std::uint32_t colour) {
  // Derived from the span, so an incomplete last row is never drawn on.
  const int height = static_cast<int>(pixels.size()) / width;
  for (const char c : text) {
    // A plain char above 127 may be negative and would index before the table.
    const Glyph& glyph = glyphs[static_cast<unsigned char>(c)];
    for (int row = 0; row < glyph_size; ++row) {
      const int py = y + row;
      if (py < 0 || py >= height) continue;
      for (int column = 0; column < glyph_size; ++column) {
        const int px = x + column;
        // Bit 7 is the leftmost column: a row of 81h sets columns 0 and 7.
        if (px < 0 || px >= width || !(glyph[static_cast<std::size_t>(row)] & (0x80 >> column)))
          continue;
        pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(px)] = colour;
      }
    }
    x += glyph_size;
  }
}

}  // namespace quor::inspect
