// The GIF recording: what a player shows must be every picture exactly, at the VGA's pace.

#include "host/record/gif_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <numeric>
#include <random>

#include "dac_levels.h"
#include "demo_fixture.h"
#include "enlarged_colours.h"
#include "gif_decoder.h"
#include "png_image.h"
#include "resource_file.h"
#include "run_quor.h"

namespace quor {
namespace {

using test::decode_gif;
using test::DecodedGif;
using test::ScratchFolder;
using test::write_busy_demo;

constexpr int w = pc::screen_width;
constexpr int h = pc::screen_height;

std::vector<std::uint32_t> expected_colours(const pc::Refresh& picture) {
  std::vector<std::uint32_t> colours;
  for (const Byte entry : picture.pixels) {
    const pc::DacEntry& c = picture.dac[entry];
    colours.push_back(test::rgb_of(c));
  }
  return colours;
}

void fill_rect(pc::Refresh& p, int left, int top, int width, int height, Byte entry) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) p.pixels[static_cast<std::size_t>(y * w + x)] = entry;
  }
}

// Greys in 0..63, and a ring of 33 distinct colours in 65..97.
pc::Dac base_dac() {
  pc::Dac dac{};
  for (int i = 0; i < 64; ++i) dac[static_cast<std::size_t>(i)] = {Byte(i), Byte(i), Byte(i)};
  for (int k = 0; k < 33; ++k)
    dac[static_cast<std::size_t>(65 + k)] = {Byte(k + 20), 10, Byte(60 - k)};
  return dac;
}

struct Scenario {
  const char* name;
  std::function<std::vector<pc::Refresh>()> pictures;
};

// A band of rows in the ring's entries: the pixels keep their entries while the ring turns.
constexpr int band_left = 100, band_top = 50, band_width = 120, band_height = 33;

std::vector<pc::Refresh> colour_cycling() {
  pc::Refresh p;
  p.dac = base_dac();
  fill_rect(p, 10, 150, 30, 30, 7);
  for (int row = 0; row < band_height; ++row)
    fill_rect(p, band_left, band_top + row, band_width, 1, Byte(65 + row));
  std::vector<pc::Refresh> pictures;
  for (int f = 0; f < 6; ++f) {
    pictures.push_back(p);
    // Entries 65..96 move one place towards 65; 97 stays, as on the VGA.
    std::rotate(p.dac.begin() + 65, p.dac.begin() + 66, p.dac.begin() + 97);
  }
  return pictures;
}

// A 10x10 square moving 3 right and 2 down per picture.
std::vector<pc::Refresh> moving_square() {
  std::vector<pc::Refresh> pictures;
  for (int f = 0; f < 5; ++f) {
    pc::Refresh p;
    p.dac = base_dac();
    fill_rect(p, 40 + 3 * f, 60 + 2 * f, 10, 10, 50);
    pictures.push_back(p);
  }
  return pictures;
}

std::vector<pc::Refresh> unchanged(int count) {
  pc::Refresh p;
  p.dac = base_dac();
  fill_rect(p, 0, 0, 160, 100, 30);
  return std::vector<pc::Refresh>(static_cast<std::size_t>(count), p);
}

// The second picture needs colours that the first one's palette does not have.
std::vector<pc::Refresh> new_colours() {
  pc::Refresh first;
  first.dac = base_dac();
  fill_rect(first, 0, 0, w, h, 3);
  pc::Refresh second = first;
  second.dac[200] = {63, 0, 0};
  second.dac[201] = {0, 63, 0};
  fill_rect(second, 20, 20, 50, 40, 200);
  fill_rect(second, 90, 20, 50, 40, 201);
  return {first, second};
}

// Each picture shows 40 colours that none before showed, on black: 241 colours in all, the
// last ones only in the last picture.
std::vector<pc::Refresh> colours_shown_late() {
  std::vector<pc::Refresh> pictures;
  for (int k = 0; k < 6; ++k) {
    pc::Refresh p;
    p.dac[255] = {0, 0, 0};
    fill_rect(p, 0, 0, w, h, 255);
    for (int i = 0; i < 40; ++i) {
      p.dac[static_cast<std::size_t>(i)] = {Byte(i), Byte(k + 1), 0};
      fill_rect(p, 10 + 40 * k, 20 + 2 * i, 30, 2, Byte(i));
    }
    pictures.push_back(p);
  }
  return pictures;
}

// Entries that show the same colour: swapping one for the other, or giving an entry the
// colour its pixels already show, changes nothing a viewer sees.
std::vector<pc::Refresh> same_colour_other_entry() {
  pc::Refresh first;
  first.dac = base_dac();
  first.dac[120] = first.dac[9];
  first.dac[121] = {1, 2, 3};
  fill_rect(first, 5, 5, 100, 100, 9);
  pc::Refresh second = first;
  fill_rect(second, 5, 5, 100, 100, 120);
  second.dac[9] = {1, 2, 3};
  second.dac[121] = {40, 40, 40};
  return {first, second};
}

// Every pixel and every DAC entry at random: more colours than an image's table can hold
// besides a transparent entry.
std::vector<pc::Refresh> noise() {
  std::mt19937 random(8);
  std::vector<pc::Refresh> pictures(4);
  for (pc::Refresh& p : pictures) {
    for (Byte& b : p.pixels) b = static_cast<Byte>(random());
    for (pc::DacEntry& e : p.dac)
      e = {Byte(random() % 64), Byte(random() % 64), Byte(random() % 64)};
  }
  // The last one keeps the pixels of the one before in half of the screen.
  std::copy_n(pictures[2].pixels.begin(), w * h / 2, pictures[3].pixels.begin());
  pictures[3].dac = pictures[2].dac;
  return pictures;
}

void write_gif(const std::vector<pc::Refresh>& pictures, const std::filesystem::path& file,
               bool every_refresh = false, capture::Enlargement enlargement = {}, int workers = 1,
               const host::PictureSink::Encoded& encoded = {}) {
  host::GifWriter writer(file, capture::picture_timing(every_refresh), enlargement, workers);
  long number = 1;
  for (const pc::Refresh& p : pictures) writer.write(p, number++);
  writer.finish(encoded);
}

DecodedGif record_gif(const std::vector<pc::Refresh>& pictures, const std::filesystem::path& file,
                      bool every_refresh = false, capture::Enlargement enlargement = {}) {
  write_gif(pictures, file, every_refresh, enlargement);
  return decode_gif(file);
}

std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

class GifScenarios : public testing::TestWithParam<Scenario> {};

TEST_P(GifScenarios, PlayerShowsEveryPictureExactly) {
  ScratchFolder folder;
  const std::vector<pc::Refresh> pictures = GetParam().pictures();
  const DecodedGif gif = record_gif(pictures, folder.path() / "run.gif");
  EXPECT_EQ(gif.width, w);
  EXPECT_EQ(gif.height, h);
  EXPECT_TRUE(gif.loops_forever);
  ASSERT_EQ(gif.frames.size(), pictures.size());
  const test::GifImage& first = gif.images.front();
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.top, 0);
  EXPECT_EQ(first.width, w);
  EXPECT_EQ(first.height, h);
  EXPECT_EQ(first.transparent, NO_TRANSPARENT_COLOR);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(gif.frames[i], expected_colours(pictures[i])) << "picture " << i + 1;
  }
}

// Three by two: each axis on its own, and images that cover only part of the screen keep their
// place.
TEST_P(GifScenarios, PlayerShowsEveryPictureEnlargedByWholeNumbers) {
  ScratchFolder folder;
  const std::vector<pc::Refresh> pictures = GetParam().pictures();
  const DecodedGif gif = record_gif(pictures, folder.path() / "run.gif", false, {3, 2});
  EXPECT_EQ(gif.width, 3 * w);
  EXPECT_EQ(gif.height, 2 * h);
  ASSERT_EQ(gif.frames.size(), pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(gif.frames[i], test::enlarged(expected_colours(pictures[i]), w, h, 3, 2))
        << "picture " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, GifScenarios,
    testing::Values(
        Scenario{"colour_cycling", colour_cycling}, Scenario{"moving_square", moving_square},
        Scenario{"unchanged", [] { return unchanged(3); }}, Scenario{"new_colours", new_colours},
        Scenario{"colours_shown_late", colours_shown_late},
        Scenario{"same_colour_other_entry", same_colour_other_entry}, Scenario{"noise", noise}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// What a player shows of the picture of every DAC level, decoded by giflib.
TEST(GifWriter, ShowsEveryDacLevelAsItsNearest8BitLevel) {
  ScratchFolder folder;
  const DecodedGif gif = record_gif({test::every_level_picture()}, folder.path() / "levels.gif");
  ASSERT_EQ(gif.frames.size(), 1u);
  ASSERT_EQ(gif.frames[0].size(), std::size_t{w * h});
  EXPECT_EQ(test::wrong_levels(gif.frames[0]), std::vector<std::string>{});
}

struct Area {
  int left, top, width, height;
};

void expect_image_area(const test::GifImage& image, Area area) {
  EXPECT_EQ(image.left, area.left);
  EXPECT_EQ(image.top, area.top);
  EXPECT_EQ(image.width, area.width);
  EXPECT_EQ(image.height, area.height);
}

TEST(GifWriter, ImagesCoverOnlyWhatChangedColour) {
  ScratchFolder folder;
  // The band keeps its entries but its rows in 65..96 change colour; its last row (97) and the
  // square beside it stay.
  const DecodedGif cycling = record_gif(colour_cycling(), folder.path() / "cycling.gif");
  ASSERT_EQ(cycling.images.size(), 6u);
  for (std::size_t i = 1; i < cycling.images.size(); ++i) {
    expect_image_area(cycling.images[i], {band_left, band_top, band_width, band_height - 1});
  }
  // The square's old and new places.
  const DecodedGif square = record_gif(moving_square(), folder.path() / "square.gif");
  ASSERT_EQ(square.images.size(), 5u);
  for (int f = 1; f < 5; ++f) {
    expect_image_area(square.images[static_cast<std::size_t>(f)],
                      {40 + 3 * (f - 1), 60 + 2 * (f - 1), 13, 12});
  }
  // Nothing a viewer would see changed: one pixel, since an image cannot be empty.
  const DecodedGif same = record_gif(same_colour_other_entry(), folder.path() / "same.gif");
  ASSERT_EQ(same.images.size(), 2u);
  expect_image_area(same.images[1], {0, 0, 1, 1});
}

TEST(GifWriter, GlobalTableHoldsTheColoursOfTheWholeRecording) {
  struct Case {
    const char* name;
    std::function<std::vector<pc::Refresh>()> pictures;
    int global_colours;  // the smallest power of two that holds the colours shown
  };
  const Case cases[] = {
      {"two greys", moving_square, 2},
      {"one grey, then red and green", new_colours, 4},
      {"241 colours, 40 more in each picture", colours_shown_late, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const DecodedGif gif = record_gif(c.pictures(), folder.path() / "run.gif");
    EXPECT_EQ(gif.global_colours, c.global_colours);
    for (const test::GifImage& image : gif.images) EXPECT_FALSE(image.own_table);
  }
}

TEST(GifWriter, ColoursBeyondTheGlobalTableComeWithTheImage) {
  ScratchFolder folder;
  // Four pictures of 256 random colours each.
  const DecodedGif gif = record_gif(noise(), folder.path() / "noise.gif");
  EXPECT_EQ(gif.global_colours, 256);
  EXPECT_TRUE(std::any_of(gif.images.begin(), gif.images.end(),
                          [](const test::GifImage& image) { return image.own_table; }));
}

TEST(GifWriter, DelaysAddUpToTheVgaTimeWithoutDrift) {
  struct Case {
    bool every_refresh;
    int refreshes_per_picture;
    int shortest, longest;  // centiseconds
  };
  for (const Case c : {Case{false, 2, 2, 3}, Case{true, 1, 1, 2}}) {
    ScratchFolder folder;
    const int count = 700;
    const DecodedGif gif =
        record_gif(unchanged(count), folder.path() / "still.gif", c.every_refresh);
    ASSERT_EQ(gif.delays.size(), static_cast<std::size_t>(count));
    // A refresh lasts 449 lines of 800 dots of the 25.175 MHz clock.
    const double exact = count * c.refreshes_per_picture * 800.0 * 449.0 / 25'175'000.0 * 100.0;
    long sum = 0;
    for (std::size_t i = 0; i < gif.delays.size(); ++i) {
      sum += gif.delays[i];
      const double exact_so_far = exact * static_cast<double>(i + 1) / count;
      EXPECT_LE(std::abs(static_cast<double>(sum) - exact_so_far), 0.5) << "after image " << i;
      EXPECT_GE(gif.delays[i], c.shortest);
      EXPECT_LE(gif.delays[i], c.longest);
    }
  }
}

TEST(GifWriter, SameFileForAnyNumberOfWorkers) {
  ScratchFolder folder;
  std::vector<pc::Refresh> pictures;
  for (const auto& scenario :
       {colour_cycling, moving_square, new_colours, colours_shown_late, noise, moving_square}) {
    for (const pc::Refresh& p : scenario()) pictures.push_back(p);
  }
  write_gif(pictures, folder.path() / "one.gif");
  const std::string one = bytes_of(folder.path() / "one.gif");
  ASSERT_FALSE(one.empty());
  for (const int workers : {2, 5, 16}) {
    SCOPED_TRACE(workers);
    const auto file = folder.path() / (std::to_string(workers) + ".gif");
    write_gif(pictures, file, false, {}, workers);
    EXPECT_TRUE(bytes_of(file) == one);
  }
  const DecodedGif gif = decode_gif(folder.path() / "one.gif");
  ASSERT_EQ(gif.frames.size(), pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(gif.frames[i], expected_colours(pictures[i])) << "picture " << i + 1;
  }
}

TEST(GifWriter, EncodingReportsEachImageInTheFile) {
  ScratchFolder folder;
  std::vector<std::pair<std::int64_t, std::int64_t>> heard;
  write_gif(moving_square(), folder.path() / "run.gif", false, {}, 3,
            [&](std::int64_t images, std::int64_t total) { heard.emplace_back(images, total); });
  EXPECT_EQ(heard, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                       {0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

TEST(GifWriter, StoppedWhileEncodingOnWorkersLeavesNoFile) {
  ScratchFolder folder;
  struct Stop {};
  EXPECT_THROW(write_gif(noise(), folder.path() / "run.gif", false, {}, 3,
                         [](std::int64_t images, std::int64_t) {
                           if (images == 2) throw Stop{};
                         }),
               Stop);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(GifWriter, UnwritablePathFailsAtOnceNamingIt) {
  ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "missing-folder" / "run.gif";
  try {
    host::GifWriter writer(file, capture::picture_timing(false));
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

TEST(GifWriter, AbandonedRecordingLeavesNoFile) {
  ScratchFolder folder;
  {
    host::GifWriter writer(folder.path() / "run.gif", capture::picture_timing(false));
    for (const pc::Refresh& p : moving_square()) writer.write(p, 1);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// The whole program: the GIF of a run against the PNG pictures of the same run.
TEST(GifRecording, EqualsThePngPicturesOfTheSameRun) {
  struct Case {
    const char* mode;
    const char* prefix;
  };
  for (const Case c : {Case{"", "frame"}, Case{"--every-refresh", "refresh"}}) {
    SCOPED_TRACE(c.mode);
    ScratchFolder folder;
    write_busy_demo(folder.path() / "Quor.inf");
    const std::string range = std::string(c.mode) + " --frames 40 --from 3";
    ASSERT_EQ(run_quor(folder.path(), "--record pictures " + range).exit_code, 0);
    const RunResult gif_run = run_quor(folder.path(), "--record run.gif " + range);
    ASSERT_EQ(gif_run.exit_code, 0) << gif_run.err;
    EXPECT_EQ(gif_run.err, "") << "no progress line when stderr is not a terminal";

    std::vector<std::filesystem::path> pngs;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "pictures")) {
      pngs.push_back(entry.path());
    }
    std::sort(pngs.begin(), pngs.end());
    ASSERT_FALSE(pngs.empty());
    const DecodedGif gif = decode_gif(folder.path() / "run.gif");
    ASSERT_EQ(gif.frames.size(), pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
      EXPECT_EQ(gif.frames[i], colours_of(read_png(pngs[i]))) << pngs[i];
    }
    const int refreshes_per_picture = std::string(c.prefix) == "frame" ? 2 : 1;
    const double run_centiseconds = static_cast<double>(pngs.size()) * refreshes_per_picture *
                                    800.0 * 449.0 / 25'175'000.0 * 100.0;
    const int sum = std::accumulate(gif.delays.begin(), gif.delays.end(), 0);
    EXPECT_LE(std::abs(sum - run_centiseconds), 1.0);
  }
}

TEST(GifRecording, FailingHalfwaySaysSoAndKeepsNoFile) {
  ScratchFolder folder;
  write_busy_demo(folder.path() / "Quor.inf");
  // A file size limit of 16 KiB, its signal ignored: writes past it fail as on a full disk.
  const RunResult run =
      run_quor(folder.path(), "--record run.gif --frames 4000", "trap '' XFSZ; ulimit -f 32;");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("run.gif"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Neither the file, nor its unfinished part, nor the pictures waiting to be encoded.
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    left.push_back(entry.path().filename());
  }
  EXPECT_EQ(left, std::vector<std::filesystem::path>{"Quor.inf"});
}

}  // namespace
}  // namespace quor
