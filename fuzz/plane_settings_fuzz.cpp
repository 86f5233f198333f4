// quor-inf's plane settings reader and the plane it computes; every plane it gives keeps the
// plane rules.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "input_error.h"
#include "plane_settings.h"
#include "resources/plane_rules.h"

using namespace quor::inf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto plane = std::make_unique<quor::TEbene>();
    compute_plane(parse_plane_settings(text, "plane.conf"), "plane.conf", *plane);
    if (quor::first_plane_fault(*plane)) __builtin_trap();
  } catch (const InputError&) {
  }
  return 0;
}
