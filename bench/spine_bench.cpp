// The frame loop on the virtual clock, and the composition of one refresh beside a memcpy of
// the same 64000 bytes.

#include <benchmark/benchmark.h>

#include <cstring>

#include "machine/machine.h"
#include "refresh_counter.h"
#include "session/demo_session.h"
#include "video/vga13asm.h"

namespace {

using namespace quor;

void BM_DemoFrames(benchmark::State& state) {
  constexpr long frames = 200;
  for (auto _ : state) {
    session::DemoSession session;
    bench::RefreshCounter counter;
    session.attach(&counter);
    session.end_after(frames);
    session.run({});
    benchmark::DoNotOptimize(counter.refreshes);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames * state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoFrames)->Unit(benchmark::kMillisecond);

void BM_ComposeRefresh(benchmark::State& state) {
  pc::Machine m;
  const pc::InstalledMachine installed(m);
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
