// The recorder's choice of refreshes, as the software PC asks for them: one that it declines
// is never composed, so it must decline exactly those it would not write.

#include "host/record/recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace quor::host {
namespace {

class Numbers final : public PictureSink {
 public:
  void write(const pc::Refresh&, long number) override { written.push_back(number); }
  void finish(const Encoded&) override {}
  std::uintmax_t size() const override { return 0; }
  std::vector<long> written;
};

struct Case {
  RecordingRange range;
  std::vector<long> written;
};

// Two refreshes a frame, each offered as the machine offers it: asked first, handed over only
// when wanted.
TEST(Recorder, WantsExactlyTheRefreshesItWrites) {
  const Case cases[] = {
      {{1, 3, false}, {1, 2, 3}},         {{3, 5, false}, {3, 4, 5}}, {{6, 5, false}, {}},
      {{1, 2, true}, {1, 2, 3, 4, 5, 6}},  // both refreshes of every frame, and the closing ones
      {{2, 2, true}, {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    Numbers sink;
    Recorder recorder(sink, c.range);
    pc::Refresh picture;
    long offered = 0;
    long wanted = 0;
    for (long frame = 1; frame <= c.range.frames + 1; ++frame) {
      for (int r = 0; r < 2; ++r) {
        picture.number = static_cast<std::uint64_t>(++offered);
        if (recorder.wants_refresh()) {
          ++wanted;
          recorder.refresh(picture);
        }
      }
      if (frame <= c.range.frames) recorder.keyboard_poll();
    }
    EXPECT_EQ(sink.written, c.written) << "from " << c.range.from << " to " << c.range.frames;
    EXPECT_EQ(wanted, static_cast<long>(c.written.size())) << "from " << c.range.from;
    EXPECT_EQ(recorder.pictures_written(), wanted);
  }
}

}  // namespace
}  // namespace quor::host
