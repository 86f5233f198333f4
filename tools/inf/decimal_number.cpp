/*
 * Parses a whole text as a double through one of two bodies, picked by whether the library has
 * floating-point from_chars. The fallback first checks the text against the from_chars grammar and
 * only then lets strtod convert it, because strtod alone accepts more, such as leading spaces, a
 * plus sign or hexadecimal.
 */
#include "decimal_number.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace quor::inf {

#if defined(__cpp_lib_to_chars)

std::optional<double> parse_decimal(std::string_view text) {
  double value = 0;
  const char* last = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), last, value);
  // The stop test refuses a number with something behind it, such as "1.5x".
  if (text.empty() || error != std::errc() || stop != last) return std::nullopt;
  return value;
}

#else

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only text is lowered, so word must be given in lower case.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != word[i]) return false;
  }
  return true;
}

// What from_chars takes as a whole (chars_format::general), which strtod then reads the same
// way: [-] digits [. digits] [e [+-] digits], with a digit before or after the point; or inf,
// infinity, nan, nan(chars).
bool from_chars_grammar(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity") ||
      equals_ignoring_case(text, "nan")) {
    return true;
  }
  if (text.size() >= 5 && equals_ignoring_case(text.substr(0, 4), "nan(") && text.ends_with(')')) {
    for (const char c : text.substr(4, text.size() - 5)) {
      if (!is_digit(c) && !(lower(c) >= 'a' && lower(c) <= 'z') && c != '_') return false;
    }
    return true;
  }
  std::size_t at = 0;
  // Counts digits on both sides of the point, so "5." and ".5" pass while "." does not.
  int digits = 0;
  while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() && lower(text[at]) == 'e') {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t first = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    // Without this "1e" would pass, and strtod would read it as 1 and leave the "e" unread.
    if (at == first) return false;
  }
  return at == text.size();
}

}  // namespace

std::optional<double> parse_decimal(std::string_view text) {
  if (!from_chars_grammar(text)) return std::nullopt;
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string whole(text);
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  const double value = std::strtod(whole.c_str(), nullptr);
  if (errno == ERANGE) return std::nullopt;
  return value;
}

#endif

}  // namespace quor::inf
