// The plane's settings found from its table: settings that make the table byte for byte, the
// default plane's own for its table, and none for a table that no settings make.

#include "plane_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "default_sources.h"
#include "input_error.h"

namespace quor::inf {
namespace {

std::unique_ptr<TEbene> table_of(const PlaneSettings& settings) {
  auto plane = std::make_unique<TEbene>();
  compute_plane(settings, "plane.conf", *plane);
  return plane;
}

TEST(PlaneSearch, FindsSettingsThatMakeTheSameTable) {
  const PlaneSettings cases[] = {
      {30, 150, 260, 320, 2},        // the default plane
      {45.5, 100, 300, 280, 10},     // steeper, narrower, higher
      {0, 50, 100, 320, 0},          // a floor
      {90, 150, 260, 200, 5},        // a wall: every row as wide, eye distance and height free
      {12, 3000, 9000, 320, 30},     // far away: other settings make the same table
      {80, 5, 20, 100, 150},         // near and steep
      {30.5, 151, 259, 319, 2},      // one step from the default in every setting
      {89.5, 10000, 10000, 1, 199},  // at the bounds
  };
  for (const PlaneSettings& made : cases) {
    SCOPED_TRACE(testing::Message()
                 << made.tilt << " " << made.eye_height << " " << made.eye_distance << " "
                 << made.near_width << " " << made.bottom);
    std::unique_ptr<TEbene> plane;
    try {
      plane = table_of(made);
    } catch (const InputError& e) {
      FAIL() << "settings that break a rule: " << e.what();
    }
    const std::optional<PlaneSettings> found = settings_of_plane(*plane);
    ASSERT_TRUE(found);
    EXPECT_EQ(std::memcmp(table_of(*found).get(), plane.get(), sizeof(TEbene)), 0);
  }
}

TEST(PlaneSearch, TheDefaultTableGivesTheDefaultSettings) {
  const PlaneSettings& defaults = default_plane_settings();
  const std::optional<PlaneSettings> found = settings_of_plane(*table_of(defaults));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->tilt, defaults.tilt);
  EXPECT_EQ(found->eye_height, defaults.eye_height);
  EXPECT_EQ(found->eye_distance, defaults.eye_distance);
  EXPECT_EQ(found->near_width, defaults.near_width);
  EXPECT_EQ(found->bottom, defaults.bottom);
}

TEST(PlaneSearch, ATableNoSettingsMakeHasNone) {
  struct Case {
    const char* name;
    void (*change)(TEbene&);
  };
  const Case cases[] = {
      {"a row the crawl never draws one line higher", [](TEbene& p) { ++p.zeile[80].ypos; }},
      {"one x of a drawn row one pixel over", [](TEbene& p) { ++p.zeile[40].xposa[10]; }},
      {"a count of rows other than 100", [](TEbene& p) { p.NR = 99; }},
      {"the middle column off the middle", [](TEbene& p) { p.zeile[5].xposa[160] = 161; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TEbene> plane = table_of(default_plane_settings());
    c.change(*plane);
    EXPECT_FALSE(settings_of_plane(*plane));
  }
}

}  // namespace
}  // namespace quor::inf
