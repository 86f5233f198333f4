// Preloaded into quor by startup_bench.cpp: at the window's first present (SDL_RenderPresent
// on the graphics processor's path, SDL_UpdateWindowSurface or SDL_UpdateWindowSurfaceRects on
// the processor's) it writes the monotonic clock's time in nanoseconds (8 bytes) to the file
// descriptor that QUOR_PROBE_FD names, then presents as SDL does.

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Rect;

namespace {

void note_first_present() {
  static bool noted = false;
  if (noted) return;
  noted = true;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::int64_t ns = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
  if (const char* fd = std::getenv("QUOR_PROBE_FD")) {
    [[maybe_unused]] const auto written = write(std::atoi(fd), &ns, sizeof ns);
  }
}

// SDL is loaded with the window's object, outside the global scope: asked for by name.
template <typename Function>
Function sdl_function(const char* name) {
  void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  return reinterpret_cast<Function>(sdl ? dlsym(sdl, name) : nullptr);
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  note_first_present();
  using Present = void (*)(SDL_Renderer*);
  static const Present present = sdl_function<Present>("SDL_RenderPresent");
  if (present) present(renderer);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  note_first_present();
  using Update = int (*)(SDL_Window*);
  static const Update update = sdl_function<Update>("SDL_UpdateWindowSurface");
  return update ? update(window) : -1;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  note_first_present();
  using Update = int (*)(SDL_Window*, const SDL_Rect*, int);
  static const Update update = sdl_function<Update>("SDL_UpdateWindowSurfaceRects");
  return update ? update(window, rects, count) : -1;
}
