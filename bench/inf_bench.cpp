// What opening a Quor.inf as sources costs beside building it from them: quor-inf dump (and the
// studio's open) solves the plane's settings from the table and confirms them by building the
// table again, so its time is measured against a build of the same demo in the same run.
//
// BM_DumpBesideBuild/0: the default Quor.inf, whose settings are found at once.
// BM_DumpBesideBuild/1: the same file with a plane row the crawl never draws one line higher, a
// table no settings make, for which the search gives up only after its rebuilds: the worst case.
// dump_ratio is a dump's median time over a build's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "default_file.h"
#include "median.h"
#include "resource_sources.h"

namespace quor::bench {
namespace {

using Clock = std::chrono::steady_clock;

template <typename Work>
double seconds_of(Work work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_DumpBesideBuild(benchmark::State& state) {
  std::vector<std::uint8_t> file = default_file();
  if (file.size() < static_cast<std::size_t>(text_offset)) {
    state.SkipWithError("no default Quor.inf");
    return;
  }
  // Row 80's height, a row the crawl never draws: no rule is broken.
  if (state.range(0) == 1) ++file[2 + 642 * 80];
  const inf::BuildSources sources =
      inf::dumped_build_sources(inf::dump_resource(file, "Quor.inf", false));
  std::vector<double> dumps, builds;
  for (auto _ : state) {
    const auto start = Clock::now();
    // By turns, so that both see the same machine.
    for (int i = 0; i < 20; ++i) {
      dumps.push_back(seconds_of(
          [&] { benchmark::DoNotOptimize(inf::dump_resource(file, "Quor.inf", false)); }));
      builds.push_back(seconds_of([&] { benchmark::DoNotOptimize(inf::build_resource(sources)); }));
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["dump_ms"] = 1e3 * median(dumps);
  state.counters["build_ms"] = 1e3 * median(builds);
  state.counters["dump_ratio"] = median(dumps) / median(builds);
  state.counters["plane_table"] = sources.plane_is_table ? 1 : 0;
}
BENCHMARK(BM_DumpBesideBuild)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quor::bench
