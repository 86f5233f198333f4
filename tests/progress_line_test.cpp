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
  const Case cases[] = {
      {120, 2942, 3.41, "frame 120 of 2942, 35.2 frames/s, 1:20 left"},
      {10, 1'000'000, 1.0, "frame 10 of 1000000, 10.0 frames/s, 27:46:39 left"},
      {0, 50, 0.0, "frame 0 of 50, 0.0 frames/s, time left unknown"},
      {2942, 2942, 83.6, "frame 2942 of 2942, 35.2 frames/s, 1:24 in all"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::progress_text(c.frames, c.total, c.seconds), c.text);
}

std::string text_of(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(ProgressLine, RedrawsTenTimesASecondAndEndsWithTheLastFrame) {
  std::FILE* out = std::tmpfile();
  double now = 0;
  {
    host::ProgressLine line(out, 100, [&now] { return now; });
    for (long frame = 1; frame <= 100; ++frame) {
      now += 0.01;  // one second in all
      line.frame_done(frame);
    }
  }
  const std::string text = text_of(out);
  std::fclose(out);
  const auto redraws = std::count(text.begin(), text.end(), '\r');
  EXPECT_GE(redraws, 9);
  EXPECT_LE(redraws, 11);
  EXPECT_NE(text.find("\rframe 100 of 100, 100.0 frames/s, 0:01 in all\033[K\n"), std::string::npos)
      << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line";
}

TEST(ProgressLine, LineLeftOpenIsEndedSoAnErrorStartsOnItsOwn) {
  std::FILE* out = std::tmpfile();
  double now = 0;
  {
    host::ProgressLine line(out, 100, [&now] { return now; });
    now = 1;
    line.frame_done(40);
  }
  const std::string text = text_of(out);
  std::fclose(out);
  EXPECT_EQ(text.back(), '\n') << text;
}

// On a terminal (through script's pseudo-terminal) the line is there; --quiet removes it.
TEST(ProgressRecording, ShownOnATerminalUnlessQuiet) {
  for (const bool quiet : {false, true}) {
    test::ScratchFolder folder;
    test::write_busy_demo(folder.path() / "Quor.inf");
    const std::string command = std::string("'") + QUOR_BINARY + "' --record run.gif --frames 200" +
                                (quiet ? " --quiet" : "");
    const RunResult run =
        run_quor(folder.path(), "", "script -qec \"" + command + "\" /dev/null > out.txt; true ");
    std::ifstream in(folder.path() / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("frame 200 of 200") != std::string::npos, !quiet) << text.str();
  }
}

}  // namespace
}  // namespace quor
