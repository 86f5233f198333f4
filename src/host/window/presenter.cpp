#include "host/window/presenter.h"

#include <SDL_hints.h>

#include "host/window/renderer_presenter.h"
#include "host/window/surface_presenter.h"

namespace quor::host {

std::unique_ptr<Presenter> make_presenter(Drawing drawing, SDL_Window* window) {
  if (drawing == Drawing::processor) {
    // The window's surface as the display's own memory, never a graphics processor's texture,
    // unless the user's environment asks otherwise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return std::make_unique<SurfacePresenter>(window);
  }
  return std::make_unique<RendererPresenter>(window);
}

}  // namespace quor::host
