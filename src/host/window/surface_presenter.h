#pragma once
// The processor's way: the picture scaled straight into the window's own surface, in its own
// pixel format, and handed to the display as it is.

#include <SDL_video.h>

#include "capture/software_scaler.h"
#include "host/window/presenter.h"

namespace quor::host {

class SurfacePresenter final : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;
  ~SurfacePresenter() override;

  void draw(const pc::Refresh& picture, bool whole) override;

 private:
  // For surfaces whose pixels are not 32 bits: scaled here, then converted by SDL.
  SDL_Surface* staging(capture::Size size);

  SDL_Window* window_;
  capture::SoftwareScaler scaler_;
  SDL_Surface* last_surface_ = nullptr;
  capture::Size last_size_;
  SDL_Surface* staging_ = nullptr;
};

}  // namespace quor::host
