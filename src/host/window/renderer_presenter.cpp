/*
 * Draws each refresh in three steps: colour indices become ARGB pixels in argb_, these go into the
 * picture_ texture, and that is copied through the enlarged texture to the window. The constructor
 * makes the renderer and picture_ once; the enlarged texture follows the window's size.
 */
#include "host/window/renderer_presenter.h"

#include <stdexcept>
#include <string>

#include "capture/colours.h"

namespace quor::host {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

RendererPresenter::RendererPresenter(SDL_Window* window) {
  // No vsync: the demo keeps the VGA's own pace, and the newest refresh is what is shown.
  renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) fail("cannot draw into the window");
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
    // If the query fails, texture_limit_ keeps its default value.
    texture_limit_ = {info.max_texture_width, info.max_texture_height};
  }
  picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, pc::screen_width,
                                   pc::screen_height));
  if (!picture_) fail("cannot make the picture's texture");
  // Nearest for the step by whole numbers keeps pixel edges sharp; the linear filter set on the
  // enlarged texture smooths only the remaining fraction.
  SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
}

SDL_Texture* RendererPresenter::enlarged_texture(capture::Size size) {
  // Remade only when the size differs, so a steady window reuses one texture. After a failed
  // creation enlarged_ is null and the next call tries again.
  if (enlarged_ && size == enlarged_size_) return enlarged_.get();
  enlarged_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_TARGET, size.w, size.h));
  if (!enlarged_) fail("cannot make the enlarged picture's texture");
  SDL_SetTextureScaleMode(enlarged_.get(), SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(enlarged_.get(), SDL_BLENDMODE_NONE);
  enlarged_size_ = size;
  return enlarged_.get();
}

// The second parameter is ignored because every draw clears and repaints the whole window.
void RendererPresenter::draw(const pc::Refresh& picture, bool) {
  const std::array<std::uint32_t, 256> colours = capture::DacColours(picture.dac).argb();
  for (std::size_t i = 0; i < argb_.size(); ++i) argb_[i] = colours[picture.pixels[i]];

  // The renderer's output is counted in real pixels, on high-DPI displays too.
  capture::Size output;
  SDL_GetRendererOutputSize(renderer_.get(), &output.w, &output.h);
  const capture::Rect r = capture::letterbox(output);
  // No room for a picture, so there is nothing to draw.
  if (r.w <= 0 || r.h <= 0) return;
  const SDL_Rect shown{r.x, r.y, r.w, r.h};
  SDL_Renderer* renderer = renderer_.get();
  // The last argument is the row length in bytes, 4 for each pixel.
  SDL_UpdateTexture(picture_.get(), nullptr, argb_.data(), pc::screen_width * 4);
  SDL_Texture* enlarged = enlarged_texture(capture::upscaled_size({r.w, r.h}, texture_limit_));
  SDL_SetRenderTarget(renderer, enlarged);
  SDL_RenderCopy(renderer, picture_.get(), nullptr, nullptr);
  // Back to the window before clearing; otherwise the clear would wipe the enlarged picture just
  // made.
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, enlarged, nullptr, &shown);
  SDL_RenderPresent(renderer);
}

}  // namespace quor::host
