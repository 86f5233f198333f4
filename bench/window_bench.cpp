// The demo in the window on the wall clock, beside a bare SDL program that uploads a changing
// 320x200 picture and presents it 70 times a second in a window of the same size with the
// same renderer. Three rounds, each the bare program then the demo for 10 seconds; each
// reports processor time per wall-clock second, the demo also its frames per second (35.04 is
// the VGA's pace); cpu_vs_bare is the median of the rounds' ratios. Needs a display; under
// Xvfb, with SDL's software renderer:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_RENDER_DRIVER=software
//     SDL_FRAMEBUFFER_ACCELERATION=0 quor_bench --benchmark_filter=Window
// in a folder that holds a Quor.inf.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>

#include "capture/scaling.h"
#include "capture/software_scaler.h"
#include "host/window/pausable_time.h"
#include "host/window/window.h"
#include "machine/machine.h"
#include "machine/time_source.h"
#include "resources/resource_check.h"
#include "session/demo_session.h"

namespace {

using namespace quor;
using Clock = std::chrono::steady_clock;

constexpr double round_seconds = 10;
constexpr int rounds = 3;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Round {
  double cpu_per_second = 0;
  double per_second = 0;  // presents or frames
};

// The bare program: processor seconds per wall-clock second.
Round bare_present() {
  host::VideoSubsystem video;
  const capture::Size size = capture::window_size(3);
  SDL_Window* window =
      SDL_CreateWindow("Quor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) throw std::runtime_error(SDL_GetError());
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
  std::vector<std::uint32_t> picture(320 * 200);
  const auto presents = static_cast<long>(round_seconds * pc::refreshes_per_second);
  const auto start = Clock::now();
  const double cpu_start = cpu_seconds();
  for (long n = 1; n <= presents; ++n) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    for (std::size_t i = 0; i < picture.size(); ++i) {
      picture[i] = 0xFF000000u | static_cast<std::uint32_t>((i + n) * 2654435761u >> 8);
    }
    SDL_UpdateTexture(texture, nullptr, picture.data(), 320 * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    std::this_thread::sleep_until(start +
                                  std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(n / pc::refreshes_per_second)));
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = cpu_seconds() - cpu_start;
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return {cpu / wall, static_cast<double>(presents) / wall};
}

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

Round demo_in_window(std::span<const Byte> resource_file) {
  host::VideoSubsystem video;
  host::StopSignals signals;
  auto wall_time = std::make_unique<host::PausableTime>(pc::make_wall_time());
  host::PausableTime& time = *wall_time;
  session::DemoSession session(std::move(wall_time));
  const auto frames = static_cast<long>(round_seconds * pc::refreshes_per_second / 2) + 1;
  host::Window window({}, &session, session.machine().keyboard(), signals, time);
  FrameTimes times(window);
  session.attach(&times);
  session.end_after(frames);
  session.run(resource_file);
  const double wall = std::chrono::duration<double>(times.last - times.first).count();
  return {(times.last_cpu - times.first_cpu) / wall, static_cast<double>(times.polls - 1) / wall};
}

void BM_WindowBesideBarePresenter(benchmark::State& state) {
  for (auto _ : state) {
    try {
      std::vector<Byte> resource_file;
      if (const auto fault = read_resource_file("Quor.inf", resource_file)) {
        throw std::runtime_error("Quor.inf: " + *fault);
      }
      std::array<double, rounds> ratios{};
      for (int r = 0; r < rounds; ++r) {
        const Round bare = bare_present();
        const Round demo = demo_in_window(resource_file);
        ratios[static_cast<std::size_t>(r)] = demo.cpu_per_second / bare.cpu_per_second;
        const std::string n = std::to_string(r + 1);
        state.counters["bare_cpu/s_" + n] = bare.cpu_per_second;
        state.counters["demo_cpu/s_" + n] = demo.cpu_per_second;
        state.counters["demo_frames/s_" + n] = demo.per_second;
      }
      std::sort(ratios.begin(), ratios.end());
      state.counters["cpu_vs_bare"] = ratios[rounds / 2];
    } catch (const std::runtime_error& e) {
      state.SkipWithError(e.what());
    }
  }
}
BENCHMARK(BM_WindowBesideBarePresenter)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The processor's scaling of one refresh into the default window, beside a copy of the bytes
// it writes.
void BM_SoftwareScaler960x720(benchmark::State& state) {
  std::vector<Byte> indices(320 * 200);
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<Byte>(i * 37);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = static_cast<std::uint32_t>(i * 2654435761u);
  }
  std::vector<std::uint32_t> out(960 * 720);
  capture::SoftwareScaler scaler;
  for (auto _ : state) {
    scaler.scale(indices.data(), colours, {960, 800}, {960, 720}, out.data(), 960);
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
