#include "crawl_text.h"

#include "cp437_text.h"
#include "resources/resource_check.h"
#include "text_lines.h"

namespace quor::inf {

namespace {

constexpr int cells = crawl_cells;
constexpr Byte space = 32;
constexpr int tab_stop = 8;

// The line's codes, each tab as the spaces up to the next multiple of 8 cells.
std::vector<Byte> decode_with_tabs(std::string_view text, const std::string& file, int line) {
  std::vector<Byte> codes;
  while (true) {
    const std::size_t tab = std::min(text.find('\t'), text.size());
    const std::vector<Byte> part =
        decode_cp437_line(text.substr(0, tab), file, line, static_cast<int>(codes.size()) + 1);
    codes.insert(codes.end(), part.begin(), part.end());
    if (tab == text.size()) return codes;
    codes.resize((codes.size() / tab_stop + 1) * tab_stop, space);
    text.remove_prefix(tab + 1);
  }
}

// The line's codes without its trailing spaces.
std::vector<Byte> line_codes(std::string_view text, const std::string& file, int line) {
  std::vector<Byte> codes = decode_with_tabs(text, file, line);
  while (!codes.empty() && codes.back() == space) codes.pop_back();
  return codes;
}

}  // namespace

std::vector<String40> parse_crawl_text(std::string_view text, const std::string& path,
                                       Align align) {
  std::vector<String40> records;
  Lines lines(without_byte_order_mark(text));
  std::string_view content;
  while (lines.next(content)) {
    const int line = lines.number();
    if (line > max_text_lines) throw more_lines_than_the_crawl_shows(path);
    const std::vector<Byte> codes = line_codes(content, path, line);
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
  if (records.empty()) throw InputError(path, "holds no line of text; the crawl needs one");
  return records;
}

int crawl_line_cells(std::string_view line, const std::string& file, int line_number) {
  return static_cast<int>(line_codes(line, file, line_number).size());
}

InputError more_lines_than_the_crawl_shows(const std::string& file) {
  return InputError(file, max_text_lines + 1, 1,
                    "the crawl shows at most " + std::to_string(max_text_lines) + " lines");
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
