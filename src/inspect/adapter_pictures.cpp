/*
 * Rebuilds flat pictures from the adapter's four planes and works out which part of them is on
 * screen. The pictures hold colour indices, so a caller needs the DAC to turn them into colours.
 */
#include "inspect/adapter_pictures.h"

namespace quor::inspect {

Picture virtual_screen(const pc::VgaAdapter& vga) {
  Picture picture{virtual_width, virtual_height,
                  std::vector<Byte>(std::size_t{virtual_width} * virtual_height)};
  for (int p = 0; p < 4; ++p) {
    const auto plane = vga.plane(p);
    for (int y = 0; y < virtual_height; ++y) {
      Byte* row = &picture.pixels[static_cast<std::size_t>(y) * virtual_width];
      for (int b = 0; b < row_bytes; ++b) {
        // Plane p holds every fourth pixel: byte 2 of plane 1 lands at x 9.
        row[4 * b + p] = plane[static_cast<std::size_t>(y * row_bytes + b)];
      }
    }
  }
  return picture;
}

Picture plane_picture(const pc::VgaAdapter& vga, int plane) {
  Picture picture{row_bytes, virtual_height,
                  std::vector<Byte>(std::size_t{row_bytes} * virtual_height)};
  const auto bytes = vga.plane(plane);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = bytes[i];
  return picture;
}

Rect displayed_window(const pc::VgaAdapter& vga) {
  const Word start = vga.latched_start_address();
  const int panning = (vga.attribute(pc::reg::attr_pel_panning) & 0x0F) / 2;
  // A start address of 25601 with a panning value of 6 gives x 1 * 4 + 3 = 7 and y 200.
  return {start % row_bytes * 4 + panning, start / row_bytes, pc::screen_width, pc::screen_height};
}

Rect back_page(const pc::VgaAdapter& vga) {
  // The window's top row alone decides: at y 150 the first page counts as shown, and the back page
  // starts at 200.
  const int shown = displayed_window(vga).y < page_height ? 0 : page_height;
  return {0, page_height - shown, pc::screen_width, page_height};
}

}  // namespace quor::inspect
