#include "plane_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "default_sources.h"
#include "input_error.h"
#include "resources/plane_rules.h"

namespace quor::inf {

namespace {

// compute_plane makes row i's x from a scale s_i = s0 / (1 + i k), with s0 = near_width / 320 and
// k = cos(tilt) / eye_distance, and its height from bottom + s0 i m / (1 + i k), with
// m = sin(tilt) + k eye_height. The table bounds s_i, k and m; the settings on the grid inside
// those bounds are then few, and rebuilding the table says which of them make it.

// Bounds worked out in floating point are widened by this much, so that rounding never leaves
// out settings that make the table: the rebuild is what decides.
constexpr double slack = 1e-9;
// Eye distances tried for a tilt, and settings rebuilt in all, before the table counts as one
// that no settings make.
constexpr int distances_per_tilt = 200;
constexpr int most_rebuilds = 400;

struct Range {
  double least = -HUGE_VAL;
  double most = HUGE_VAL;
  void keep(double lo, double hi) {
    least = std::max(least, lo - slack * (1 + std::abs(lo)));
    most = std::min(most, hi + slack * (1 + std::abs(hi)));
  }
  bool empty() const { return least > most; }
};

const PlaneSettingRule& rule_of(double PlaneSettings::*field) {
  return *std::find_if(plane_setting_rules.begin(), plane_setting_rules.end(),
                       [&](const PlaneSettingRule& r) { return r.field == field; });
}

// The multiples of the setting's step inside range and the setting's own bounds, nearest the
// default plane's value first, at most count of them.
std::vector<double> nearest_first(double PlaneSettings::*field, Range range, int count) {
  const PlaneSettingRule& rule = rule_of(field);
  const double step = rule.step;
  long lo = static_cast<long>(std::ceil(std::max(range.least, rule.least) / step));
  const long hi = static_cast<long>(std::floor(std::min(range.most, rule.most) / step));
  if (rule.least_excluded && lo * step <= rule.least) ++lo;
  std::vector<double> values;
  if (lo > hi) return values;
  const long preferred = std::clamp(std::lround(default_plane_settings().*field / step), lo, hi);
  for (long offset = 0; std::ssize(values) < count; ++offset) {
    const bool above = preferred + offset <= hi;
    const bool below = offset > 0 && preferred - offset >= lo;
    if (!above && !below) break;
    if (above) values.push_back(static_cast<double>(preferred + offset) * step);
    if (below && std::ssize(values) < count)
      values.push_back(static_cast<double>(preferred - offset) * step);
  }
  return values;
}

// The scale that gives row's x values: x = floor(160 + (j - 160) s), clamped to 0..319.
Range scale_of(const Tzeile& row) {
  Range s;
  s.keep(0, HUGE_VAL);
  for (int j = 0; j <= 319; ++j) {
    const double x = row.xposa[j];
    if (j == 160) {
      if (x != 160) s.keep(1, 0);
      continue;
    }
    // 160 + (j - 160) s lies in [x, x + 1), or below 1 where x is 0, or from 319 on where 319.
    const double lo = x == 0 ? -HUGE_VAL : x - 160;
    const double hi = x == 319 ? HUGE_VAL : x + 1 - 160;
    const double d = j - 160;
    if (d > 0) {
      s.keep(lo / d, hi / d);
    } else {
      s.keep(hi / d, lo / d);
    }
  }
  return s;
}

// m's bounds from the rows' heights: floor(height + 0.5), clamped to 0 and to the top that
// compute_plane keeps the row under.
Range m_of(const TEbene& plane, double s0, double k, double bottom) {
  Range m;
  for (int i = 1; i <= 99 && !m.empty(); ++i) {
    const double y = plane.zeile[i].ypos;
    const double top = i < drawn_plane_rows ? 65535.0 : 199.0;
    const double g = s0 * i / (1 + i * k);
    const double lo = y == 0 ? -HUGE_VAL : y - 0.5 - bottom;
    const double hi = y == top ? HUGE_VAL : y + 0.5 - bottom;
    m.keep(lo / g, hi / g);
  }
  return m;
}

}  // namespace

std::optional<PlaneSettings> settings_of_plane(const TEbene& plane) {
  if (plane.NR != 100) return std::nullopt;
  std::vector<Range> scales;
  for (int i = 0; i <= 99; ++i) {
    scales.push_back(scale_of(plane.zeile[i]));
    if (scales.back().empty()) return std::nullopt;
  }
  // Row 0's height is bottom itself.
  const double y0 = plane.zeile[0].ypos;
  Range bottom_range;
  bottom_range.keep(y0 == 0 ? -HUGE_VAL : y0 - 0.5, y0 + 0.5);
  const std::vector<double> bottoms = nearest_first(&PlaneSettings::bottom, bottom_range, 1);
  if (bottoms.empty()) return std::nullopt;

  auto rebuilt = std::make_unique<TEbene>();
  int rebuilds = 0;
  const auto makes_the_table = [&](const PlaneSettings& settings) {
    ++rebuilds;
    try {
      compute_plane(settings, "", *rebuilt);
    } catch (const InputError&) {
      return false;
    }
    return std::memcmp(rebuilt.get(), &plane, sizeof plane) == 0;
  };

  Range width_range;
  width_range.keep(scales[0].least * 320, scales[0].most * 320);
  for (const double near_width : nearest_first(&PlaneSettings::near_width, width_range, 3)) {
    const double s0 = near_width / 320;
    Range k_range;
    k_range.keep(0, HUGE_VAL);
    for (int i = 1; i <= 99 && !k_range.empty(); ++i) {
      // A row whose x values allow any small scale bounds k from below alone.
      k_range.keep((s0 / scales[i].most - 1) / i,
                   scales[i].least > 0 ? (s0 / scales[i].least - 1) / i : HUGE_VAL);
    }
    if (k_range.empty()) continue;
    for (const double tilt : nearest_first(&PlaneSettings::tilt, {0, 90}, 181)) {
      const double angle = tilt * std::numbers::pi / 180;
      const double c = std::cos(angle);
      const double sn = std::sin(angle);
      Range distance_range;
      distance_range.keep(k_range.most > 0 ? c / k_range.most : 0,
                          k_range.least > 0 ? c / k_range.least : HUGE_VAL);
      for (const double distance :
           nearest_first(&PlaneSettings::eye_distance, distance_range, distances_per_tilt)) {
        const double k = c / distance;
        const Range m = m_of(plane, s0, k, bottoms[0]);
        if (m.empty()) continue;
        Range height_range;
        height_range.keep((m.least - sn) / k, (m.most - sn) / k);
        for (const double height : nearest_first(&PlaneSettings::eye_height, height_range, 2)) {
          const PlaneSettings settings{tilt, height, distance, near_width, bottoms[0]};
          if (makes_the_table(settings)) return settings;
          if (rebuilds >= most_rebuilds) return std::nullopt;
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace quor::inf
