/*
 * Reads a plane table from comma-separated text into a TEbene and writes one back out.
 * parse_plane_csv goes through the lines once, storing each row's numbers straight in the plane,
 * then fills the rows left out and runs first_plane_fault over the finished table. An InputError
 * can be thrown midway, so the plane may then be partly overwritten. write_plane_csv puts NR
 * before the rows, the order the parser insists on.
 */
#include "plane_csv.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "input_error.h"
#include "resources/plane_rules.h"
#include "text_lines.h"

namespace quor::inf {

namespace {

constexpr int rows = 100;
constexpr int xs = 320;
constexpr std::size_t row_fields = 2 + xs;

// A line's comma-separated fields one at a time, each without its surrounding spaces: nothing
// is kept, so a line of millions of commas costs no more than its count.
class Fields {
 public:
  explicit Fields(std::string_view line) : line_(line) {}
  // The next field and the column where it starts, or false past the last.
  bool next(std::string_view& field, int& column) {
    // The test is > rather than >= so that a trailing comma still yields a last, empty field: in
    // "7," start_ is 2 after the first field, equal to the size. This keeps the number of fields
    // equal to what count_fields says.
    if (start_ > line_.size()) return false;
    const std::size_t end = std::min(line_.find(',', start_), line_.size());
    std::size_t first = line_.find_first_not_of(' ', start_);
    if (first == std::string_view::npos || first > end) first = end;
    std::size_t last = end;
    while (last > first && line_[last - 1] == ' ') --last;
    field = line_.substr(first, last - first);
    column = static_cast<int>(first) + 1;
    start_ = end + 1;
    return true;
  }

 private:
  std::string_view line_;
  std::size_t start_ = 0;
};

std::size_t count_fields(std::string_view line) {
  return 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
}

int column_of_field(std::string_view line, std::size_t index) {
  Fields fields(line);
  std::string_view field;
  int column = 0;
  for (std::size_t k = 0; k <= index; ++k) fields.next(field, column);
  return column;
}

Word parse_word(std::string_view text, int column, const std::string& file, int line) {
  unsigned value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  // from_chars takes no sign or leading space for an unsigned, and stopping short of last catches
  // "12x". 65536 still fits value, so the upper bound needs its own test.
  if (text.empty() || error != std::errc() || end != last || value > 65535) {
    throw InputError(file, line, column,
                     "\"" + std::string(text) + "\" is not a whole number 0..65535");
  }
  return static_cast<Word>(value);
}

}  // namespace

void parse_plane_csv(std::string_view text, const std::string& file, TEbene& plane) {
  plane.NR = rows;
  // Where each row stands, to name the field at fault when a rule is broken.
  std::array<int, rows> line_of_row{};
  std::array<std::string_view, rows> text_of_row;
  int given = 0;
  Lines lines(without_byte_order_mark(text));
  std::string_view content;
  while (lines.next(content)) {
    const int line = lines.number();
    if (content.find_first_not_of(' ') == std::string_view::npos || content[0] == '#') continue;
    Fields fields(content);
    std::string_view field;
    int column = 0;
    fields.next(field, column);
    if (field == "NR") {
      if (given > 0) throw InputError(file, line, 1, "the NR line comes before the rows");
      if (count_fields(content) != 2) throw InputError(file, line, 1, "expected \"NR,value\"");
      fields.next(field, column);
      plane.NR = parse_word(field, column, file, line);
      continue;
    }
    // Must come before given is used as an index: at 100 it is past the end of the row arrays.
    if (given == rows) throw InputError(file, line, 1, "the table has 100 rows, 0..99");
    // given is both the count of rows so far and the number the next one must carry, so a gap, a
    // repeat or a swap is refused.
    if (parse_word(field, column, file, line) != given) {
      throw InputError(file, line, column, "expected row " + std::to_string(given));
    }
    Tzeile& row = plane.zeile[given];
    if (fields.next(field, column)) row.ypos = parse_word(field, column, file, line);
    // j < xs is tested first so that a surplus field is neither stored nor consumed: the
    // fields.next call below then finds field 323 and its column.
    for (int j = 0; j < xs && fields.next(field, column); ++j) {
      row.xposa[j] = parse_word(field, column, file, line);
    }
    if (const std::size_t count = count_fields(content); count != row_fields) {
      const bool more = count > row_fields && fields.next(field, column);
      throw InputError(
          file, line, more ? column : int(content.size()) + 1,
          "a row has 322 fields (row, height, 320 x values), this one " + std::to_string(count));
    }
    line_of_row[given] = line;
    text_of_row[given] = content;
    ++given;
  }
  if (given < drawn_plane_rows) {
    throw InputError(file, lines.number() + 1, 1,
                     "the table needs rows 0.." + std::to_string(drawn_plane_rows - 1) +
                         ", it has " + std::to_string(given));
  }
  // With 70 rows given, rows 70..99 become copies of row 69. This has to precede the rule check,
  // which takes the whole plane.
  for (int k = given; k < rows; ++k) plane.zeile[k] = plane.zeile[given - 1];
  if (const auto fault = first_plane_fault(plane)) {
    // Field 0 is the row number and field 1 the height, which a negative column stands for; x
    // value 5 is field 7.
    const std::size_t index = fault->column < 0 ? 1 : 2 + static_cast<std::size_t>(fault->column);
    throw InputError(file, line_of_row[fault->row], column_of_field(text_of_row[fault->row], index),
                     "row " + std::to_string(fault->row) +
                         (fault->column < 0 ? "" : ", column " + std::to_string(fault->column)) +
                         ": " + fault->what);
  }
}

std::string write_plane_csv(const TEbene& plane) {
  std::string text =
      "# Plane table: NR, then per row: row, height above the page's bottom line, and the screen\n"
      "# x of each of the 320 source columns. Rows 0..62 are drawn, row 0 nearest.\n";
  text += "NR," + std::to_string(plane.NR) + "\n";
  for (int k = 0; k < rows; ++k) {
    const Tzeile& row = plane.zeile[k];
    text += std::to_string(k) + "," + std::to_string(row.ypos);
    for (int j = 0; j < xs; ++j) text += "," + std::to_string(row.xposa[j]);
    text += "\n";
  }
  return text;
}

}  // namespace quor::inf
