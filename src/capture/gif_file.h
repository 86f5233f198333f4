#pragma once
// The parts of an animated GIF around its images' codes, byte for byte as giflib writes them:
// the start (GIF89a, the logical screen, the global table, and the application extension that
// loops forever), the graphics control and the descriptor of each image, and the trailer.

#include <array>
#include <cstdint>
#include <vector>

#include "capture/gif_table.h"

namespace quor::capture {

// No entry of the image's table is transparent.
constexpr int no_transparent_colour = -1;

std::vector<std::uint8_t> gif_start(int width, int height, const GifTable& global);

// Drawn over the images before (never disposed of), shown for `centiseconds`.
std::array<std::uint8_t, 8> gif_image_control(int centiseconds, int transparent);

constexpr std::uint8_t gif_trailer = 0x3B;

// An image's descriptor, at (left, top) and width x height on the screen, and its own table
// if it has one (null: the global table's colours).
void put_gif_image_descriptor(std::vector<std::uint8_t>& out, int left, int top, int width,
                              int height, const GifTable* own);

}  // namespace quor::capture
