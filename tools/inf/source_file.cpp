#include "source_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "files/replacing_file.h"
#include "input_error.h"

namespace quor::inf {

namespace {

std::string reason() {
  return errno != 0 ? std::strerror(errno) : "cannot be read";
}

}  // namespace

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path, reason());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) throw InputError(path, reason());
  return bytes;
}

std::string read_text(const std::string& path) {
  const std::vector<std::uint8_t> bytes = read_bytes(path);
  std::string text(bytes.begin(), bytes.end());
  // Some editors open UTF-8 files with a byte order mark; it is no character of the text.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  try {
    files::ReplacingFile out(path);
    out.write(bytes.data(), bytes.size());
    out.commit();
  } catch (const files::WriteError& e) {
    throw InputError(path, e.reason());
  }
}

void write_text(const std::string& path, const std::string& text) {
  write_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace quor::inf
