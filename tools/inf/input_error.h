#pragma once
// A fault in a user's file, with where it is: "file:line:column: what".

#include <stdexcept>
#include <string>

#include "resources/printable_text.h"

namespace quor::inf {

class InputError : public std::runtime_error {
 public:
  // line and column count from 1; 0 leaves them out. Bytes of the file's name or text that would
  // steer a terminal are shown escaped.
  InputError(const std::string& file, int line, int column, const std::string& what)
      : std::runtime_error(printable(located(file, line, column) + what)) {}
  InputError(const std::string& file, const std::string& what) : InputError(file, 0, 0, what) {}

 private:
  static std::string located(const std::string& file, int line, int column) {
    std::string where = file + ":";
    if (line > 0) where += std::to_string(line) + ":";
    if (column > 0) where += std::to_string(column) + ":";
    return where + " ";
  }
};

}  // namespace quor::inf
