#pragma once
// Source text as lines, the same on every platform and in the browser.

#include <cstddef>
#include <string_view>

namespace quor::inf {

// Without a leading UTF-8 byte order mark.
std::string_view without_byte_order_mark(std::string_view text);

// The lines of a text one by one, without their line breaks ("\n" or "\r\n"); a final line
// break ends the last line. Nothing is copied, so a text of a million empty lines costs nothing
// before a parser stops at its limit.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // The next line, or false at the end of the text.
  bool next(std::string_view& line);
  // The number of the line next() gave last, from 1.
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

}  // namespace quor::inf
