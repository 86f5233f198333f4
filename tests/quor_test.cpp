// The frame loop's page flipping, start and end, seen on the refreshes the software PC composes.

#include <gtest/gtest.h>

#include "driver/quor.h"
#include "machine/machine.h"

namespace quor {
namespace {

// Records what the display showed and ends the run at the keyboard poll of a given frame.
class Watch : public pc::FrontEnd {
 public:
  Watch(pc::Machine& m, long last_frame) : m_(m), last_frame_(last_frame) {}
  void mode_set(pc::VideoMode mode) override { modes.push_back(mode); }
  void refresh(const pc::Refresh& r) override {
    shown.push_back({polls, r.start_address});
  }
  void keyboard_poll() override {
    ++polls;
    if (polls == last_frame_) m_.keyboard().push(0x1E61);
  }

  struct Shown {
    long frames_done;
    Word start;
  };
  std::vector<pc::VideoMode> modes;
  std::vector<Shown> shown;
  long polls = 0;

 private:
  pc::Machine& m_;
  long last_frame_;
};

TEST(HauptTest, EveryFrameShowsThePageItDrew) {
  pc::Machine m;
  pc::install(m);
  Watch watch(m, 6);
  m.attach(&watch);
  EXPECT_EQ(quor_main(), 0);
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
  pc::Machine m;
  pc::install(m);
  m.keyboard().push(0x011B);
  Watch watch(m, 0);
  m.attach(&watch);
  EXPECT_EQ(quor_main(), 0);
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

}  // namespace
}  // namespace quor
