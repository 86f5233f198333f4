#include "crawl_text.h"

#include "cp437_text.h"
#include "input_error.h"
#include "resources/resource_check.h"
#include "text_lines.h"

namespace quor::inf {

namespace {

constexpr int cells = 40;
constexpr Byte space = 32;

}  // namespace

std::vector<String40> parse_crawl_text(const std::string& text, const std::string& path,
                                       Align align) {
  const std::vector<std::string> lines = split_lines(without_byte_order_mark(text));
  if (lines.empty()) throw InputError(path, "holds no line of text; the crawl needs one");
  if (std::ssize(lines) > max_text_lines) {
    throw InputError(path, static_cast<int>(max_text_lines) + 1, 1,
                     "the crawl shows at most " + std::to_string(max_text_lines) + " lines");
  }
  std::vector<String40> records;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int line = static_cast<int>(n) + 1;
    std::vector<Byte> codes = decode_cp437_line(lines[n], path, line);
    while (!codes.empty() && codes.back() == space) codes.pop_back();
    if (std::ssize(codes) > cells) {
      throw InputError(path, line, cells + 1,
                       "line is " + std::to_string(codes.size()) + " cells long, at most " +
                           std::to_string(cells) + " fit");
    }
    const int indent = align == Align::centre ? (cells - static_cast<int>(codes.size())) / 2 : 0;
    String40& record = records.emplace_back();
    record.items.fill(space);
    for (std::size_t k = 0; k < codes.size(); ++k)
      record[indent + 1 + static_cast<int>(k)] = codes[k];
    record[0] = codes.empty() ? 0 : static_cast<Byte>(indent + codes.size());
  }
  return records;
}

std::string write_crawl_text(const std::vector<String40>& records) {
  std::string text;
  for (const String40& record : records) {
    text += encode_cp437(record.data() + 1, cells);
    text += '\n';
  }
  return text;
}

}  // namespace quor::inf
