#pragma once
// Reading and writing the files the tool works on, whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "source_limits.h"

namespace quor::inf {

// Every file is read once, whole, from a regular file (after links), and never past a limit of
// its kind, so that a FIFO cannot hang the tool and a huge file cannot fill its memory.
struct SourceBytes {
  std::vector<std::uint8_t> bytes;  // at most the limit
  bool over_limit = false;          // the file holds more than the limit
};
// Throws an InputError naming path when it is no regular file or cannot be read.
SourceBytes read_bytes(const std::string& path, std::size_t limit);
// A file over its kind's limit throws the InputError that names the limit.
std::string read_text(const std::string& path, const SourceKind& kind);

// Written through a temporary file beside it and renamed into place: the old file stays as it
// was until the new one is complete. Throws InputError.
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace quor::inf
