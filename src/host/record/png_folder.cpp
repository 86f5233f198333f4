#include "host/record/png_folder.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quor::host {

namespace {

[[noreturn]] void png_failed(png_structp png, png_const_charp message) {
  throw std::runtime_error(*static_cast<std::string*>(png_get_error_ptr(png)) + ": " + message);
}

}  // namespace

PngFolder::PngFolder(std::filesystem::path folder, std::string prefix, Enlargement enlargement,
                     int workers)
    : folder_(std::move(folder)),
      prefix_(std::move(prefix)),
      enlargement_(enlargement),
      pool_(workers) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) throw std::runtime_error(folder_.string() + ": " + error.message());
}

void PngFolder::write(const pc::Refresh& picture, long number) {
  char name[32];
  std::snprintf(name, sizeof name, "%s-%05ld.png", prefix_.c_str(), number);
  pool_.add([file = folder_ / name, copy = std::make_shared<const pc::Refresh>(picture),
             enlargement = enlargement_] {
    write_png(file, *copy, enlargement);
    return OrderedPool::Delivery{};
  });
}

void write_png(const std::filesystem::path& file, const pc::Refresh& picture,
               Enlargement enlargement) {
  files::ReplacingFile out(file);
  write_png(out, picture, enlargement);
  out.commit();
}

void write_png(files::ReplacingFile& out, const pc::Refresh& picture, Enlargement enlargement) {
  std::string name = out.target().string();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &name, png_failed, nullptr);
  png_infop info = png_create_info_struct(png);
  struct Release {
    png_structp& png;
    png_infop& info;
    ~Release() { png_destroy_write_struct(&png, &info); }
  } release{png, info};

  png_init_io(png, out.stream());
  const int width = pc::screen_width * enlargement.x;
  png_set_IHDR(png, info, width, pc::screen_height * enlargement.y, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    const pc::DacEntry& e = picture.dac[static_cast<std::size_t>(i)];
    palette[i] = {pc::dac_to_8bit(e.r), pc::dac_to_8bit(e.g), pc::dac_to_8bit(e.b)};
  }
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  std::vector<Byte> row(static_cast<std::size_t>(width));
  for (int y = 0; y < pc::screen_height; ++y) {
    enlarge_row(picture.pixels.data() + y * pc::screen_width, pc::screen_width, enlargement.x,
                row.data());
    for (int copy = 0; copy < enlargement.y; ++copy) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  out.close();
}

}  // namespace quor::host
