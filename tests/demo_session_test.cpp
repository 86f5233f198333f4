// A run of the demo in a session: every run in one process the same, snapshots that play on as
// the run did, the end after a chosen frame, the machine installed only while the session lives,
// and the adapter seen as the refreshes show it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "demo_fixture.h"
#include "effects/random.h"
#include "machine/machine.h"
#include "session/demo_session.h"

namespace quor::session {
namespace {

// A refresh as shown, with the frames played when it was composed.
struct Shown {
  long frames;
  pc::Refresh picture;
  friend bool operator==(const Shown& a, const Shown& b) {
    return a.frames == b.frames && a.picture.number == b.picture.number &&
           a.picture.pixels == b.picture.pixels && a.picture.dac == b.picture.dac &&
           a.picture.start_address == b.picture.start_address;
  }
};

class Pictures : public pc::FrontEnd {
 public:
  explicit Pictures(const DemoSession& session) : session_(session) {}
  void mode_set(pc::VideoMode) override {}
  void refresh(const pc::Refresh& picture) override {
    shown.push_back({session_.frames(), picture});
  }
  std::vector<Shown> shown;

 private:
  const DemoSession& session_;
};

std::vector<Shown> play(const std::vector<Byte>& file, long frames) {
  DemoSession session;
  Pictures pictures(session);
  session.attach(&pictures);
  session.end_after(frames);
  EXPECT_EQ(session.run(file), 0);
  return pictures.shown;
}

// The first refresh that differs, for a message that says where.
std::size_t first_difference(const std::vector<Shown>& a, const std::vector<Shown>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

TEST(DemoSession, TwoRunsInOneProcessShowTheSameRefreshes) {
  const std::vector<Byte> file = test::busy_demo().bytes();
  const std::vector<Shown> first = play(file, 40);
  // What the first run left in the globals must not reach the second.
  random_state = 12345;
  const std::vector<Shown> second = play(file, 40);
  ASSERT_GT(first.size(), 80u);
  EXPECT_EQ(first.size(), second.size());
  EXPECT_EQ(first_difference(first, second), first.size()) << "refreshes differ";
}

// Plays n + m frames, taking a snapshot at the end of frame n; at the end of frame n + m it goes
// back to that snapshot once and plays the m frames again.
struct Replay {
  std::vector<Shown> played;    // the refreshes of frames n+1 .. n+m as first played
  std::vector<Shown> replayed;  // the same after the snapshot was restored
};

Replay replay(const std::vector<Byte>& file, long n, long m) {
  DemoSession session;
  Pictures pictures(session);
  session.attach(&pictures);
  session.end_after(n + m);
  std::optional<Snapshot> taken;
  std::size_t from = 0, back = 0;
  bool restored = false;
  session.on_frame_end([&](long frame) {
    if (frame == n && !taken) {
      taken = session.snapshot();
      from = pictures.shown.size();
    }
    if (frame == n + m && !restored) {
      restored = true;
      back = pictures.shown.size();
      session.restore(*taken);
    }
  });
  EXPECT_EQ(session.run(file), 0);
  EXPECT_TRUE(restored);
  Replay r;
  r.played.assign(pictures.shown.begin() + static_cast<long>(from),
                  pictures.shown.begin() + static_cast<long>(back));
  r.replayed.assign(pictures.shown.begin() + static_cast<long>(back), pictures.shown.end());
  // The refreshes after the last frame's end show the text screen's mode set, not a frame.
  r.played.resize(std::min(r.played.size(), r.replayed.size()));
  r.replayed.resize(r.played.size());
  return r;
}

TEST(DemoSession, ARestoredSnapshotPlaysOnAsTheRunDid) {
  const std::vector<Byte> file = test::busy_demo().bytes();
  struct Case {
    long n, m;
  };
  // At the first frame; while the crawl climbs in; once the text scrolls on (frame 62 on).
  for (const Case c : {Case{1, 3}, Case{10, 25}, Case{70, 12}}) {
    const Replay r = replay(file, c.n, c.m);
    ASSERT_GE(r.played.size(), static_cast<std::size_t>(2 * c.m - 1)) << c.n << "+" << c.m;
    EXPECT_EQ(first_difference(r.played, r.replayed), r.played.size())
        << "after the snapshot of frame " << c.n;
  }
}

TEST(DemoSession, EndsAfterTheChosenFrameWithItsKeystrokeInTheBuffer) {
  for (const long last : {1L, 2L, 7L}) {
    DemoSession session;
    std::vector<long> ends;
    session.end_after(last);
    session.on_frame_end([&](long frame) { ends.push_back(frame); });
    EXPECT_EQ(session.run({}), 0);
    EXPECT_EQ(session.frames(), last);
    EXPECT_EQ(ends.back(), last);
    EXPECT_EQ(session.machine().keyboard().contents(),
              std::vector<pc::Keystroke>{pc::end_keystroke});
    EXPECT_EQ(session.machine().mode(), pc::VideoMode::text80x25);
  }
}

TEST(DemoSession, SnapshotsOnlyAtAFrameEndAndOnlyOfTheirOwnRun) {
  DemoSession other;
  std::optional<Snapshot> foreign;
  other.end_after(2);
  other.on_frame_end([&](long) { foreign = other.snapshot(); });
  other.run({});
  ASSERT_TRUE(foreign);

  DemoSession session;
  EXPECT_THROW(session.snapshot(), std::logic_error);
  session.end_after(3);
  bool refused = false;
  session.on_frame_end([&](long) {
    try {
      session.restore(*foreign);
    } catch (const std::invalid_argument&) {
      refused = true;
    }
  });
  session.run({});
  EXPECT_TRUE(refused);
  EXPECT_EQ(session.frames(), 3);
  EXPECT_THROW(session.run({}), std::logic_error);
}

TEST(DemoSession, InstallsItsMachineWhileItLives) {
  EXPECT_EQ(pc::detail::installed_machine, nullptr);
  {
    DemoSession outer;
    EXPECT_EQ(&pc::installed(), &outer.machine());
    {
      DemoSession inner;
      EXPECT_EQ(&pc::installed(), &inner.machine());
    }
    EXPECT_EQ(&pc::installed(), &outer.machine());
  }
  EXPECT_EQ(pc::detail::installed_machine, nullptr);
}

// Each refresh is composed from what the view shows at that moment.
class ViewWatch : public pc::FrontEnd {
 public:
  explicit ViewWatch(const DemoSession& session) : session_(session) {}
  void mode_set(pc::VideoMode) override {}
  void refresh(const pc::Refresh& picture) override {
    const AdapterView view = session_.adapter();
    pc::Refresh again;
    view.vga.compose(again);
    EXPECT_EQ(again.pixels, picture.pixels);
    EXPECT_EQ(again.dac, picture.dac);
    EXPECT_EQ(view.vga.latched_start_address(), picture.start_address);
    EXPECT_EQ(view.refreshes, picture.number);
    // A refresh is composed as the retrace ends: the first line of the next one.
    EXPECT_EQ(view.raster_line, 0);
    EXPECT_FALSE(view.in_retrace);
    ++seen;
  }
  int seen = 0;

 private:
  const DemoSession& session_;
};

TEST(DemoSession, TheAdapterViewShowsWhatEachRefreshWasMadeOf) {
  DemoSession session;
  ViewWatch watch(session);
  session.attach(&watch);
  session.end_after(6);
  session.run(test::busy_demo().bytes());
  EXPECT_GT(watch.seen, 12);
}

// A host's clock hears where a restore put the machine's time.
class JumpNotingTime final : public pc::TimeSource {
 public:
  explicit JumpNotingTime(std::vector<pc::Dots>& jumps) : jumps_(jumps) {}
  void wait_until(pc::Dots) override {}
  void jumped_to(pc::Dots now) override { jumps_.push_back(now); }

 private:
  std::vector<pc::Dots>& jumps_;
};

TEST(DemoSession, ARestoreTellsTheHostsClockWhereTimeNowStands) {
  std::vector<pc::Dots> jumps;
  DemoSession session(std::make_unique<JumpNotingTime>(jumps));
  session.end_after(5);
  std::optional<Snapshot> at_two;
  pc::Dots time_at_two = 0;
  session.on_frame_end([&](long frame) {
    if (frame == 2 && !at_two) {
      at_two = session.snapshot();
      time_at_two = session.machine().clock().now();
    }
    if (frame == 4 && jumps.empty()) session.restore(*at_two);
  });
  session.run({});
  EXPECT_EQ(jumps, std::vector<pc::Dots>{time_at_two});
}

}  // namespace
}  // namespace quor::session
