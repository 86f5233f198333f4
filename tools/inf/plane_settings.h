#pragma once
// The crawl's plane from a few settings: a flat strip of text seen in perspective.
//
// The eye looks straight ahead. The strip starts eye_height below the eye and eye_distance in
// front of it, and rises away from the eye at tilt degrees from the level (0 = a floor, 90 = a
// wall). One unit of the strip is one pixel of the text, across and along. Its nearest row, row 0,
// is near_width pixels wide, centred, and stands bottom lines above the page's bottom line; the
// other rows follow from the perspective, rising and narrowing toward the vanishing point.
//
// The file holds "name = value" lines; '#' starts a comment.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "resources/resource_types.h"

namespace quor::inf {

struct PlaneSettings {
  double tilt;
  double eye_height;
  double eye_distance;
  double near_width;
  double bottom;
};

// A setting the file must give, and the values it takes: least..most, or with least_excluded
// above least and at most most. A dump writes it in multiples of step.
struct PlaneSettingRule {
  const char* name;
  double PlaneSettings::*field;
  double least;
  double most;
  bool least_excluded;
  double step;
};

inline constexpr std::array<PlaneSettingRule, 5> plane_setting_rules = {{
    {"tilt", &PlaneSettings::tilt, 0, 90, false, 0.5},
    {"eye_height", &PlaneSettings::eye_height, 0, 10000, false, 1},
    {"eye_distance", &PlaneSettings::eye_distance, 0, 10000, true, 1},
    {"near_width", &PlaneSettings::near_width, 1, 320, false, 1},
    {"bottom", &PlaneSettings::bottom, 0, 199, false, 1},
}};

// A line that sets something, its name and value as written (trimmed), not yet checked.
struct PlaneSettingLine {
  int line;
  std::string name;
  int name_column;
  std::string value;
  int value_column;
};

// The most a settings file may hold: five lines and their comments.
constexpr std::size_t max_plane_settings_bytes = 64 << 10;

// Calls each for every line that sets something, in order; blank lines and comments are passed
// over, and a line that is not "name = value" throws an InputError.
void read_plane_setting_lines(std::string_view text, const std::string& file,
                              const std::function<void(const PlaneSettingLine&)>& each);
// A value that is no finite number (nan, inf) throws an InputError as "not a number".
PlaneSettings parse_plane_settings(std::string_view text, const std::string& file);
// The file that sets these values, one "name = value" line each, the values as written.
std::string write_plane_settings(const std::array<std::string, plane_setting_rules.size()>& values);
// The same for numbers, each in the fewest decimals that read back as it.
std::string write_plane_settings(const PlaneSettings& settings);
// Throws an InputError naming file when the table that follows breaks a plane rule.
void compute_plane(const PlaneSettings& settings, const std::string& file, TEbene& plane);

}  // namespace quor::inf
