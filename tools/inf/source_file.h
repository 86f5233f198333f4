#pragma once
// Reading and writing the files the tool works on, whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quor::inf {

// Every source is read once, whole, from a regular file (after links), and never past a limit of
// its kind, so that a FIFO cannot hang the tool and a huge file cannot fill its memory.
struct SourceBytes {
  std::vector<std::uint8_t> bytes;  // at most the limit
  bool over_limit = false;          // the file holds more than the limit
};
// Throws an InputError naming path when it is no regular file or cannot be read.
SourceBytes read_bytes(const std::string& path, std::size_t limit);
// Without a leading UTF-8 byte order mark; a file over the limit throws an InputError saying it
// is larger than limit bytes, the most for what ("a crawl text").
std::string read_text(const std::string& path, std::size_t limit, const std::string& what);

// The lines of a text one by one, without their line breaks ("\n" or "\r\n"); a final line
// break ends the last line. Nothing is copied, so a text of a million empty lines costs nothing.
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

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void write_text(const std::string& path, const std::string& text);

}  // namespace quor::inf
