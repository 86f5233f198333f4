/*
 * Scales each refresh with the processor into the window's surface. A surface of 4 bytes per pixel
 * is written directly; another depth gets the picture through a 32-bit staging surface that SDL
 * converts while copying. The last surface and size are remembered to tell when the black bars
 * must be painted again.
 */
#include "host/window/surface_presenter.h"

#include <array>
#include <stdexcept>
#include <string>

#include "capture/colours.h"

namespace quor::host {

// Only the staging surface is freed, null or not; the window's surface belongs to SDL.
SurfacePresenter::~SurfacePresenter() {
  SDL_FreeSurface(staging_);
}

SDL_Surface* SurfacePresenter::staging(capture::Size size) {
  if (staging_ && staging_->w == size.w && staging_->h == size.h) return staging_;
  SDL_FreeSurface(staging_);
  staging_ = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!staging_) {
    throw std::runtime_error(std::string("cannot draw the picture: ") + SDL_GetError());
  }
  // Copied as it is: every pixel is opaque anyway.
  SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE);
  return staging_;
}

void SurfacePresenter::draw(const pc::Refresh& picture, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) {
    throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
  }
  const capture::Size output{surface->w, surface->h};
  const capture::Rect r = capture::letterbox(output);
  if (r.w <= 0 || r.h <= 0) return;
  // A new surface holds nothing yet; an old one keeps its bars from the refreshes before.
  if (surface != last_surface_ || !(output == last_size_)) whole = true;
  last_surface_ = surface;
  last_size_ = output;
  // Before the scaling, since the fill covers the picture's place too.
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));

  const bool direct = surface->format->BytesPerPixel == 4;
  SDL_Surface* target = direct ? surface : staging({r.w, r.h});
  // In the surface's own order of channels.
  const capture::DacColours dac(picture.dac);
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const capture::Colour c = dac.entries()[i];
    // Mapped for the target's format, so the scaler can store the values as they are.
    colours[i] = SDL_MapRGB(target->format, c.r, c.g, c.b);
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  auto* pixels = static_cast<std::uint32_t*>(target->pixels);
  // SDL's pitch is in bytes: 2560 becomes 640 pixels, and a picture at x 10, y 20 then starts at
  // 20 * 640 + 10 = 12810.
  const int pitch = target->pitch / 4;
  if (direct) pixels += static_cast<std::ptrdiff_t>(r.y) * pitch + r.x;
  scaler_.scale(picture.pixels.data(), colours, capture::upscaled_size({r.w, r.h}, {}), {r.w, r.h},
                pixels, pitch);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  SDL_Rect shown{r.x, r.y, r.w, r.h};
  if (!direct) SDL_BlitSurface(staging_, nullptr, surface, &shown);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    // The bars have not changed, so only the picture's rectangle is sent.
    SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
  }
}

}  // namespace quor::host
