#include "message_text.h"

#include "cp437_text.h"
#include "input_error.h"
#include "text_lines.h"

namespace quor::inf {

namespace {

std::vector<Byte> checked(std::vector<Byte> codes, const std::string& source, int line,
                          int column_of_first) {
  if (codes.empty())
    throw InputError(source, "the message is empty; the scroller needs one character");
  if (std::ssize(codes) > message_capacity) {
    throw InputError(source, line, column_of_first,
                     "the message is " + std::to_string(codes.size()) +
                         " characters long, at most " + std::to_string(message_capacity) + " fit");
  }
  return codes;
}

}  // namespace

std::vector<Byte> parse_message_file(const std::string& text, const std::string& path) {
  const std::vector<std::string> lines = split_lines(without_byte_order_mark(text));
  std::vector<Byte> codes;
  int line_of_overflow = 0;
  int column_of_overflow = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (n > 0) codes.push_back(32);
    const std::size_t before = codes.size();
    const std::vector<Byte> part = decode_cp437_line(lines[n], path, static_cast<int>(n) + 1);
    codes.insert(codes.end(), part.begin(), part.end());
    if (line_of_overflow == 0 && std::ssize(codes) > message_capacity) {
      line_of_overflow = static_cast<int>(n) + 1;
      column_of_overflow = static_cast<int>(message_capacity + 1 - before);
      if (column_of_overflow < 1) column_of_overflow = 1;
    }
  }
  return checked(std::move(codes), path, line_of_overflow, column_of_overflow);
}

std::vector<Byte> parse_message(const std::string& text, const std::string& source) {
  return checked(decode_cp437_line(text, source, 1), source, 1, message_capacity + 1);
}

std::string write_message_text(const Byte* codes, int length) {
  return encode_cp437(codes, static_cast<std::size_t>(length)) + "\n";
}

}  // namespace quor::inf
