#include "message_text.h"

#include "cp437_text.h"
#include "input_error.h"
#include "text_lines.h"

namespace quor::inf {

namespace {

InputError too_long(const std::string& source, int line, int column, std::size_t length) {
  return InputError(source, line, column,
                    "the message is " + std::to_string(length) + " characters long, at most " +
                        std::to_string(message_capacity) + " fit");
}

// Calls take(codes, line) for each line of a file as the message holds it: after the first, with
// the space its line break becomes.
template <typename Take>
void each_part(std::string_view text, const std::string& path, Take take) {
  Lines lines(without_byte_order_mark(text));
  std::string_view content;
  while (lines.next(content)) {
    std::vector<Byte> part = decode_cp437_line(content, path, lines.number());
    if (lines.number() > 1) part.insert(part.begin(), 32);
    take(part, lines.number());
  }
}

}  // namespace

std::vector<Byte> parse_message_file(std::string_view text, const std::string& path) {
  std::vector<Byte> codes;
  // Past the capacity the characters are only counted, to say how long the message is.
  std::size_t length = 0;
  int line_of_overflow = 0;
  int column_of_overflow = 0;
  each_part(text, path, [&](const std::vector<Byte>& part, int line) {
    const std::size_t before = length;
    length += part.size();
    if (line_of_overflow == 0 && length > message_capacity) {
      line_of_overflow = line;
      // The line break's space stands before the line's first column.
      column_of_overflow =
          std::max(1, static_cast<int>(message_capacity + 1 - before) - (line > 1 ? 1 : 0));
    }
    if (line_of_overflow == 0) codes.insert(codes.end(), part.begin(), part.end());
  });
  if (line_of_overflow != 0) throw too_long(path, line_of_overflow, column_of_overflow, length);
  return codes;
}

std::size_t message_length(std::string_view text, const std::string& file) {
  std::size_t length = 0;
  each_part(text, file, [&](const std::vector<Byte>& part, int) { length += part.size(); });
  return length;
}

std::vector<Byte> parse_message(const std::string& text, const std::string& source) {
  std::vector<Byte> codes = decode_cp437_line(text, source, 1);
  if (std::ssize(codes) > message_capacity) {
    throw too_long(source, 1, message_capacity + 1, codes.size());
  }
  return codes;
}

std::string write_message_text(const Byte* codes, int length) {
  return encode_cp437(codes, static_cast<std::size_t>(length)) + "\n";
}

}  // namespace quor::inf
