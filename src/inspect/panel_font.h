#pragma once
// Lines of text drawn into a picture with the default demo's 8x8 font: the inspector's labels,
// registers and facts look the same in the page and in the window.

#include <cstdint>
#include <span>
#include <string_view>

namespace quor::inspect {

constexpr int glyph_size = 8;

// Pixels `width` to a row; what falls outside them is left out. Code page 437, as the font.
void draw_text(std::span<std::uint32_t> pixels, int width, int x, int y, std::string_view text,
               std::uint32_t colour);

}  // namespace quor::inspect
