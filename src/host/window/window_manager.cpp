#include "host/window/window_manager.h"

#include <SDL_syswm.h>

namespace quor::host {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
int ignore_error(Display*, XErrorEvent*) {
  return 0;
}

// The window that `window` names in _NET_SUPPORTING_WM_CHECK, or 0.
::Window supporting_window(Display* display, ::Window window, Atom check) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  ::Window found = 0;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &left, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    found = *reinterpret_cast<::Window*>(data);
  }
  if (data) XFree(data);
  return found;
}
#endif

}  // namespace

bool window_manager_runs(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    // An EWMH window manager names a window of its own on the root window, and that window
    // names itself.
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window own = supporting_window(display, DefaultRootWindow(display), check);
    if (own == 0) return false;
    // A window manager that has gone leaves its window's number behind: asking about a window
    // that no longer exists is an error that must not end the program.
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignore_error);
    const bool alive = supporting_window(display, own, check) == own;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
  }
#endif
  return true;
}

}  // namespace quor::host
