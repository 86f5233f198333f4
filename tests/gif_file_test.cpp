// The parts of a GIF around its images' codes: the very bytes giflib writes for the same
// screen, tables, extensions and image descriptors.

#include "capture/gif_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "giflib_reference.h"

namespace quor::capture {
namespace {

// n distinct colours.
std::vector<Rgb> colours(int n) {
  // The multiplier is odd, so products stay distinct modulo 2^24: i = 0 gives 0x123457, i = 1
  // gives 0x2468AE. An n of 0 gives an empty vector.
  std::vector<Rgb> result(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    result[static_cast<std::size_t>(i)] = 0x123457u * Rgb(i + 1) & 0xFFFFFF;
  return result;
}

// The counts sit on and just past powers of two, where the table size changes: 2 fits a table of
// 2, 3 needs 4, 17 needs 32 and 129 needs 256. One colour still takes a table of 2.
TEST(GifFile, StartAndTrailerAreGiflibsForEveryTableSize) {
  struct Case {
    int width, height, colours;
  };
  for (const Case c : {Case{320, 200, 1}, Case{320, 200, 2}, Case{320, 200, 3}, Case{640, 400, 17},
                       Case{1600, 1200, 129}, Case{320, 200, 256}}) {
    SCOPED_TRACE(std::to_string(c.colours) + " colours at " + std::to_string(c.width));
    const GifTable global(colours(c.colours));
    EXPECT_EQ(global.colours.size(), std::size_t{1} << global.bits);
    test::GiflibWriter gif;
    const test::ColourMap map = test::giflib_map(colours(c.colours));
    ASSERT_EQ(EGifPutScreenDesc(gif.get(), c.width, c.height, 8, 0, map.get()), GIF_OK);
    // The array also holds a terminating zero, so its length is passed below as 11 and not as
    // sizeof.
    static const GifByteType netscape[] = "NETSCAPE2.0";
    static const GifByteType loop[] = {1, 0, 0};
    ASSERT_EQ(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE), GIF_OK);
    ASSERT_EQ(EGifPutExtensionBlock(gif.get(), 11, netscape), GIF_OK);
    ASSERT_EQ(EGifPutExtensionBlock(gif.get(), sizeof loop, loop), GIF_OK);
    ASSERT_EQ(EGifPutExtensionTrailer(gif.get()), GIF_OK);
    // take() empties the writer's buffer, so the close() after it returns the trailer alone.
    EXPECT_EQ(gif_start(c.width, c.height, global), gif.take());
    EXPECT_EQ(gif.close(), std::vector<std::uint8_t>{gif_trailer});
  }
}

// Transparent index 0 is a real entry and must differ from having none. A delay of 300 needs both
// of its bytes, 44 and then 1, and 65535 is the most that two bytes hold.
TEST(GifFile, ImageControlIsGiflibsGraphicsControlExtension) {
  struct Case {
    int centiseconds, transparent;
  };
  for (const Case c : {Case{0, no_transparent_colour}, Case{3, no_transparent_colour}, Case{1, 0},
                       Case{2, 255}, Case{300, 17}, Case{65535, 128}}) {
    SCOPED_TRACE(std::to_string(c.centiseconds) + " cs, transparent " +
                 std::to_string(c.transparent));
    test::GiflibWriter gif;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = c.centiseconds;
    control.TransparentColor = c.transparent;
    // These four bytes are only the payload. EGifPutExtension puts the introducer, label and size
    // before them and a terminator after, which makes the 8 bytes compared below.
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ASSERT_EQ(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension),
              GIF_OK);
    const std::array<std::uint8_t, 8> ours = gif_image_control(c.centiseconds, c.transparent);
    EXPECT_EQ(std::vector<std::uint8_t>(ours.begin(), ours.end()), gif.take());
  }
}

// The third case ends exactly at the screen's edges: 260 + 1340 = 1600 and 3 + 1197 = 1200.
TEST(GifFile, ImageDescriptorIsGiflibsWithOrWithoutItsOwnTable) {
  struct Case {
    int left, top, width, height;
    int own_colours;  // 0: the global table
  };
  for (const Case c : {Case{0, 0, 320, 200, 0}, Case{7, 300, 1, 1, 0}, Case{260, 3, 1340, 1197, 1},
                       Case{1, 2, 3, 4, 3}, Case{0, 0, 320, 200, 129}, Case{5, 6, 7, 8, 256}}) {
    SCOPED_TRACE(std::to_string(c.own_colours) + " own colours, " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    test::GiflibWriter gif;
    const test::ColourMap global = test::giflib_map(colours(256));
    // giflib needs a colour table to choose the code size, and images without their own use this
    // one. The header is then taken away, so that only the descriptor is compared.
    ASSERT_EQ(EGifPutScreenDesc(gif.get(), 1600, 1200, 8, 0, global.get()), GIF_OK);
    gif.take();
    const std::vector<Rgb> own_colours = colours(c.own_colours);
    // A null map makes giflib write no local table, matching the null pointer given to our
    // function for 0 own colours.
    const test::ColourMap map = c.own_colours ? test::giflib_map(own_colours) : nullptr;
    ASSERT_EQ(EGifPutImageDesc(gif.get(), c.left, c.top, c.width, c.height, false, map.get()),
              GIF_OK);
    std::vector<std::uint8_t> expected = gif.take();
    expected.pop_back();  // the code-size byte, which the codes begin with
    std::vector<std::uint8_t> ours;
    const GifTable own(own_colours);
    put_gif_image_descriptor(ours, c.left, c.top, c.width, c.height,
                             c.own_colours ? &own : nullptr);
    EXPECT_EQ(ours, expected);
  }
}

}  // namespace
}  // namespace quor::capture
