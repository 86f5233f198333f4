// The example demos of content/examples/: each folder builds as content/ does, is sound, and every
// character it shows has a glyph (the build warns of none).

#include <gtest/gtest.h>

#include <filesystem>

#include "inf_tool.h"

namespace quor::test {
namespace {

TEST(InfExamples, EachBuildsSoundWithAGlyphForEveryCharacter) {
  const std::filesystem::path examples = content_file("examples");
  ASSERT_TRUE(std::filesystem::is_directory(examples)) << examples;
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    const std::filesystem::path dir = entry.path();
    SCOPED_TRACE(dir.string());
    any = true;
    ScratchFolder scratch;
    const std::string inf = (scratch / "Quor.inf").string();
    const ToolRun built =
        run_inf({"build", "--text", (dir / "crawl.txt").string(), "--message-file",
                 (dir / "message.txt").string(), "--font", (dir / "font.txt").string(), "--plane",
                 (dir / "plane.conf").string(), "-o", inf},
                scratch);
    EXPECT_EQ(built.exit_code, 0) << built.err;
    EXPECT_EQ(built.err, "");
    const ToolRun checked = run_inf({"check", inf}, scratch);
    EXPECT_EQ(checked.exit_code, 0) << checked.err;
    EXPECT_EQ(checked.err, "");
  }
  EXPECT_TRUE(any) << "no example in " << examples;
}

}  // namespace
}  // namespace quor::test
