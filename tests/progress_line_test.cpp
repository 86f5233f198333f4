// The progress line of a recording.

#include "host/record/progress_line.h"

#include <gtest/gtest.h>

#include "demo_fixture.h"
#include "resource_file.h"
#include "run_quor.h"

namespace quor {
namespace {

TEST(ProgressText, FramesRateAndTimeLeft) {
  struct Case {
    long frames, total;
    double seconds;
    const char* text;
  };
  // The time left is the frames still to go divided by the rate so far: 2822 frames at 120 / 3.41
  // = 35.2 a second take 80 s, or 1:20. With no time elapsed there is no rate to divide by, so it
  // is unknown. At the last frame the elapsed time takes its place, without "left": 83.6 s rounds
  // to 1:24.
  const Case cases[] = {
      {120, 2942, 3.41, "frame 120 of 2942, 35.2 frames/s, 1:20 left"},
      {10, 1'000'000, 1.0, "frame 10 of 1000000, 10.0 frames/s, 27:46:39 left"},
      {0, 50, 0.0, "frame 0 of 50, 0.0 frames/s, time left unknown"},
      {2942, 2942, 83.6, "frame 2942 of 2942, 35.2 frames/s, 1:24"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::progress_text(c.frames, c.total, c.seconds), c.text);
}

TEST(ProgressText, EncodingCountsItsOwnPicturesFromItsOwnStart) {
  struct Case {
    // `before` is what was already encoded when this phase's clock started. It counts towards the
    // picture number but not the rate: 60 done with 20 before is 40 in 1.0 s, so the 40 still to
    // do take another second.
    std::int64_t done, before, total;
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {40, 0, 2942, 0.5, "encoding picture 40 of 2942, 80.0 pictures/s, 0:36 left"},
      // A video's encoder has done some while the demo played; the rate is of the rest.
      {60, 20, 100, 1.0, "encoding picture 60 of 100, 40.0 pictures/s, 0:01 left"},
      {0, 0, 100, 0.0, "encoding picture 0 of 100, 0.0 pictures/s, time left unknown"},
      {100, 0, 100, 39.2, "encoding picture 100 of 100, 2.6 pictures/s, 0:39"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::encoding_text(c.done, c.before, c.total, c.seconds), c.text);
  }
}

TEST(ProgressText, SummaryNamesFilePicturesLengthAndSize) {
  struct Case {
    std::int64_t pictures;
    double seconds;
    std::uintmax_t bytes;
    const char* text;
  };
  // Sizes use decimal units, so 87,654 bytes round to 87.7 kB, while 512 stays in plain bytes. The
  // length keeps one decimal and gains an hours field at 3725.46 s.
  const Case cases[] = {
      {2942, 83.95, 4'200'000, "run.gif: 2942 pictures, 1:24.0 long, 4.2 MB"},
      {1, 0.0285, 512, "run.gif: 1 picture, 0:00.0 long, 512 bytes"},
      {130'000, 3725.46, 87'654, "run.gif: 130000 pictures, 1:02:05.5 long, 87.7 kB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::summary_text("run.gif", c.pictures, c.seconds, c.bytes), c.text);
  }
}

std::string text_of(std::FILE* f) {
  std::rewind(f);
  std::string text;
  // An int, so that EOF stays distinct from each possible byte value.
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(ProgressLine, RedrawsTenTimesASecondInEachPhaseAndEndsWithTheSummary) {
  std::FILE* out = std::tmpfile();
  // The line reads this variable through its clock callback, so the test sets the pace and no real
  // time has to pass.
  double now = 0;
  {
    host::ProgressLine line(out, 100, [&now] { return now; });
    for (long frame = 1; frame <= 100; ++frame) {
      now += 0.01;  // one second in all
      line.frame_done(frame);
    }
    // The clock moves after each call, so picture 0 marks the start of the phase and picture 50
    // comes 50 * 0.04 = 2 s later, at 25.0 a second.
    for (std::int64_t picture = 0; picture <= 50; ++picture) {
      line.encoded(picture, 50);
      now += 0.04;  // two seconds in all
    }
    line.finished("run.gif: 100 pictures, 0:02.9 long, 1.0 kB");
  }
  const std::string text = text_of(out);
  std::fclose(out);
  const auto redraws = std::count(text.begin(), text.end(), '\r');
  // Ten in the second of frames, one every third picture (0.12 s) of the encoding, the summary.
  EXPECT_GE(redraws, 9 + 16 + 1);
  // One spare on either side of 10 and 17 (51 reports, every third drawn) allows for the inexact
  // binary sums of 0.01 and 0.04.
  EXPECT_LE(redraws, 11 + 18 + 1);
  EXPECT_NE(text.find("\rframe 100 of 100, 100.0 frames/s, 0:01\033[K\r"), std::string::npos)
      << text;
  // The picture number is left open, since which pictures get drawn depends on those sums.
  EXPECT_NE(text.find(" of 50, 25.0 pictures/s, 0:01 left\033[K"), std::string::npos) << text;
  EXPECT_NE(text.find("\rencoding picture 50 of 50, 25.0 pictures/s, 0:02\033[K"),
            std::string::npos)
      << text;
  EXPECT_TRUE(text.ends_with("\rrun.gif: 100 pictures, 0:02.9 long, 1.0 kB\033[K\n")) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line";
}

TEST(ProgressLine, LineLeftOpenIsEndedSoAnErrorStartsOnItsOwn) {
  for (const bool encoding : {false, true}) {
    std::FILE* out = std::tmpfile();
    double now = 0;
    {
      host::ProgressLine line(out, 100, [&now] { return now; });
      now = 1;
      line.frame_done(encoding ? 100 : 40);
      if (encoding) line.encoded(3, 100);
    }
    // `finished` was never called, so the newline has to come from the destructor, which has run
    // by now.
    const std::string text = text_of(out);
    std::fclose(out);
    EXPECT_EQ(text.back(), '\n') << text;
  }
}

// On a terminal (through script's pseudo-terminal) the line is there, with the GIF's
// encoding as its own phase, and a summary ends it; --quiet removes it.
TEST(ProgressRecording, ShownOnATerminalUnlessQuiet) {
  struct Case {
    const char* record;
    bool quiet;
    std::vector<std::string> shown;  // in this order
  };
  const Case cases[] = {
      {"run.gif",
       false,
       {"frame 100 of 100", "encoding picture 100 of 100", "run.gif: 100 pictures, 0:02.9 long, "}},
      {"pictures", false, {"frame 100 of 100", "pictures: 100 pictures, 0:02.9 long, "}},
      {"run.gif", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    test::ScratchFolder folder;
    test::write_busy_demo(folder.path() / "Quor.inf");
    const std::string command = std::string("'") + QUOR_BINARY + "' --record " + c.record +
                                " --frames 100" + (c.quiet ? " --quiet" : "");
    // The pseudo-terminal's output goes to out.txt. Ending the prefix in `true` turns whatever
    // follows it into arguments that `true` ignores.
    const RunResult run =
        run_quor(folder.path(), "", "script -qec \"" + command + "\" /dev/null > out.txt; true ");
    std::ifstream in(folder.path() / "out.txt");
    std::stringstream out;
    out << in.rdbuf();
    const std::string text = out.str();
    if (c.shown.empty()) {
      EXPECT_EQ(text.find("frame"), std::string::npos) << text;
    }
    std::size_t at = 0;
    for (const std::string& part : c.shown) {
      // Each search starts where the previous part was found, which enforces the order and leaves
      // `at` on the summary for the check below.
      at = text.find(part, at);
      ASSERT_NE(at, std::string::npos) << part << " in " << text;
    }
    if (!c.shown.empty()) {
      // The summary is the last line and the only one ended.
      EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
      EXPECT_EQ(text.find("encoding", at), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace quor
