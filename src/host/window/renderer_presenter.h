#pragma once
// The graphics processor's way, through SDL's renderer: the picture enlarged by whole numbers
// into a target texture (nearest neighbour), then drawn to the shown size filtered linearly.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "capture/scaling.h"
#include "host/window/presenter.h"

namespace quor::host {

class RendererPresenter final : public Presenter {
 public:
  explicit RendererPresenter(SDL_Window* window);

  void draw(const pc::Refresh& picture, bool whole) override;

 private:
  struct SdlDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  // The enlarged picture's texture, remade when the size changes.
  SDL_Texture* enlarged_texture(capture::Size size);

  // Destroyed in reverse: textures, then the renderer.
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> picture_;
  std::unique_ptr<SDL_Texture, SdlDeleter> enlarged_;
  capture::Size enlarged_size_;
  capture::Size texture_limit_;
  std::array<std::uint32_t, pc::screen_width * pc::screen_height> argb_{};
};

}  // namespace quor::host
