// The window front end in the test's own process, on SDL's windowless video driver, drawing by
// the processor: when the window exists, what it draws at each size, how events become
// keystrokes, host keys, a pause or the end of the run; and on an X server of the test's own,
// the colours that the display itself shows.

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <thread>

#include "dac_levels.h"
#include "host/window/window.h"
#include "noted_time.h"
#include "resource_file.h"
#include "session/demo_session.h"
#include "window_pictures.h"

namespace quor::host {
namespace {

using namespace std::chrono_literals;

// Runs the front end in the test's own process: a test queues SDL events, then calls
// keyboard_poll() or refresh(), which act on them in the calling thread. What came of it is read
// from keyboard_, from SDL's list of windows and their pixels, from the moments noted in asked_,
// or from the RunEnded that was thrown. Each test makes its own Window on the fixture's members,
// so the Window is gone before they are. The last test does without the fixture because it needs a
// real display and other SDL settings.
class WindowFrontEndTest : public ::testing::Test {
 protected:
  // GoogleTest calls this before it makes the first fixture object. The order matters because SDL
  // chooses its video driver when its video part starts, and video_ is a member of the fixture.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }

  // The one SDL window there is, or null.
  static SDL_Window* sdl_window() {
    // SDL numbers its windows from 1 upwards, so asking for each number finds them without help
    // from the front end. The lowest number wins, and a hidden window counts too, unlike in
    // window_titles().
    for (Uint32 id = 1; id < 64; ++id) {
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    }
    return nullptr;
  }

  // Queues a key press that the next keyboard_poll() will find. The event's windowID stays 0, so
  // it names no window; a test that cares which window was typed in must build its own event. No
  // release follows.
  static void push_key(SDL_Scancode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
  }

  // The windows open now, by title.
  // The titles of the windows shown.
  static std::vector<std::string> window_titles() {
    // Titles come in the order of the window numbers, so the demo's window stands before an
    // inspector opened after it. The tests compare whole lists and depend on that order.
    std::vector<std::string> titles;
    for (Uint32 id = 1; id < 64; ++id) {
      SDL_Window* w = SDL_GetWindowFromID(id);
      if (w && !(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN)) {
        titles.emplace_back(SDL_GetWindowTitle(w));
      }
    }
    return titles;
  }

  // Members are made from top to bottom and destroyed in reverse, so SDL's video part outlives the
  // others.
  VideoSubsystem video_;
  StopSignals signals_;
  session::DemoSession session_;
  pc::Keyboard keyboard_;
  std::vector<pc::Dots> asked_;
  // NotedTime is given asked_, which must therefore be declared above it. The tests read from
  // there which moments the clock was really asked to wait for.
  PausableTime time_{std::make_unique<test::NotedTime>(asked_)};
};

// Ctrl+F12 opens the inspector's window and closes it, and never reaches the PC; with it open,
// keys typed in the demo's window still do. --inspect opens it with the demo's; text mode closes
// both.
TEST_F(WindowFrontEndTest, CtrlF12OpensAndClosesTheInspectorBesideTheDemosWindow) {
  using Titles = std::vector<std::string>;
  Window window({}, &session_, keyboard_, signals_, time_);
  window.mode_set(pc::VideoMode::graphics320x200);
  ASSERT_EQ(window_titles(), Titles{"Quor"});
  // Taken while there is one window, so it is surely the demo's; later it tells the two apart.
  const Uint32 demo_window = SDL_GetWindowID(sdl_window());
  push_key(SDL_SCANCODE_F12, KMOD_LCTRL);
  window.keyboard_poll();
  ASSERT_EQ(window_titles(), (Titles{"Quor", "Quor inspector"}));
  int w = 0, h = 0;
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* s = SDL_GetWindowFromID(id);
    if (s && id != demo_window) SDL_GetWindowSize(s, &w, &h);
  }
  EXPECT_EQ(std::pair(w, h), std::pair(1080, 644));
  EXPECT_TRUE(keyboard_.contents().empty()) << "Ctrl+F12 reached the PC";
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // Names the demo's window explicitly, since the inspector is open as well and push_key() would
  // leave the target out.
  key.key.windowID = demo_window;
  key.key.keysym.scancode = SDL_SCANCODE_F12;
  SDL_PushEvent(&key);
  window.keyboard_poll();
  // A keystroke is the scan code in the high byte and the character in the low one: 0x86 is F12,
  // and 00 means it has no character.
  EXPECT_EQ(keyboard_.contents(), std::vector<pc::Keystroke>{0x8600})
      << "F12 in the demo's window is the demo's";
  // The other tests' presses use the left Ctrl; the right one has to work as well.
  push_key(SDL_SCANCODE_F12, KMOD_RCTRL);
  window.keyboard_poll();
  EXPECT_EQ(window_titles(), Titles{"Quor"});
  push_key(SDL_SCANCODE_F12, KMOD_LCTRL);
  window.keyboard_poll();
  EXPECT_EQ(window_titles(), (Titles{"Quor", "Quor inspector"})) << "not shown again";
  push_key(SDL_SCANCODE_F12, KMOD_LCTRL);
  window.keyboard_poll();
  EXPECT_EQ(window_titles(), Titles{"Quor"});

  Window inspecting({3, false, true}, &session_, keyboard_, signals_, time_);
  // Closes the first Window's picture, or a second "Quor" would stand in the list expected below.
  window.mode_set(pc::VideoMode::text80x25);
  inspecting.mode_set(pc::VideoMode::graphics320x200);
  EXPECT_EQ(window_titles(), (Titles{"Quor", "Quor inspector"}));
  inspecting.mode_set(pc::VideoMode::text80x25);
  EXPECT_EQ(window_titles(), Titles{});
}

TEST_F(WindowFrontEndTest, OpensAtTheGraphicsModeAndClosesAtTextMode) {
  Window window({}, &session_, keyboard_, signals_, time_);
  EXPECT_EQ(sdl_window(), nullptr);
  window.mode_set(pc::VideoMode::graphics320x200);
  SDL_Window* opened = sdl_window();
  ASSERT_NE(opened, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(opened), "Quor");
  int w = 0, h = 0;
  SDL_GetWindowSize(opened, &w, &h);
  // 960x720 is three times 320x240, the 4:3 shape. The 320x200 picture is thus stretched to blocks
  // 3 wide and 3.6 high.
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 720);
  window.mode_set(pc::VideoMode::text80x25);
  EXPECT_EQ(sdl_window(), nullptr);
}

// The picture is the largest 4:3 rectangle that fits, centred. In 1000x600 the height decides: 600
// * 4 / 3 = 800 wide, with (1000 - 800) / 2 = 100 left at each side. In 700x900 the width decides:
// 525 high, and 375 / 2 is rounded down to 187.
struct ShownAt {
  int window_w, window_h;  // the window's size
  SDL_Rect picture;        // where the 4:3 picture must land in it
};

TEST_F(WindowFrontEndTest, DrawsEveryPixelAsOneSharpBlockAtEverySize) {
  pc::Refresh refresh;
  std::mt19937 random(7);
  for (auto& p : refresh.pixels) p = static_cast<Byte>(random());
  for (auto& e : refresh.dac) {
    e = {static_cast<Byte>(random() % 64), static_cast<Byte>(random() % 64),
         static_cast<Byte>(random() % 64)};
  }
  // No two neighbours alike, so a mixed-in neighbour cannot go unseen.
  for (std::size_t i = 1; i < refresh.pixels.size(); ++i) {
    // One pass from left to right is enough: a changed pixel differs from the one before it, and
    // the next is compared with the changed value.
    if (refresh.pixels[i] == refresh.pixels[i - 1]) refresh.pixels[i] ^= 1;
  }

  Window window({}, &session_, keyboard_, signals_, time_);
  window.mode_set(pc::VideoMode::graphics320x200);
  SDL_Window* sdl = sdl_window();
  ASSERT_NE(sdl, nullptr);
  for (const ShownAt& c :
       {ShownAt{960, 720, {0, 0, 960, 720}}, ShownAt{640, 480, {0, 0, 640, 480}},
        ShownAt{1000, 600, {100, 0, 800, 600}}, ShownAt{700, 900, {0, 187, 700, 525}},
        ShownAt{1280, 960, {0, 0, 1280, 960}}}) {
    SCOPED_TRACE(testing::Message() << c.window_w << "x" << c.window_h);
    SDL_SetWindowSize(sdl, c.window_w, c.window_h);
    window.refresh(refresh);
    // Asked for again at every size, because SDL makes a window's surface invalid when the window
    // is resized.
    SDL_Surface* surface = SDL_GetWindowSurface(sdl);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, c.window_w);
    ASSERT_EQ(surface->h, c.window_h);
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(c.window_w * c.window_h));
    // After the conversion the comparison no longer depends on the window's own pixel format. Rows
    // of window_w * 4 bytes leave no padding, which at() relies on.
    ASSERT_EQ(
        SDL_ConvertPixels(c.window_w, c.window_h, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_ARGB8888, shown.data(), c.window_w * 4),
        0);
    auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y * c.window_w + x)]; };
    // Counted rather than expected one by one, so a wrong scale gives one message instead of up to
    // 64000.
    int wrong = 0;
    for (int row = 0; row < 200; ++row) {
      for (int column = 0; column < 320; ++column) {
        const pc::DacEntry& e =
            refresh.dac[refresh.pixels[static_cast<std::size_t>(row * 320 + column)]];
        const std::uint32_t expected = 0xFF000000u | test::rgb_of(e);
        // The middle of the block, (column + 1/2) * w / 320, in whole numbers. At 960 wide, column
        // 0 gives 960 / 640 = 1, the middle of pixels 0 to 2; column 319 gives 958, the middle of
        // 957 to 959. The middle is tested because at sizes that are no multiple of 320x200 a
        // block's edge falls inside a display pixel.
        const int x = c.picture.x + (2 * column + 1) * c.picture.w / 640;
        const int y = c.picture.y + (2 * row + 1) * c.picture.h / 400;
        if (at(x, y) != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "VGA pixels whose centre shows another colour";
    // Black bars beside or above and below the picture, the picture up to its edges.
    if (c.picture.x > 0) {
      // The last pixel of the bar, right beside the picture. Together with the corner check below
      // it pins the edge to the exact pixel.
      EXPECT_EQ(at(c.picture.x - 1, c.window_h / 2), 0xFF000000u);
    }
    if (c.picture.y > 0) {
      EXPECT_EQ(at(c.window_w / 2, c.picture.y - 1), 0xFF000000u);
    }
    EXPECT_NE(at(c.picture.x, c.picture.y), 0xFF000000u);
  }
}

TEST_F(WindowFrontEndTest, ARefreshThatChangesOnlyTheColoursIsDrawn) {
  Window window({}, &session_, keyboard_, signals_, time_);
  window.mode_set(pc::VideoMode::graphics320x200);
  SDL_Window* sdl = sdl_window();
  ASSERT_NE(sdl, nullptr);
  pc::Refresh refresh;
  // The pixels stay the same in both refreshes and just this entry changes, so a front end that
  // compared pixels alone to skip a drawing would leave the old red standing.
  refresh.dac[0] = {63, 0, 0};
  window.refresh(refresh);
  SDL_Surface* surface = SDL_GetWindowSurface(sdl);
  auto centre = [&] {
    Uint8 r = 0, g = 0, b = 0;
    // The pitch is in bytes, hence the step through Uint8 before the row is read as 32-bit pixels.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + surface->pitch * surface->h / 2;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[surface->w / 2], surface->format, &r, &g, &b);
    return std::array<int, 3>{r, g, b};
  };
  // The DAC's 6-bit top level 63 must become the full 255, not 63 * 4 = 252.
  EXPECT_EQ(centre(), (std::array<int, 3>{255, 0, 0}));
  refresh.dac[0] = {0, 0, 63};
  window.refresh(refresh);
  EXPECT_EQ(centre(), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(WindowFrontEndTest, KeysThatMakeAKeystrokeGoIntoTheBuffer) {
  Window window({}, &session_, keyboard_, signals_, time_);
  window.mode_set(pc::VideoMode::graphics320x200);
  push_key(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
  push_key(SDL_SCANCODE_CAPSLOCK, KMOD_CAPS);
  push_key(SDL_SCANCODE_LGUI, KMOD_LGUI);
  window.keyboard_poll();
  EXPECT_TRUE(keyboard_.contents().empty());
  push_key(SDL_SCANCODE_A, KMOD_LSHIFT);
  push_key(SDL_SCANCODE_F1);
  window.keyboard_poll();
  // 0x1E is the scan code of A and 0x41 the capital letter that Shift makes of it; 0x3B is F1,
  // with no character.
  EXPECT_EQ(keyboard_.contents(), (std::vector<pc::Keystroke>{0x1E41, 0x3B00}));
}

TEST_F(WindowFrontEndTest, AltEnterTogglesFullScreenCtrlF5SavesAPictureNeitherIsAKeystroke) {
  test::ScratchFolder folder;
  Window window({}, &session_, keyboard_, signals_, time_);
  window.mode_set(pc::VideoMode::graphics320x200);
  SDL_Window* sdl = sdl_window();
  ASSERT_NE(sdl, nullptr);
  push_key(SDL_SCANCODE_RETURN, KMOD_LALT);
  window.keyboard_poll();
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  push_key(SDL_SCANCODE_RETURN, KMOD_LALT);
  window.keyboard_poll();
  // SDL's desktop full-screen flag contains the plain full-screen bit, so this fails if either
  // kind is still on.
  EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  push_key(SDL_SCANCODE_F5, KMOD_LCTRL);
  // Two presses within one poll must give two files with rising numbers, not one file written
  // twice.
  push_key(SDL_SCANCODE_F5, KMOD_LCTRL);
  window.keyboard_poll();
  EXPECT_TRUE(std::filesystem::exists(folder / "quor-0001.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "quor-0002.png"));
  EXPECT_TRUE(keyboard_.contents().empty());
}

TEST_F(WindowFrontEndTest, PauseHoldsTheClockUntilAKeyThatThePcNeverGets) {
  test::ScratchFolder folder;
  Window window({}, &session_, keyboard_, signals_, time_);
  window.mode_set(pc::VideoMode::graphics320x200);
  SDL_Window* sdl = sdl_window();
  ASSERT_NE(sdl, nullptr);
  std::string title_while_held;
  // keyboard_poll() does not return while paused, so the keys that end the pause have to come from
  // a second thread.
  std::thread user([&] {
    std::this_thread::sleep_for(300ms);
    title_while_held = SDL_GetWindowTitle(sdl);
    // Modifiers and host keys leave the pause as it is; the letter ends it.
    push_key(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    push_key(SDL_SCANCODE_F5, KMOD_LCTRL);
    push_key(SDL_SCANCODE_B);
    push_key(SDL_SCANCODE_C);
  });
  push_key(SDL_SCANCODE_PAUSE);
  window.keyboard_poll();
  // The join comes before title_while_held is read, since the other thread writes it.
  user.join();
  EXPECT_EQ(title_while_held, "Quor (paused: any key goes on)");
  EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Quor");
  EXPECT_TRUE(std::filesystem::exists(folder / "quor-0001.png"));
  // The key after the one that ended the pause is the PC's again.
  EXPECT_EQ(keyboard_.contents(), std::vector<pc::Keystroke>{0x2E63});
  // The machine's next moment comes at least the pause later on the wall clock.
  time_.wait_until(1000);
  ASSERT_EQ(asked_.size(), 1u);
  // The moment 1000 must have moved back by the length of the pause, here the 0.3 seconds that the
  // other thread slept, counted in dots.
  EXPECT_GE(asked_[0], 1000 + static_cast<pc::Dots>(0.3 * pc::dot_clock_hz));
}

TEST_F(WindowFrontEndTest, ASignalEndsAPauseAndTheRunWith128PlusTheSignal) {
  Window window({}, &session_, keyboard_, signals_, time_);
  window.mode_set(pc::VideoMode::graphics320x200);
  std::thread user([] {
    std::this_thread::sleep_for(100ms);
    std::raise(SIGTERM);
  });
  push_key(SDL_SCANCODE_PAUSE);
  try {
    window.keyboard_poll();
    // ADD_FAILURE goes on to the join below. FAIL would return from the test with the thread still
    // joinable, and its destructor would then end the whole process.
    ADD_FAILURE() << "the pause went on";
  } catch (const RunEnded& ended) {
    // SIGTERM is 15, so the code is 143, as a shell reports a program ended by that signal.
    EXPECT_EQ(ended.exit_code, 128 + SIGTERM);
  }
  user.join();
  EXPECT_EQ(sdl_window(), nullptr);
}

TEST_F(WindowFrontEndTest, CloseButtonEndsAPauseAndTheRun) {
  Window window({}, &session_, keyboard_, signals_, time_);
  window.mode_set(pc::VideoMode::graphics320x200);
  // Both events are queued before the poll, so the close request is met during the pause and no
  // second thread is needed.
  push_key(SDL_SCANCODE_PAUSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_THROW(window.keyboard_poll(), RunEnded);
  // The Window object is still alive here, so it was the end of the run that closed the SDL
  // window, not the destructor.
  EXPECT_EQ(sdl_window(), nullptr);
}

TEST_F(WindowFrontEndTest, CloseButtonEndsTheRunWithZeroAndClosesTheWindow) {
  Window window({}, &session_, keyboard_, signals_, time_);
  window.mode_set(pc::VideoMode::graphics320x200);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  try {
    window.keyboard_poll();
    ADD_FAILURE() << "the run went on";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.exit_code, 0);
  }
  EXPECT_EQ(sdl_window(), nullptr);
}

TEST_F(WindowFrontEndTest, SignalEndsTheRunAtTheNextRefreshWith128PlusTheSignal) {
  Window window({}, &session_, keyboard_, signals_, time_);
  window.mode_set(pc::VideoMode::graphics320x200);
  // By default SIGTERM would end the test's process. Here it may do no more than be remembered
  // until the front end next looks, which is in refresh().
  std::raise(SIGTERM);
  try {
    window.refresh(pc::Refresh{});
    ADD_FAILURE() << "the run went on";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.exit_code, 128 + SIGTERM);
  }
  EXPECT_EQ(sdl_window(), nullptr);
}

// Through SDL's X11 driver, the display's own pixels: every DAC level is the nearest 8-bit level,
// as the recordings' are.
TEST(WindowOnDisplay, ShowsEveryDacLevelAsItsNearest8BitLevel) {
  // Declared before the SDL objects, so the X server is stopped after SDL has let go of its
  // connection.
  test::VirtualDisplay display;
  ASSERT_TRUE(display.running()) << "Xvfb did not start";
  setenv("DISPLAY", display.name().c_str(), 1);
  // Replaces the dummy driver that the fixture's tests may have set in this same process; it must
  // be done before VideoSubsystem is made.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  VideoSubsystem video;
  StopSignals signals;
  pc::Keyboard keyboard;
  std::vector<pc::Dots> asked;
  PausableTime time{std::make_unique<test::NotedTime>(asked)};
  Window window({}, nullptr, keyboard, signals, time);
  window.mode_set(pc::VideoMode::graphics320x200);
  const auto shown_in = display.wait_for_window("Quor", 10s);
  ASSERT_TRUE(shown_in) << "no window titled Quor appeared";
  const pc::Refresh picture = test::every_level_picture();
  // Drawn until the server holds it: what is drawn before the window is mapped is lost.
  std::vector<std::string> wrong;
  // Refreshing and grabbing are repeated until no level is wrong or ten seconds are over. The
  // pause in between gives the server time to take the drawing in, and after a timeout the last
  // list of wrong levels is what the check prints.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  do {
    window.refresh(picture);
    std::this_thread::sleep_for(50ms);
    wrong = test::wrong_levels(test::scaled_back(display.grab(*shown_in)));
  } while (!wrong.empty() && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

}  // namespace
}  // namespace quor::host
