// The demo in the window on the wall clock, beside a bare SDL program that presents a fixed
// 320x200 picture 70 times a second in a window of the same size with the same renderer.
// Each runs 20 seconds; the demo reports its frames per second (35.04 is the VGA's pace) and
// both report processor time per second. Needs a display; under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_RENDER_DRIVER=software
//     SDL_FRAMEBUFFER_ACCELERATION=0 quor_bench --benchmark_filter=Window
// in a folder that holds a Quor.inf.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "driver/quor.h"
#include "host/window/scaling.h"
#include "host/window/software_scaler.h"
#include "host/window/window.h"
#include "machine/machine.h"
#include "machine/time_source.h"

namespace {

using namespace quor;
using Clock = std::chrono::steady_clock;

constexpr double run_seconds = 20;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor seconds per wall-clock second of the bare program, for the demo's ratio.
double baseline_cpu_per_second = 0;

void BM_WindowBarePresent(benchmark::State& state) {
  for (auto _ : state) {
    try {
      host::VideoSubsystem video;
      const host::Size size = host::window_size(3);
      SDL_Window* window =
          SDL_CreateWindow("Quor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
      SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STREAMING, 320, 200);
      std::vector<std::uint32_t> picture(320 * 200);
      for (std::size_t i = 0; i < picture.size(); ++i) {
        picture[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
      }
      SDL_UpdateTexture(texture, nullptr, picture.data(), 320 * 4);
      const auto presents = static_cast<long>(run_seconds * pc::refreshes_per_second);
      const auto start = Clock::now();
      const double cpu_start = cpu_seconds();
      for (long n = 1; n <= presents; ++n) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(n / pc::refreshes_per_second)));
      }
      const double wall = since(start);
      const double cpu = cpu_seconds() - cpu_start;
      SDL_RendererInfo info;
      SDL_GetRendererInfo(renderer, &info);
      state.SetLabel(info.name);
      SDL_DestroyTexture(texture);
      SDL_DestroyRenderer(renderer);
      SDL_DestroyWindow(window);
      baseline_cpu_per_second = cpu / wall;
      state.counters["presents/s"] = static_cast<double>(presents) / wall;
      state.counters["cpu/s"] = baseline_cpu_per_second;
    } catch (const std::runtime_error& e) {
      state.SkipWithError(e.what());
    }
  }
}
BENCHMARK(BM_WindowBarePresent)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Passes everything on to the window and notes when the demo's frames end.
class FrameTimes final : public pc::FrontEnd {
 public:
  explicit FrameTimes(pc::FrontEnd& window) : window_(window) {}
  void mode_set(pc::VideoMode mode) override { window_.mode_set(mode); }
  void refresh(const pc::Refresh& picture) override { window_.refresh(picture); }
  void keyboard_poll() override {
    if (polls == 0) {
      first = Clock::now();
      first_cpu = cpu_seconds();
    }
    ++polls;
    last = Clock::now();
    last_cpu = cpu_seconds();
    window_.keyboard_poll();
  }

  long polls = 0;
  Clock::time_point first, last;
  double first_cpu = 0, last_cpu = 0;

 private:
  pc::FrontEnd& window_;
};

void BM_WindowDemo(benchmark::State& state) {
  for (auto _ : state) {
    try {
      host::VideoSubsystem video;
      host::StopSignals signals;
      pc::Machine machine(pc::make_wall_time());
      pc::install(machine);
      const auto frames = static_cast<long>(run_seconds * pc::refreshes_per_second / 2) + 1;
      host::Window window({.frames = frames}, machine.keyboard(), signals);
      FrameTimes times(window);
      machine.attach(&times);
      quor_main({});
      const double wall = std::chrono::duration<double>(times.last - times.first).count();
      const double cpu_per_second = (times.last_cpu - times.first_cpu) / wall;
      state.counters["frames/s"] = static_cast<double>(times.polls - 1) / wall;
      state.counters["cpu/s"] = cpu_per_second;
      if (baseline_cpu_per_second > 0) {
        state.counters["cpu_vs_bare"] = cpu_per_second / baseline_cpu_per_second;
      }
    } catch (const std::runtime_error& e) {
      state.SkipWithError(e.what());
    }
  }
}
BENCHMARK(BM_WindowDemo)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

namespace {

// The processor's scaling of one refresh into the default window, beside a copy of the bytes
// it writes.
void BM_SoftwareScaler960x720(benchmark::State& state) {
  std::vector<std::uint32_t> picture(320 * 200), out(960 * 720);
  for (std::size_t i = 0; i < picture.size(); ++i)
    picture[i] = static_cast<std::uint32_t>(i * 2654435761u);
  host::SoftwareScaler scaler;
  for (auto _ : state) {
    scaler.scale(picture.data(), {960, 800}, {960, 720}, out.data(), 960);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SoftwareScaler960x720);

void BM_CopyOf960x720(benchmark::State& state) {
  std::vector<std::uint32_t> in(960 * 720), out(960 * 720);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), out.size() * 4);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CopyOf960x720);

}  // namespace
