/*
 * Turns "name = value" lines into PlaneSettings, writes settings back as such lines, and computes
 * the plane's table from them. read_plane_setting_lines only splits and trims;
 * parse_plane_settings, through its callback, looks the name up in plane_setting_rules, checks the
 * value, and at the end requires that no setting is missing. The writers go through the same rule
 * table, so its order ties names to values. compute_plane takes its settings to lie within those
 * rules' bounds and does not check them itself.
 */
#include "plane_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "input_error.h"
#include "resources/plane_rules.h"
#include "text_lines.h"

namespace quor::inf {

namespace {

// Works on text from from up to, but not including, to. The search can run past to, into a comment
// for example, hence the first >= to test. column counts from 1; when nothing is left it marks
// where text was expected: "tilt =" gives 7 for its value.
std::string trimmed(std::string_view text, std::size_t from, std::size_t to, int& column) {
  const std::size_t first = text.find_first_not_of(" \t", from);
  if (first == std::string::npos || first >= to) {
    column = static_cast<int>(to) + 1;
    return "";
  }
  std::size_t last = to;
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  column = static_cast<int>(first) + 1;
  return std::string(text.substr(first, last - first));
}

// A decimal number such as 30, -1.5 or 2e3; nothing for anything else, "nan" and "inf" too, which
// no range check could hold. (strtod, as the browser build's library has no from_chars for
// double; the program's locale is the "C" one.)
std::optional<double> decimal(const std::string& text) {
  // strtod would skip leading blanks and read hexadecimal such as 0x10, so the characters are
  // checked first.
  if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) {
    return std::nullopt;
  }
  char* stop = nullptr;
  const double value = std::strtod(text.c_str(), &stop);
  // strtod stops early in "1-2", and 1e999 overflows to infinity; both give nothing.
  if (stop != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string range_of(const PlaneSettingRule& s) {
  char text[64];
  std::snprintf(text, sizeof text, s.least_excluded ? "above %g and at most %g" : "in %g..%g",
                s.least, s.most);
  return text;
}

}  // namespace

void read_plane_setting_lines(std::string_view text, const std::string& file,
                              const std::function<void(const PlaneSettingLine&)>& each) {
  Lines lines(without_byte_order_mark(text));
  std::string_view content;
  while (lines.next(content)) {
    PlaneSettingLine setting{};
    setting.line = lines.number();
    const std::size_t end = std::min(content.find('#'), content.size());
    const std::size_t equals = std::min(content.find('='), end);
    setting.name = trimmed(content, 0, equals, setting.name_column);
    // A line such as "= 5" is not blank: it goes on with an empty name, which parse_plane_settings
    // reports as unknown.
    if (setting.name.empty() && equals == end) continue;
    if (equals == end) {
      throw InputError(file, setting.line, setting.name_column, "expected \"name = value\"");
    }
    setting.value = trimmed(content, equals + 1, end, setting.value_column);
    each(setting);
  }
}

PlaneSettings parse_plane_settings(std::string_view text, const std::string& file) {
  PlaneSettings settings{};
  // The line each setting was given on, in the order of plane_setting_rules; 0 means not yet
  // given.
  std::array<int, plane_setting_rules.size()> given_on{};
  read_plane_setting_lines(text, file, [&](const PlaneSettingLine& setting) {
    const std::string& name = setting.name;
    std::size_t k = 0;
    while (k < plane_setting_rules.size() && name != plane_setting_rules[k].name) ++k;
    if (k == plane_setting_rules.size()) {
      throw InputError(file, setting.line, setting.name_column,
                       "unknown setting \"" + name +
                           "\" (known: tilt, eye_height, eye_distance, near_width, bottom)");
    }
    if (given_on[k] != 0) {
      throw InputError(file, setting.line, setting.name_column,
                       name + " was already set on line " + std::to_string(given_on[k]));
    }
    given_on[k] = setting.line;
    const std::optional<double> value_read = decimal(setting.value);
    if (!value_read) {
      throw InputError(file, setting.line, setting.value_column,
                       "\"" + setting.value + "\" is not a number");
    }
    const double value = *value_read;
    const PlaneSettingRule& s = plane_setting_rules[k];
    if (value > s.most || value < s.least || (s.least_excluded && value == s.least)) {
      throw InputError(file, setting.line, setting.value_column, name + " must be " + range_of(s));
    }
    settings.*s.field = value;
  });
  for (std::size_t k = 0; k < plane_setting_rules.size(); ++k) {
    if (given_on[k] == 0) {
      throw InputError(file,
                       std::string("the setting ") + plane_setting_rules[k].name + " is missing");
    }
  }
  return settings;
}

std::string write_plane_settings(
    const std::array<std::string, plane_setting_rules.size()>& values) {
  std::string text;
  for (std::size_t k = 0; k < plane_setting_rules.size(); ++k) {
    text += std::string(plane_setting_rules[k].name) + " = " + values[k] + "\n";
  }
  return text;
}

std::string write_plane_settings(const PlaneSettings& settings) {
  std::array<std::string, plane_setting_rules.size()> values;
  for (std::size_t k = 0; k < plane_setting_rules.size(); ++k) {
    const double value = settings.*plane_setting_rules[k].field;
    char text[32];
    // Values lie in 0..10000: decimals, never an exponent.
    for (int decimals = 0; decimals <= 17; ++decimals) {
      // 30 stops at no decimals, 2.25 goes on to two. The longest text, 10000 with 17 decimals,
      // takes 23 characters and fits.
      std::snprintf(text, sizeof text, "%.*f", decimals, value);
      if (std::strtod(text, nullptr) == value) break;
    }
    values[k] = text;
  }
  return write_plane_settings(values);
}

// Row i lies ahead units in front of the eye and up units above it; dividing by ahead gives the
// perspective. With tilt 0, eye_distance 50, eye_height 40 and near_width 320, focal is 50 and
// near_height -40. Row 50 then has ahead 100, so its height is bottom - 20 + 40 = bottom + 20 and
// its scale 0.5.
void compute_plane(const PlaneSettings& settings, const std::string& file, TEbene& plane) {
  const double angle = settings.tilt * std::numbers::pi / 180;
  const double rise = std::sin(angle);
  const double recede = std::cos(angle);
  const double h = settings.eye_height;
  const double d = settings.eye_distance;
  // Focal length in pixels, so that row 0 is near_width wide.
  const double focal = settings.near_width * d / 320;
  const double near_height = -focal * h / d;
  plane.NR = 100;
  for (int i = 0; i <= 99; ++i) {
    // Stays above zero, as d does and recede is not negative for tilts of 0..90; the divisions
    // below need that.
    const double ahead = d + i * recede;
    const double up = -h + i * rise;
    const double height = settings.bottom + focal * up / ahead - near_height;
    Tzeile& row = plane.zeile[i];
    // Rows the crawl never draws stay on the page; the drawn ones face the rules below.
    const double top = i < drawn_plane_rows ? 65535.0 : 199.0;
    // Rounds halves up, and clamps while still a double: converting a negative or too large value
    // to Word would be undefined.
    row.ypos = static_cast<Word>(std::clamp(std::floor(height + 0.5), 0.0, top));
    // At most 1, but rounding may take the nearest row a hair past the page's edges (focal / d
    // of 1 + 2^-52): x is clamped to the page before it becomes a Word.
    const double scale = focal / ahead;
    for (int j = 0; j <= 319; ++j) {
      // Column 160 stays put and the others close in on it: at scale 0.5, j = 0 goes to 80 and j =
      // 319 to 239.
      row.xposa[j] = static_cast<Word>(std::clamp(std::floor(160 + (j - 160) * scale), 0.0, 319.0));
    }
  }
  // The plane already holds the new table when this throws.
  if (const auto fault = first_plane_fault(plane)) {
    throw InputError(
        file, "these settings give a plane that breaks a rule at row " +
                  std::to_string(fault->row) +
                  (fault->column < 0 ? "" : ", column " + std::to_string(fault->column)) + ": " +
                  fault->what);
  }
}

}  // namespace quor::inf
