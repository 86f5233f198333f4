#include "host/window/window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "capture/scaling.h"
#include "host/window/bios_keys.h"
#include "host/window/host_keys.h"
#include "host/window/window_manager.h"

namespace quor::host {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}

constexpr const char* plain_title = "Quor";
constexpr const char* paused_title = "Quor (paused: any key goes on)";

// Keeps stderr closed while SDL looks for a display: the display libraries it tries print
// their own complaints, and the user gets one line from us instead.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// SDL falls back to drivers that draw nowhere; they count only when asked for by name.
bool draws_nowhere(const char* driver) {
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

VideoSubsystem::VideoSubsystem() {
  // SIGINT and SIGTERM are ours to handle: they end the run with their own exit code.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const bool driver_chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
  bool found;
  {
    QuietStderr quiet;
    found = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (found && !driver_chosen && draws_nowhere(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("none found");
    found = false;
  }
  if (!found) {
    throw std::runtime_error(std::string("no display to open a window on (") + SDL_GetError() +
                             "); use --record DIR to write the pictures to files instead");
  }
}

VideoSubsystem::~VideoSubsystem() {
  // All of SDL, so that it also lets go of its session-bus connection.
  SDL_Quit();
}

Window::Window(WindowSettings settings, const session::DemoSession* inspected,
               pc::Keyboard& keyboard, const StopSignals& signals, PausableTime& time)
    : settings_(settings),
      keyboard_(keyboard),
      signals_(signals),
      time_(time),
      inspector_(inspected) {}

void Window::mode_set(pc::VideoMode mode) {
  if (mode == pc::VideoMode::graphics320x200) {
    if (!window_) open();
  } else {
    close();
  }
}

capture::Size Window::opening_size() {
  SDL_Rect desktop;
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return capture::window_size(settings_.scale);
  const int fits = capture::fitting_scale(settings_.scale, {desktop.w, desktop.h});
  if (fits < settings_.scale) {
    const capture::Size asked = capture::window_size(settings_.scale),
                        given = capture::window_size(fits);
    std::fprintf(stderr,
                 "quor: --scale %d (%dx%d) does not fit the desktop's %dx%d: --scale %d (%dx%d) "
                 "instead\n",
                 settings_.scale, asked.w, asked.h, desktop.w, desktop.h, fits, given.w, given.h);
    settings_.scale = fits;
  }
  return capture::window_size(settings_.scale);
}

void Window::open() {
  if (!drawing_) drawing_ = drawing_for_this_display();
  const capture::Size size = opening_size();
  // Hidden until it is drawn into and, for --fullscreen, as large as it will be.
  window_.reset(SDL_CreateWindow(
      title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window_) fail("cannot open the window");
  SDL_SetWindowMinimumSize(window_.get(), pc::screen_width, pc::screen_height * 6 / 5);
  presenter_ = make_presenter(*drawing_, window_.get());
  if (settings_.fullscreen) set_full_screen(true);
  SDL_ShowWindow(window_.get());
  // Keys are read as keys, never as text.
  SDL_StopTextInput();
  // Black until the first refresh, as the monitor was while it synchronised.
  shown_ = {};
  whole_ = true;
  draw();
  if (settings_.inspect) inspector_.open();
}

void Window::close() {
  inspector_.close();
  presenter_.reset();
  window_.reset();
  full_screen_ = false;
}

void Window::refresh(const pc::Refresh& picture) {
  take_events();
  if (!window_) return;
  shown_ = picture;
  draw();
  inspector_.frame_shown();
}

void Window::draw() {
  presenter_->draw(shown_, whole_);
  whole_ = false;
}

void Window::keyboard_poll() {
  take_events();
}

void Window::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    const Press press = take(event);
    if (press == Press::pause) {
      hold();
    } else if (press == Press::key) {
      if (const auto key = bios_keystroke(event.key.keysym.scancode, event.key.keysym.mod)) {
        keyboard_.push(*key);
      }
    }
  }
  end_on_signal();
}

Window::Press Window::take(const SDL_Event& event) {
  // With the inspector open, closing the demo's window is no longer the last window's quit.
  const bool closed = event.type == SDL_WINDOWEVENT && window_ &&
                      event.window.windowID == SDL_GetWindowID(window_.get()) &&
                      event.window.event == SDL_WINDOWEVENT_CLOSE;
  if (event.type == SDL_QUIT || closed) {
    close();
    throw RunEnded{0};
  }
  if (inspector_.take(event)) return Press::nothing;
  if (event.type == SDL_WINDOWEVENT) {
    if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      whole_ = true;
    }
    return Press::nothing;
  }
  if (event.type != SDL_KEYDOWN || !window_) return Press::nothing;
  const SDL_Keysym& key = event.key.keysym;
  if (const auto host = host_key(key.scancode, key.mod)) {
    // A held host key does its work once.
    if (event.key.repeat) return Press::nothing;
    switch (*host) {
      case HostKey::full_screen:
        set_full_screen(!full_screen_);
        return Press::nothing;
      case HostKey::screenshot:
        save_screenshot();
        return Press::nothing;
      case HostKey::pause:
        return Press::pause;
      case HostKey::inspector:
        if (inspector_.is_open()) {
          inspector_.hide();
        } else {
          inspector_.open();
        }
        return Press::nothing;
    }
  }
  // The demo's keys are typed in its own window.
  if (inspector_.is_open() && event.key.windowID != SDL_GetWindowID(window_.get())) {
    return Press::nothing;
  }
  return is_modifier_key(key.scancode) ? Press::nothing : Press::key;
}

void Window::end_on_signal() {
  if (const int signal = signals_.caught()) {
    close();
    throw RunEnded{128 + signal};
  }
}

void Window::hold() {
  time_.pause();
  SDL_SetWindowTitle(window_.get(), paused_title);
  // The inspector shows the PC where it is held.
  inspector_.draw();
  for (;;) {
    SDL_Event event;
    // Woken now and then to see to signals, which SDL's wait does not report.
    if (SDL_WaitEventTimeout(&event, 50)) {
      const Press press = take(event);
      // The key that ends the pause is the keyboard BIOS's to drop, not to keep.
      if (press == Press::pause || (press == Press::key && !event.key.repeat)) break;
    }
    if (whole_) draw();
    end_on_signal();
  }
  SDL_SetWindowTitle(window_.get(), title().c_str());
  time_.resume();
}

std::string Window::title() const {
  return title_note_.empty() ? plain_title : std::string(plain_title) + " (" + title_note_ + ")";
}

void Window::set_title_note(const std::string& note) {
  title_note_ = note;
  if (window_) SDL_SetWindowTitle(window_.get(), title().c_str());
}

void Window::set_full_screen(bool on) {
  SDL_Window* w = window_.get();
  full_screen_ = on;
  whole_ = true;
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  if (window_manager_runs(w)) {
    SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  // Nobody would grant full screen, so the window covers the desktop by itself.
  if (on) {
    SDL_GetWindowPosition(w, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(w, &windowed_.w, &windowed_.h);
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &desktop) != 0) return;
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, desktop.x, desktop.y);
    SDL_SetWindowSize(w, desktop.w, desktop.h);
  } else {
    SDL_SetWindowBordered(w, SDL_TRUE);
    SDL_SetWindowSize(w, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(w, windowed_.x, windowed_.y);
  }
}

void Window::save_screenshot() {
  try {
    const std::filesystem::path file = screenshots_.save(shown_);
    std::printf("saved %s\n", file.c_str());
    std::fflush(stdout);
  } catch (const std::runtime_error& e) {
    // The demo goes on: a picture that could not be saved loses nothing of it.
    std::fprintf(stderr, "quor: %s\n", e.what());
  }
}

}  // namespace quor::host
