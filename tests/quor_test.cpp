// The frame loop's page flipping, start and end, seen on the refreshes the software PC composes,
// and the clears of video memory it makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "effects/palette.h"
#include "effects/random.h"
#include "machine/machine.h"
#include "session/demo_session.h"

namespace quor {
namespace {

// Records what the display showed.
class Watch : public pc::FrontEnd {
 public:
  void mode_set(pc::VideoMode mode) override { modes.push_back(mode); }
  void refresh(const pc::Refresh& r) override { shown.push_back({polls, r.start_address}); }
  void keyboard_poll() override { ++polls; }

  struct Shown {
    long frames_done;
    Word start;
  };
  std::vector<pc::VideoMode> modes;
  std::vector<Shown> shown;
  long polls = 0;
};

TEST(HauptTest, EveryFrameShowsThePageItDrew) {
  session::DemoSession session;
  Watch watch;
  session.attach(&watch);
  session.end_after(6);
  EXPECT_EQ(session.run({}), 0);
  EXPECT_EQ(watch.polls, 6);
  // Before the loop page 200 is put on display.
  long first_after_setup = 0;
  while (watch.shown[first_after_setup].start != 25600) ++first_after_setup;
  EXPECT_EQ(watch.shown[first_after_setup].frames_done, 0);
  // The first refresh after frame k ends shows page 0 for odd k, 200 for even k.
  for (long k = 1; k <= 6; ++k) {
    auto it = std::find_if(watch.shown.begin(), watch.shown.end(),
                           [k](const auto& s) { return s.frames_done == k; });
    ASSERT_NE(it, watch.shown.end()) << "frame " << k << " was never shown";
    EXPECT_EQ(it->start, k % 2 ? 0 : 25600) << "frame " << k;
  }
}

TEST(HauptTest, KeystrokeWaitingAtStartGivesOneFrameAndStaysInTheBuffer) {
  session::DemoSession session;
  pc::Machine& m = session.machine();
  m.keyboard().push(0x011B);
  Watch watch;
  session.attach(&watch);
  EXPECT_EQ(session.run({}), 0);
  EXPECT_EQ(watch.polls, 1);
  ASSERT_FALSE(watch.shown.empty());
  EXPECT_EQ(watch.shown.back().frames_done, 1);
  EXPECT_EQ(watch.shown.back().start, 0);
  EXPECT_EQ(m.keyboard().contents(), (std::vector<pc::Keystroke>{0x011B}));
  EXPECT_EQ(watch.modes,
            (std::vector<pc::VideoMode>{pc::VideoMode::graphics320x200, pc::VideoMode::text80x25}));
  EXPECT_EQ(m.mode(), pc::VideoMode::text80x25);
  EXPECT_EQ(m.cursor_column(), 0);
  EXPECT_EQ(m.cursor_row(), 0);
}

using pc::BusAccess;
using Kind = BusAccess::Kind;

bool is_start_address_high(const BusAccess& a) {
  return a.kind == Kind::port_out && a.width == 16 && a.address == 0x3D4 &&
         (a.value & 0xFF) == 0x0C;
}

std::vector<BusAccess> memory_writes(auto first, auto last) {
  std::vector<BusAccess> writes;
  std::copy_if(first, last, std::back_inserter(writes),
               [](const BusAccess& a) { return a.kind == Kind::memory_write; });
  return writes;
}

// With a keystroke waiting, the demo draws one frame: video memory is cleared before page 200 is
// shown, the frame draws into page 0 only, and after page 0 is shown only the visible area of
// page 200 is cleared.
TEST(HauptTest, ClearsVideoMemoryAtStartAndTheNewBackPageAfterTheSwap) {
  auto session = std::make_unique<session::DemoSession>();
  pc::Machine& machine = session->machine();
  machine.keyboard().push(0x1C0D);
  pc::BusTrace bus;
  machine.trace_bus(&bus);
  session->run({});
  machine.trace_bus(nullptr);

  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < bus.size(); ++i) {
    if (is_start_address_high(bus[i])) starts.push_back(i);
  }
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(bus[starts[0]].value >> 8, 0x64);  // page 200
  EXPECT_EQ(bus[starts[1]].value >> 8, 0x00);  // page 0

  const auto clear = memory_writes(bus.begin(), bus.begin() + starts[0]);
  ASSERT_EQ(clear.size(), 32767u);
  for (std::size_t i = 0; i < clear.size(); ++i) {
    ASSERT_EQ(clear[i], (BusAccess{Kind::memory_write, 16, static_cast<Word>(2 * i), 0}));
  }
  for (const auto& w : memory_writes(bus.begin() + starts[0], bus.begin() + starts[1])) {
    ASSERT_LT(w.address + w.width / 8, 25600 + 1) << "a write into the page on display";
  }

  const auto back_page = memory_writes(bus.begin() + starts[1], bus.end());
  ASSERT_EQ(back_page.size(), 200u * 40u);
  for (std::size_t i = 0; i < back_page.size(); ++i) {
    const auto offset = static_cast<Word>(25600 + i / 40 * 128 + i % 40 * 2);
    ASSERT_EQ(back_page[i], (BusAccess{Kind::memory_write, 16, offset, 0})) << i;
  }
}

// The colour ring each refresh showed, with the frames finished when it was composed.
class RingWatch : public Watch {
 public:
  using Watch::Watch;
  void refresh(const pc::Refresh& r) override {
    Watch::refresh(r);
    ring.push_back(r.dac[65]);
    dacs.push_back(r.dac);
  }
  std::vector<pc::DacEntry> ring;
  std::vector<pc::Dac> dacs;
};

TEST(HauptTest, StarsArePlacedAndMovedAndTheRingTurnsOncePerFrame) {
  session::DemoSession session;
  RingWatch watch;
  session.attach(&watch);
  session.end_after(3);
  EXPECT_EQ(session.run({}), 0);
  // 210 draws place the stars; in the first frame star 69 respawns, none in the next two.
  std::uint32_t state = 0;
  for (int k = 0; k < 213; ++k) state = state * 134775813u + 1u;
  EXPECT_EQ(random_state, state);
  // The first picture of frame k's page shows the ring turned k times: the turn of frame k
  // reached the DAC before the page went on display.
  session.attach(nullptr);
  initpal();
  const Tpalette built = pal;
  auto first = std::find_if(watch.shown.begin(), watch.shown.end(),
                            [](const auto& s) { return s.start == 25600; });
  for (long k = 1; k <= 3; ++k) {
    const Word page = k % 2 ? 0 : 25600;
    first = std::find_if(first, watch.shown.end(),
                         [&](const auto& s) { return s.frames_done >= k - 1 && s.start == page; });
    ASSERT_NE(first, watch.shown.end()) << "frame " << k;
    const Tcol& c = built[65 + static_cast<int>(k)];
    EXPECT_EQ(watch.ring[static_cast<std::size_t>(first - watch.shown.begin())],
              (pc::DacEntry{c.r, c.g, c.b}))
        << "frame " << k;
  }
}

// The ring is the 33 colours of entries 65..97, turned one place a frame and round again after
// 33 frames: the first picture of frame k's page shows entry 65 + j in the colour initpal gave
// entry 65 + (j + k) mod 33. Entry 97 takes part in the turn but is never loaded, so the DAC
// keeps its first colour there.
TEST(HauptTest, TheRingOf33ColoursComesRoundEvery33Frames) {
  constexpr long frames = 70;
  session::DemoSession session;
  RingWatch watch;
  session.attach(&watch);
  session.end_after(frames);
  EXPECT_EQ(session.run({}), 0);
  session.attach(nullptr);
  initpal();
  const Tpalette built = pal;
  // From the first refresh after the start's display start is set.
  auto first = std::find_if(watch.shown.begin(), watch.shown.end(),
                            [](const auto& s) { return s.start == 25600; });
  for (long k = 1; k <= frames; ++k) {
    SCOPED_TRACE(testing::Message() << "frame " << k);
    const Word page = k % 2 ? 0 : 25600;
    first = std::find_if(first, watch.shown.end(),
                         [&](const auto& s) { return s.frames_done >= k - 1 && s.start == page; });
    ASSERT_NE(first, watch.shown.end());
    const pc::Dac& dac = watch.dacs[static_cast<std::size_t>(first - watch.shown.begin())];
    for (int j = 0; j < 32; ++j) {
      const Tcol& c = built[65 + static_cast<int>((j + k) % 33)];
      EXPECT_EQ(dac[static_cast<std::size_t>(65 + j)], (pc::DacEntry{c.r, c.g, c.b}))
          << "entry " << 65 + j;
    }
    EXPECT_EQ(dac[97], (pc::DacEntry{built[97].r, built[97].g, built[97].b}));
  }
}

}  // namespace
}  // namespace quor
