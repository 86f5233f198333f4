// The inspector's views against the PC they show: the virtual screen against video memory and
// the refresh that follows, the planes recombined, the shown window where the start address puts
// it, the DAC grid against a recording's palette, and the facts under the pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "inspect/adapter_pictures.h"
#include "inspect/panel.h"
#include "png_image.h"
#include "run_quor.h"
#include "session/demo_session.h"

namespace quor::inspect {
namespace {

using session::DemoSession;

// Hears each refresh, and each frame end until the one asked for, where the run ends.
class Watch : public pc::FrontEnd {
 public:
  void mode_set(pc::VideoMode) override {}
  void refresh(const pc::Refresh& picture) override {
    if (on_refresh) on_refresh(picture);
  }
  std::function<void(const pc::Refresh&)> on_refresh;
};

void play(const std::vector<Byte>& file, long frames,
          const std::function<void(DemoSession&, long)>& at_end,
          const std::function<void(DemoSession&, const pc::Refresh&)>& at_refresh = {}) {
  DemoSession session;
  Watch watch;
  if (at_refresh) watch.on_refresh = [&](const pc::Refresh& r) { at_refresh(session, r); };
  session.attach(&watch);
  session.on_frame_end([&](long frame) { at_end(session, frame); });
  session.end_after(frames);
  ASSERT_EQ(session.run(file), 0);
}

// Panel point of virtual-screen point (x, y), and of byte `b` of row y of plane p.
Point on_screen(int x, int y) {
  return {layout::virtual_x + x, layout::top + y};
}
Point on_plane(int p, int b, int y) {
  return {layout::planes_x + p * layout::plane_step + b, layout::top + y};
}

bool has_line(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// Frames 8..12, each of which flips the pages: at each frame end the virtual screen is the video
// memory byte for byte, its shown window is the next refresh's picture, and the window sits on
// the page just drawn, 0 after odd frames and 200 after even ones (Haupt starts showing 200 and
// drawing 0).
TEST(InspectorViews, VirtualScreenIsVideoMemoryAndItsWindowTheNextRefresh) {
  const std::vector<Byte> file = test::busy_demo().bytes();
  Panel panel;
  std::vector<std::uint8_t>
      pending;  // the window's pixels at the last frame end, for the next refresh
  Rect pending_window{};
  long checked = 0;
  play(
      file, 12,
      [&](DemoSession& session, long frame) {
        if (frame < 8) return;
        const pc::VgaAdapter& vga = session.adapter().vga;
        const PngImage screen = read_png(panel.png(session, View::virtual_screen));
        ASSERT_EQ(screen.width, 512);
        ASSERT_EQ(screen.height, 400);
        for (int y = 0; y < 400; ++y) {
          for (int x = 0; x < 512; ++x) {
            ASSERT_EQ(screen.indices[static_cast<std::size_t>(y * 512 + x)],
                      vga.plane(x % 4)[static_cast<std::size_t>(y * 128 + x / 4)])
                << "frame " << frame << " at " << x << ", " << y;
          }
        }
        const Rect window = displayed_window(vga);
        EXPECT_EQ(window, (Rect{0, frame % 2 ? 0 : 200, 320, 200})) << "frame " << frame;
        EXPECT_EQ(back_page(vga), (Rect{0, frame % 2 ? 200 : 0, 320, 200})) << "frame " << frame;
        pending.clear();
        for (int y = 0; y < 200; ++y) {
          for (int x = 0; x < 320; ++x) {
            pending.push_back(
                screen.indices[static_cast<std::size_t>((window.y + y) * 512 + window.x + x)]);
          }
        }
        pending_window = window;
      },
      [&](DemoSession&, const pc::Refresh& refresh) {
        if (pending.empty()) return;
        EXPECT_TRUE(std::equal(pending.begin(), pending.end(), refresh.pixels.begin()))
            << "the refresh after the window at y " << pending_window.y;
        EXPECT_NE(std::count(pending.begin(), pending.end(), 0), 320 * 200) << "a blank page";
        pending.clear();
        ++checked;
      });
  EXPECT_EQ(checked, 5);
}

TEST(InspectorViews, PlanesRecombineIntoTheVirtualScreen) {
  Panel panel;
  play(test::busy_demo().bytes(), 30, [&](DemoSession& session, long frame) {
    if (frame != 30) return;
    const PngImage screen = read_png(panel.png(session, View::virtual_screen));
    std::vector<PngImage> planes;
    for (const View v : {View::plane_0, View::plane_1, View::plane_2, View::plane_3}) {
      planes.push_back(read_png(panel.png(session, v)));
      ASSERT_EQ(planes.back().width, 128);
      ASSERT_EQ(planes.back().height, 400);
    }
    std::vector<bool> seen(256);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 512; ++x) {
        const Byte pixel = screen.indices[static_cast<std::size_t>(y * 512 + x)];
        seen[pixel] = true;
        ASSERT_EQ(pixel, planes[static_cast<std::size_t>(x % 4)]
                             .indices[static_cast<std::size_t>(y * 128 + x / 4)])
            << x << ", " << y;
      }
    }
    EXPECT_GT(std::count(seen.begin(), seen.end(), true), 20) << "too plain a picture to tell";
    // The PNGs carry the DAC as it stands.
    for (std::size_t i = 0; i < 256; ++i) {
      const pc::DacEntry e = session.adapter().vga.dac()[i];
      EXPECT_EQ(screen.palette[i],
                (std::array<unsigned char, 3>{pc::dac_to_8bit(e.r), pc::dac_to_8bit(e.g),
                                              pc::dac_to_8bit(e.b)}));
    }
  });
}

// The start address and pel panning as the demo's ports load them.
struct WindowCase {
  Word start;
  Byte panning;
  Rect window;
  Rect back;
};

TEST(InspectorViews, WindowFollowsTheLatchedStartAddressAndPanning) {
  const WindowCase cases[] = {
      {0, 0, {0, 0, 320, 200}, {0, 200, 320, 200}},
      {200 * 128, 0, {0, 200, 320, 200}, {0, 0, 320, 200}},
      {200 * 128, 6, {3, 200, 320, 200}, {0, 0, 320, 200}},
      {10 * 128 + 2, 2, {9, 10, 320, 200}, {0, 200, 320, 200}},
      {199 * 128 + 127, 0, {508, 199, 320, 200}, {0, 200, 320, 200}},
  };
  for (const WindowCase& c : cases) {
    pc::VgaAdapter vga;
    vga.load_mode13h_registers();
    vga.port_write(pc::port::crtc_index, 0x0C);
    vga.port_write(pc::port::crtc_data, static_cast<Byte>(c.start >> 8));
    vga.port_write(pc::port::crtc_index, 0x0D);
    vga.port_write(pc::port::crtc_data, static_cast<Byte>(c.start));
    vga.reset_attribute_flip_flop();
    vga.port_write(pc::port::attribute, 0x13);
    vga.port_write(pc::port::attribute, c.panning);
    vga.port_write(pc::port::attribute, 0x20);
    // The start address only once the retrace takes it.
    EXPECT_EQ(displayed_window(vga).y, 0) << c.start;
    vga.latch_start_address();
    EXPECT_EQ(displayed_window(vga), c.window) << c.start;
    EXPECT_EQ(back_page(vga), c.back) << c.start;
  }
}

// quor --record's picture of frame 5 is the first refresh to show that frame's page; the panel
// drawn at that refresh has its DAC grid in the colours of the picture's palette, cell by cell,
// and the colour ring's cells outlined.
TEST(InspectorViews, DacGridIsTheRecordedFramesPalette) {
  const auto dir = test_folder("inspect_palette");
  test::write_busy_demo(dir / "Quor.inf");
  ASSERT_EQ(run_quor(dir, "--record out --frames 5").exit_code, 0);
  const PngImage recorded = read_png(dir / "out" / "frame-00005.png");
  ASSERT_EQ(recorded.palette.size(), 256u);
  Panel panel;
  bool drawn = false;
  std::vector<std::uint32_t> grid_at_match;
  play(
      test::busy_demo().bytes(), 6, [](DemoSession&, long) {},
      [&](DemoSession& session, const pc::Refresh& refresh) {
        if (drawn ||
            !std::equal(recorded.indices.begin(), recorded.indices.end(), refresh.pixels.begin()))
          return;
        panel.draw(session, std::nullopt);
        grid_at_match.assign(panel.rgba().begin(), panel.rgba().end());
        drawn = true;
      });
  ASSERT_TRUE(drawn) << "no refresh shows the recorded picture";
  for (int i = 0; i < 256; ++i) {
    // The middle of the cell, clear of the ring's outline.
    const int x = layout::palette_x + i % 16 * layout::cell + layout::cell / 2;
    const int y = layout::lower + i / 16 * layout::cell + layout::cell / 2;
    const std::uint32_t p = grid_at_match[static_cast<std::size_t>(y * Panel::width + x)];
    const auto& c = recorded.palette[static_cast<std::size_t>(i)];
    EXPECT_EQ(
        p, std::uint32_t{c[0]} | std::uint32_t{c[1]} << 8 | std::uint32_t{c[2]} << 16 | 0xFF000000u)
        << "entry " << i;
    // The demo's colour ring, 65..97, outlined on the cells' edges; no other cell.
    const std::uint32_t corner =
        grid_at_match[static_cast<std::size_t>((y - layout::cell / 2) * Panel::width + x - layout::cell / 2)];
    if (i >= 65 && i <= 97) {
      EXPECT_EQ(corner, 0xFFFFFFFFu) << "ring entry " << i << " not outlined";
    } else {
      EXPECT_EQ(corner, p) << "entry " << i << " outlined";
    }
  }
}

// A bare PC with known bytes: the pointer's pixel over the virtual screen and over a plane.
struct HoverCase {
  Point point;
  const char* where;    // x, y
  const char* address;  // plane and byte offset
  int offset;           // where the byte is written
  int plane;
};

TEST(InspectorFacts, PointerGivesThePixelsPlaneOffsetAndColour) {
  const HoverCase cases[] = {
      {on_screen(0, 0), "x 0, y 0", "plane 0, byte offset 0 (0000h)", 0, 0},
      {on_screen(5, 3), "x 5, y 3", "plane 1, byte offset 385 (0181h)", 385, 1},
      {on_screen(511, 399), "x 511, y 399", "plane 3, byte offset 51199 (C7FFh)", 51199, 3},
      {on_plane(2, 10, 201), "x 42, y 201", "plane 2, byte offset 25738 (648Ah)", 25738, 2},
      {on_plane(0, 127, 0), "x 508, y 0", "plane 0, byte offset 127 (007Fh)", 127, 0},
  };
  for (const HoverCase& c : cases) {
    DemoSession session;
    pc::VgaAdapter& vga = session.machine().vga();
    vga.plane(c.plane)[static_cast<std::size_t>(c.offset)] = 77;
    vga.dac()[77] = {63, 32, 0};
    const std::vector<std::string> facts = facts_at(session, c.point);
    EXPECT_TRUE(has_line(facts, c.where)) << joined(facts);
    EXPECT_TRUE(has_line(facts, c.address)) << joined(facts);
    EXPECT_TRUE(has_line(facts, "colour index 77: 63, 32, 0 of 63 (#ff8200)")) << joined(facts);
  }
  DemoSession session;
  session.machine().vga().dac()[200] = {1, 2, 3};
  EXPECT_TRUE(has_line(facts_at(session, {layout::palette_x + 8 * layout::cell + 1,
                                          layout::lower + 12 * layout::cell + 1}),
                       "DAC entry 200: 1, 2, 3 of 63 (#04080c)"));
  EXPECT_TRUE(facts_at(session, {layout::virtual_x + 600, 5}).empty());
}

// A plane of our own: row 5 at height 20 from x 30 to 289, rows 6 and 7 both at 30 (the crawl
// draws the first, the second being no new height), rows 8 and 10 at 40 with row 9 between them
// (both drawn, 10 over 8), the others far below the page. Frame 3 has visited rows 0..3 alone.
TEST(InspectorFacts, CrawlRowsGiveTheirPlaneTableRow) {
  test::ResourceFile demo = test::busy_demo();
  for (int row = 0; row <= 99; ++row) demo.set_height(row, 190);
  demo.set_height(5, 20);
  for (int j = 0; j <= 319; ++j) demo.set_x(5, j, static_cast<Word>(30 + j * 259 / 319));
  demo.set_height(6, 30);
  demo.set_height(7, 30);
  demo.set_height(8, 40);
  demo.set_height(9, 41);
  demo.set_height(10, 40);
  struct Case {
    long frame;
    int page_row;
    const char* line;  // or nullptr: no crawl row there
  };
  const Case cases[] = {
      {70, 199 - 20, "crawl: plane-table row 5, ypos 20, xposa 30..289"},
      {70, 199 - 30, "crawl: plane-table row 6, ypos 30, xposa 0..319"},
      {70, 199 - 40, "crawl: plane-table row 10, ypos 40, xposa 0..319"},
      {70, 199 - 25, nullptr},
      {3, 199 - 20, nullptr},
  };
  for (const Case& c : cases) {
    play(demo.bytes(), c.frame, [&](DemoSession& session, long frame) {
      if (frame != c.frame) return;
      const int page = displayed_window(session.adapter().vga).y;
      const std::vector<std::string> facts = facts_at(session, on_screen(100, page + c.page_row));
      if (c.line)
        EXPECT_TRUE(has_line(facts, c.line)) << joined(facts);
      else
        EXPECT_FALSE(has_line(facts, "crawl:")) << joined(facts);
    });
  }
}

// Over the page just drawn, each of its 320 columns says where the scroller's glyph column lies
// and which colour procedure inked it; every pixel of the procedure's ink (65 + row 1..8) in that
// column lies in the rows it says; over the back page it says nothing.
TEST(InspectorFacts, ScrollerColumnsGiveTheirRowsAndColourProcedure) {
  test::ResourceFile demo = test::busy_demo();
  // The crawl far off, so that only the scroller inks these colours.
  for (int row = 0; row <= 99; ++row) demo.set_height(row, 199);
  play(demo.bytes(), 40, [&](DemoSession& session, long frame) {
    if (frame != 40) return;
    const pc::VgaAdapter& vga = session.adapter().vga;
    const int page = displayed_window(vga).y;
    int inked = 0;
    for (int x = 0; x < 320; ++x) {
      std::vector<int> rows;
      for (int r = 0; r < 200; ++r) {
        if (has_line(facts_at(session, on_screen(x, page + r)), "colour procedure pcolor5"))
          rows.push_back(r);
      }
      ASSERT_EQ(rows.size(), 8u) << "column " << x;
      ASSERT_EQ(rows.back() - rows.front(), 7) << "column " << x;
      for (int r = 0; r < 200; ++r) {
        const int y = page + r;
        const Byte pixel = vga.plane(x % 4)[static_cast<std::size_t>(y * 128 + x / 4)];
        if (pixel < 66 || pixel > 73) continue;
        ++inked;
        EXPECT_TRUE(r >= rows.front() && r <= rows.back())
            << "ink " << int{pixel} << " at " << x << ", " << r;
      }
    }
    EXPECT_GT(inked, 320) << "too little of the scroller to tell";
    // The back page, cleared at the frame's end, holds none of it.
    const int back = back_page(vga).y;
    for (int x = 0; x < 320; x += 7) {
      for (int r = 0; r < 200; ++r) {
        ASSERT_FALSE(has_line(facts_at(session, on_screen(x, back + r)), "scroller"))
            << "column " << x << " of the back page";
      }
    }
  });
}

}  // namespace
}  // namespace quor::inspect
