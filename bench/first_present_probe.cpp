// Preloaded into quor by startup_bench.cpp: at the window's first SDL_RenderPresent it writes
// the monotonic clock's time in nanoseconds (8 bytes) to the file descriptor that
// QUOR_PROBE_FD names, then presents as SDL does.

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static bool noted = false;
  if (!noted) {
    noted = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    if (const char* fd = std::getenv("QUOR_PROBE_FD")) {
      [[maybe_unused]] const auto written = write(std::atoi(fd), &ns, sizeof ns);
    }
  }
  using Present = void (*)(SDL_Renderer*);
  // SDL is loaded with the window's object, outside the global scope: asked for by name.
  static const Present present = [] {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    return reinterpret_cast<Present>(sdl ? dlsym(sdl, "SDL_RenderPresent") : nullptr);
  }();
  if (present) present(renderer);
}
