#pragma once
// The window front end: the demo's refreshes on screen as a VGA monitor showed them, the
// host's keys as keystrokes in the BIOS buffer, except those the window keeps for itself
// (host_keys.h). It opens at the graphics mode set and closes when text mode is set again.
// Everything runs on the demo's thread: events are taken at every refresh and every keyboard
// poll, and a pause holds the demo right there.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "capture/scaling.h"
#include "host/stop_signals.h"
#include "host/window/drawing_choice.h"
#include "host/window/inspector_window.h"
#include "host/window/pausable_time.h"
#include "host/window/presenter.h"
#include "host/window/screenshots.h"
#include "machine/keyboard.h"
#include "machine/refresh.h"

namespace quor::host {

// SDL's video subsystem for the lifetime of the object. Throws std::runtime_error when there
// is no display to open a window on.
class VideoSubsystem {
 public:
  VideoSubsystem();
  ~VideoSubsystem();
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

// Thrown from a front-end call when the user ends the run other than by a keystroke: the
// close button (exit code 0) or a signal (128 + signal).
struct RunEnded {
  int exit_code;
};

struct WindowSettings {
  int scale = 3;
  bool fullscreen = false;
  bool inspect = false;  // the inspector opens with the window
};

class Window final : public pc::FrontEnd {
 public:
  // inspected: the run the inspector shows, or null for none; time: the machine's, held still
  // while the demo is paused.
  Window(WindowSettings settings, const session::DemoSession* inspected, pc::Keyboard& keyboard,
         const StopSignals& signals, PausableTime& time);

  void mode_set(pc::VideoMode mode) override;
  void refresh(const pc::Refresh& picture) override;
  void keyboard_poll() override;
  // A note in brackets after the window's title, kept through a pause; empty for none.
  void set_title_note(const std::string& note);

 private:
  struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  // What an event asks of the demo.
  enum class Press { nothing, pause, key };

  void open();
  // The window for --scale, or for the largest scale the desktop holds, saying so.
  capture::Size opening_size();
  void close();
  void take_events();
  Press take(const SDL_Event& event);
  void end_on_signal();
  // Holds the demo until a key other than a modifier or a host key.
  void hold();
  void set_full_screen(bool on);
  void save_screenshot();
  void draw();
  std::string title() const;

  WindowSettings settings_;
  pc::Keyboard& keyboard_;
  const StopSignals& signals_;
  PausableTime& time_;
  std::optional<Drawing> drawing_;  // chosen when the window first opens
  // The presenter goes before the window it draws into.
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<Presenter> presenter_;
  pc::Refresh shown_;   // the refresh on screen
  bool whole_ = false;  // the window needs drawing whole
  bool full_screen_ = false;
  SDL_Rect windowed_{};  // where the window was before it covered the desktop by itself
  Screenshots screenshots_{{}};
  std::string title_note_;
  InspectorWindow inspector_;
};

}  // namespace quor::host
