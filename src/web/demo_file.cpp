/*
 * Loads the resource file, turning a fault into one stderr line and an empty result.
 */
#include "web/demo_file.h"

#include <cstdio>

#include "resources/loadvar.h"
#include "resources/printable_text.h"
#include "resources/resource_check.h"

namespace quor::web {

std::optional<std::vector<Byte>> read_demo_file(const std::string& shown) {
  std::vector<Byte> bytes;
  // The name opened is fixed; `shown` only labels the message.
  if (const auto fault = read_resource_file(resource_file_name, bytes)) {
    std::fprintf(stderr, "%s: %s\n", printable(shown).c_str(), printable(*fault).c_str());
    return std::nullopt;
  }
  return bytes;
}

}  // namespace quor::web
