// Going to any frame of a run: the picture then shown is exactly that frame's in a run played
// straight through, forwards, backwards and to the frame already shown; going back plays at
// most a snapshot interval unseen; the snapshots stay within their memory and span the run.

#include "session/timeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "demo_fixture.h"
#include "session/frame_pictures.h"

namespace quor::session {
namespace {

bool same_picture(const pc::Refresh& a, const pc::Refresh& b) {
  return a.pixels == b.pixels && a.dac == b.dac && a.number == b.number;
}

// The pictures of frames 1..n (index k - 1 for frame k) of a run played straight through.
class StraightPictures : public pc::FrontEnd {
 public:
  explicit StraightPictures(const DemoSession& session) : session_(session) {}
  void mode_set(pc::VideoMode) override {}
  bool wants_refresh() override { return pictures_.is_picture(session_.frames()); }
  void refresh(const pc::Refresh& picture) override {
    if (!wants_refresh()) return;
    pictures_.taken(session_.frames());
    shown.push_back(picture);
  }
  std::vector<pc::Refresh> shown;

 private:
  const DemoSession& session_;
  FramePictures pictures_;
};

std::vector<pc::Refresh> straight(const std::vector<Byte>& file, long n) {
  DemoSession session;
  StraightPictures pictures(session);
  session.attach(&pictures);
  session.end_after(n);
  session.run(file);
  return pictures.shown;
}

// Asks for each frame of a script in turn and keeps the first refresh shown after each.
class Seeker : public pc::FrontEnd {
 public:
  Seeker(DemoSession& session, std::vector<long> script)
      : session_(session), timeline_(session, 40 * sizeof(Snapshot)), script_(std::move(script)) {
    session.on_frame_end([this](long) { frame_ended(); });
  }
  void mode_set(pc::VideoMode) override {}
  bool wants_refresh() override { return waiting_ && !timeline_.racing(); }
  void refresh(const pc::Refresh& picture) override {
    if (!wants_refresh()) return;
    waiting_ = false;
    shown.push_back({session_.frames(), picture, unseen_});
  }

  struct Shown {
    long frame;
    pc::Refresh picture;
    long unseen;  // frame ends between the ask and the picture
  };
  std::vector<Shown> shown;

 private:
  void frame_ended() {
    timeline_.frame_ended();
    ++unseen_;
    if (waiting_) return;
    if (next_ == script_.size()) {
      session_.end_after(session_.frames());
      return;
    }
    timeline_.seek(script_[next_++]);
    waiting_ = true;
    unseen_ = 0;
  }

  DemoSession& session_;
  Timeline timeline_;
  std::vector<long> script_;
  std::size_t next_ = 0;
  bool waiting_ = false;
  long unseen_ = 0;
};

TEST(Timeline, ShowsExactlyTheFrameAskedForAsAStraightRunDoes) {
  const std::vector<Byte> file = test::busy_demo().bytes();
  const std::vector<pc::Refresh> expected = straight(file, 400);
  // Ahead from the start, back to the first frame, back from far, the frame shown again, one
  // on, and ahead past snapshots kept from before going back.
  const std::vector<long> script = {300, 1, 397, 40, 40, 41, 200, 5, 399};
  DemoSession session;
  Seeker seeker(session, script);
  session.attach(&seeker);
  EXPECT_EQ(session.run(file), 0);
  ASSERT_EQ(seeker.shown.size(), script.size());
  for (std::size_t i = 0; i < script.size(); ++i) {
    const auto& shown = seeker.shown[i];
    EXPECT_EQ(shown.frame, script[i]) << "ask " << i;
    EXPECT_TRUE(same_picture(shown.picture, expected[static_cast<std::size_t>(script[i] - 1)]))
        << "the picture shown for frame " << script[i] << " (ask " << i << ")";
    // Back, or to a frame already passed: from the nearest snapshot, within an interval.
    if (i > 0 && script[i] <= script[i - 1]) {
      EXPECT_LE(shown.unseen, SnapshotShelf::first_interval + 1) << "ask " << i;
    }
  }
}

TEST(SnapshotShelf, StaysWithinItsMemoryAndSpansTheRun) {
  constexpr std::size_t capacity = 6;
  DemoSession session;
  SnapshotShelf shelf(capacity * sizeof(Snapshot));
  EXPECT_EQ(shelf.capacity(), capacity);
  std::size_t most = 0;
  session.end_after(3000);
  session.on_frame_end([&](long) {
    shelf.frame_ended(session);
    most = std::max(most, shelf.size());
  });
  session.run(test::busy_demo().bytes());
  EXPECT_LE(most, capacity);
  EXPECT_GE(shelf.size(), capacity / 2);
  const long interval = shelf.interval();
  EXPECT_GT(interval, SnapshotShelf::first_interval);
  for (long frame = 1; frame <= 3000; ++frame) {
    const Snapshot* nearest = shelf.at_or_before(frame);
    ASSERT_NE(nearest, nullptr) << frame;
    EXPECT_LE(nearest->frames, frame);
    EXPECT_LT(frame - nearest->frames, interval) << frame;
    EXPECT_TRUE(nearest->frames == 1 || nearest->frames % interval == 0) << nearest->frames;
  }
  EXPECT_EQ(shelf.at_or_before(0), nullptr);
}

}  // namespace
}  // namespace quor::session
