#include "source_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "input_error.h"
#include "resources/file_bytes.h"

namespace quor::inf {

SourceBytes read_bytes(const std::string& path, std::size_t limit) {
  FileBytes read = read_file_bytes(path, limit);
  if (!read.fault.empty()) throw InputError(path, read.fault);
  return {std::move(read.bytes), read.over_limit};
}

std::string read_text(const std::string& path, std::size_t limit, const std::string& what) {
  const SourceBytes read = read_bytes(path, limit);
  if (read.over_limit) {
    throw InputError(path,
                     "is larger than " + std::to_string(limit) + " bytes, the most for " + what);
  }
  std::string text(read.bytes.begin(), read.bytes.end());
  // Some editors open UTF-8 files with a byte order mark; it is no character of the text.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

bool Lines::next(std::string_view& line) {
  if (at_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', at_);
  if (end == std::string_view::npos) end = text_.size();
  line = text_.substr(at_, end - at_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  at_ = end + 1;
  ++number_;
  return true;
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  if (out) out.close();
  if (!out) throw InputError(path, errno != 0 ? std::strerror(errno) : "cannot be written");
}

void write_text(const std::string& path, const std::string& text) {
  write_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace quor::inf
