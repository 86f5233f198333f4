// Recording to a video through ffmpeg, checked with ffprobe, decoded with ffmpeg and compared
// with the PNG pictures of the same run, as are the animated PNG and WebP of such a run (WebP
// decoded by libwebp, as Debian's ffmpeg cannot when animated); and how it fails.

#include "host/record/video_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "decoded_pictures.h"
#include "demo_fixture.h"
#include "enlarged_colours.h"
#include "host/record/ffmpeg_process.h"
#include "inf_tool.h"
#include "png_image.h"
#include "resource_file.h"
#include "run_quor.h"

namespace quor {
namespace {

using test::ScratchFolder;

// ffprobe's key=value lines about the video stream and the file.
std::map<std::string, std::string> probe(const std::filesystem::path& file) {
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,width,height,pix_fmt,display_aspect_ratio,nb_read_frames:format=duration "
      "-of "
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

// Every video shows at 4:3 whatever its size, as the monitor showed the picture.
TEST(VideoRecording, SeventyFramesLastTheirTimeAtTheSizeShownAt4By3) {
  struct Case {
    const char* file;
    const char* size_option;
    const char* codec;
    const char* pixel_format;
    int width, height;
  };
  const Case cases[] = {{"run.mp4", "", "h264", "yuv420p", 1280, 960},
                        {"run.webm", "", "vp9", "yuv420p", 1280, 960},
                        {"run.mkv", "--video-size 640x400", "h264", "yuv420p", 640, 400},
                        {"run.mp4", "--size 1000x600", "h264", "yuv420p", 1000, 600},
                        {"run.mov", "", "qtrle", "rgb24", 320, 200},
                        {"run.avi", "--size 640x600", "ffv1", "bgr0", 640, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.size_option);
    ScratchFolder folder;
    test::write_busy_demo(folder.path() / "Quor.inf");
    const RunResult run = run_quor(
        folder.path(), std::string("--record ") + c.file + " --frames 70 " + c.size_option);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto facts = probe(folder.path() / c.file);
    EXPECT_EQ(facts.at("codec_name"), c.codec);
    EXPECT_EQ(facts.at("pix_fmt"), c.pixel_format);
    EXPECT_EQ(std::stoi(facts.at("width")), c.width);
    EXPECT_EQ(std::stoi(facts.at("height")), c.height);
    EXPECT_EQ(facts.at("display_aspect_ratio"), "4:3");
    EXPECT_EQ(std::stol(facts.at("nb_read_frames")), 70);
    // 70 frames of two refreshes of 800 x 449 dots at 25.175 MHz: 1.9975 s.
    const double seconds = 70 * 2 * 800.0 * 449.0 / 25'175'000.0;
    EXPECT_NEAR(std::stod(facts.at("duration")), seconds, 0.002);
    std::vector<std::string> left = files_in(folder.path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Quor.inf", c.file}));
  }
}

using test::Pictures;

// The pictures of an animated WebP at the size asked for, each as a player shows it: a pixel
// not opaque matches no colour.
Pictures webp_pictures(const std::filesystem::path& file, int width, int height) {
  const test::WebpShown shown = test::decode_webp(file);
  EXPECT_EQ(shown.width, width);
  EXPECT_EQ(shown.height, height);
  return shown.pictures;
}

// The kinds that claim exactness hold the very colours of the PNG pictures of the same run,
// enlarged by whole numbers.
TEST(VideoRecording, ExactKindsHoldEveryPixelOfThePictures) {
  ScratchFolder folder;
  test::write_busy_demo(folder.path() / "Quor.inf");
  const std::string range = "--frames 30 --from 21";
  ASSERT_EQ(run_quor(folder.path(), "--record pictures " + range).exit_code, 0);
  Pictures expected;
  for (int frame = 21; frame <= 30; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "pictures/frame-%05d.png", frame);
    expected.push_back(test::enlarged(colours_of(read_png(folder.path() / name)), pc::screen_width,
                                      pc::screen_height, 2, 3));
  }
  for (const char* file : {"run.mov", "run.avi", "run.apng", "run.webp"}) {
    SCOPED_TRACE(file);
    const RunResult run =
        run_quor(folder.path(), std::string("--record ") + file + " --size 640x600 " + range);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::filesystem::path path = folder.path() / file;
    const Pictures shown = std::string(file) == "run.webp" ? webp_pictures(path, 640, 600)
                                                           : test::ffmpeg_pictures(path, 640, 600);
    if (std::string(file) == "run.apng") {
      // Plays forever, as the GIF does: the animation control chunk's count of plays is 0.
      const std::vector<std::uint8_t> bytes = test::read_file_bytes(path);
      const std::string text(bytes.begin(), bytes.end());
      const std::size_t control = text.find("acTL");
      ASSERT_NE(control, std::string::npos);
      EXPECT_EQ(text.substr(control + 8, 4), std::string(4, '\0'));
    }
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_TRUE(shown[i] == expected[i]) << "picture " << i + 1;
    }
  }
}

// Each picture's time in the file's time base, and that time base's units per second.
struct PictureTimes {
  long units_per_second = 0;
  std::vector<long> times;
};

PictureTimes picture_times(const std::filesystem::path& file) {
  const std::string command =
      "ffprobe -v error -select_streams v:0 -show_entries stream=time_base:frame=pts -of "
      "default=noprint_wrappers=1 '" +
      file.string() + "'";
  PictureTimes found;
  std::FILE* out = popen(command.c_str(), "r");
  char line[256];
  while (out && std::fgets(line, sizeof line, out)) {
    const std::string text(line);
    if (text.starts_with("time_base=1/")) found.units_per_second = std::stol(text.substr(12));
    if (text.starts_with("pts=")) found.times.push_back(std::stol(text.substr(4)));
  }
  if (out) pclose(out);
  return found;
}

// The lossy kinds are encoded in chunks of 150 pictures on as many workers as asked for and
// joined: the same bytes on any number of workers, every picture at its exact time across the
// joins, nothing left beside the video.
TEST(VideoRecording, ChunkedKindsAreTheSameOnAnyWorkersWithEveryPictureOnTime) {
  ScratchFolder folder;
  test::write_busy_demo(folder.path() / "Quor.inf");
  const int frames = 2 * host::chunk_pictures + 20;
  for (const char* kind : {".mp4", ".mkv", ".webm"}) {
    SCOPED_TRACE(kind);
    for (const char* jobs : {"1", "3"}) {
      const RunResult run = run_quor(folder.path(), std::string("--record run-") + jobs + kind +
                                                        " --size 160x120 --frames " +
                                                        std::to_string(frames) + " --jobs " + jobs);
      ASSERT_EQ(run.exit_code, 0) << run.err;
    }
    const auto one = test::read_file_bytes(folder.path() / (std::string("run-1") + kind));
    EXPECT_TRUE(one == test::read_file_bytes(folder.path() / (std::string("run-3") + kind)));
    const PictureTimes shown = picture_times(folder.path() / (std::string("run-3") + kind));
    ASSERT_EQ(shown.times.size(), static_cast<std::size_t>(frames));
    // A frame is two refreshes of 800 x 449 dots at 25.175 MHz, rounded once to the time base.
    const long double per_picture = 2 * 800.0L * 449.0L / 25'175'000.0L * shown.units_per_second;
    for (int i = 0; i < frames; ++i) {
      EXPECT_EQ(shown.times[i], std::lround(i * per_picture)) << "picture " << i;
    }
    EXPECT_EQ(probe(folder.path() / (std::string("run-3") + kind)).at("display_aspect_ratio"),
              "4:3");
  }
  std::vector<std::string> left = files_in(folder.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Quor.inf", "run-1.mkv", "run-1.mp4", "run-1.webm",
                                            "run-3.mkv", "run-3.mp4", "run-3.webm"}));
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

// A fake ffmpeg first on PATH: a shell script of `body`, which may run the real one as $real.
std::string fake_ffmpeg_path(const std::filesystem::path& folder, const std::string& body) {
  const std::filesystem::path bin = folder / "bin";
  std::filesystem::create_directory(bin);
  {
    std::ofstream fake(bin / "ffmpeg");
    fake << "#!/bin/sh\nreal='" << host::find_program("ffmpeg")->string() << "'\n" << body;
  }
  std::filesystem::permissions(bin / "ffmpeg", std::filesystem::perms::owner_all);
  return "PATH='" + bin.string() + "':\"$PATH\"";
}

// An ffmpeg that says it did well but leaves no file, or half of one: one line, exit 1, and the
// file that was there stays.
TEST(VideoRecording, FfmpegEndingWellWithoutACompleteFileKeepsTheOldOne) {
  struct Case {
    const char* file;
    const char* range;
    std::string body;
  };
  // The output is ffmpeg's last argument, a file: URL; the join is the run that reads a list.
  const std::string halve =
      "for last; do :; done\nf=\"${last#file:}\"\ntruncate -s $(($(stat -c %s \"$f\") / 2)) "
      "\"$f\"\n";
  const std::string whole_halved = "\"$real\" \"$@\" || exit\n" + halve;
  const std::string join_halved =
      "\"$real\" \"$@\" || exit\ncase \"$*\" in *concat*) ;; *) exit 0;; esac\n" + halve;
  const Case cases[] = {
      // The chunks encoded, the join ending at once.
      {"keep.mp4", "--frames 200 --size 320x200",
       "case \"$*\" in *concat*) exit 0;; esac\nexec \"$real\" \"$@\"\n"},
      {"keep.mov", "--frames 40", "cat >/dev/null\nexit 0\n"},
      {"keep.avi", "--frames 40", whole_halved},
      {"keep.mov", "--frames 40", whole_halved},
      {"keep.mp4", "--frames 200 --size 320x200", join_halved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (": " + c.body));
    ScratchFolder folder;
    test::write_busy_demo(folder.path() / "Quor.inf");
    std::ofstream(folder.path() / c.file) << "an old video";
    const RunResult run = run_quor(folder.path(), std::string("--record ") + c.file + " " + c.range,
                                   fake_ffmpeg_path(folder.path(), c.body));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.starts_with(std::string("quor: ") + c.file + ": ")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    const std::vector<std::uint8_t> left = test::read_file_bytes(folder.path() / c.file);
    EXPECT_TRUE(std::string(left.begin(), left.end()) == "an old video")
        << left.size() << " bytes there";
    std::vector<std::string> names = files_in(folder.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Quor.inf", "bin", c.file}));
  }
}

// What ffmpeg says when it fails comes to one short line: its last line with something in it,
// cut short, whatever it wrote before.
TEST(VideoRecording, FfmpegComplaintIsOneShortLine) {
  struct Case {
    const char* body;
    const char* shown;  // in the message
  };
  const Case cases[] = {
      {"head -c 10000000 /dev/zero | tr '\\0' x >&2\nexit 1\n", "xxxxxxxxxx"},
      {"printf 'an early warning\\nthe real complaint\\n\\n   \\n' >&2\nexit 1\n",
       "the real complaint"},
      {"printf 'frame=1\\rframe=2\\rout of memory\\r' >&2\nexit 1\n", "out of memory"},
      {"printf 'red \\033[31mtext\\n' >&2\nexit 1\n", "red \\x1b[31mtext"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ScratchFolder folder;
    test::write_busy_demo(folder.path() / "Quor.inf");
    const RunResult run =
        run_quor(folder.path(), "--record run.mov --frames 5",
                 fake_ffmpeg_path(folder.path(), std::string("cat >/dev/null\n") + c.body));
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 300u) << run.err.substr(0, 300);
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err.substr(0, 300);
    EXPECT_EQ(run.err.find("early warning"), std::string::npos) << run.err.substr(0, 300);
  }
}

TEST(LastComplaint, IsTheLastLineWithSomethingInItCutShort) {
  struct Case {
    std::string text;
    bool cut;
    std::string shown;
  };
  const std::string long_line = "start " + std::string(200, 'y') + " end";
  const Case cases[] = {
      {"", false, ""},
      {" \n\r\n\t", false, ""},
      {"one\ntwo\n", false, "two"},
      {"one\n  two  \n \n", false, "two"},
      {"frame=1\rframe=2\rfinal word\r", false, "final word"},
      {"tail of a line\n", true, "...tail of a line"},
      {"a whole line\nthe next\n", true, "the next"},
      {long_line, false, "..." + long_line.substr(long_line.size() - 157)},
  };
  for (const Case& c : cases) EXPECT_EQ(host::last_complaint(c.text, c.cut), c.shown) << c.text;
  // Never from the middle of a character: the two bytes of each U+00E9 stay together.
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xc3\xa9";
  const std::string shown = host::last_complaint("x" + accents, false, 20);
  EXPECT_EQ(shown, "..." + accents.substr(accents.size() - 16));
}

// A line break in a video's name, which the list of chunks cannot carry, is refused before
// ffmpeg starts.
TEST(VideoRecording, NameWithALineBreakIsRefusedAtOnce) {
  struct Case {
    const char* folder;  // where quor runs, in the scratch folder
    const char* name;
  };
  for (const Case c :
       {Case{".", "a\nb.mp4"}, Case{".", "a\rb.webm"}, Case{"in\nside", "run.mkv"}}) {
    SCOPED_TRACE(std::string(c.folder) + "/" + c.name);
    ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path() / c.folder;
    std::filesystem::create_directories(folder);
    test::write_busy_demo(folder / "Quor.inf");
    const RunResult run =
        run_quor(folder, std::string("--record '") + c.name + "' --frames 200",
                 fake_ffmpeg_path(folder, "touch \"$0.ran\"\nexec \"$real\" \"$@\"\n"));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("line break"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "bin" / "ffmpeg.ran"));
    std::vector<std::string> names = files_in(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Quor.inf", "bin"}));
  }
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
