/*
 * Decodes a whole GIF in one call and hands back plain vectors, so giflib's handle stays inside
 * decode_gif. One screen buffer lives through the loop: each image overwrites its own rectangle,
 * then a full copy is stored, so frames, delays and images share an index. A file that cannot be
 * opened or read adds a test failure and gives an empty result, so callers check the sizes before
 * indexing.
 */
#pragma once
// What a GIF player shows: every image of an animated GIF drawn over the ones before, through
// giflib's decoder, as 0xRRGGBB pixels.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace quor::test {

struct GifImage {
  int left, top, width, height;
  bool own_table;
  int transparent;
};

struct DecodedGif {
  int width = 0, height = 0;
  int global_colours = 0;  // entries in the global table
  bool loops_forever = false;
  std::vector<std::vector<std::uint32_t>> frames;  // the screen after each image
  std::vector<int> delays;                         // centiseconds
  std::vector<GifImage> images;
};

inline DecodedGif decode_gif(const std::filesystem::path& file) {
  DecodedGif result;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  if (!gif) {
    ADD_FAILURE() << file << ": " << GifErrorString(error);
    return result;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << file << ": " << GifErrorString(gif->Error);
    DGifCloseFile(gif, nullptr);
    return result;
  }
  result.width = gif->SWidth;
  result.height = gif->SHeight;
  result.global_colours = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // giflib keeps the application name and its data as neighbouring blocks, so they are matched
    // in pairs; a loop count of 0 means without end.
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      const ExtensionBlock& next = image.ExtensionBlocks[e + 1];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 &&
          next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0) {
        result.loops_forever = true;
      }
    }
    GraphicsControlBlock control{};
    // Left at zero, this field would make table index 0 transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    // The drawing below erases nothing, which is right only if images stay in place. The last
    // image's disposal affects no stored frame.
    EXPECT_TRUE(control.DisposalMode == DISPOSE_DO_NOT || i == gif->ImageCount - 1)
        << "image " << i << " is disposed of";
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* table = d.ColorMap ? d.ColorMap : gif->SColorMap;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        EXPECT_LT(index, table->ColorCount);
        const GifColorType& c = table->Colors[index];
        // On a 320-wide screen, pixel (2, 1) of an image at left 7, top 3 lands at (3 + 1) * 320 +
        // 7 + 2 = 1289.
        screen[static_cast<std::size_t>((d.Top + y) * gif->SWidth + d.Left + x)] =
            static_cast<std::uint32_t>(c.Red) << 16 | c.Green << 8 | c.Blue;
      }
    }
    result.frames.push_back(screen);
    result.delays.push_back(control.DelayTime);
    result.images.push_back(
        {d.Left, d.Top, d.Width, d.Height, d.ColorMap != nullptr, control.TransparentColor});
  }
  DGifCloseFile(gif, nullptr);
  return result;
}

}  // namespace quor::test
