// Drawing the inspector's panel once, the cost each frame while it is open, beside copying as
// many bytes: the least any picture of that size can cost.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "inspect/panel.h"
#include "session/demo_session.h"

namespace {

using namespace quor;

constexpr std::size_t panel_bytes = std::size_t{inspect::Panel::width} * inspect::Panel::height * 4;

void BM_InspectorPanel(benchmark::State& state) {
  session::DemoSession session;
  pc::VgaAdapter& vga = session.machine().vga();
  // Busy memory: every byte of every plane different from its neighbours.
  for (int p = 0; p < 4; ++p) {
    for (std::size_t a = 0; a < 65536; ++a) vga.plane(p)[a] = static_cast<Byte>(a * 7 + p * 31);
  }
  inspect::Panel panel;
  const inspect::Point pointer{100, 100};
  for (auto _ : state) {
    panel.draw(session, pointer);
    benchmark::DoNotOptimize(panel.rgba().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(panel_bytes) * state.iterations());
}
BENCHMARK(BM_InspectorPanel)->Unit(benchmark::kMicrosecond);

void BM_InspectorPanelMemcpy(benchmark::State& state) {
  std::vector<unsigned char> from(panel_bytes, 1), to(panel_bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), panel_bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(panel_bytes) * state.iterations());
}
BENCHMARK(BM_InspectorPanelMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
