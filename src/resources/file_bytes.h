#pragma once
// Reading a file whole, once: only a regular file (after links), and never more than a limit,
// so that a FIFO, a device or a huge file can neither hang the reader nor fill its memory.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace quor {

constexpr std::string_view no_such_file = "no such file";

struct FileBytes {
  std::vector<Byte> bytes;  // at most the limit
  bool over_limit = false;  // the file holds more than the limit
  std::string fault;        // why the file cannot be read ("no such file", ...); empty when read
};

FileBytes read_file_bytes(const std::string& path, std::size_t limit);

}  // namespace quor
