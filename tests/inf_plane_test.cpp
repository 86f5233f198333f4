// quor-inf build --plane: the table computed from the plane's settings, against the perspective
// worked out by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "inf_tool.h"
#include "resources/resource_types.h"

namespace quor::test {
namespace {

struct Row {
  int height;
  int first_x;
  int last_x;
};

std::vector<Row> plane_of(const std::string& settings, const ScratchFolder& scratch) {
  write_file(scratch / "plane.conf", settings);
  write_file(scratch / "crawl.txt", "A\n");
  const ToolRun run =
      run_inf({"build", "--text", (scratch / "crawl.txt").string(), "--message", "A", "--font",
               content_file("font.txt"), "--plane", (scratch / "plane.conf").string(), "-o",
               (scratch / "a.inf").string()},
              scratch);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const auto bytes = read_file_bytes(scratch / "a.inf");
  const auto word = [&](long at) { return bytes[at] | (bytes[at + 1] << 8); };
  std::vector<Row> rows;
  if (bytes.size() < static_cast<std::size_t>(text_offset)) return rows;
  for (int k = 0; k <= 99; ++k) {
    rows.push_back({word(2 + 642L * k), word(4 + 642L * k), word(4 + 642L * k + 2 * 319)});
  }
  return rows;
}

TEST(InfPlane, AWallFacingTheEyeIsFlat) {
  ScratchFolder scratch;
  const auto rows = plane_of(
      "tilt = 90\neye_height = 0\neye_distance = 100\n"
      "near_width = 320\nbottom = 10\n",
      scratch);
  ASSERT_EQ(rows.size(), 100u);
  for (int k = 0; k <= 62; ++k) {
    EXPECT_EQ(rows[k].height, 10 + k) << k;
    EXPECT_EQ(rows[k].first_x, 0) << k;
    EXPECT_EQ(rows[k].last_x, 319) << k;
  }
}

// Found by the fuzz target: focal / eye_distance came out a hair above 1, so the nearest row's
// first x was -1 before it became a 16-bit word (undefined; 65535 in practice, and the plane
// refused).
TEST(InfPlane, ANearestRowAsWideAsThePageStaysOnIt) {
  ScratchFolder scratch;
  const auto rows = plane_of(
      "tilt = 90\neye_height = 0\neye_distance = .11\nnear_width = 320\nbottom = 10\n", scratch);
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows[0].height, 10);
  EXPECT_EQ(rows[0].first_x, 0);
  EXPECT_EQ(rows[0].last_x, 319);
}

TEST(InfPlane, AFloorRecedesTowardItsVanishingPoint) {
  // Eye 62 above a floor that starts 62 ahead: row k lies 62 + k ahead, so it is
  // 320 x 62 / (62 + k) wide and 62 x k / (62 + k) lines above row 0.
  ScratchFolder scratch;
  const auto rows = plane_of(
      "tilt = 0\neye_height = 62\neye_distance = 62\n"
      "near_width = 320 # the whole page\nbottom = 0\n",
      scratch);
  ASSERT_EQ(rows.size(), 100u);
  for (int k : {0, 1, 10, 31, 62, 99}) {
    const double ahead = 62.0 + k;
    EXPECT_EQ(rows[k].height, std::lround(62.0 * k / ahead)) << k;
    const double scale = 62.0 / ahead;
    EXPECT_EQ(rows[k].first_x, static_cast<int>(std::floor(160 - 160 * scale))) << k;
    EXPECT_EQ(rows[k].last_x, static_cast<int>(std::floor(160 + 159 * scale))) << k;
  }
  EXPECT_EQ(rows[62].last_x - rows[62].first_x + 1, 160);
}

TEST(InfPlane, DefaultPlaneRisesNarrowsAndFitsThePage) {
  ScratchFolder scratch;
  const auto rows = plane_of(read_file_text(content_file("plane.conf")), scratch);
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows[0].last_x - rows[0].first_x + 1, 320);
  for (int k = 1; k <= 99; ++k) {
    EXPECT_GE(rows[k].height, rows[k - 1].height) << k;
    EXPECT_LE(rows[k].height - rows[k - 1].height, 1) << "no line left out below row " << k;
    EXPECT_LE(rows[k].last_x - rows[k].first_x, rows[k - 1].last_x - rows[k - 1].first_x) << k;
    EXPECT_LE(std::abs(rows[k].first_x + rows[k].last_x - 319), 2) << "centred, row " << k;
    EXPECT_LE(rows[k].height, 199) << k;
  }
  // About eight text lines of eight rows recede to well under the nearest width.
  EXPECT_LT(rows[62].last_x - rows[62].first_x, 300);
}

}  // namespace
}  // namespace quor::test
