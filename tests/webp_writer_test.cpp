// The animated WebP: what libwebp's decoder shows must be every picture exactly, each for its
// time at the VGA's pace.

#include "host/record/webp_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "decoded_pictures.h"
#include "enlarged_colours.h"
#include "resource_file.h"

namespace quor {
namespace {

// Feeds generated VGA pictures through the writer into a scratch folder and judges the outcome
// from outside. The main test decodes the finished file and compares its pixels and end times with
// the pictures that went in. The other two tests cover a path that cannot be created and a writer
// destroyed without finish().
constexpr int w = pc::screen_width;
constexpr int h = pc::screen_height;

// A square moving over noise that keeps still, while the colours of the noise's entries turn:
// frames of every kind, small rectangles, whole ones, blended and not.
std::vector<pc::Refresh> pictures(int count) {
  // The constant seed makes every run encode the same noise, so a failure can be repeated.
  std::mt19937 random(5);
  pc::Refresh p;
  for (Byte& b : p.pixels) b = static_cast<Byte>(random() % 16);
  for (int i = 0; i < 256; ++i) {
    p.dac[static_cast<std::size_t>(i)] = {Byte(i % 64), Byte(i * 7 % 64), Byte(i * 13 % 64)};
  }
  std::vector<pc::Refresh> result;
  for (int f = 0; f < count; ++f) {
    pc::Refresh q = p;
    for (int y = 0; y < 12; ++y) {
      // The square is painted on the copy q, so it leaves no trail in p. With f % 100 at 99 it
      // reaches row 160 and column 209, still inside the picture; at f = 100 it jumps back to the
      // start.
      for (int x = 0; x < 12; ++x)
        q.pixels[static_cast<std::size_t>((50 + y + f % 100) * w + x + 2 * (f % 100))] = 200;
    }
    // This turns the noise's 16 entries after q was copied, so the new colours first show in the
    // next picture: the turn at f = 6 is seen from f = 7. Entry 200, the square's, stays as it is.
    if (f % 7 == 6) std::rotate(p.dac.begin(), p.dac.begin() + 1, p.dac.begin() + 16);
    result.push_back(q);
  }
  return result;
}

TEST(WebpWriter, EveryPictureExactlyForItsTimeWithoutDrift) {
  struct Case {
    bool every_refresh;
    capture::Enlargement enlargement;
    int count;
  };
  for (const Case c : {Case{false, {}, 300}, Case{true, {}, 40}, Case{false, {2, 3}, 12}}) {
    SCOPED_TRACE(std::to_string(c.count) + " pictures");
    test::ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "run.webp";
    const std::vector<pc::Refresh> shown_pictures = pictures(c.count);
    const capture::PictureTiming timing = capture::picture_timing(c.every_refresh);
    host::WebpWriter writer(file, timing, c.enlargement);
    long number = 1;
    for (const pc::Refresh& p : shown_pictures) writer.write(p, number++);
    writer.finish({});
    EXPECT_EQ(writer.size(), std::filesystem::file_size(file));

    const test::WebpShown shown = test::decode_webp(file);
    ASSERT_EQ(shown.pictures.size(), shown_pictures.size());
    const auto [x, y] = c.enlargement;
    for (std::size_t i = 0; i < shown_pictures.size(); ++i) {
      EXPECT_EQ(test::wrong_when_enlarged(shown.pictures[i], test::colours_of(shown_pictures[i]), w,
                                          h, x, y),
                0u)
          << "picture " << i + 1;
      // The end is measured from the start of the recording, not from the picture before. Rounding
      // to whole milliseconds may cost 0.5 ms, but rounding each duration by itself would add up
      // and fail after a few pictures.
      const double exact = timing.seconds(static_cast<std::int64_t>(i + 1)) * 1000;
      EXPECT_LE(std::abs(shown.ends[i] - exact), 0.5) << "picture " << i + 1;
    }
  }
}

TEST(WebpWriter, UnwritablePathFailsAtOnceNamingIt) {
  test::ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "missing-folder" / "run.webp";
  try {
    host::WebpWriter writer(file, capture::picture_timing(false));
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

TEST(WebpWriter, AbandonedRecordingLeavesNoFile) {
  test::ScratchFolder folder;
  {
    host::WebpWriter writer(folder.path() / "run.webp", capture::picture_timing(false));
    // The block ends without finish(), so the writer's destructor has run before the folder is
    // looked at.
    for (const pc::Refresh& p : pictures(3)) writer.write(p, 1);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace quor
