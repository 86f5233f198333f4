#pragma once
// giflib as the reference that our GIF bytes are compared with: what its encoder writes into
// memory, call by call, and what its decoder makes of LZW data.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quor::test {

class GiflibWriter {
 public:
  GiflibWriter() {
    int error = 0;
    gif_ = EGifOpen(&bytes_, collect, &error);
    if (!gif_) throw std::runtime_error(std::string("giflib: ") + GifErrorString(error));
    EGifSetGifVersion(gif_, true);
  }
  ~GiflibWriter() {
    if (gif_) EGifCloseFile(gif_, nullptr);
  }
  GiflibWriter(const GiflibWriter&) = delete;
  GiflibWriter& operator=(const GiflibWriter&) = delete;

  GifFileType* get() const { return gif_; }
  // What giflib has written so far, taken.
  std::vector<std::uint8_t> take() { return std::exchange(bytes_, {}); }
  // Closes the file, which writes its trailer, and returns what came since the last take().
  std::vector<std::uint8_t> close() {
    EXPECT_EQ(EGifCloseFile(gif_, nullptr), GIF_OK);
    gif_ = nullptr;
    return take();
  }

 private:
  static int collect(GifFileType* gif, const GifByteType* bytes, int count) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out.insert(out.end(), bytes, bytes + count);
    return count;
  }

  std::vector<std::uint8_t> bytes_;
  GifFileType* gif_ = nullptr;
};

struct ColourMapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, ColourMapFreer>;

// giflib's table of the colours (0xRRGGBB), padded with black to a power of two.
inline ColourMap giflib_map(const std::vector<std::uint32_t>& colours) {
  int size = 2;
  while (size < static_cast<int>(colours.size())) size *= 2;
  std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours.size(); ++i) {
    entries[i] = {static_cast<GifByteType>(colours[i] >> 16),
                  static_cast<GifByteType>(colours[i] >> 8), static_cast<GifByteType>(colours[i])};
  }
  return ColourMap(GifMakeMapObject(size, entries.data()));
}

// What giflib writes for the pixels, rows of `width`, as one image of a screen of its size
// whose global table has 2^code_bits entries: from the code-size byte to the block terminator.
inline std::vector<std::uint8_t> giflib_lzw(std::vector<std::uint8_t> pixels, int width,
                                            int code_bits) {
  GiflibWriter gif;
  const ColourMap table = giflib_map(std::vector<std::uint32_t>(std::size_t{1} << code_bits));
  const int height = static_cast<int>(pixels.size()) / width;
  EXPECT_EQ(EGifPutScreenDesc(gif.get(), width, height, 8, 0, table.get()), GIF_OK);
  gif.take();
  EXPECT_EQ(EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr), GIF_OK);
  // The image descriptor takes 10 bytes; the code-size byte follows it.
  std::vector<std::uint8_t> lzw = gif.take();
  lzw.erase(lzw.begin(), lzw.begin() + 10);
  for (int y = 0; y < height; ++y) {
    EXPECT_EQ(EGifPutLine(gif.get(), pixels.data() + y * width, width), GIF_OK);
  }
  const std::vector<std::uint8_t> rest = gif.take();
  lzw.insert(lzw.end(), rest.begin(), rest.end());
  return lzw;
}

// The pixels giflib decodes from LZW data (from the code-size byte to the block terminator)
// as the one image of a screen of `width` by `height` whose global table has 2^code_bits
// entries; empty, with a failure added, when giflib cannot.
inline std::vector<std::uint8_t> giflib_pixels(const std::vector<std::uint8_t>& lzw, int width,
                                               int height, int code_bits) {
  std::vector<std::uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
  const auto put_u16 = [&](int v) {
    file.push_back(static_cast<std::uint8_t>(v));
    file.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put_u16(width);
  put_u16(height);
  file.insert(file.end(), {static_cast<std::uint8_t>(0xF0 | (code_bits - 1)), 0, 0});
  file.resize(file.size() + 3 * (std::size_t{1} << code_bits), 0);
  file.push_back(0x2C);
  for (const int v : {0, 0, width, height}) put_u16(v);
  file.push_back(0);
  file.insert(file.end(), lzw.begin(), lzw.end());
  file.push_back(0x3B);

  struct Reader {
    const std::vector<std::uint8_t>* file;
    std::size_t at = 0;
  } reader{&file};
  const auto read = [](GifFileType* gif, GifByteType* to, int count) {
    auto& r = *static_cast<Reader*>(gif->UserData);
    const int left = static_cast<int>(r.file->size() - r.at);
    count = std::min(count, left);
    std::memcpy(to, r.file->data() + r.at, static_cast<std::size_t>(count));
    r.at += static_cast<std::size_t>(count);
    return count;
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, read, &error);
  if (!gif) {
    ADD_FAILURE() << "giflib: " << GifErrorString(error);
    return {};
  }
  std::vector<std::uint8_t> pixels;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
    const GifByteType* raster = gif->SavedImages[0].RasterBits;
    pixels.assign(raster, raster + static_cast<std::size_t>(width) * height);
  } else {
    ADD_FAILURE() << "giflib: " << GifErrorString(gif->Error);
  }
  DGifCloseFile(gif, nullptr);
  return pixels;
}

}  // namespace quor::test
