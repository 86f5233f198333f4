// A recording encoded as a whole at the end: each picture's colours and bytes are made from it
// and the one before, back whole from the spool, and taken in the order written on any number
// of workers.

#include "host/record/spooled_recording.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "inf_tool.h"
#include "resource_file.h"

namespace quor {
namespace {

using Heard = std::vector<std::pair<std::int64_t, std::int64_t>>;

// A picture told apart by its mark, in its first and last pixels and its last DAC entry.
pc::Refresh marked(Byte mark) {
  pc::Refresh picture;
  picture.pixels.front() = mark;
  picture.pixels.back() = static_cast<Byte>(mark + 100);
  // The two channels stay within 0 to 63 and mirror each other: mark 1 gives 1 and 62.
  picture.dac[255] = {static_cast<Byte>(mark % 64), 0, static_cast<Byte>(63 - mark % 64)};
  return picture;
}

Byte mark_of(const pc::Refresh* picture) {
  // No picture before reads as 0, so the marks of real pictures have to start at 1.
  return picture ? picture->pixels.front() : 0;
}

TEST(SpooledRecording, EachPictureIsMadeWithTheOneBeforeAndTakenInOrderOnAnyWorkers) {
  constexpr int count = 40;
  for (const int workers : {1, 2, 5}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    test::ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "run.bin";
    std::vector<capture::Rgb> kept;
    // Declared after folder and kept, so it is destroyed first, while the folder and the vector
    // its callback fills still exist.
    host::SpooledRecording recording(
        file, workers,
        [](const pc::Refresh* previous, const pc::Refresh& picture) {
          return std::vector<capture::Rgb>{mark_of(previous), mark_of(&picture)};
        },
        [&](const std::vector<capture::Rgb>& colours) {
          // Appends without a lock, so the test counts on these calls coming one at a time and in
          // the order written, whatever the number of workers.
          kept.insert(kept.end(), colours.begin(), colours.end());
        });
    for (int mark = 1; mark <= count; ++mark) recording.write(marked(static_cast<Byte>(mark)));
    EXPECT_EQ(recording.end_pictures(), count);

    const std::vector<std::uint8_t> start{'s'}, end{'e'};
    recording.put(start);
    Heard heard;
    recording.encode(
        [](const pc::Refresh* previous, const pc::Refresh& picture) {
          // Picture 2 gives 1, 2, 102, 2, 61. The last three come from the end of the pixels and
          // of the DAC, so a picture cut short or mixed up in the spool would show in the file.
          const std::vector<std::uint8_t> bytes{mark_of(previous), mark_of(&picture),
                                                picture.pixels.back(), picture.dac[255].r,
                                                picture.dac[255].b};
          // The closure holds its own copy of the bytes and no reference to either picture, so it
          // can be called after both are gone.
          return [bytes] { return bytes; };
        },
        [&](std::int64_t done, std::int64_t total) { heard.emplace_back(done, total); });
    recording.put(end);
    const std::uintmax_t size = recording.commit();

    std::vector<capture::Rgb> kept_expected;
    std::vector<std::uint8_t> file_expected = start;
    // Progress is expected once before any picture is done, as 0 of 40, and then once per picture
    // up to 40 of 40.
    Heard heard_expected{{0, count}};
    for (int mark = 1; mark <= count; ++mark) {
      kept_expected.insert(kept_expected.end(), {capture::Rgb(mark - 1), capture::Rgb(mark)});
      const pc::Refresh picture = marked(static_cast<Byte>(mark));
      file_expected.insert(file_expected.end(),
                           {static_cast<std::uint8_t>(mark - 1), static_cast<std::uint8_t>(mark),
                            picture.pixels.back(), picture.dac[255].r, picture.dac[255].b});
      heard_expected.emplace_back(mark, count);
    }
    file_expected.insert(file_expected.end(), end.begin(), end.end());
    EXPECT_EQ(kept, kept_expected);
    EXPECT_EQ(heard, heard_expected);
    EXPECT_EQ(test::read_file_bytes(file), file_expected);
    // One start byte, 40 times 5 bytes and one end byte make 202.
    EXPECT_EQ(size, file_expected.size());
  }
}

TEST(SpooledRecording, WithoutAPictureFailsNamingTheFileAndLeavesNothing) {
  test::ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "run.bin";
  {
    // The inner block ends the recording's life before the folder is looked at, so its destructor
    // has run by then.
    host::SpooledRecording recording(
        file, 3, [](const pc::Refresh*, const pc::Refresh&) { return std::vector<capture::Rgb>{}; },
        [](const std::vector<capture::Rgb>&) {});
    try {
      recording.end_pictures();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), file.string() + ": no picture to record");
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace quor
