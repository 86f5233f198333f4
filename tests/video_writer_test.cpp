// Recording to a video through ffmpeg, checked with ffprobe; and how it fails.

#include "host/record/video_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "demo_fixture.h"
#include "resource_file.h"
#include "run_quor.h"

namespace quor {
namespace {

using test::ScratchFolder;

// ffprobe's key=value lines about the video stream and the file.
std::map<std::string, std::string> probe(const std::filesystem::path& file) {
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,width,height,pix_fmt,nb_read_frames:format=duration -of "
      "default=noprint_wrappers=1 '" +
      file.string() + "'";
  std::map<std::string, std::string> facts;
  std::FILE* out = popen(command.c_str(), "r");
  char line[256];
  while (out && std::fgets(line, sizeof line, out)) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const auto equals = text.find('=');
    if (equals != std::string::npos) facts[text.substr(0, equals)] = text.substr(equals + 1);
  }
  if (out) pclose(out);
  return facts;
}

std::vector<std::string> files_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  return names;
}

TEST(VideoRecording, SeventyFramesLastTheirTimeAtTheVideoSize) {
  struct Case {
    const char* file;
    const char* size_option;
    const char* codec;
    int width, height;
  };
  const Case cases[] = {{"run.mp4", "", "h264", 1280, 960},
                        {"run.webm", "", "vp9", 1280, 960},
                        {"run.mkv", "--video-size 640x400", "h264", 640, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchFolder folder;
    test::write_busy_demo(folder.path() / "Quor.inf");
    const RunResult run = run_quor(
        folder.path(), std::string("--record ") + c.file + " --frames 70 " + c.size_option);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto facts = probe(folder.path() / c.file);
    EXPECT_EQ(facts.at("codec_name"), c.codec);
    EXPECT_EQ(facts.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(std::stoi(facts.at("width")), c.width);
    EXPECT_EQ(std::stoi(facts.at("height")), c.height);
    EXPECT_EQ(std::stol(facts.at("nb_read_frames")), 70);
    // 70 frames of two refreshes of 800 x 449 dots at 25.175 MHz: 1.9975 s.
    const double seconds = 70 * 2 * 800.0 * 449.0 / 25'175'000.0;
    EXPECT_NEAR(std::stod(facts.at("duration")), seconds, 0.002);
    std::vector<std::string> left = files_in(folder.path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Quor.inf", c.file}));
  }
}

TEST(VideoRecording, EveryRefreshGoesAtTheRefreshRate) {
  ScratchFolder folder;
  test::write_busy_demo(folder.path() / "Quor.inf");
  const RunResult run = run_quor(folder.path(), "--record run.mp4 --frames 20 --every-refresh");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto facts = probe(folder.path() / "run.mp4");
  const long frames = std::stol(facts.at("nb_read_frames"));
  EXPECT_GE(frames, 20);
  EXPECT_NEAR(std::stod(facts.at("duration")), frames * 800.0 * 449.0 / 25'175'000.0, 0.002);
}

TEST(VideoRecording, WithoutFfmpegOnPathOneLineAndNothingWritten) {
  ScratchFolder folder;
  test::write_busy_demo(folder.path() / "Quor.inf");
  const RunResult run =
      run_quor(folder.path(), "--record run.mp4 --frames 70", "PATH=/nonexistent");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("ffmpeg"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("PATH"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(files_in(folder.path()), std::vector<std::string>{"Quor.inf"});
}

TEST(VideoRecording, UnwritablePathNamesIt) {
  ScratchFolder folder;
  test::write_busy_demo(folder.path() / "Quor.inf");
  const RunResult run = run_quor(folder.path(), "--record missing/run.webm --frames 70");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("missing/run.webm"), std::string::npos) << run.err;
  EXPECT_EQ(files_in(folder.path()), std::vector<std::string>{"Quor.inf"});
}

TEST(VideoRecording, FfmpegDyingHalfwayIsReportedAndLeavesNoVideo) {
  ScratchFolder folder;
  test::write_busy_demo(folder.path() / "Quor.inf");
  // An ffmpeg that takes a few pictures, complains and quits: quor's next write meets a
  // closed pipe.
  const std::filesystem::path bin = folder.path() / "bin";
  std::filesystem::create_directory(bin);
  {
    std::ofstream fake(bin / "ffmpeg");
    fake << "#!/bin/sh\nhead -c 500000 >/dev/null\necho 'disk on fire' >&2\nexit 3\n";
  }
  std::filesystem::permissions(bin / "ffmpeg", std::filesystem::perms::owner_all);
  const RunResult run = run_quor(folder.path(), "--record run.mp4 --frames 200",
                                 "PATH='" + bin.string() + "':/usr/bin:/bin");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("exit code 3"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("disk on fire"), std::string::npos) << run.err;
  std::vector<std::string> left = files_in(folder.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Quor.inf", "bin"}));
}

// Before anything plays, for every kind of recording, with --frames or its default.
TEST(VideoRecording, FromPastTheLastFrameIsAUsageError) {
  ScratchFolder folder;
  test::write_busy_demo(folder.path() / "Quor.inf");
  for (const char* file : {"run.mp4", "run.gif", "pictures"}) {
    for (const char* range : {"--from 50 --frames 10", "--from 1000"}) {
      const RunResult run = run_quor(folder.path(), std::string("--record ") + file + " " + range);
      EXPECT_EQ(run.exit_code, 2) << file << " " << range;
      EXPECT_NE(run.err.find("past the last frame"), std::string::npos) << run.err;
    }
  }
  EXPECT_EQ(files_in(folder.path()), std::vector<std::string>{"Quor.inf"});
}

TEST(FindProgram, LooksThroughTheFoldersOfPath) {
  ScratchFolder folder;
  for (const char* name : {"a", "b"}) std::filesystem::create_directory(folder.path() / name);
  {
    std::ofstream program(folder.path() / "b" / "tool");
    std::ofstream not_executable(folder.path() / "a" / "tool");
  }
  std::filesystem::permissions(folder.path() / "b" / "tool", std::filesystem::perms::owner_all);
  const std::string saved = std::getenv("PATH");
  setenv("PATH", ((folder.path() / "a").string() + ":" + (folder.path() / "b").string()).c_str(),
         1);
  const auto tool = host::find_program("tool");
  const auto absent = host::find_program("absent");
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(tool);
  EXPECT_EQ(*tool, folder.path() / "b" / "tool");
  EXPECT_FALSE(absent);
}

}  // namespace
}  // namespace quor
