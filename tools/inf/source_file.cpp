/*
 * Reads and writes whole files, turning the faults of the file layer into InputErrors that name
 * the path.
 */
#include "source_file.h"

#include "files/replacing_file.h"
#include "input_error.h"
#include "resources/file_bytes.h"

namespace quor::inf {

SourceBytes read_bytes(const std::string& path, std::size_t limit) {
  FileBytes read = read_file_bytes(path, limit);
  if (!read.fault.empty()) throw InputError(path, read.fault);
  // Being over the limit is passed on and not thrown, so the caller can choose the refusal;
  // read_text throws the one for its kind.
  return {std::move(read.bytes), read.over_limit};
}

std::string read_text(const std::string& path, const SourceKind& kind) {
  const SourceBytes read = read_bytes(path, kind.limit);
  if (read.over_limit) throw larger_than_limit(path, kind);
  return std::string(read.bytes.begin(), read.bytes.end());
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  try {
    files::ReplacingFile out(path);
    out.write(bytes.data(), bytes.size());
    // A WriteError from opening, writing or committing ends in the same handler.
    out.commit();
  } catch (const files::WriteError& e) {
    throw InputError(path, e.reason());
  }
}

}  // namespace quor::inf
