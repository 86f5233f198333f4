#pragma once
// A second window beside the demo's with the inspector's panel (inspect/panel.h, which the web
// page draws too): redrawn after each frame, and while paused whenever the pointer moves over
// it. Closing it leaves the demo playing. A window closed by the user is hidden, to be shown
// again, rather than destroyed: SDL 2.26 may still send its wake-up event to a window destroyed
// while it waited, which ends the program with an X error.

#include <SDL.h>

#include <memory>
#include <optional>

#include "inspect/panel.h"
#include "session/demo_session.h"

namespace quor::host {

class InspectorWindow {
 public:
  // session: what it shows; null for a window whose demo runs elsewhere, which opens none.
  explicit InspectorWindow(const session::DemoSession* session) : session_(session) {}

  bool is_open() const { return shown_; }
  // Shows the window, made when first asked for.
  void open();
  // Hides it; open() shows it again.
  void hide();
  // Destroys it, with the demo's window.
  void close();
  // The window's own events (pointer, close); false for another window's.
  bool take(const SDL_Event& event);
  // Draws the panel if a demo frame has ended since it last did.
  void frame_shown();
  // Draws the panel from the session as it stands now.
  void draw();

 private:
  struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };

  const session::DemoSession* session_;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  bool shown_ = false;
  std::optional<inspect::Panel> panel_;  // made when first opened
  std::optional<inspect::Point> pointer_;
  long drawn_frame_ = -1;
};

}  // namespace quor::host
