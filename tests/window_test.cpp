// The window end to end, on an X server of the test's own: what it shows, which keys end the
// demo, the keys the window keeps (full screen, screenshot, pause), the close button, signals,
// --scale, --fullscreen and --frames, with and without a window manager, and a machine without
// a display.

#include <png.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "png_image.h"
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

bool same_picture(const PngImage& a, const PngImage& b) {
  return a.width == b.width && a.height == b.height && a.indices == b.indices &&
         a.palette == b.palette;
}

// The refreshes of the first `frames` frames, as the recording composes them.
std::vector<PngImage> recorded_refreshes(const std::filesystem::path& folder, int frames) {
  const pid_t recording = start_program(
      {QUOR_BINARY, "--record", "refreshes", "--every-refresh", "--frames", std::to_string(frames)},
      {}, folder);
  EXPECT_EQ(wait_for_exit(recording, 60s), 0);
  std::vector<PngImage> refreshes;
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "refresh-%05d.png", n);
    const auto file = folder / "refreshes" / name;
    if (!std::filesystem::exists(file)) break;
    refreshes.push_back(read_png(file));
  }
  EXPECT_GE(refreshes.size(), static_cast<std::size_t>(frames));
  return refreshes;
}

bool shows_a_refresh(const Picture& shown, const std::vector<PngImage>& refreshes) {
  return std::any_of(refreshes.begin(), refreshes.end(),
                     [&](const PngImage& r) { return colours_of(r) == shown; });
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

// Whether every pixel of a band of the window is black.
bool black(const Screenshot& shot, Area band) {
  if (shot.width < band.x + band.w || shot.height < band.y + band.h) return false;
  for (int y = band.y; y < band.y + band.h; ++y) {
    for (int x = band.x; x < band.x + band.w; ++x) {
      if (shot.at(x, y) != 0) return false;
    }
  }
  return true;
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

  // quor on the test's display, by default drawing by the processor ("software"); "opengl"
  // draws with the graphics processor's path (a software rasteriser here); "" leaves the choice
  // to quor, which takes the processor for a software rasteriser.
  void start_quor(std::vector<std::string> arguments = {},
                  const std::string& renderer = "software") {
    start_quor_with(std::move(arguments), renderer, {}, {});
  }

  // Its standard error and output into files of the test's folder.
  void start_quor_with(std::vector<std::string> arguments, const std::string& renderer,
                       const std::filesystem::path& error_file,
                       const std::filesystem::path& output_file) {
    arguments.insert(arguments.begin(), QUOR_BINARY);
    std::vector<std::pair<std::string, std::string>> environment{
        {"DISPLAY", display_.name()},
        {"SDL_RENDER_DRIVER", renderer},
        {"SDL_FRAMEBUFFER_ACCELERATION", ""}};
    if (renderer != "software") {
      // The GL driver that SDL loads and unloads keeps allocations that a leak checker (in
      // sanitized builds) cannot even name; the software run checks our own code for leaks.
      environment.emplace_back("LSAN_OPTIONS", "detect_leaks=0");
    }
    quor_ = start_program(arguments, environment, folder_.path(), error_file, output_file);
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

std::string name_of(const std::string& renderer) {
  return renderer.empty() ? "default" : renderer;
}

class WindowRendererTest : public WindowTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(WindowRendererTest, ShowsARefreshGoesOnAfterShiftEndsAtALetter) {
  // The refreshes of the first 400 frames (over eleven seconds).
  const std::vector<PngImage> refreshes = recorded_refreshes(folder_.path(), 400);
  ASSERT_FALSE(refreshes.empty());

  start_quor({}, GetParam());
  const ::Window window = wait_for_quor_window();
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(1500ms);
  const Screenshot shot = display_.grab(window);
  // Beside quor, for a person to look at.
  write_png(std::filesystem::path(QUOR_BINARY).parent_path() /
                ("window_test_" + name_of(GetParam()) + ".png"),
            shot);
  ASSERT_EQ(shot.width, 960);
  ASSERT_EQ(shot.height, 720);
  const Picture shown = scaled_back(shot);
  EXPECT_NE(std::count(shown.begin(), shown.end(), shown.front()), 320 * 200)
      << "the window shows one colour only";
  EXPECT_TRUE(shows_a_refresh(shown, refreshes))
      << "the window shows none of the recorded refreshes";

  ASSERT_TRUE(display_.type_keys(window, "Shift_L"));
  EXPECT_FALSE(wait_for_exit(quor_, 1s)) << "Shift alone ended the demo";
  EXPECT_TRUE(display_.find_window("Quor"));

  ASSERT_TRUE(display_.type_keys(window, "a"));
  // Within seconds, not at once: the machine may be busy with other tests.
  EXPECT_EQ(wait_for_exit(quor_, 5s), 0) << "no exit with code 0 after a key";
  EXPECT_FALSE(display_.find_window("Quor"));
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowRendererTest, ::testing::Values("software", "opengl", ""),
                         [](const auto& info) { return name_of(info.param); });

TEST_F(WindowTest, CloseButtonEndsTheRunWithZero) {
  start_quor();
  const ::Window window = wait_for_quor_window();
  ASSERT_NE(window, 0u);
  display_.ask_to_close(window);
  EXPECT_EQ(wait_for_exit(quor_, 5s), 0);
  EXPECT_FALSE(display_.find_window("Quor"));
}

TEST_F(WindowTest, SignalsEndTheRunWith128PlusTheSignal) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    start_quor();
    ASSERT_NE(wait_for_quor_window(), 0u);
    kill(quor_, signal);
    EXPECT_EQ(wait_for_exit(quor_, 5s), 128 + signal);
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

// Waits until `done` holds, at most `limit`.
template <typename Done>
bool wait_until(Done done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

constexpr const char* paused_title = "Quor (paused: any key goes on)";

TEST_F(WindowTest, PauseHoldsTheDemoCtrlF5SavesTheRefreshOnScreenTheNextKeyGoesOn) {
  const std::vector<PngImage> refreshes = recorded_refreshes(folder_.path(), 200);
  // 105 frames: three seconds of the demo.
  start_quor_with({"--frames", "105"}, "software", {}, folder_.path() / "stdout.txt");
  const ::Window window = wait_for_quor_window();
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(display_.type_keys(window, "Pause"));
  ASSERT_TRUE(wait_until([&] { return display_.title_of(window) == paused_title; }, 5s))
      << "the title does not say that the demo is paused";
  const Screenshot held = display_.grab(window);
  std::this_thread::sleep_for(3500ms);  // longer than the frames left would take
  EXPECT_FALSE(wait_for_exit(quor_, 0ms)) << "the frames went on while paused";
  EXPECT_EQ(display_.grab(window).pixels, held.pixels) << "the picture changed while paused";

  ASSERT_TRUE(display_.type_keys(window, "ctrl+F5"));
  const auto saved_file = folder_.path() / "quor-0001.png";
  EXPECT_TRUE(wait_until(
      [&] { return read_text(folder_.path() / "stdout.txt") == "saved quor-0001.png\n"; }, 5s))
      << read_text(folder_.path() / "stdout.txt");
  ASSERT_TRUE(std::filesystem::exists(saved_file));
  const PngImage saved = read_png(saved_file);
  EXPECT_EQ(colours_of(saved), scaled_back(held)) << "the screenshot is not what is on screen";
  EXPECT_TRUE(std::any_of(refreshes.begin(), refreshes.end(), [&](const PngImage& r) {
    return same_picture(r, saved);
  })) << "the screenshot is none of the recorded refreshes, index for index";
  EXPECT_EQ(display_.title_of(window), paused_title) << "a host key ended the pause";

  ASSERT_TRUE(display_.type_keys(window, "a"));
  EXPECT_TRUE(wait_until([&] { return display_.title_of(window) == "Quor"; }, 5s));
  EXPECT_FALSE(wait_for_exit(quor_, 1s)) << "the key that ended the pause reached the demo";
  EXPECT_EQ(wait_for_exit(quor_, 20s), 0) << "the demo did not go on to its last frame";
}

// --inspect opens the inspector beside the demo; paused, the shown window of its virtual screen
// is a refresh of the demo (inside the outline drawn on its edge); Ctrl+F12 in the demo's window
// closes and opens it again without reaching the PC.
TEST_F(WindowTest, InspectOpensTheInspectorBesideTheDemoCtrlF12ClosesAndOpensIt) {
  // Long enough that the pause, after the second window has appeared, comes before the end even
  // on a busy machine, and every refresh it may hold is among those recorded.
  const std::vector<PngImage> refreshes = recorded_refreshes(folder_.path(), 800);
  start_quor({"--inspect", "--frames", "400"});
  const ::Window window = wait_for_quor_window();
  ASSERT_NE(window, 0u);
  const auto inspector = display_.wait_for_window("Quor inspector", 10s);
  ASSERT_TRUE(inspector) << "no inspector's window appeared";
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(display_.type_keys(window, "Pause"));
  ASSERT_TRUE(wait_until([&] { return display_.title_of(window) == paused_title; }, 5s));
  std::this_thread::sleep_for(300ms);
  const Screenshot panel = display_.grab(*inspector);
  ASSERT_EQ(std::pair(panel.width, panel.height), std::pair(1080, 644));
  // The panel's virtual screen starts at (8, 20); the shown page is at y 0 or 200.
  const auto interior_of = [](const std::function<std::uint32_t(int, int)>& at) {
    Picture inside;
    for (int y = 1; y < 199; ++y) {
      for (int x = 1; x < 319; ++x) inside.push_back(at(x, y) & 0xFFFFFF);
    }
    return inside;
  };
  bool found = false;
  for (const int page : {0, 200}) {
    const Picture shown = interior_of([&](int x, int y) { return panel.at(8 + x, 20 + page + y); });
    found = found || std::any_of(refreshes.begin(), refreshes.end(), [&](const PngImage& r) {
              const Picture colours = colours_of(r);
              return interior_of([&](int x, int y) { return colours[y * 320 + x]; }) == shown;
            });
  }
  EXPECT_TRUE(found) << "neither page of the inspector's virtual screen is a refresh of the demo";

  // Again and again: a window closed while the PC waits for a key must not end the program.
  for (int toggle = 0; toggle < 4; ++toggle) {
    ASSERT_TRUE(display_.type_keys(window, "ctrl+F12"));
    ASSERT_TRUE(wait_until([&] { return !display_.find_window("Quor inspector"); }, 5s))
        << "Ctrl+F12 left the inspector open";
    ASSERT_TRUE(display_.type_keys(window, "ctrl+F12"));
    ASSERT_TRUE(display_.wait_for_window("Quor inspector", 5s)) << "Ctrl+F12 did not open it again";
  }
  EXPECT_EQ(display_.title_of(window), paused_title) << "a host key ended the pause";
  ASSERT_TRUE(display_.type_keys(window, "a"));
  EXPECT_EQ(wait_for_exit(quor_, 20s), 0) << "the demo did not go on to its last frame";
}

// Full screen on a bare X server and under a window manager.
class WindowFullScreenTest : public WindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Waits for the window to be `w` x `h` and a refresh to be drawn at that size.
  Screenshot sized_shot(::Window window, int w, int h) {
    EXPECT_TRUE(wait_until(
        [&] {
          const Screenshot s = display_.grab(window);
          return s.width == w && s.height == h;
        },
        10s))
        << "the window is not " << w << "x" << h;
    std::this_thread::sleep_for(200ms);
    return display_.grab(window);
  }

  // The desktop, 1280x1024, with the 1280x960 picture between black bands.
  void expect_full_screen_picture(::Window window, const std::vector<PngImage>& refreshes) {
    const Screenshot shot = sized_shot(window, 1280, 1024);
    if (shot.width != 1280 || shot.height != 1024) return;
    EXPECT_TRUE(black(shot, {0, 0, 1280, 32}));
    EXPECT_TRUE(black(shot, {0, 992, 1280, 32}));
    EXPECT_TRUE(shows_a_refresh(scaled_back(shot, {0, 32, 1280, 960}), refreshes))
        << "the picture does not fit the desktop";
  }
};

TEST_P(WindowFullScreenTest, AltEnterAndFullscreenFillTheDesktopWithThePictureThatFits) {
  if (GetParam()) {
    ASSERT_TRUE(display_.start_window_manager()) << "openbox did not start";
  }
  const std::vector<PngImage> refreshes = recorded_refreshes(folder_.path(), 400);

  start_quor();
  ::Window window = wait_for_quor_window();
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(display_.type_keys(window, "alt+Return"));
  expect_full_screen_picture(window, refreshes);
  EXPECT_FALSE(wait_for_exit(quor_, 0ms)) << "Alt+Enter reached the demo";
  ASSERT_TRUE(display_.type_keys(window, "alt+Return"));
  EXPECT_TRUE(shows_a_refresh(scaled_back(sized_shot(window, 960, 720)), refreshes));
  stop_program(quor_);

  start_quor({"--fullscreen"});
  window = wait_for_quor_window();
  ASSERT_NE(window, 0u);
  expect_full_screen_picture(window, refreshes);
  ASSERT_TRUE(display_.type_keys(window, "alt+Return"));
  EXPECT_TRUE(shows_a_refresh(scaled_back(sized_shot(window, 960, 720)), refreshes));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowFullScreenTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "openbox" : "none"; });

TEST_F(WindowTest, AScaleLargerThanTheDesktopIsTheLargestThatFitsSaidInOneLine) {
  const auto errors = folder_.path() / "stderr.txt";
  start_quor_with({"--scale", "16"}, "software", errors, {});
  const ::Window window = wait_for_quor_window();
  ASSERT_NE(window, 0u);
  const Screenshot shot = display_.grab(window);
  EXPECT_EQ(shot.width, 1280);
  EXPECT_EQ(shot.height, 960);
  const std::string text = read_text(errors);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("--scale 4"), std::string::npos) << text;
}

TEST(WindowOn16BitDisplay, ShowsARefreshInTheDisplaysOwnPixels) {
  VirtualDisplay display(16);
  ASSERT_TRUE(display.running()) << "Xvfb did not start";
  ScratchFolder folder;
  write_demo(folder.path() / "Quor.inf");
  const std::vector<PngImage> refreshes = recorded_refreshes(folder.path(), 200);
  const pid_t quor =
      start_program({QUOR_BINARY}, {{"DISPLAY", display.name()}, {"SDL_RENDER_DRIVER", "software"}},
                    folder.path());
  const auto window = display.wait_for_window("Quor", 10s);
  ASSERT_TRUE(window);
  std::this_thread::sleep_for(1s);
  const Picture shown = scaled_back(display.grab(*window));
  stop_program(quor);
  // Each 8-bit channel cut to the display's 5, 6 and 5 bits, as the grab reads them.
  EXPECT_TRUE(std::any_of(refreshes.begin(), refreshes.end(), [&](const PngImage& r) {
    Picture cut = colours_of(r);
    for (auto& p : cut) p = (p >> 19 & 0x1F) << 16 | (p >> 10 & 0x3F) << 8 | (p >> 3 & 0x1F);
    return cut == shown;
  })) << "the window shows none of the recorded refreshes";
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
