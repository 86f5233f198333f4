// The animated PNG: what ffmpeg's decoder shows must be every picture exactly, and the frames'
// delays the VGA's time without drift.

#include "host/record/apng_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "resource_file.h"

namespace quor {
namespace {

constexpr int w = pc::screen_width;
constexpr int h = pc::screen_height;

using Pictures = std::vector<std::vector<std::uint32_t>>;  // 0xRRGGBB

Pictures ffmpeg_pictures(const std::filesystem::path& file, int width, int height) {
  const std::string command = "ffmpeg -v error -i '" + file.string() +
                              "' -vsync passthrough -f rawvideo -pix_fmt rgb24 pipe:1";
  Pictures pictures;
  std::FILE* out = popen(command.c_str(), "r");
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height * 3));
  while (out && std::fread(rgb.data(), 1, rgb.size(), out) == rgb.size()) {
    std::vector<std::uint32_t>& picture = pictures.emplace_back();
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
      picture.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    }
  }
  if (out) pclose(out);
  return pictures;
}

// Each frame's delay in seconds, from its control chunk.
std::vector<double> delays_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  };
  std::vector<double> delays;
  for (std::size_t at = 8; at + 8 <= bytes.size(); at += 12 + u32(at)) {
    if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + 8)) == "fcTL") {
      const std::size_t data = at + 8;
      delays.push_back(double(bytes[data + 20] << 8 | bytes[data + 21]) /
                       double(bytes[data + 22] << 8 | bytes[data + 23]));
    }
  }
  return delays;
}

std::vector<std::uint32_t> colours_of(const pc::Refresh& picture) {
  std::vector<std::uint32_t> colours;
  for (const Byte entry : picture.pixels) {
    const pc::DacEntry& c = picture.dac[entry];
    colours.push_back(static_cast<std::uint32_t>(pc::dac_to_8bit(c.r)) << 16 |
                      pc::dac_to_8bit(c.g) << 8 | pc::dac_to_8bit(c.b));
  }
  return colours;
}

// A square moving over still noise whose entries' colours turn: with `many`, every picture
// shows 64 colours that none before showed, more than a PNG's table holds in all.
std::vector<pc::Refresh> pictures(int count, bool many) {
  std::mt19937 random(5);
  pc::Refresh p;
  for (Byte& b : p.pixels) b = static_cast<Byte>(random() % 64);
  std::vector<pc::Refresh> result;
  for (int f = 0; f < count; ++f) {
    for (int i = 0; i < 64; ++i) {
      const int k = many ? i + f : (i + f / 5) % 64;
      p.dac[static_cast<std::size_t>(i)] = {Byte(k % 64), Byte(k / 64 % 64), Byte(i)};
    }
    p.dac[200] = {63, 63, 0};
    pc::Refresh q = p;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        q.pixels[static_cast<std::size_t>((50 + y + f) * w + x + 2 * f)] = 200;
      }
    }
    result.push_back(q);
  }
  return result;
}

void write_apng(const std::vector<pc::Refresh>& shown, const std::filesystem::path& file,
                capture::Enlargement enlargement = {}, int workers = 1) {
  host::ApngWriter writer(file, capture::picture_timing(false), enlargement, workers);
  long number = 1;
  for (const pc::Refresh& p : shown) writer.write(p, number++);
  writer.finish({});
  EXPECT_EQ(writer.size(), std::filesystem::file_size(file));
}

TEST(ApngWriter, EveryPictureExactlyInATableOrInRgba) {
  struct Case {
    bool many_colours;
    capture::Enlargement enlargement;
  };
  for (const Case c : {Case{false, {}}, Case{true, {}}, Case{false, {2, 3}}}) {
    SCOPED_TRACE(c.many_colours ? "many colours" : "few colours");
    test::ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "run.apng";
    const std::vector<pc::Refresh> shown = pictures(8, c.many_colours);
    write_apng(shown, file, c.enlargement);
    std::ifstream in(file, std::ios::binary);
    const std::string start(std::istreambuf_iterator<char>(in), {});
    // IHDR's colour type: 3 paletted, 6 RGBA.
    EXPECT_EQ(start.at(25), c.many_colours ? 6 : 3);
    const auto [x, y] = c.enlargement;
    const Pictures decoded = ffmpeg_pictures(file, w * x, h * y);
    ASSERT_EQ(decoded.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const std::vector<std::uint32_t> expected = colours_of(shown[i]);
      std::size_t wrong = 0;
      for (int row = 0; row < h * y; ++row) {
        for (int column = 0; column < w * x; ++column) {
          wrong += decoded[i][static_cast<std::size_t>(row * w * x + column)] !=
                   expected[static_cast<std::size_t>(row / y * w + column / x)];
        }
      }
      EXPECT_EQ(wrong, 0u) << "picture " << i + 1;
    }
  }
}

TEST(ApngWriter, DelaysAddUpToTheVgaTimeWithoutDrift) {
  test::ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "run.apng";
  write_apng(pictures(100, false), file);
  const std::vector<double> delays = delays_of(file);
  ASSERT_EQ(delays.size(), 100u);
  double sum = 0;
  for (std::size_t i = 0; i < delays.size(); ++i) {
    sum += delays[i];
    EXPECT_LE(std::abs(sum - capture::picture_timing(false).seconds(std::int64_t(i + 1))), 0.0005)
        << "after frame " << i + 1;
  }
}

TEST(ApngWriter, SameFileForAnyNumberOfWorkers) {
  test::ScratchFolder folder;
  const std::vector<pc::Refresh> shown = pictures(30, false);
  write_apng(shown, folder.path() / "one.apng");
  const auto bytes_of = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string one = bytes_of(folder.path() / "one.apng");
  for (const int workers : {2, 7}) {
    const auto file = folder.path() / (std::to_string(workers) + ".apng");
    write_apng(shown, file, {}, workers);
    EXPECT_TRUE(bytes_of(file) == one) << workers << " workers";
  }
}

TEST(ApngWriter, UnwritablePathFailsAtOnceAndAbandonedLeavesNoFile) {
  test::ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "missing-folder" / "run.apng";
  EXPECT_THROW(host::ApngWriter(file, capture::picture_timing(false)), std::runtime_error);
  {
    host::ApngWriter writer(folder.path() / "run.apng", capture::picture_timing(false), {}, 3);
    for (const pc::Refresh& p : pictures(3, false)) writer.write(p, 1);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace quor
