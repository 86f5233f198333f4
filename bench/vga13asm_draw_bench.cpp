// The drawing routines of every frame, each beside a memset of as many bytes as it sets in
// video memory. The counter memset_ratio is the routine's time over the memset's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "machine/machine.h"
#include "video/vga13asm.h"

namespace quor {
namespace {

using Clock = std::chrono::steady_clock;

class DemoMode {
 public:
  DemoMode() { init13h_a(512); }

 private:
  std::unique_ptr<pc::Machine> machine_ = std::make_unique<pc::Machine>();
  pc::InstalledMachine installed_{*machine_};
};

// Runs `draw` as the benchmark, then as many memsets of `bytes` bytes, and reports the ratio.
template <typename Draw>
void beside_memset(benchmark::State& state, std::size_t bytes, Draw draw) {
  const DemoMode mode;
  const auto draw_start = Clock::now();
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  const auto draw_time = Clock::now() - draw_start;

  std::vector<unsigned char> buffer(bytes);
  const auto memset_start = Clock::now();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    benchmark::DoNotOptimize(buffer.data());
    std::memset(buffer.data(), static_cast<int>(i), bytes);
    benchmark::ClobberMemory();
  }
  const auto memset_time = Clock::now() - memset_start;

  state.counters["memset_ratio"] =
      std::chrono::duration<double>(draw_time) / std::chrono::duration<double>(memset_time);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_HorLine_FullRow(benchmark::State& state) {
  THorLine line{};
  for (int k = 0; k < 320; ++k) line[k] = 1;
  beside_memset(state, 320, [&] { HorLine_a(0, 100, 320, line, 7); });
}
BENCHMARK(BM_HorLine_FullRow);

void BM_Putvl_320Columns(benchmark::State& state) {
  Tvertline column{};
  column.items.fill(66);
  beside_memset(state, 320 * 8, [&] {
    for (Word x = 0; x < 320; ++x) Putvl_a(x, 100, column, 8);
  });
}
BENCHMARK(BM_Putvl_320Columns);

void BM_BackPageClear(benchmark::State& state) {
  beside_memset(state, 320 * 200, [] { FillRectangle_A(0, 200, 80, 200, 0); });
}
BENCHMARK(BM_BackPageClear);

void BM_Clrscreen(benchmark::State& state) {
  beside_memset(state, 4 * 65534, [] { Clrscreen_a(); });
}
BENCHMARK(BM_Clrscreen);

}  // namespace
}  // namespace quor
