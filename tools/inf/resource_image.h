#pragma once
// A resource file in memory, part by part, as the loader reads it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/demo_types.h"
#include "resources/resource_types.h"

namespace quor::inf {

struct ResourceImage {
  std::unique_ptr<TEbene> plane = std::make_unique<TEbene>();
  Tfont font{};
  // The message block: the length byte and all 255 character bytes behind it.
  Byte message_length = 0;
  std::array<Byte, 255> message_bytes{};
  std::vector<String40> records;
  std::vector<Byte> trailing;  // bytes after the last complete record, which the loader ignores
};

// The file's bytes; a file shorter than the fixed part throws an InputError naming it.
ResourceImage parse_resource(const std::vector<std::uint8_t>& bytes, const std::string& file);
std::vector<std::uint8_t> serialize_resource(const ResourceImage& image);

}  // namespace quor::inf
