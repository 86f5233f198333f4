/*
 * Keeps the inspector's window and paints its panel by way of an SDL surface. Frames, pointer
 * movements and exposure all lead to draw(), which does nothing while the window is hidden. shown_
 * is true only while window_ and session_ both exist, and the other methods rely on that.
 */
#include "host/window/inspector_window.h"

#include <stdexcept>
#include <string>

namespace quor::host {

namespace {

constexpr const char* title = "Quor inspector";

}  // namespace

void InspectorWindow::open() {
  if (shown_ || !session_) return;
  if (window_) {
    SDL_ShowWindow(window_.get());
  } else {
    window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   inspect::Panel::width, inspect::Panel::height, 0));
    if (!window_)
      throw std::runtime_error(std::string("cannot open the inspector: ") + SDL_GetError());
  }
  shown_ = true;
  if (!panel_) panel_.emplace();
  // The pointer's place from before the window was hidden no longer holds.
  pointer_.reset();
  draw();
}

void InspectorWindow::hide() {
  if (shown_) SDL_HideWindow(window_.get());
  shown_ = false;
}

void InspectorWindow::close() {
  window_.reset();
  shown_ = false;
}

bool InspectorWindow::take(const SDL_Event& event) {
  if (!window_) return false;
  const Uint32 id = SDL_GetWindowID(window_.get());
  if (event.type == SDL_WINDOWEVENT && event.window.windowID == id) {
    // Events still queued for the hidden window are taken, so that they do not pass for another
    // window's.
    if (!shown_) return true;
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
      hide();
    } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
      pointer_.reset();
      draw();
    } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      draw();
    }
    return true;
  }
  if (event.type == SDL_MOUSEMOTION && event.motion.windowID == id) {
    int w, h;
    SDL_GetWindowSize(window_.get(), &w, &h);
    // From window to panel coordinates: in a window twice the panel's width, x = 300 becomes 150.
    // The max keeps a size of 0 from dividing.
    pointer_ = inspect::Point{event.motion.x * inspect::Panel::width / std::max(w, 1),
                              event.motion.y * inspect::Panel::height / std::max(h, 1)};
    draw();
    return true;
  }
  return false;
}

void InspectorWindow::frame_shown() {
  // Several refreshes may show the same demo frame; the panel is drawn once for it.
  if (!shown_ || session_->frames() == drawn_frame_) return;
  draw();
}

void InspectorWindow::draw() {
  if (!shown_) return;
  drawn_frame_ = session_->frames();
  panel_->draw(*session_, pointer_);
  // Asked for at each draw, as SDL replaces the surface when the window's size changes.
  SDL_Surface* target = SDL_GetWindowSurface(window_.get());
  if (!target) return;
  // Each 32-bit pixel holds the bytes R, G, B, A in that order: SDL_PIXELFORMAT_RGBA32.
  SDL_Surface* panel = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(panel_->rgba().data()), inspect::Panel::width,
      inspect::Panel::height, 32, inspect::Panel::width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!panel) return;
  SDL_BlitScaled(panel, nullptr, target, nullptr);
  SDL_FreeSurface(panel);
  SDL_UpdateWindowSurface(window_.get());
}

}  // namespace quor::host
