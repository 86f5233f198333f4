#pragma once
// Reads a recorded PNG back: its colour indices and palette, for comparisons in tests.

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

struct PngImage {
  int width = 0, height = 0, bit_depth = 0, color_type = 0;
  std::vector<unsigned char> indices;
  std::vector<std::array<unsigned char, 3>> palette;
};

// Reads from `f`, which it closes; `name` names it in errors.
inline PngImage read_png(std::FILE* f, const std::string& name) {
  if (!f) throw std::runtime_error("cannot open " + name);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngImage image;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    throw std::runtime_error("bad png " + name);
  }
  png_init_io(png, f);
  png_read_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.bit_depth = png_get_bit_depth(png, info);
  image.color_type = png_get_color_type(png, info);
  png_colorp plte = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &plte, &entries)) {
    for (int i = 0; i < entries; ++i)
      image.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
  }
  image.indices.resize(static_cast<std::size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y)
    png_read_row(png, image.indices.data() + y * image.width, nullptr);
  // The rest of the file too, so that its checksums and its end are read and checked.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return image;
}

inline PngImage read_png(const std::filesystem::path& file) {
  return read_png(std::fopen(file.c_str(), "rb"), file.string());
}

// A PNG in memory.
inline PngImage read_png(std::vector<unsigned char> bytes) {
  return read_png(fmemopen(bytes.data(), bytes.size(), "rb"), "in memory");
}

// Each pixel's palette colour as 0xRRGGBB, row by row.
inline std::vector<std::uint32_t> colours_of(const PngImage& image) {
  std::vector<std::uint32_t> colours;
  for (const unsigned char entry : image.indices) {
    const auto& c = image.palette.at(entry);
    colours.push_back(std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2]);
  }
  return colours;
}
