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
  return std::string(bytes.begin(), bytes.end());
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
