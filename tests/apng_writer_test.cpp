// The animated PNG: what ffmpeg's decoder shows must be every picture exactly, and the frames'
// delays the VGA's time without drift.

#include "host/record/apng_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "decoded_pictures.h"
#include "enlarged_colours.h"
#include "inf_tool.h"
#include "resource_file.h"

namespace quor {
namespace {

// Checks the animated PNG writer by what ends up on disk. Synthetic VGA refreshes from pictures()
// go through write_apng(), which writes them in order and finishes the file; the tests then decode
// it with ffmpeg, read the delays straight from its chunks, or compare whole files made with
// different numbers of workers. The last test drives the writer itself, as it needs one that
// cannot open its file and one that is never finished.
constexpr int w = pc::screen_width;
constexpr int h = pc::screen_height;

using test::colours_of;
using test::Pictures;

// Each frame's delay in seconds, from its control chunk.
std::vector<double> delays_of(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes = test::read_file_bytes(file);
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  };
  std::vector<double> delays;
  // Chunks start after the 8-byte signature. Each is a 4-byte data length, a 4-byte type, the data
  // and a 4-byte CRC, so a chunk with 26 bytes of data moves `at` on by 38.
  for (std::size_t at = 8; at + 8 <= bytes.size(); at += 12 + u32(at)) {
    if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + 8)) == "fcTL") {
      const std::size_t data = at + 8;
      // The delay is a fraction of two big-endian 16-bit numbers: 1 over 50 gives 0.02 s.
      delays.push_back(double(bytes[data + 20] << 8 | bytes[data + 21]) /
                       double(bytes[data + 22] << 8 | bytes[data + 23]));
    }
  }
  return delays;
}

// A square moving over still noise whose entries' colours turn: with `many`, every picture
// shows 64 colours that none before showed, more than a PNG's table holds in all.
std::vector<pc::Refresh> pictures(int count, bool many) {
  // The fixed seed repeats the same noise on every call; its values stay below 64, which leaves
  // entry 200 to the square.
  std::mt19937 random(5);
  pc::Refresh p;
  for (Byte& b : p.pixels) b = static_cast<Byte>(random() % 64);
  std::vector<pc::Refresh> result;
  for (int f = 0; f < count; ++f) {
    for (int i = 0; i < 64; ++i) {
      // Blue stays i, so each new k gives the entry a new colour. With `many`, 8 pictures show 8 x
      // 64 = 512 colours besides the square's; without it the colours turn only every fifth
      // picture, and 8 pictures show 2 x 64 + 1 = 129, which fit a table of 256.
      const int k = many ? i + f : (i + f / 5) % 64;
      p.dac[static_cast<std::size_t>(i)] = {Byte(k % 64), Byte(k / 64 % 64), Byte(i)};
    }
    p.dac[200] = {63, 63, 0};
    pc::Refresh q = p;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        // At f = 99 the square's far corner is at x = 209, y = 160. A count above 139 would take
        // it below the last row and outside the array.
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
    // Offset 25 is the signature's 8 bytes, IHDR's length and type (8), width and height (8) and
    // bit depth (1).
    const std::string start = test::read_file_text(file);
    // IHDR's colour type: 3 paletted, 6 RGBA.
    EXPECT_EQ(start.at(25), c.many_colours ? 6 : 3);
    const auto [x, y] = c.enlargement;
    const Pictures decoded = test::ffmpeg_pictures(file, w * x, h * y);
    ASSERT_EQ(decoded.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(test::wrong_when_enlarged(decoded[i], colours_of(shown[i]), w, h, x, y), 0u)
          << "picture " << i + 1;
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
    // The limit holds for the running sum, so a steady rounding error of 0.01 ms a frame would
    // fail after about 50 frames.
    EXPECT_LE(std::abs(sum - capture::picture_timing(false).seconds(std::int64_t(i + 1))), 0.0005)
        << "after frame " << i + 1;
  }
}

TEST(ApngWriter, SameFileForAnyNumberOfWorkers) {
  test::ScratchFolder folder;
  const std::vector<pc::Refresh> shown = pictures(30, false);
  write_apng(shown, folder.path() / "one.apng");
  const std::string one = test::read_file_text(folder.path() / "one.apng");
  for (const int workers : {2, 7}) {
    const auto file = folder.path() / (std::to_string(workers) + ".apng");
    write_apng(shown, file, {}, workers);
    EXPECT_TRUE(test::read_file_text(file) == one) << workers << " workers";
  }
}

TEST(ApngWriter, UnwritablePathFailsAtOnceAndAbandonedLeavesNoFile) {
  test::ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "missing-folder" / "run.apng";
  EXPECT_THROW(host::ApngWriter(file, capture::picture_timing(false)), std::runtime_error);
  {
    // The block destroys the writer without finish(), before the folder is checked.
    host::ApngWriter writer(folder.path() / "run.apng", capture::picture_timing(false), {}, 3);
    for (const pc::Refresh& p : pictures(3, false)) writer.write(p, 1);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace quor
