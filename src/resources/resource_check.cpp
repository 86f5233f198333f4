#include "resources/resource_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "resources/plane_rules.h"
#include "resources/resource_types.h"

namespace quor {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string system_error(int code) {
  return std::strerror(code);
}

// Reads up to count bytes; the number read, or nothing after a read error.
std::optional<std::size_t> read_bytes(std::FILE* f, void* dest, std::size_t count) {
  const std::size_t n = std::fread(dest, 1, count, f);
  if (n < count && std::ferror(f)) return std::nullopt;
  return n;
}

std::string plane_fault_text(const PlaneFault& fault) {
  std::string where = "plane row " + std::to_string(fault.row);
  if (fault.column >= 0) where += ", column " + std::to_string(fault.column);
  return where + ": " + fault.what;
}

}  // namespace

std::optional<std::string> resource_file_fault(const std::string& path) {
  errno = 0;
  const File file{std::fopen(path.c_str(), "rb")};
  if (!file) {
    if (errno == ENOENT) return "no such file";
    return "cannot be opened: " + system_error(errno);
  }

  std::vector<Byte> fixed(text_offset);
  const auto fixed_read = read_bytes(file.get(), fixed.data(), fixed.size());
  if (!fixed_read) return "cannot be read: " + system_error(errno);
  if (*fixed_read < fixed.size()) {
    return "is " + std::to_string(*fixed_read) +
           " bytes long; plane table, font and message need " + std::to_string(text_offset);
  }

  long lines = 0;
  String40 record;
  for (;;) {
    const auto n = read_bytes(file.get(), &record, sizeof record);
    if (!n) return "cannot be read: " + system_error(errno);
    if (*n < sizeof record) break;
    if (++lines > max_text_lines) {
      return "holds more than " + std::to_string(max_text_lines) +
             " text lines, more than the crawl can show";
    }
  }
  if (lines == 0) return "holds no text line: no complete 41-byte record after byte 80842";

  auto plane = std::make_unique<TEbene>();
  std::memcpy(plane.get(), fixed.data(), sizeof(TEbene));
  if (const auto fault = first_plane_fault(*plane)) return plane_fault_text(*fault);
  return std::nullopt;
}

}  // namespace quor
