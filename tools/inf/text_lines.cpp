#include "text_lines.h"

namespace quor::inf {

std::string_view without_byte_order_mark(std::string_view text) {
  // Some editors open UTF-8 files with a byte order mark; it is no character of the text.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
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

}  // namespace quor::inf
