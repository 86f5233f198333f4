/*
 * Converts the crawl between text lines and records of 40 cells, whose item 0 is the length byte
 * and whose items 1 to 40 are the cells. Parsing expands tabs, drops trailing spaces, checks the
 * width and then places the line by the alignment. Writing goes the other way in two passes: the
 * first measures every record under both alignments, the second writes the lines under the one
 * chosen for the whole text.
 */
#include "crawl_text.h"

#include <algorithm>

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
    // Without a tab find gives npos, which min turns into the text's size; that value marks the
    // last part and ends the loop.
    const std::size_t tab = std::min(text.find('\t'), text.size());
    const std::vector<Byte> part =
        decode_cp437_line(text.substr(0, tab), file, line, static_cast<int>(codes.size()) + 1);
    codes.insert(codes.end(), part.begin(), part.end());
    if (tab == text.size()) return codes;
    // A tab adds at least one space: 3 codes grow to 8, and 8 codes grow to 16.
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
    // Checked before the line is decoded, so a faulty character past the last permitted line is
    // not what gets reported.
    if (line > max_text_lines) throw more_lines_than_the_crawl_shows(path);
    const std::vector<Byte> codes = line_codes(content, path, line);
    if (std::ssize(codes) > cells) {
      throw InputError(path, line, cells + 1,
                       "line is " + std::to_string(codes.size()) + " cells long, at most " +
                           std::to_string(cells) + " fit");
    }
    // An odd remainder leaves the extra space on the right: 37 codes get an indent of (40 - 37) /
    // 2 = 1.
    const int indent = align == Align::centre ? (cells - static_cast<int>(codes.size())) / 2 : 0;
    String40& record = records.emplace_back();
    record.items.fill(space);
    for (std::size_t k = 0; k < codes.size(); ++k)
      record[indent + 1 + static_cast<int>(k)] = codes[k];
    // The length includes the indent: 10 centred codes stand in cells 16 to 25 and give 25. An
    // empty line gives 0, whatever its indent.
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

CrawlText write_crawl_text(const std::vector<String40>& records) {
  // Each record's first and last cell that is not a space (1..40), and the spaces a line needs
  // before it under each alignment; -1 where centring cannot put it there.
  struct Placed {
    int first;
    int last;
    int centre_spaces;
  };
  std::vector<Placed> placed;
  long left_spaces = 0;
  long centre_spaces = 0;
  bool centre_fits = true;
  for (const String40& record : records) {
    int first = 1;
    int last = cells;
    while (last >= 1 && record[last] == space) --last;
    while (first <= last && record[first] == space) ++first;
    // A line of n characters after k spaces is centred k + (40 - n - k) / 2 cells in, which
    // is first - 1 for k = 2 (first - 1) - (40 - n) or one more.
    const int n = last - first + 1;
    // With 10 characters from cell 17 this is 2 * 16 - 30 = 2, and (30 + 2) / 2 = 16 confirms it.
    // From cell 1 it is 0, but 30 / 2 = 15 is not 0, so centring cannot place the line.
    int before_centred = last == 0 ? 0 : std::max(0, 2 * (first - 1) - (cells - n));
    if (last > 0 && (cells - n + before_centred) / 2 != first - 1) before_centred = -1;
    placed.push_back({first, last, before_centred});
    left_spaces += last == 0 ? 0 : first - 1;
    if (before_centred < 0) centre_fits = false;
    centre_spaces += before_centred;
  }
  // The -1 entries lower the centre sum, but any of them also clears centre_fits, so the sum
  // counts only when it holds none.
  CrawlText crawl{"", centre_fits && centre_spaces <= left_spaces ? Align::centre : Align::left};
  for (std::size_t k = 0; k < records.size(); ++k) {
    const Placed& p = placed[k];
    if (p.last > 0) {
      crawl.text.append(
          static_cast<std::size_t>(crawl.align == Align::centre ? p.centre_spaces : p.first - 1),
          ' ');
      crawl.text +=
          encode_cp437(records[k].data() + p.first, static_cast<std::size_t>(p.last - p.first + 1));
    }
    crawl.text += '\n';
  }
  return crawl;
}

}  // namespace quor::inf
