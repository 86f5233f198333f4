#include "host/window/window.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "host/record/recorder.h"
#include "host/window/bios_keys.h"

namespace quor::host {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}

std::uint32_t argb(const pc::DacEntry& e) {
  return 0xFF000000u | std::uint32_t{pc::dac_to_8bit(e.r)} << 16 |
         std::uint32_t{pc::dac_to_8bit(e.g)} << 8 | pc::dac_to_8bit(e.b);
}

// Keeps stderr closed while SDL looks for a display: the display libraries it tries print
// their own complaints, and the user gets one line from us instead.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// SDL falls back to drivers that draw nowhere; they count only when asked for by name.
bool draws_nowhere(const char* driver) {
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

VideoSubsystem::VideoSubsystem() {
  // SIGINT and SIGTERM are ours to handle: they end the run with their own exit code.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const bool driver_chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
  bool found;
  {
    QuietStderr quiet;
    found = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (found && !driver_chosen && draws_nowhere(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("none found");
    found = false;
  }
  if (!found) {
    throw std::runtime_error(std::string("no display to open a window on (") + SDL_GetError() +
                             "); use --record DIR to write the pictures to files instead");
  }
}

VideoSubsystem::~VideoSubsystem() {
  // All of SDL, so that it also lets go of its session-bus connection.
  SDL_Quit();
}

Window::Window(WindowSettings settings, pc::Keyboard& keyboard, const StopSignals& signals)
    : settings_(settings), keyboard_(keyboard), signals_(signals) {}

void Window::mode_set(pc::VideoMode mode) {
  if (mode == pc::VideoMode::graphics320x200) {
    if (!window_) open();
  } else {
    close();
  }
}

void Window::open() {
  const Size size = window_size(settings_.scale);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow("Quor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                                 size.h, flags));
  if (!window_) fail("cannot open the window");
  SDL_SetWindowMinimumSize(window_.get(), pc::screen_width, pc::screen_height * 6 / 5);
  // No vsync: the demo keeps the VGA's own pace, and the newest refresh is what is shown.
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) fail("cannot draw into the window");
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
    texture_limit_ = {info.max_texture_width, info.max_texture_height};
    software_renderer_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  if (!software_renderer_) {
    picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, pc::screen_width,
                                     pc::screen_height));
    if (!picture_) fail("cannot make the picture's texture");
    SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
  }
  if (settings_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  // Keys are read as keys, never as text.
  SDL_StopTextInput();
  // Black until the first refresh, as the monitor was while it synchronised.
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderPresent(renderer_.get());
}

void Window::close() {
  sized_.reset();
  picture_.reset();
  renderer_.reset();
  window_.reset();
  sized_size_ = {};
}

void Window::refresh(const pc::Refresh& picture) {
  take_events();
  if (window_) present(picture);
}

void Window::keyboard_poll() {
  take_events();
  if (++polls_ == settings_.frames) keyboard_.push(end_keystroke);
}

void Window::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      close();
      throw RunEnded{0};
    }
    if (event.type == SDL_KEYDOWN) {
      if (const auto key = bios_keystroke(event.key.keysym.scancode, event.key.keysym.mod)) {
        keyboard_.push(*key);
      }
    }
  }
  if (const int signal = signals_.caught()) {
    close();
    throw RunEnded{128 + signal};
  }
}

SDL_Texture* Window::sized_texture(Size size, SDL_TextureAccess access, SDL_ScaleMode scale_mode) {
  if (sized_ && size == sized_size_) return sized_.get();
  sized_.reset(
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, access, size.w, size.h));
  if (!sized_) fail("cannot make the enlarged picture's texture");
  SDL_SetTextureScaleMode(sized_.get(), scale_mode);
  SDL_SetTextureBlendMode(sized_.get(), SDL_BLENDMODE_NONE);
  sized_size_ = size;
  return sized_.get();
}

void Window::present(const pc::Refresh& picture) {
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = argb(picture.dac[i]);
  for (std::size_t i = 0; i < argb_.size(); ++i) argb_[i] = colours[picture.pixels[i]];

  // The renderer's output is counted in real pixels, on high-DPI displays too.
  Size output;
  SDL_GetRendererOutputSize(renderer_.get(), &output.w, &output.h);
  const Rect r = letterbox(output);
  const SDL_Rect shown{r.x, r.y, r.w, r.h};
  if (shown.w <= 0 || shown.h <= 0) return;
  const Size upscaled = upscaled_size({shown.w, shown.h}, texture_limit_);
  if (software_renderer_) {
    draw_by_processor(upscaled, shown, !(shown.w == output.w && shown.h == output.h));
  } else {
    draw_by_graphics_processor(upscaled, shown);
  }
  SDL_RenderPresent(renderer_.get());
}

void Window::draw_by_graphics_processor(Size upscaled, const SDL_Rect& shown) {
  SDL_UpdateTexture(picture_.get(), nullptr, argb_.data(), pc::screen_width * 4);
  SDL_Renderer* r = renderer_.get();
  SDL_Texture* enlarged = sized_texture(upscaled, SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear);
  SDL_SetRenderTarget(r, enlarged);
  SDL_RenderCopy(r, picture_.get(), nullptr, nullptr);
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, enlarged, nullptr, &shown);
}

void Window::draw_by_processor(Size upscaled, const SDL_Rect& shown, bool bars) {
  SDL_Texture* scaled =
      sized_texture({shown.w, shown.h}, SDL_TEXTUREACCESS_STREAMING, SDL_ScaleModeNearest);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(scaled, nullptr, &pixels, &pitch) != 0) return;
  scaler_.scale(argb_.data(), upscaled, {shown.w, shown.h}, static_cast<std::uint32_t*>(pixels),
                pitch / 4);
  SDL_UnlockTexture(scaled);
  // Its frame buffer keeps what was drawn, so only black bars need clearing.
  if (bars) SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), scaled, nullptr, &shown);
}

}  // namespace quor::host
