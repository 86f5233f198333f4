#pragma once
// An X server of the test's own (Xvfb on a free display), programs started on it, and what
// the tests look at: top-level windows by name, their pixels, keys sent through xdotool.

// GoogleTest before Xlib, whose macros (None, Bool) would otherwise rewrite it.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quor::test {

using namespace std::chrono_literals;

// Starts `argv` in `folder` with `environment` added to ours (an empty value unsets); its
// standard error goes to `error_file` and its standard output to `output_file` when they are
// given, nowhere otherwise.
inline pid_t start_program(const std::vector<std::string>& argv,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           const std::filesystem::path& folder,
                           const std::filesystem::path& error_file = {},
                           const std::filesystem::path& output_file = {}) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // A test that fails or times out takes its programs with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  for (const auto& [name, value] : environment) {
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  if (chdir(folder.c_str()) != 0) _exit(126);
  const int null = open("/dev/null", O_WRONLY);
  dup2(output_file.empty() ? null : open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
       STDOUT_FILENO);
  if (!error_file.empty()) {
    const int errors = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errors, STDERR_FILENO);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// The exit code once the program has ended within `limit`, -1 if a signal ended it, nothing
// while it still runs.
inline std::optional<int> wait_for_exit(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  do {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(2ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

// Ends a program the test started and did not see end.
inline void stop_program(pid_t pid) {
  if (wait_for_exit(pid, 0ms)) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

class VirtualDisplay {
 public:
  // depth: bits per pixel of the screen, 1280x1024.
  explicit VirtualDisplay(int depth = 24) {
    int ready[2];
    if (pipe(ready) != 0) return;
    server_ = fork();
    if (server_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string screen = "1280x1024x" + std::to_string(depth);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", nullptr);
      _exit(127);
    }
    close(ready[1]);
    // Xvfb writes the display number it took once it accepts connections.
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    // Windows come and go while the tests look at them; Xlib's own handler would end the test
    // at the first one asked about after it went.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    connection_ = XOpenDisplay(name_.c_str());
    if (connection_) {
      const XErrorHandler previous = XSetErrorHandler(ignore_vanished_window);
      if (previous != ignore_vanished_window) previous_error_handler() = previous;
    }
  }

  ~VirtualDisplay() {
    if (window_manager_ > 0) stop_program(window_manager_);
    if (connection_) XCloseDisplay(connection_);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Windows come and go while a test looks at them (the window's hidden probe among them): one
  // gone between the listing and the question is no fault, where Xlib's own handler would end
  // the test and leave its programs running.
  static int ignore_vanished_window(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow) return 0;
    return previous_error_handler()(display, error);
  }
  static XErrorHandler& previous_error_handler() {
    static XErrorHandler previous = nullptr;
    return previous;
  }

  bool running() const { return connection_ != nullptr; }
  const std::string& name() const { return name_; }

  // Starts openbox, a light window manager, and returns once it looks after the display.
  bool start_window_manager() {
    window_manager_ = start_program({"openbox", "--sm-disable"}, {{"DISPLAY", name_}}, "/");
    const Atom check = XInternAtom(connection_, "_NET_SUPPORTING_WM_CHECK", False);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, left = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(connection_, DefaultRootWindow(connection_), check, 0, 1, False,
                         AnyPropertyType, &type, &format, &count, &left, &data);
      if (data) XFree(data);
      if (count == 1) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // The mapped window titled `title`, if there is one: a top-level window, or one that a
  // window manager has put into a frame of its own.
  std::optional<::Window> find_window(const std::string& title) {
    return find_window_under(DefaultRootWindow(connection_), title, 2);
  }

  std::optional<std::string> title_of(::Window window) {
    char* name = nullptr;
    std::optional<std::string> title;
    if (XFetchName(connection_, window, &name) && name) title = name;
    if (name) XFree(name);
    return title;
  }

  std::optional<::Window> wait_for_window(const std::string& title,
                                          std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto w = find_window(title)) return w;
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

  Screenshot grab(::Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection_, window, &attributes)) return {};
    Screenshot shot{attributes.width, attributes.height, {}};
    XImage* image = XGetImage(connection_, window, 0, 0, static_cast<unsigned>(shot.width),
                              static_cast<unsigned>(shot.height), AllPlanes, ZPixmap);
    if (!image) return {};
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        shot.pixels.push_back(
            static_cast<std::uint32_t>((p & image->red_mask) >> shift_of(image->red_mask) << 16 |
                                       (p & image->green_mask) >> shift_of(image->green_mask) << 8 |
                                       (p & image->blue_mask) >> shift_of(image->blue_mask)));
      }
    }
    XDestroyImage(image);
    return shot;
  }

  // What the window manager's close button asks of a window.
  void ask_to_close(::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection_, window, False, NoEventMask, &event);
    XFlush(connection_);
  }

  // Focuses `window` and types `keys` (xdotool's key names) into it: pressed and released.
  bool type_keys(::Window window, const std::string& keys) {
    XSetInputFocus(connection_, window, RevertToParent, CurrentTime);
    XSync(connection_, False);
    const std::string command = "DISPLAY=" + name_ + " timeout 5 xdotool key --delay 50 " + keys;
    return std::system(command.c_str()) == 0;
  }

 private:
  std::optional<::Window> find_window_under(::Window under, const std::string& title, int depth) {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::optional<::Window> found;
    XQueryTree(connection_, under, &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes;
      if (title_of(children[i]) == title &&
          XGetWindowAttributes(connection_, children[i], &attributes) &&
          attributes.map_state == IsViewable) {
        found = children[i];
      } else if (depth > 1) {
        found = find_window_under(children[i], title, depth - 1);
      }
    }
    if (children) XFree(children);
    return found;
  }

  static int shift_of(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return shift;
  }

  pid_t server_ = -1;
  pid_t window_manager_ = -1;
  std::string name_;
  Display* connection_ = nullptr;
};

}  // namespace quor::test
