// The crawl and the scroller per frame, and a whole demo frame with content, each beside a
// memcpy of the bytes it writes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "../tests/resource_file.h"
#include "core/page.h"
#include "effects/sinus.h"
#include "effects/starwars.h"
#include "machine/machine.h"
#include "resources/loadvar.h"
#include "resources/plane_index.h"
#include "resources/text_index.h"
#include "session/demo_session.h"
#include "video/vga13asm.h"

namespace {

using namespace quor;

// A plane narrowing with depth, like the default one: row i is 320 - 4i pixels wide.
std::unique_ptr<TEbene> tilted_plane() {
  auto plane = std::make_unique<TEbene>();
  for (int row = 0; row <= 99; ++row) {
    const int width = row < 63 ? 320 - 4 * row : 68;
    plane->zeile[row].ypos = static_cast<Word>(row < 63 ? 2 * row : 124);
    for (int j = 0; j <= 319; ++j)
      plane->zeile[row].xposa[j] = static_cast<Word>(2 * row + j * width / 320);
  }
  return plane;
}

void inked_font() {
  for (int g = 33; g <= 126; ++g)
    for (int m = 1; m <= 8; ++m)
      for (int r = 1; r <= 8; ++r) font[g][m][r] = static_cast<Byte>(((g + m * r) % 3) != 0);
}

std::vector<Rtext> text_lines(int count) {
  std::vector<Rtext> lines(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    for (int k = 1; k <= 40; ++k) lines[n].zeile[k] = static_cast<Byte>(k % 7 ? 'A' + k % 26 : 32);
    lines[n].nr = static_cast<Word>(n + 1);
    lines[n].next = n + 1 < count ? &lines[n + 1] : nullptr;
  }
  return lines;
}

void BM_Starwars(benchmark::State& state) {
  pc::Machine m;
  const pc::InstalledMachine installed(m);
  init13h_a(512);
  auto plane = tilted_plane();
  auto lines = text_lines(20);
  p1 = plane.get();
  text = lines.data();
  // Indexed as the loader indexes what it reads.
  index_plane();
  index_text();
  inked_font();
  Word ypos = 62, yb = 0;  // the scroll phase: all 63 rows
  for (auto _ : state) Starwars(ypos, yb);
  p1 = nullptr;
  text = nullptr;
  index_plane();
}
BENCHMARK(BM_Starwars);

void BM_SinusZeigen(benchmark::State& state) {
  pc::Machine m;
  const pc::InstalledMachine installed(m);
  init13h_a(512);
  inked_font();
  String255 message{};
  message[0] = 40;
  for (int i = 1; i <= 40; ++i) message[i] = static_cast<Byte>('A' + i % 26);
  sinus.init(message);
  for (auto _ : state) {
    sinus.Rechnen();
    sinus.Zeigen(5);
  }
}
BENCHMARK(BM_SinusZeigen);

// The bytes a frame's crawl (63 rows of up to 320 pixels) and scroller (320 x 8) write.
void BM_Memcpy(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  std::vector<unsigned char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy)->Arg(63 * 320)->Arg(320 * 8)->Arg(64000);

// The whole demo on a resource file with text and message, per frame (draw and compose).
void BM_DemoFrameWithContent(benchmark::State& state) {
  test::ResourceFile file;
  for (int g = 33; g <= 126; ++g) file.fill_glyph(g, 1);
  file.set_message("A message of some length, scrolling along a sine wave.");
  for (int n = 0; n < 30; ++n) file.add_line("The text crawls up the plane, line by line");
  constexpr long frames = 200;
  for (auto _ : state) {
    session::DemoSession session;
    session.end_after(frames);
    session.run(file.bytes());
  }
  state.SetItemsProcessed(frames * state.iterations());
}
BENCHMARK(BM_DemoFrameWithContent)->Unit(benchmark::kMillisecond);

}  // namespace
