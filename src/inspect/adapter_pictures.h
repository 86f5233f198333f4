#pragma once
// Video memory as it is stored, seen through the adapter: the 512x400 virtual screen of two
// 200-line pages (a row 128 bytes wide in each plane, pixel x in plane x % 4 at byte x / 4), each
// plane on its own, where the display start and pel panning put the shown 320x200 window, and
// the page the demo draws into behind it.

#include <vector>

#include "core/types.h"
#include "machine/vga_adapter.h"

namespace quor::inspect {

constexpr int virtual_width = 512;
constexpr int virtual_height = 400;
constexpr int row_bytes = virtual_width / 4;
constexpr int page_height = 200;

// Colour indices, row by row.
struct Picture {
  int width;
  int height;
  std::vector<Byte> pixels;
};

Picture virtual_screen(const pc::VgaAdapter& vga);
// Plane p's 128x400 bytes, offset y x 128 + x at (x, y).
Picture plane_picture(const pc::VgaAdapter& vga, int plane);

struct Rect {
  int x, y, width, height;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// From the start address the CRTC latched for the refresh now shown, and the pel panning (half
// its value in pixels in 256-colour mode).
Rect displayed_window(const pc::VgaAdapter& vga);
// The other of the two pages: the one the demo draws while the window shows this one.
Rect back_page(const pc::VgaAdapter& vga);

// Where a pixel of the virtual screen is stored.
struct Address {
  int plane;
  int offset;
};
constexpr Address address_of(int x, int y) {
  return {x % 4, y * row_bytes + x / 4};
}

}  // namespace quor::inspect
