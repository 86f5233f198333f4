/*
 * Paints the inspector's panel into one pixel buffer and explains the point under the pointer.
 * place_at() turns a panel point into a place in one of the pictures, facts_at() describes that
 * place from the session's adapter, and draw() puts both together with the pictures, the palette
 * and the registers. png() writes either the buffer as draw() last left it or a single picture
 * made afresh from the adapter.
 */
#include "inspect/panel.h"

#include <algorithm>
#include <array>

#include "capture/colours.h"
#include "capture/png_encoder.h"
#include "inspect/adapter_pictures.h"
#include "inspect/hex_text.h"
#include "inspect/panel_font.h"
#include "inspect/register_list.h"

namespace quor::inspect {

namespace {

// Bytes R, G, B, 255 in memory.
constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Red sits in the low byte, which comes first in memory on a little-endian host. png() takes the
  // colours apart by the same shifts, so the two must change together.
  return r | g << 8 | b << 16 | 0xFF000000u;
}
constexpr std::uint32_t background = rgba(0x18, 0x18, 0x18);
constexpr std::uint32_t label_colour = rgba(0x90, 0x90, 0x90);
constexpr std::uint32_t text_colour = rgba(0xD0, 0xD0, 0xD0);
constexpr std::uint32_t window_colour = rgba(0xFF, 0xD0, 0x00);
constexpr std::uint32_t back_page_colour = rgba(0x40, 0xC0, 0xFF);
constexpr std::uint32_t ring_colour = rgba(0xFF, 0xFF, 0xFF);
constexpr std::uint32_t pointer_colour = rgba(0xFF, 0x40, 0x40);

using Pixels = std::span<std::uint32_t>;

// Drops points outside the panel, so outline() may be given a rectangle that reaches past the
// edge. It does not keep a frame within its own picture.
void put(Pixels pixels, int x, int y, std::uint32_t colour) {
  if (x < 0 || x >= Panel::width || y < 0 || y >= Panel::height) return;
  pixels[static_cast<std::size_t>(y) * Panel::width + static_cast<std::size_t>(x)] = colour;
}

// A one-pixel frame on the rectangle's edge; dashed, every other run of four left out.
void outline(Pixels pixels, int x, int y, int w, int h, std::uint32_t colour, bool dashed) {
  const auto on = [dashed](int i) { return !dashed || i / 4 % 2 == 0; };
  for (int i = 0; i < w; ++i) {
    if (!on(i)) continue;
    put(pixels, x + i, y, colour);
    // The far edges are at h - 1 and w - 1, so the frame lies inside the rectangle and covers its
    // outermost pixels.
    put(pixels, x + i, y + h - 1, colour);
  }
  for (int i = 0; i < h; ++i) {
    if (!on(i)) continue;
    put(pixels, x, y + i, colour);
    put(pixels, x + w - 1, y + i, colour);
  }
}

// Copies without clipping, unlike put(): the whole picture must fit in the panel at (x, y).
void picture(Pixels pixels, const Picture& p, int x, int y,
             const std::array<std::uint32_t, 256>& colours) {
  for (int row = 0; row < p.height; ++row) {
    const Byte* from = &p.pixels[static_cast<std::size_t>(row) * p.width];
    std::uint32_t* to = &pixels[static_cast<std::size_t>(y + row) * Panel::width + x];
    for (int column = 0; column < p.width; ++column) to[column] = colours[from[column]];
  }
}

std::string hex_colour(const capture::Colour& c) {
  // Six digits keep the leading zeros: 0, 208, 255 becomes #00d0ff.
  return "#" + hex_digits(static_cast<unsigned>(c.r << 16 | c.g << 8 | c.b), 6, "0123456789abcdef");
}

std::string entry_text(const pc::Dac& dac, int index) {
  const pc::DacEntry e = dac[static_cast<std::size_t>(index)];
  // Shows the colour as the capture code converts it, next to the DAC's own levels.
  const capture::Colour c = capture::DacColours(dac).entries()[static_cast<std::size_t>(index)];
  return std::to_string(e.r) + ", " + std::to_string(e.g) + ", " + std::to_string(e.b) +
         " of 63 (" + hex_colour(c) + ")";
}

constexpr bool inside(Point p, int x, int y, int w, int h) {
  // The right and bottom edges are outside, so adjoining areas never both claim a point.
  return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
}

// The panel point of a virtual-screen point, to mark it.
Point panel_point(const Place& place) {
  if (place.view == ViewKind::plane) {
    // The reverse of place_at(): x 9 in plane 1 is column 2 of that plane's picture. The division
    // drops x % 4, which the plane number carries.
    return {layout::planes_x + place.plane * layout::plane_step + place.x / 4,
            layout::top + place.y};
  }
  return {layout::virtual_x + place.x, layout::top + place.y};
}

}  // namespace

std::span<const char* const> view_names() {
  // The order is that of View's values: view_named() casts an index in this list to a View, and
  // png() counts the planes from 1.
  static constexpr std::array<const char*, 7> names{
      "virtual-screen", "plane-0", "plane-1", "plane-2", "plane-3", "palette", "panel"};
  return names;
}

std::optional<View> view_named(std::string_view name) {
  const std::span<const char* const> view_names = inspect::view_names();
  for (std::size_t i = 0; i < view_names.size(); ++i) {
    if (name == view_names[i]) return static_cast<View>(i);
  }
  // An unknown name gives no view; the match is exact, including case.
  return std::nullopt;
}

Place place_at(Point point) {
  using namespace layout;
  if (inside(point, virtual_x, top, virtual_width, virtual_height)) {
    return {ViewKind::virtual_screen, point.x - virtual_x, point.y - top, 0};
  }
  for (int p = 0; p < 4; ++p) {
    const int x = planes_x + p * plane_step;
    if (inside(point, x, top, row_bytes, virtual_height)) {
      // A plane's column stands for one pixel in four, so column 2 of plane 1 is x 9 on the
      // virtual screen. Both kinds of place thus carry virtual-screen coordinates, and facts_at()
      // can treat them alike.
      return {ViewKind::plane, 4 * (point.x - x) + p, point.y - top, p};
    }
  }
  if (inside(point, palette_x, lower, 16 * cell, 16 * cell)) {
    // For the palette, x carries the DAC index and y stays 0: the cell in row 2, column 5 is entry
    // 37.
    return {ViewKind::palette, (point.y - lower) / cell * 16 + (point.x - palette_x) / cell, 0, 0};
  }
  return {};
}

// Lists the lines for a panel point; a point outside the pictures and the palette gives an empty
// list.
std::vector<std::string> facts_at(const session::DemoSession& session, Point point) {
  const Place place = place_at(point);
  const session::AdapterView view = session.adapter();
  const pc::Dac& dac = view.vga.dac();
  if (place.view == ViewKind::palette) {
    std::vector<std::string> lines{"DAC entry " + std::to_string(place.x) + ": " +
                                   entry_text(dac, place.x)};
    const ColourRing ring = session.colour_ring();
    // Both ends of the ring belong to it, here as in draw().
    if (place.x >= ring.first && place.x <= ring.last) {
      lines.push_back("in the colour ring " + std::to_string(ring.first) + ".." +
                      std::to_string(ring.last));
    }
    return lines;
  }
  if (place.view == ViewKind::none) return {};
  const Address address = address_of(place.x, place.y);
  // Reads the byte from the plane itself: x 9, y 2 is plane 1, offset 2 * 128 + 2 = 258, written
  // 0102h.
  const Byte index = view.vga.plane(address.plane)[static_cast<std::size_t>(address.offset)];
  std::vector<std::string> lines{
      "x " + std::to_string(place.x) + ", y " + std::to_string(place.y),
      "plane " + std::to_string(address.plane) + ", byte offset " + std::to_string(address.offset) +
          " (" + hex_digits(static_cast<unsigned>(address.offset), 4) + "h)",
      "colour index " + std::to_string(index) + ": " + entry_text(dac, index),
  };
  for (std::string& line : session.screen_facts(place.x, place.y)) lines.push_back(std::move(line));
  return lines;
}

// Starts as plain background, which is what png() gives for the panel view before the first
// draw().
Panel::Panel() : pixels_(std::size_t{width} * height, background) {}

void Panel::draw(const session::DemoSession& session, std::optional<Point> pointer) {
  using namespace layout;
  const session::AdapterView view = session.adapter();
  const pc::VgaAdapter& vga = view.vga;
  const std::array<std::uint32_t, 256> colours = capture::DacColours(vga.dac()).rgba_bytes();
  // Each drawing starts from an empty panel, so text and marks from the last one cannot linger.
  std::fill(pixels_.begin(), pixels_.end(), background);
  const Pixels pixels = pixels_;

  draw_text(pixels, width, virtual_x, margin,
            "virtual screen 512x400: shown window (solid), back page (dashed)", label_colour);
  picture(pixels, virtual_screen(vga), virtual_x, top, colours);
  const Rect back = back_page(vga);
  // Drawn before the shown window, whose solid frame then wins where they meet. A window starting
  // at y 100 covers rows 100 to 299, while the back page is rows 200 to 399.
  outline(pixels, virtual_x + back.x, top + back.y, back.width, back.height, back_page_colour,
          true);
  const Rect shown = displayed_window(vga);
  outline(pixels, virtual_x + shown.x, top + shown.y, shown.width, shown.height, window_colour,
          false);

  for (int p = 0; p < 4; ++p) {
    const int x = planes_x + p * plane_step;
    draw_text(pixels, width, x, margin, "plane " + std::to_string(p), label_colour);
    picture(pixels, plane_picture(vga, p), x, top, colours);
  }

  draw_text(pixels, width, palette_x, lower - label_gap, "DAC, ring outlined", label_colour);
  const ColourRing ring = session.colour_ring();
  for (int i = 0; i < 256; ++i) {
    const int x = palette_x + i % 16 * cell;
    const int y = lower + i / 16 * cell;
    for (int row = 0; row < cell; ++row) {
      std::fill_n(&pixels_[static_cast<std::size_t>(y + row) * width + x], cell,
                  colours[static_cast<std::size_t>(i)]);
    }
    // Outlined after its cell is filled, or the fill would cover the frame.
    if (i >= ring.first && i <= ring.last) outline(pixels, x, y, cell, cell, ring_colour, false);
  }

  draw_text(pixels, width, registers_x, lower - label_gap, "registers", label_colour);
  registers_ = register_lines(view);
  for (std::size_t i = 0; i < registers_.size(); ++i) {
    draw_text(pixels, width, registers_x, lower + static_cast<int>(i) * line_height, registers_[i],
              text_colour);
  }

  draw_text(pixels, width, facts_x, lower - label_gap, "under the pointer", label_colour);
  // Without a pointer the old facts are cleared, not kept.
  facts_ = pointer ? facts_at(session, *pointer) : std::vector<std::string>{};
  for (std::size_t i = 0; i < facts_.size(); ++i) {
    draw_text(pixels, width, facts_x, lower + static_cast<int>(i) * line_height, facts_[i],
              text_colour);
  }
  if (pointer) {
    const Place place = place_at(*pointer);
    // A palette cell has no address in video memory, so it gets no mark.
    if (place.view == ViewKind::virtual_screen || place.view == ViewKind::plane) {
      // The pixel in both of its pictures.
      const Point in_screen = panel_point({ViewKind::virtual_screen, place.x, place.y, 0});
      const Point in_plane =
          panel_point({ViewKind::plane, place.x, place.y, address_of(place.x, place.y).plane});
      // Two pixels out on each side: the 5x5 frame leaves the marked pixel and its direct
      // neighbours visible. The marks come last, to lie on top of the pictures.
      outline(pixels, in_screen.x - 2, in_screen.y - 2, 5, 5, pointer_colour, false);
      outline(pixels, in_plane.x - 2, in_plane.y - 2, 5, 5, pointer_colour, false);
    }
  }
}

// The panel view needs a draw() beforehand to be up to date, since this method does not repaint;
// the other views read the adapter as it is now.
std::vector<std::uint8_t> Panel::png(const session::DemoSession& session, View view) const {
  capture::PngEncoder encoder;
  std::span<const std::uint8_t> bytes;
  const pc::VgaAdapter& vga = session.adapter().vga;
  if (view == View::panel) {
    std::vector<capture::Colour> colours(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
      const std::uint32_t p = pixels_[i];
      // Takes red, green and blue from the low three bytes and drops the fourth, which is 255
      // throughout.
      colours[i] = {static_cast<Byte>(p), static_cast<Byte>(p >> 8), static_cast<Byte>(p >> 16)};
    }
    bytes = encoder.encode(colours, width, height);
  } else if (view == View::palette) {
    constexpr int side = 16 * layout::cell;
    std::vector<Byte> grid(std::size_t{side} * side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        // The same layout as the panel's palette: each cell is filled with its own index, and the
        // DAC passed to the encoder supplies the colours.
        grid[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)] =
            static_cast<Byte>(y / layout::cell * 16 + x / layout::cell);
      }
    }
    bytes = encoder.encode(grid, side, side, vga.dac());
  } else {
    // View values 1 to 4 are planes 0 to 3; the palette and the panel have been dealt with above.
    const Picture p = view == View::virtual_screen ? virtual_screen(vga)
                                                   : plane_picture(vga, static_cast<int>(view) - 1);
    bytes = encoder.encode(p.pixels, p.width, p.height, vga.dac());
  }
  // Copied out because a span owns nothing and the encoder ends with this call.
  return {bytes.begin(), bytes.end()};
}

}  // namespace quor::inspect
