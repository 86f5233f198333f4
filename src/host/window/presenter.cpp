#include "host/window/presenter.h"

#include <SDL_hints.h>

#include <cstring>

#include "host/window/renderer_presenter.h"
#include "host/window/surface_presenter.h"

namespace quor::host {

std::unique_ptr<Presenter> make_presenter(Drawing drawing, SDL_Window* window) {
  if (drawing == Drawing::processor) {
    // On X the window's surface is the display's own shared memory; left to itself SDL would
    // put it through an OpenGL texture, the software rasteriser's cost again. The user's
    // environment wins, and displays without surfaces of their own keep SDL's way.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    return std::make_unique<SurfacePresenter>(window);
  }
  return std::make_unique<RendererPresenter>(window);
}

}  // namespace quor::host
