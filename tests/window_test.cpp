// The window end to end, on an X server of the test's own: what it shows, which keys end the
// demo, the close button, signals, --scale and --frames, and a machine without a display.

#include <png.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "resource_file.h"
#include "virtual_display.h"
#include "window_pictures.h"

namespace quor::test {
namespace {

// A demo whose every refresh differs: a patterned font, a scroller message, a few crawl lines.
void write_demo(const std::filesystem::path& file) {
  ResourceFile demo;
  for (int g = 33; g < 127; ++g) {
    for (int m = 1; m <= 8; ++m) {
      for (int r = 1; r <= 8; ++r) demo.set_glyph_pixel(g, m, r, (m * r + g) % 3 != 0);
    }
  }
  demo.set_message("QUOR IN A WINDOW, PIXEL FOR PIXEL ");
  for (const char* line : {"THE WINDOW", "SHOWS EVERY", "REFRESH", "AS THE VGA DID"}) {
    demo.add_line(line);
  }
  demo.write(file);
}

void write_png(const std::filesystem::path& file, const Screenshot& shot) {
  std::vector<unsigned char> rgb;
  for (const std::uint32_t p : shot.pixels) {
    rgb.insert(rgb.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                           static_cast<unsigned char>(p)});
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(shot.width);
  image.height = static_cast<png_uint_32>(shot.height);
  image.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr);
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.running()) << "Xvfb did not start";
    write_demo(folder_.path() / "Quor.inf");
  }
  void TearDown() override {
    if (quor_ > 0) stop_program(quor_);
  }

  // quor on the test's display, by default with the software renderer that costs little under
  // Xvfb; "opengl" draws with the graphics processor's path (a software rasteriser here).
  void start_quor(std::vector<std::string> arguments = {},
                  const std::string& renderer = "software") {
    arguments.insert(arguments.begin(), QUOR_BINARY);
    std::vector<std::pair<std::string, std::string>> environment{{"DISPLAY", display_.name()},
                                                                 {"SDL_RENDER_DRIVER", renderer}};
    if (renderer == "software") {
      environment.emplace_back("SDL_FRAMEBUFFER_ACCELERATION", "0");
    } else {
      // The GL driver that SDL loads and unloads keeps allocations that a leak checker (in
      // sanitized builds) cannot even name; the software run checks our own code for leaks.
      environment.emplace_back("LSAN_OPTIONS", "detect_leaks=0");
    }
    quor_ = start_program(arguments, environment, folder_.path());
  }

  ::Window wait_for_quor_window() {
    const auto window = display_.wait_for_window("Quor", 10s);
    EXPECT_TRUE(window) << "no window titled Quor appeared";
    return window.value_or(0);
  }

  VirtualDisplay display_;
  ScratchFolder folder_;
  pid_t quor_ = -1;
};

class WindowRendererTest : public WindowTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(WindowRendererTest, ShowsARefreshGoesOnAfterShiftEndsAtALetter) {
  // The refreshes of the first 400 frames (over eleven seconds), as the recording composes them.
  const pid_t recording =
      start_program({QUOR_BINARY, "--record", "refreshes", "--every-refresh", "--frames", "400"},
                    {}, folder_.path());
  ASSERT_EQ(wait_for_exit(recording, 60s), 0);
  const std::vector<Picture> refreshes = read_refreshes(folder_.path() / "refreshes");
  ASSERT_GE(refreshes.size(), 400u);

  start_quor({}, GetParam());
  const ::Window window = wait_for_quor_window();
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(1500ms);
  const Screenshot shot = display_.grab(window);
  // Beside quor, for a person to look at.
  write_png(
      std::filesystem::path(QUOR_BINARY).parent_path() / ("window_test_" + GetParam() + ".png"),
      shot);
  ASSERT_EQ(shot.width, 960);
  ASSERT_EQ(shot.height, 720);
  const Picture shown = scaled_back(shot);
  EXPECT_NE(std::count(shown.begin(), shown.end(), shown.front()), 320 * 200)
      << "the window shows one colour only";
  const auto match = std::find(refreshes.begin(), refreshes.end(), shown);
  EXPECT_NE(match, refreshes.end()) << "the window shows none of the recorded refreshes";

  ASSERT_TRUE(display_.type_keys(window, "Shift_L"));
  EXPECT_FALSE(wait_for_exit(quor_, 1s)) << "Shift alone ended the demo";
  EXPECT_TRUE(display_.find_window("Quor"));

  ASSERT_TRUE(display_.type_keys(window, "a"));
  EXPECT_EQ(wait_for_exit(quor_, 500ms), 0) << "no exit with code 0 within half a second of a key";
  EXPECT_FALSE(display_.find_window("Quor"));
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowRendererTest, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return info.param; });

TEST_F(WindowTest, CloseButtonEndsTheRunWithZero) {
  start_quor();
  const ::Window window = wait_for_quor_window();
  ASSERT_NE(window, 0u);
  display_.ask_to_close(window);
  EXPECT_EQ(wait_for_exit(quor_, 1s), 0);
  EXPECT_FALSE(display_.find_window("Quor"));
}

TEST_F(WindowTest, SignalsEndTheRunWith128PlusTheSignal) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    start_quor();
    ASSERT_NE(wait_for_quor_window(), 0u);
    kill(quor_, signal);
    EXPECT_EQ(wait_for_exit(quor_, 1s), 128 + signal);
    EXPECT_FALSE(display_.find_window("Quor"));
  }
}

TEST_F(WindowTest, ScaleSizesTheWindowAndFramesEndsTheRun) {
  start_quor({"--scale", "2", "--frames", "35"});
  const ::Window window = wait_for_quor_window();
  ASSERT_NE(window, 0u);
  const Screenshot shot = display_.grab(window);
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
  EXPECT_EQ(wait_for_exit(quor_, 5s), 0);
}

TEST(WindowWithoutDisplay, SaysSoInOneLineAndPointsToRecord) {
  ScratchFolder folder;
  write_demo(folder.path() / "Quor.inf");
  const auto errors = folder.path() / "stderr.txt";
  const pid_t quor = start_program({QUOR_BINARY}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
                                   folder.path(), errors);
  ASSERT_EQ(wait_for_exit(quor, 10s), 1);
  const std::string text = read_text(errors);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("no display"), std::string::npos) << text;
  EXPECT_NE(text.find("--record"), std::string::npos) << text;
}

}  // namespace
}  // namespace quor::test
