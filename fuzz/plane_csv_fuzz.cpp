// quor-inf's plane table reader; every table it takes keeps the plane rules and comes back the
// same through a dump.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "input_error.h"
#include "plane_csv.h"
#include "resources/plane_rules.h"

using namespace quor::inf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto plane = std::make_unique<quor::TEbene>();
    parse_plane_csv(text, "plane.csv", *plane);
    if (quor::first_plane_fault(*plane)) __builtin_trap();
    auto again = std::make_unique<quor::TEbene>();
    parse_plane_csv(write_plane_csv(*plane), "dump", *again);
    if (std::memcmp(plane.get(), again.get(), sizeof(quor::TEbene)) != 0) __builtin_trap();
  } catch (const InputError&) {
  }
  return 0;
}
