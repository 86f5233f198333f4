#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "driver/quor.h"
#include "machine/machine.h"

namespace quor {
namespace {

using pc::BusAccess;
using Kind = BusAccess::Kind;

bool is_start_address_high(const BusAccess& a) {
  return a.kind == Kind::port_out && a.width == 16 && a.address == 0x3D4 &&
         (a.value & 0xFF) == 0x0C;
}

std::vector<BusAccess> memory_writes(auto first, auto last) {
  std::vector<BusAccess> writes;
  std::copy_if(first, last, std::back_inserter(writes),
               [](const BusAccess& a) { return a.kind == Kind::memory_write; });
  return writes;
}

// With a keystroke waiting, Haupt draws one frame: video memory is cleared before page 200 is
// shown, and after page 0 is shown only the visible area of page 200 is cleared.
TEST(Haupt, ClearsVideoMemoryAtStartAndTheNewBackPageAfterTheSwap) {
  auto machine = std::make_unique<pc::Machine>();
  pc::install(*machine);
  machine->keyboard().push(0x1C0D);
  pc::BusTrace bus;
  machine->trace_bus(&bus);
  Haupt();
  machine->trace_bus(nullptr);

  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < bus.size(); ++i) {
    if (is_start_address_high(bus[i])) starts.push_back(i);
  }
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(bus[starts[0]].value >> 8, 0x64);  // page 200
  EXPECT_EQ(bus[starts[1]].value >> 8, 0x00);  // page 0

  const auto clear = memory_writes(bus.begin(), bus.begin() + starts[0]);
  ASSERT_EQ(clear.size(), 32767u);
  for (std::size_t i = 0; i < clear.size(); ++i) {
    ASSERT_EQ(clear[i], (BusAccess{Kind::memory_write, 16, static_cast<Word>(2 * i), 0}));
  }
  EXPECT_TRUE(memory_writes(bus.begin() + starts[0], bus.begin() + starts[1]).empty());

  const auto back_page = memory_writes(bus.begin() + starts[1], bus.end());
  ASSERT_EQ(back_page.size(), 200u * 40u);
  for (std::size_t i = 0; i < back_page.size(); ++i) {
    const auto offset = static_cast<Word>(25600 + i / 40 * 128 + i % 40 * 2);
    ASSERT_EQ(back_page[i], (BusAccess{Kind::memory_write, 16, offset, 0})) << i;
  }
}

}  // namespace
}  // namespace quor
