// The reference for the GIF recording's size: the pictures of a PNG folder as an animated GIF
// in full, every image the whole screen with all 256 entries of its DAC, the delays of the
// recording. An optimiser run on it shows what the recording's own choices are worth.
//
// full_frame_gif FOLDER OUT.gif [--every-refresh]

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/picture_timing.h"
#include "machine/refresh.h"

namespace {

// One byte per pixel, row after row, each an index into the palette in the PNG's own order.
struct Picture {
  std::vector<GifByteType> indices;
  std::vector<GifColorType> palette;
};

Picture read_png(const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
  if (!in) throw std::runtime_error(file.string() + ": cannot open");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports its errors by jumping back here, where they become an exception naming the
  // file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error(file.string() + ": not a PNG");
  }
  png_init_io(png, in.get());
  png_read_info(png, info);
  const int width = static_cast<int>(png_get_image_width(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  png_colorp plte = nullptr;
  int entries = 0;
  // The GIF is written with a fixed screen size and 256-entry tables, so other pictures are
  // refused. A palette of 256 entries also implies eight bits a pixel, so a row fills exactly
  // width bytes.
  if (width != quor::pc::screen_width || height != quor::pc::screen_height ||
      png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      !png_get_PLTE(png, info, &plte, &entries) || entries != 256) {
    throw std::runtime_error(file.string() + ": not a recorded picture");
  }
  Picture picture;
  for (int i = 0; i < entries; ++i)
    picture.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
  picture.indices.resize(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) png_read_row(png, picture.indices.data() + y * width, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

// For giflib calls that return GIF_ERROR and leave the reason in the open file's Error field.
void check(GifFileType* gif, int result) {
  if (result == GIF_ERROR) throw std::runtime_error(GifErrorString(gif->Error));
}

}  // namespace

// Wrong arguments return 2; exceptions thrown below end in the handler, which prints them and
// returns 1.
int main(int argc, char** argv) try {
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--every-refresh")) {
    std::cerr << "usage: full_frame_gif FOLDER OUT.gif [--every-refresh]\n";
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  // Folder order is unspecified, so the names decide the order of the pictures. The comparison is
  // textual: 10.png would come before 2.png, so numbers need leading zeros.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw std::runtime_error(std::string(argv[1]) + ": no picture");
  const quor::capture::PictureTiming timing = quor::capture::picture_timing(argc == 4);

  int error = 0;
  // false means that an existing file of this name is overwritten.
  GifFileType* gif = EGifOpenFileName(argv[2], false, &error);
  if (!gif) throw std::runtime_error(std::string(argv[2]) + ": " + GifErrorString(error));
  // Must precede the screen descriptor, since the version is written with it, and the extensions
  // below belong to GIF89.
  EGifSetGifVersion(gif, true);
  std::int64_t count = 0;
  for (const auto& file : files) {
    const Picture picture = read_png(file);
    ColorMapObject* table = GifMakeMapObject(256, picture.palette.data());
    // The screen descriptor and the loop extension are written once, ahead of the first image; the
    // first picture's palette becomes the global table.
    if (count == 0) {
      check(gif,
            EGifPutScreenDesc(gif, quor::pc::screen_width, quor::pc::screen_height, 8, 0, table));
      static const GifByteType netscape[] = "NETSCAPE2.0";
      static const GifByteType loop[] = {1, 0, 0};
      check(gif, EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
      // Eleven bytes, not sizeof, which would include the string's closing zero.
      check(gif, EGifPutExtensionBlock(gif, 11, netscape));
      // The block's leading 1 is followed by a 16-bit repeat count; 0 repeats without end.
      check(gif, EGifPutExtensionBlock(gif, sizeof loop, loop));
      check(gif, EGifPutExtensionTrailer(gif));
    }
    // Counted before the delay is computed, so the first picture spans from end 0 to end 1.
    ++count;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    // Each delay is the difference of two running end times, so rounding does not add up: ends at
    // 3, 6 and 8 after a start at 0 give delays of 3, 3 and 2.
    control.DelayTime =
        static_cast<int>(timing.end_in_centiseconds(count) - timing.end_in_centiseconds(count - 1));
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A graphics control extension applies to the image that follows, so it has to come before the
    // descriptor.
    check(gif, EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));
    // The first image uses the global table, made from its own palette; later ones carry theirs as
    // local tables, so a palette change between pictures is kept.
    check(gif, EGifPutImageDesc(gif, 0, 0, quor::pc::screen_width, quor::pc::screen_height, false,
                                count == 1 ? nullptr : table));
    // giflib has made its own copies of the table by now, so each round frees the one it made.
    GifFreeMapObject(table);
    // EGifPutLine takes a pointer to writable pixels, and the picture is const. The whole image
    // goes in as one line, as the pixels have no gaps between rows.
    std::vector<GifByteType> indices = picture.indices;
    check(gif, EGifPutLine(gif, indices.data(), static_cast<int>(indices.size())));
  }
  // Closing writes the GIF's trailer and can fail too. It also releases the handle, so the reason
  // comes back through error instead of check.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) throw std::runtime_error(GifErrorString(error));
  return 0;
} catch (const std::exception& e) {
  std::cerr << "full_frame_gif: " << e.what() << '\n';
  return 1;
}
