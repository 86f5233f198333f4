/*
 * Reads and writes the one setting the crawl has, its alignment. The reader runs a callback on
 * each setting line, which throws at the first fault; the alignment is returned once all lines
 * have passed.
 */
#include "crawl_settings.h"

#include "input_error.h"
#include "plane_settings.h"

namespace quor::inf {

Align parse_crawl_settings(std::string_view text, const std::string& file) {
  Align align = Align::centre;
  // The line that set align, 0 while none has; a second align throws even when it repeats the same
  // value.
  int given_on = 0;
  read_plane_setting_lines(text, file, [&](const PlaneSettingLine& setting) {
    if (setting.name != "align") {
      throw InputError(file, setting.line, setting.name_column,
                       "unknown setting \"" + setting.name + "\" (known: align)");
    }
    if (given_on != 0) {
      throw InputError(file, setting.line, setting.name_column,
                       "align was already set on line " + std::to_string(given_on));
    }
    given_on = setting.line;
    if (setting.value == "left") {
      // Both spellings of centre pass without an assignment, since align starts as centre and can
      // be set only once.
      align = Align::left;
    } else if (setting.value != "centre" && setting.value != "center") {
      throw InputError(file, setting.line, setting.value_column,
                       "align is centre or left, not \"" + setting.value + "\"");
    }
  });
  return align;
}

std::string write_crawl_settings(Align align) {
  return std::string(
             "# Where a line shorter than 40 characters stands: centre or left.\nalign = ") +
         (align == Align::left ? "left" : "centre") + "\n";
}

}  // namespace quor::inf
