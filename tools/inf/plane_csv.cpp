#include "plane_csv.h"

#include <array>
#include <charconv>
#include <vector>

#include "input_error.h"
#include "resources/plane_rules.h"
#include "text_lines.h"

namespace quor::inf {

namespace {

constexpr int rows = 100;
constexpr int xs = 320;

struct Field {
  std::string text;
  int column;
};

std::vector<Field> split_fields(std::string_view line) {
  std::vector<Field> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(line.find(',', start), line.size());
    std::size_t first = line.find_first_not_of(' ', start);
    if (first == std::string::npos || first > end) first = end;
    std::size_t last = end;
    while (last > first && line[last - 1] == ' ') --last;
    fields.push_back({std::string(line.substr(first, last - first)), static_cast<int>(first) + 1});
    if (end == line.size()) return fields;
    start = end + 1;
  }
}

Word parse_word(const Field& field, const std::string& file, int line) {
  unsigned value = 0;
  const char* last = field.text.data() + field.text.size();
  const auto [end, error] = std::from_chars(field.text.data(), last, value);
  if (field.text.empty() || error != std::errc() || end != last || value > 65535) {
    throw InputError(file, line, field.column,
                     "\"" + field.text + "\" is not a whole number 0..65535");
  }
  return static_cast<Word>(value);
}

}  // namespace

void parse_plane_csv(std::string_view text, const std::string& file, TEbene& plane) {
  plane.NR = rows;
  // Where each row's fields stand, to name them when a rule is broken.
  std::array<int, rows> line_of_row{};
  std::array<std::vector<Field>, rows> fields_of_row;
  int given = 0;
  Lines lines(without_byte_order_mark(text));
  std::string_view content;
  while (lines.next(content)) {
    const int line = lines.number();
    if (content.find_first_not_of(' ') == std::string_view::npos || content[0] == '#') continue;
    std::vector<Field> fields = split_fields(content);
    if (fields[0].text == "NR") {
      if (given > 0) throw InputError(file, line, 1, "the NR line comes before the rows");
      if (fields.size() != 2) throw InputError(file, line, 1, "expected \"NR,value\"");
      plane.NR = parse_word(fields[1], file, line);
      continue;
    }
    if (given == rows) throw InputError(file, line, 1, "the table has 100 rows, 0..99");
    if (parse_word(fields[0], file, line) != given) {
      throw InputError(file, line, fields[0].column, "expected row " + std::to_string(given));
    }
    Tzeile& row = plane.zeile[given];
    if (fields.size() > 1) row.ypos = parse_word(fields[1], file, line);
    for (int j = 0; j < xs && 2 + j < std::ssize(fields); ++j) {
      row.xposa[j] = parse_word(fields[2 + static_cast<std::size_t>(j)], file, line);
    }
    if (fields.size() != 2 + xs) {
      const int column = fields.size() > 2 + xs ? fields[2 + xs].column : int(content.size()) + 1;
      throw InputError(file, line, column,
                       "a row has 322 fields (row, height, 320 x values), this one " +
                           std::to_string(fields.size()));
    }
    line_of_row[given] = line;
    fields_of_row[given] = std::move(fields);
    ++given;
  }
  if (given < drawn_plane_rows) {
    throw InputError(file, lines.number() + 1, 1,
                     "the table needs rows 0.." + std::to_string(drawn_plane_rows - 1) +
                         ", it has " + std::to_string(given));
  }
  for (int k = given; k < rows; ++k) plane.zeile[k] = plane.zeile[given - 1];
  if (const auto fault = first_plane_fault(plane)) {
    const std::vector<Field>& fields = fields_of_row[fault->row];
    const int column = fields[fault->column < 0 ? 1 : 2 + fault->column].column;
    throw InputError(file, line_of_row[fault->row], column,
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
