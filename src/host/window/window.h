#pragma once
// The window front end: the demo's refreshes on screen as a VGA monitor showed them, the
// host's keys as keystrokes in the BIOS buffer. It opens at the graphics mode set and closes
// when text mode is set again. Everything runs on the demo's thread: events are taken at
// every refresh and every keyboard poll.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/stop_signals.h"
#include "host/window/scaling.h"
#include "host/window/software_scaler.h"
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
  std::optional<long> frames;  // end after this demo frame
};

class Window final : public pc::FrontEnd {
 public:
  Window(WindowSettings settings, pc::Keyboard& keyboard, const StopSignals& signals);

  void mode_set(pc::VideoMode mode) override;
  void refresh(const pc::Refresh& picture) override;
  void keyboard_poll() override;

 private:
  struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };

  void open();
  void close();
  void take_events();
  void present(const pc::Refresh& picture);
  // The scaling by the graphics processor: the picture enlarged into a target, then drawn.
  void draw_by_graphics_processor(Size upscaled, const SDL_Rect& shown);
  // The same by the processor, straight into a texture of the shown size; `bars`: the shown
  // picture leaves black bars to draw.
  void draw_by_processor(Size upscaled, const SDL_Rect& shown, bool bars);
  // A texture of `size`, remade when the size changes.
  SDL_Texture* sized_texture(Size size, SDL_TextureAccess access, SDL_ScaleMode scale_mode);

  WindowSettings settings_;
  pc::Keyboard& keyboard_;
  const StopSignals& signals_;
  long polls_ = 0;
  // Destroyed in reverse: textures, then the renderer, then the window.
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> picture_;  // for the graphics processor only
  std::unique_ptr<SDL_Texture, SdlDeleter> sized_;
  Size sized_size_;
  Size texture_limit_;
  bool software_renderer_ = false;
  SoftwareScaler scaler_;
  std::array<std::uint32_t, pc::screen_width * pc::screen_height> argb_{};
};

}  // namespace quor::host
