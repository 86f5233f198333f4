// Screenshots: the recorder's paletted PNG under the next free quor-NNNN.png, never over a
// file, a link or a folder that is there, and nothing left behind.

#include "host/window/screenshots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

#include "dac_levels.h"
#include "png_image.h"
#include "resource_file.h"

namespace quor::host {
namespace {

// The same seed gives the same picture, so a failure can be repeated. Colour levels are kept to
// 0..63, the six bits a VGA DAC holds per channel.
pc::Refresh random_refresh(unsigned seed) {
  pc::Refresh refresh;
  std::mt19937 random(seed);
  for (auto& p : refresh.pixels) p = static_cast<Byte>(random());
  for (auto& e : refresh.dac) {
    e = {static_cast<Byte>(random() % 64), static_cast<Byte>(random() % 64),
         static_cast<Byte>(random() % 64)};
  }
  return refresh;
}

// A set, because directory_iterator gives entries in no fixed order. Links are listed under their
// own names, whether or not their target exists.
std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(Screenshots, TakeTheNextFreeNameAndLeaveWhatIsThereAsItWas) {
  test::ScratchFolder folder;
  std::ofstream(folder / "quor-0001.png") << "a picture of the user's";
  // The link's target does not exist, so a test for existence that follows links would call this
  // name free, and writing to it would create elsewhere.png.
  std::filesystem::create_symlink(folder / "elsewhere.png", folder / "quor-0002.png");
  std::filesystem::create_directory(folder / "quor-0003.png");
  Screenshots screenshots(folder.path());

  const pc::Refresh first = random_refresh(1), second = random_refresh(2);
  EXPECT_EQ(screenshots.save(first), folder / "quor-0004.png");
  EXPECT_EQ(screenshots.save(second), folder / "quor-0005.png");

  EXPECT_EQ(names_in(folder.path()),
            (std::set<std::string>{"quor-0001.png", "quor-0002.png", "quor-0003.png",
                                   "quor-0004.png", "quor-0005.png"}))
      << "a file was written through the link, or the temporary one was left";
  std::ifstream kept(folder / "quor-0001.png");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "a picture of the user's");

  for (const auto& [file, refresh] :
       {std::pair{"quor-0004.png", &first}, {"quor-0005.png", &second}}) {
    SCOPED_TRACE(file);
    const PngImage image = read_png(folder / file);
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    EXPECT_EQ(image.bit_depth, 8);
    EXPECT_EQ(image.color_type, PNG_COLOR_TYPE_PALETTE);
    // Compares raw palette indices, not colours: an encoder that reordered the palette would fail
    // here even if the picture looked the same.
    EXPECT_TRUE(std::equal(image.indices.begin(), image.indices.end(), refresh->pixels.begin()));
    // Has to be an ASSERT, since the loop below indexes all 256 entries.
    ASSERT_EQ(image.palette.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
      const pc::DacEntry& e = refresh->dac[i];
      EXPECT_EQ(image.palette[i], test::palette_entry_of(e));
    }
  }
}

TEST(Screenshots, AFolderThatIsNotThereIsNamedInTheError) {
  test::ScratchFolder folder;
  // Stands outside the try block: a missing folder must not make the constructor throw, only save.
  Screenshots screenshots(folder / "gone");
  try {
    screenshots.save(pc::Refresh{});
    // Reached only if save returns normally. An exception of a type other than runtime_error
    // passes the handler and fails the test through gtest.
    ADD_FAILURE() << "saved into a folder that is not there";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("gone"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace quor::host
