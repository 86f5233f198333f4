// The paletted PNG in memory: the colour indices and the DAC's colours, read back by libpng,
// and natively the very file that libpng itself writes of the picture.

#include "capture/png_encoder.h"

#include <png.h>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "dac_levels.h"
#include "enlarged_colours.h"
#include "png_image.h"

namespace quor::capture {
namespace {

// Stripes, blocks and noise in every entry, and a DAC with every component value.
pc::Refresh test_picture() {
  pc::Refresh picture;
  std::mt19937 random(21);
  for (int y = 0; y < pc::screen_height; ++y) {
    for (int x = 0; x < pc::screen_width; ++x) {
      const auto entry = y < 60 ? x / 7 : y < 120 ? (x / 40 + y / 30) * 17 : random();
      picture.pixels[static_cast<std::size_t>(y * pc::screen_width + x)] = static_cast<Byte>(entry);
    }
  }
  for (std::size_t i = 0; i < picture.dac.size(); ++i) {
    picture.dac[i] = {Byte(i % 64), Byte((i * 7) % 64), Byte(63 - i % 64)};
  }
  return picture;
}

void collect(png_structp png, png_bytep bytes, png_size_t size) {
  auto& out = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out.insert(out.end(), bytes, bytes + size);
}

[[noreturn]] void png_failed(png_structp, png_const_charp message) {
  throw std::runtime_error(std::string("libpng: ") + message);
}

// libpng's writer given the same picture: the indices row by row, the DAC as PLTE.
std::vector<std::uint8_t> libpng_file(const pc::Refresh& picture, Enlargement enlargement) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, collect, nullptr);
  const int width = pc::screen_width * enlargement.x;
  png_set_IHDR(png, info, width, pc::screen_height * enlargement.y, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    const pc::DacEntry& e = picture.dac[static_cast<std::size_t>(i)];
    const std::array<unsigned char, 3> c = test::palette_entry_of(e);
    palette[i] = {c[0], c[1], c[2]};
  }
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  const std::vector<std::uint8_t> rows =
      enlarged(std::vector<std::uint8_t>(picture.pixels.begin(), picture.pixels.end()),
               pc::screen_width, enlargement);
  for (int y = 0; y < pc::screen_height * enlargement.y; ++y) {
    png_write_row(png, rows.data() + static_cast<std::size_t>(y * width));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

const Enlargement enlargements[] = {{1, 1}, {2, 3}, {5, 6}};

TEST(PngEncoder, ReadsBackAsTheIndicesAndTheDacColours) {
  const pc::Refresh picture = test_picture();
  for (const Enlargement e : enlargements) {
    SCOPED_TRACE(std::to_string(e.x) + " by " + std::to_string(e.y));
    const PngImage image = read_png(encode_png(picture, e));
    EXPECT_EQ(image.width, pc::screen_width * e.x);
    EXPECT_EQ(image.height, pc::screen_height * e.y);
    EXPECT_EQ(image.bit_depth, 8);
    EXPECT_EQ(image.color_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(image.palette.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
      const pc::DacEntry& d = picture.dac[i];
      EXPECT_EQ(image.palette[i], test::palette_entry_of(d)) << "entry " << i;
    }
    const std::vector<std::uint32_t> indices(picture.pixels.begin(), picture.pixels.end());
    const std::vector<std::uint32_t> read(image.indices.begin(), image.indices.end());
    EXPECT_EQ(read, test::enlarged(indices, pc::screen_width, pc::screen_height, e.x, e.y));
  }
}

// What a viewer shows of the picture of every DAC level, decoded by libpng.
TEST(PngEncoder, ShowsEveryDacLevelAsItsNearest8BitLevel) {
  const PngImage image = read_png(encode_png(test::every_level_picture()));
  ASSERT_EQ(image.width, pc::screen_width);
  ASSERT_EQ(image.height, pc::screen_height);
  EXPECT_EQ(test::wrong_levels(colours_of(image)), std::vector<std::string>{});
}

TEST(PngEncoder, IsTheFileLibpngWritesOfThePicture) {
  const pc::Refresh picture = test_picture();
  for (const Enlargement e : enlargements) {
    SCOPED_TRACE(std::to_string(e.x) + " by " + std::to_string(e.y));
    EXPECT_EQ(encode_png(picture, e), libpng_file(picture, e));
  }
}

// A worker's encoder, kept from picture to picture: its buffers grown, then shrunk, and each
// file still the one libpng writes.
TEST(PngEncoder, KeptBetweenPicturesWritesEachAsAFreshOneDoes) {
  pc::Refresh plain;
  plain.dac[1] = {63, 0, 0};
  for (std::size_t i = 0; i < plain.pixels.size(); i += 7) plain.pixels[i] = 1;
  const pc::Refresh busy = test_picture();
  using Step = std::pair<const pc::Refresh*, Enlargement>;
  PngEncoder encoder;
  for (const auto& [picture, e] :
       {Step{&busy, {5, 6}}, Step{&plain, {}}, Step{&busy, {}}, Step{&plain, {2, 3}}}) {
    SCOPED_TRACE(std::to_string(e.x) + " by " + std::to_string(e.y));
    const std::span<const std::uint8_t> png = encoder.encode(*picture, e);
    EXPECT_TRUE(std::vector<std::uint8_t>(png.begin(), png.end()) == libpng_file(*picture, e));
  }
}

}  // namespace
}  // namespace quor::capture
