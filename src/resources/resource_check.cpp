/*
 * Reads a resource file under the size limit and tests its length, its count of text lines and its
 * plane table, in that order, returning the first fault as one line of text.
 */
#include "resources/resource_check.h"

#include <cstring>
#include <memory>

#include "resources/file_bytes.h"
#include "resources/plane_rules.h"

namespace quor {
namespace {

std::string plane_fault_text(const PlaneFault& fault) {
  std::string where = "plane row " + std::to_string(fault.row);
  if (fault.column >= 0) where += ", column " + std::to_string(fault.column);
  return where + ": " + fault.what;
}

}  // namespace

std::string longer_than_any_playable_file() {
  return "holds more than " + std::to_string(max_text_lines) +
         " text lines, more than the crawl can show";
}

std::optional<std::string> resource_fault(std::span<const Byte> file) {
  // Must come first: it keeps the subtraction below from going negative and the copy of the plane
  // table inside the file.
  if (std::ssize(file) < text_offset) {
    return "is " + std::to_string(file.size()) +
           " bytes long; plane table, font and message need " + std::to_string(text_offset);
  }
  // The division drops a partial record at the end: 81 bytes after text_offset count as one line.
  const long lines = (std::ssize(file) - text_offset) / text_record_bytes;
  if (lines == 0) return "holds no text line: no complete 41-byte record after byte 80842";
  if (lines > max_text_lines) return longer_than_any_playable_file();
  auto plane = std::make_unique<TEbene>();
  std::memcpy(plane.get(), file.data(), sizeof(TEbene));
  if (const auto fault = first_plane_fault(*plane)) return plane_fault_text(*fault);
  return std::nullopt;
}

std::optional<std::string> read_resource_file(const std::string& path, std::vector<Byte>& bytes) {
  FileBytes read = read_file_bytes(path, max_resource_bytes);
  if (!read.fault.empty()) return read.fault;
  if (read.over_limit) return longer_than_any_playable_file();
  // The caller's bytes are replaced even if the check below then finds a fault; after a failed or
  // overlong read they stay untouched.
  bytes = std::move(read.bytes);
  return resource_fault(bytes);
}

}  // namespace quor
