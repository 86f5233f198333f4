// The frame loop on the virtual clock, and the composition of one refresh beside a memcpy of
// the same 64000 bytes.

#include <benchmark/benchmark.h>

#include <cstring>

#include "driver/quor.h"
#include "machine/machine.h"
#include "video/vga13asm.h"

namespace {

using namespace quor;

// Ends the demo after a given number of frames, counting the refreshes on the way.
class FrameCounter : public pc::FrontEnd {
 public:
  FrameCounter(pc::Keyboard& k, long frames) : keyboard_(k), frames_(frames) {}
  void mode_set(pc::VideoMode) override {}
  void refresh(const pc::Refresh&) override { ++refreshes; }
  void keyboard_poll() override {
    if (++polls_ == frames_) keyboard_.push(0x011B);
  }
  long refreshes = 0;

 private:
  pc::Keyboard& keyboard_;
  long frames_;
  long polls_ = 0;
};

void BM_DemoFrames(benchmark::State& state) {
  constexpr long frames = 200;
  for (auto _ : state) {
    pc::Machine m;
    pc::install(m);
    FrameCounter counter(m.keyboard(), frames);
    m.attach(&counter);
    quor_main();
    benchmark::DoNotOptimize(counter.refreshes);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames * state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoFrames)->Unit(benchmark::kMillisecond);

void BM_ComposeRefresh(benchmark::State& state) {
  pc::Machine m;
  pc::install(m);
  init13h_a(512);  // the demo's unchained mode, 128 bytes per row
  pc::Refresh picture;
  for (auto _ : state) {
    m.vga().compose(picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_ComposeRefresh);

void BM_Memcpy64000(benchmark::State& state) {
  std::vector<unsigned char> from(64000, 1), to(64000);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy64000);

}  // namespace
