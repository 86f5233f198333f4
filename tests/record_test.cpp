// quor --record into a PNG folder, end to end.

#include <gtest/gtest.h>
#include <unistd.h>

#include "demo_fixture.h"
#include "png_image.h"
#include "resource_file.h"
#include "run_quor.h"

namespace {

namespace fs = std::filesystem;

// A test folder holding a playable Quor.inf of one text line.
fs::path demo_folder(const std::string& name) {
  const auto dir = test_folder(name);
  quor::test::ResourceFile file;
  // This one line makes the crawl 8 x 1 + 62 = 70 frames long, and
  // FromPastTheLastFrameIsOneUsageLine counts on that 70; a second line here would break it.
  file.add_line("Quor");
  file.write(dir / "Quor.inf");
  return dir;
}

// A file that cannot be opened reads as an empty string, not as an error, so two missing files
// would compare equal.
std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RecordTest, WritesOnePalettedPngPerFrame) {
  const auto dir = demo_folder("frames");
  ASSERT_EQ(run_quor(dir, "--record out --frames 3").exit_code, 0);
  for (const char* name : {"frame-00001.png", "frame-00002.png", "frame-00003.png"}) {
    const PngImage image = read_png(dir / "out" / name);
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    EXPECT_EQ(image.bit_depth, 8);
    EXPECT_EQ(image.color_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(image.palette.size(), 256u);
  }
  // Numbers start at 1 and stop at --frames, so the names on either side of the three must be
  // absent.
  EXPECT_FALSE(fs::exists(dir / "out" / "frame-00004.png"));
  EXPECT_FALSE(fs::exists(dir / "out" / "frame-00000.png"));
  fs::remove_all(dir);
}

TEST(RecordTest, EveryRefreshAndFromNumberTheirFiles) {
  const auto dir = demo_folder("refresh");
  ASSERT_EQ(run_quor(dir, "--record all --frames 4 --every-refresh").exit_code, 0);
  // --frames names the last frame, not a count: from 3 to 4 gives two pictures, which keep their
  // own numbers instead of starting again at 1.
  ASSERT_EQ(run_quor(dir, "--record late --frames 4 --from 3").exit_code, 0);
  std::vector<std::string> all, late;
  for (const auto& e : fs::directory_iterator(dir / "all")) all.push_back(e.path().filename());
  for (const auto& e : fs::directory_iterator(dir / "late")) late.push_back(e.path().filename());
  // A directory iterator gives names in no set order; the zero-padded numbers make text order the
  // same as number order.
  std::sort(all.begin(), all.end());
  std::sort(late.begin(), late.end());
  // front() on an empty vector is undefined, so an empty folder has to stop the test here.
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "refresh-00001.png");
  EXPECT_GE(all.size(), 6u);  // the set-up's refreshes, then at least one per frame
  EXPECT_EQ(late, (std::vector<std::string>{"frame-00003.png", "frame-00004.png"}));
  fs::remove_all(dir);
}

// Runs, whatever the number of workers, write the same bytes as one worker does.
TEST(RecordTest, RunsOnAnyNumberOfWorkersWriteIdenticalFiles) {
  const auto dir = test_folder("workers");
  quor::test::write_busy_demo(dir / "Quor.inf");
  const int frames = 60;
  // The empty string leaves --jobs out, so the program settles the number of workers itself.
  for (const char* workers : {"--jobs 1", "--jobs 4", ""}) {
    SCOPED_TRACE(workers);
    // Skips the 7 characters of "--jobs ": "--jobs 4" records into run-4 and run-4.gif, the empty
    // string into run-default and run-default.gif.
    const std::string suffix = std::string(workers).empty() ? "default" : workers + 7;
    for (const char* kind : {"", ".gif"}) {
      const RunResult run =
          run_quor(dir, std::string("--record run-") + suffix + kind + " --frames " +
                            std::to_string(frames) + " " + workers);
      ASSERT_EQ(run.exit_code, 0) << run.err;
    }
  }
  for (const char* other : {"4", "default"}) {
    SCOPED_TRACE(other);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of both files when they
    // differ.
    EXPECT_TRUE(bytes_of(dir / "run-1.gif") ==
                bytes_of(dir / (std::string("run-") + other + ".gif")));
    for (int i = 1; i <= frames; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%05d.png", i);
      const std::string one = bytes_of(dir / "run-1" / name);
      // Without this, a frame absent from both folders would pass as identical.
      ASSERT_FALSE(one.empty()) << name;
      EXPECT_TRUE(one == bytes_of(dir / (std::string("run-") + other) / name)) << name;
    }
  }
  fs::remove_all(dir);
}

TEST(RecordTest, PictureFailingOnAWorkerSaysSoOnce) {
  const auto dir = demo_folder("png-fails");
  // Files of at most 512 bytes, the signal ignored: every picture fails as on a full disk.
  const RunResult run =
      run_quor(dir, "--record out --frames 50 --jobs 4", "ulimit -f 1;");
  EXPECT_EQ(run.exit_code, 1);
  // Any of the four workers may fail first. This text fits whichever picture is named, since
  // frame-00001 and frame-00050 both begin with frame-000.
  EXPECT_NE(run.err.find("out/frame-000"), std::string::npos) << run.err;
  // Several workers can hit the limit in the same run, yet one newline means one report.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  fs::remove_all(dir);
}

TEST(RecordTest, SizeEnlargesEachPictureByWholeNumbersPerAxis) {
  const auto dir = demo_folder("size");
  ASSERT_EQ(run_quor(dir, "--record small --frames 3").exit_code, 0);
  // 640 / 320 = 2 and 600 / 200 = 3. The factors differ, so swapped axes would show up in the
  // pixels.
  const RunResult run = run_quor(dir, "--record big --frames 3 --size 640x600");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (const char* name : {"frame-00001.png", "frame-00003.png"}) {
    SCOPED_TRACE(name);
    const PngImage small = read_png(dir / "small" / name);
    const PngImage big = read_png(dir / "big" / name);
    ASSERT_EQ(big.width, 640);
    ASSERT_EQ(big.height, 600);
    EXPECT_EQ(big.color_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(big.palette, small.palette);
    // Counting gives one failure at the end instead of up to 384000, one for each pixel.
    int mismatches = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 640; ++x) {
        // Dividing first maps each enlarged pixel to its source: x = 5, y = 7 compares big index 7
        // * 640 + 5 = 4485 with small index 2 * 320 + 2 = 642.
        mismatches += big.indices[static_cast<std::size_t>(y * 640 + x)] !=
                      small.indices[static_cast<std::size_t>(y / 3 * 320 + x / 2)];
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
  fs::remove_all(dir);
}

// A path without an extension, or ending in /, is a folder; another extension is refused in
// one line that lists the kinds, and nothing is made of it.
TEST(RecordTest, KindFollowsTheExtension) {
  const auto dir = demo_folder("kinds");
  // A dot in a folder's name is no extension when the path ends in /, and dots.d/more/ needs two
  // levels of folder made.
  for (const char* folder : {"plain", "shots.v2/", "dots.d/more/"}) {
    SCOPED_TRACE(folder);
    const RunResult run = run_quor(dir, std::string("--record ") + folder + " --frames 1");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(dir / folder / "frame-00001.png"));
  }
  // "clip." has a dot with nothing after it, which is refused and not taken for a path without an
  // extension.
  for (const char* path : {"clip.mpg", "shot.png", "shot.jpg", "clip.MOV2", "clip."}) {
    SCOPED_TRACE(path);
    const RunResult run = run_quor(dir, std::string("--record ") + path + " --frames 1");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("does not record"), std::string::npos) << run.err;
    for (const char* kind : {"folder", ".gif", ".apng", ".webp", ".mp4", ".mov", ".avi"}) {
      EXPECT_NE(run.err.find(kind), std::string::npos) << kind << ": " << run.err;
    }
    EXPECT_FALSE(fs::exists(dir / path));
  }
  fs::remove_all(dir);
}

// Kinds that keep every pixel take whole multiples of 320x200 only; lossy videos take any size.
TEST(RecordTest, SizesThatAreNotWholeEnlargementsAreUsageErrors) {
  const auto dir = demo_folder("sizes");
  // The factors are 3 by 2.5, 4 by 4.8, less than 1 across, 2 by 1.5, 4 by 4.8 and a half: each
  // size fails on at least one axis.
  for (const char* args : {"--record out --size 960x500", "--record a.gif --size 1280x960",
                           "--record a.apng --size 300x200", "--record a.webp --size 640x300",
                           "--record a.mov --size 1280x960", "--record a.avi --size 160x100"}) {
    SCOPED_TRACE(args);
    const RunResult run = run_quor(dir, args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("whole multiple of 320x200"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // The one entry left is Quor.inf, so none of the six commands made a file or folder, not even a
  // temporary one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

// The last frame is --frames or one pass of the crawl (8 x 1 line + 62 for this demo): --from may
// be it, and past it is the same one usage line either way, with nothing written.
TEST(RecordTest, FromPastTheLastFrameIsOneUsageLine) {
  const auto dir = demo_folder("from");
  // Without --frames the last frame is the end of the crawl, so 70 is the highest --from that
  // still records something.
  ASSERT_EQ(run_quor(dir, "--record last --from 70").exit_code, 0);
  std::vector<std::string> last;
  for (const auto& e : fs::directory_iterator(dir / "last")) last.push_back(e.path().filename());
  EXPECT_EQ(last, std::vector<std::string>{"frame-00070.png"});
  const struct {
    const char* args;
    const char* err;
  } cases[] = {
      {"--record out --from 71",
       "quor: --from: frame 71 is past the last frame, 70 (one pass of the crawl). Run with "
       "--help for more information.\n"},
      {"--record out.gif --from 50 --frames 10",
       "quor: --from: frame 50 is past the last frame, --frames 10. Run with --help for more "
       "information.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult run = run_quor(dir, c.args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_FALSE(fs::exists(dir / "out"));
  EXPECT_FALSE(fs::exists(dir / "out.gif"));
  fs::remove_all(dir);
}

TEST(RecordTest, UsageErrorsExitTwo) {
  const auto dir = test_folder("usage");
  // "--from 2" and "--jobs 2" hold good numbers but come without --record, which is itself a usage
  // error.
  for (const char* args : {"--frames 0 --record x", "--from 2", "--no-such-option", "--frames abc",
                           "--record x --jobs 0", "--record x --jobs -3", "--record x --jobs many",
                           "--record x --jobs 257", "--jobs 2"}) {
    EXPECT_EQ(run_quor(dir, args).exit_code, 2) << args;
  }
  EXPECT_EQ(run_quor(dir, "--help").exit_code, 0);
  fs::remove_all(dir);
}

}  // namespace
