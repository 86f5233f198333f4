#pragma once
// The inspector: every view of the PC in one picture, drawn alike for the page and the window.
// The virtual screen through the DAC with the shown window outlined and the back page marked,
// the four planes side by side, the DAC as a 16x16 grid with the demo's colour ring outlined,
// the registers, and the facts of the point under the pointer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "session/demo_session.h"

namespace quor::inspect {

struct Point {
  int x, y;
};

// What a point of the panel shows.
enum class ViewKind { none, virtual_screen, plane, palette };
struct Place {
  ViewKind view = ViewKind::none;
  int x = 0, y = 0;  // on the virtual screen (a plane's point too), or the DAC entry in x
  int plane = 0;     // of a plane's point
};

// The views exported one by one, by the names the page gives them.
enum class View { virtual_screen, plane_0, plane_1, plane_2, plane_3, palette, panel };
// Their names, in View's order.
std::span<const char* const> view_names();
std::optional<View> view_named(std::string_view name);

class Panel {
 public:
  static constexpr int width = 1080;
  static constexpr int height = 644;

  Panel();
  // Draws every view from the session as it stands now; the facts of the point under the
  // pointer, in panel pixels, if there is one.
  void draw(const session::DemoSession& session, std::optional<Point> pointer);

  // Words whose bytes in memory are R, G, B, 255: a canvas's pixels, and SDL's RGBA32.
  std::span<const std::uint32_t> rgba() const { return pixels_; }
  const std::vector<std::string>& registers() const { return registers_; }
  const std::vector<std::string>& facts() const { return facts_; }

  // A view as PNG: the panel as last drawn in truecolour; the others as paletted pictures of
  // the session's video memory and DAC now, each pixel its index.
  std::vector<std::uint8_t> png(const session::DemoSession& session, View view) const;

 private:
  std::vector<std::uint32_t> pixels_;
  std::vector<std::string> registers_;
  std::vector<std::string> facts_;
};

Place place_at(Point point);
// What the pointer is over: the pixel's x, y, plane, byte offset, colour index and colour, and
// what the demo drew there; or a DAC entry.
std::vector<std::string> facts_at(const session::DemoSession& session, Point point);

// Where each view lies in the panel.
namespace layout {
constexpr int margin = 8;
constexpr int label_gap = 12;
constexpr int top = margin + label_gap;
constexpr int virtual_x = margin;
constexpr int planes_x = 536;
constexpr int plane_step = 136;
constexpr int lower = 432 + label_gap;
constexpr int palette_x = margin;
constexpr int cell = 12;
constexpr int registers_x = 216;
constexpr int facts_x = 632;
constexpr int line_height = 10;
}  // namespace layout

}  // namespace quor::inspect
