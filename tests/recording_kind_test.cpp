// The table of recording kinds: what each extension makes, and the help, the refusal, the man
// page and the README's table of kinds, which must all name every kind the table holds.

#include "host/record/recording_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "inf_tool.h"
#include "run_quor.h"

namespace quor {
namespace {

namespace fs = std::filesystem;
using host::RecordingKind;
using host::VideoFormat;

// Root of the source tree: README.md, docs/ and the man page are read from here, not from the
// build folder.
const fs::path source_dir = fs::path(QUOR_TEST_DIR).parent_path();

// Turns the sink's variant into a word that the table of cases can hold. Whatever is not named
// above the last line counts as ffmpeg, so a new kind of sink needs a line of its own here.
std::string sink_name(const host::Sink& sink) {
  if (std::holds_alternative<host::PngFolderSink>(sink)) return "folder";
  if (std::holds_alternative<host::GifSink>(sink)) return "gif";
  if (std::holds_alternative<host::WebpSink>(sink)) return "webp";
  if (std::holds_alternative<host::ApngSink>(sink)) return "apng";
  return "ffmpeg";
}

std::string extension_or_none(const RecordingKind& kind) {
  return kind.extension.empty() ? "none" : std::string(kind.extension);
}

TEST(RecordingKind, EachExtensionInAnyCaseMakesItsSink) {
  const struct {
    const char* path;
    const char* sink;  // nullptr: refused
    std::optional<VideoFormat> format;
    bool exact;
  } cases[] = {
      {"pictures", "folder", {}, true},
      {"shots.v2/", "folder", {}, true},
      {"a/b.d/", "folder", {}, true},
      {"demo.gif", "gif", {}, true},
      {"DEMO.GIF", "gif", {}, true},
      {"demo.Apng", "apng", {}, true},
      {"demo.WEBP", "webp", {}, true},
      {"demo.mp4", "ffmpeg", VideoFormat::mp4, false},
      {"demo.MP4", "ffmpeg", VideoFormat::mp4, false},
      {"demo.WebM", "ffmpeg", VideoFormat::webm, false},
      {"demo.mkv", "ffmpeg", VideoFormat::mkv, false},
      {"demo.MOV", "ffmpeg", VideoFormat::mov, true},
      {"demo.aVi", "ffmpeg", VideoFormat::avi, true},
      {"shot.png", nullptr, {}, false},
      {"clip.mpg", nullptr, {}, false},
      {"clip.", nullptr, {}, false},
      {"clip.MOV2", nullptr, {}, false},
      {"clip.mp4.part", nullptr, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const RecordingKind* kind = host::recording_kind(c.path);
    // A refusal is a null pointer, so the checks below, which look into the kind, must be skipped.
    if (c.sink == nullptr) {
      EXPECT_EQ(kind, nullptr);
      continue;
    }
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(sink_name(kind->sink), c.sink);
    EXPECT_EQ(kind->exact, c.exact);
    // get_if gives null for the other sinks, so the format is compared for video rows and left
    // empty in the rest.
    if (const auto* ffmpeg = std::get_if<host::FfmpegSink>(&kind->sink)) {
      EXPECT_EQ(ffmpeg->format, c.format);
    }
  }
}

// The video writer finds each format's arguments in the table; only the lossy kinds are made in
// chunks and joined.
TEST(RecordingKind, EveryVideoFormatHasItsRowAndOnlyLossyOnesAreChunked) {
  // An enum cannot be looped over, so a new format has to be added to this list by hand.
  for (VideoFormat format : {VideoFormat::mp4, VideoFormat::webm, VideoFormat::mkv,
                             VideoFormat::mov, VideoFormat::avi}) {
    SCOPED_TRACE(static_cast<int>(format));
    EXPECT_EQ(host::ffmpeg_sink(format).format, format);
    EXPECT_FALSE(host::encoder_arguments(format).empty());
  }
  for (const RecordingKind& kind : host::recording_kinds()) {
    if (const auto* ffmpeg = std::get_if<host::FfmpegSink>(&kind.sink)) {
      // The exact formats, mov and avi, must be made in one piece; mp4, webm and mkv are chunked.
      EXPECT_EQ(host::is_chunked(ffmpeg->format), !kind.exact) << kind.extension;
    }
  }
}

TEST(RecordingKind, ExactKindsTakeWholeEnlargementsOnly) {
  for (const RecordingKind& kind : host::recording_kinds()) {
    SCOPED_TRACE(extension_or_none(kind));
    // A default that its own kind refused would make a recording without --size fail.
    EXPECT_TRUE(host::takes_size(kind, kind.default_size));
    // 1600 / 320 = 5 and 1200 / 200 = 6: the factors are whole but unequal, which even exact kinds
    // accept.
    EXPECT_TRUE(host::takes_size(kind, {1600, 1200}));
    // 1280 / 320 = 4 but 960 / 200 = 4.8, so an exact kind must refuse it.
    EXPECT_EQ(host::takes_size(kind, {1280, 960}), !kind.exact);
    // The width fits once but 240 / 200 = 1.2, so one good axis is not enough.
    EXPECT_EQ(host::takes_size(kind, {320, 240}), !kind.exact);
  }
}

// What --help says of --record, and the one line that refuses an unknown extension.
TEST(RecordingKind, HelpAndRefusalNameEveryKind) {
  test::ScratchFolder scratch;
  const test::ToolRun help = test::run_program(QUOR_BINARY, {"--help"}, scratch);
  ASSERT_EQ(help.exit_code, 0);
  const auto at = help.out.find("--record PATH");
  ASSERT_NE(at, std::string::npos) << help.out;
  // Cuts out the text on --record alone, so a kind mentioned elsewhere in the help does not count.
  // The first --frames in the help must come after "--record PATH", as the length is the distance
  // between them.
  const std::string record_help = help.out.substr(at, help.out.find("--frames") - at);

  const RunResult refused = run_quor(scratch.path(), "--record clip.mpg");
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  EXPECT_NE(refused.err.find("clip.mpg: Quor does not record this kind"), std::string::npos)
      << refused.err;

  for (const RecordingKind& kind : host::recording_kinds()) {
    SCOPED_TRACE(extension_or_none(kind));
    const std::string name(kind.name);
    // The kind without an extension goes by "trailing /" in the help and by "folder" in the
    // refusal.
    const std::string extension =
        kind.extension.empty() ? "trailing /" : std::string(kind.extension);
    // Extension, name and quality are searched as one string, such as ".gif (" and the name, then
    // ", exact", so they must belong to the same entry; a line break inside it in the help would
    // fail the test.
    EXPECT_NE(record_help.find(extension + " (" + name + ", " + (kind.exact ? "exact" : "lossy")),
              std::string::npos)
        << record_help;
    // The refusal lists extensions and names in its own layout, so each is looked for separately.
    EXPECT_NE(refused.err.find(kind.extension.empty() ? "folder" : kind.extension),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find(name), std::string::npos) << refused.err;
  }
}

TEST(RecordingKind, ManPageNamesEveryKind) {
  const std::string page = test::read_file_text(source_dir / "share/man/quor.1");
  // The page's source writes each hyphen of an option as \-, and C++ doubles the backslash.
  const auto at = page.find("\\-\\-record \" PATH\"");
  ASSERT_NE(at, std::string::npos);
  // This search starts at the --record entry, so an earlier mention of --frames in the page does
  // no harm.
  const std::string record = page.substr(at, page.find("\\-\\-frames", at) - at);
  for (const RecordingKind& kind : host::recording_kinds()) {
    SCOPED_TRACE(extension_or_none(kind));
    const std::string name(kind.name);
    const std::string extension =
        kind.extension.empty() ? "trailing /" : std::string(kind.extension);
    // In the page's source the extension ends one line and the name starts the next, hence the
    // newline between them.
    EXPECT_NE(record.find(extension + "\n" + name + ", " + (kind.exact ? "exact" : "lossy")),
              std::string::npos)
        << record;
  }
}

// The table after the marker, wherever the README's recording section lives: README.md or a
// page under docs/. Its rows, each a list of cells without their padding.
struct Found {
  fs::path file;
  // Row 0 is the header and row 1 the line of dashes; the kinds start at row 2.
  std::vector<std::vector<std::string>> rows;
};

std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  // Drops the bar that opens the row, which would otherwise give an empty first cell. The line
  // must not be empty, and the caller passes only lines that start with a bar.
  std::stringstream in(line.substr(1));
  std::string cell;
  // The closing bar adds no cell: "| a | b |" gives " a " and " b ", then the stream is at its
  // end. A bar inside a cell would split it.
  while (std::getline(in, cell, '|')) {
    const auto first = cell.find_first_not_of(' ');
    const auto last = cell.find_last_not_of(' ');
    // A cell of spaces has no first character to cut from and becomes the empty string.
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

std::vector<Found> kinds_tables(const std::string& marker) {
  std::vector<fs::path> pages = {source_dir / "README.md"};
  // The iterator throws on a folder that does not exist, and docs/ may be absent.
  if (fs::is_directory(source_dir / "docs")) {
    for (const auto& entry : fs::recursive_directory_iterator(source_dir / "docs")) {
      if (entry.path().extension() == ".md") pages.push_back(entry.path());
    }
  }
  std::vector<Found> found;
  for (const fs::path& page : pages) {
    std::stringstream in(test::read_file_text(page));
    std::string line;
    while (std::getline(in, line)) {
      // rfind from position 0 tests whether the line starts with the marker.
      if (line.rfind(marker, 0) != 0) continue;
      Found table{page, {}};
      // The table must begin on the line right after the marker; a blank line between them leaves
      // the rows empty.
      while (std::getline(in, line) && line.rfind("|", 0) == 0)
        table.rows.push_back(cells_of(line));
      found.push_back(table);
    }
  }
  return found;
}

TEST(RecordingKind, TheReadmesTableOfKindsIsTheCodes) {
  const std::vector<Found> tables = kinds_tables("<!-- recording kinds");
  // Two tables would be as wrong as none, since one of them could fall behind the code unnoticed.
  ASSERT_EQ(tables.size(), 1u) << "one table of kinds after its marker in README.md or docs/";
  const auto& rows = tables.front().rows;
  SCOPED_TRACE(tables.front().file);
  // Must come before rows[0] and before size() - 2, which would wrap round to a huge number for a
  // shorter table.
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"extension", "kind", "exact or lossy",
                                               "default size", "what plays it"}));
  const auto kinds = host::recording_kinds();
  // Equal counts also keep rows[i + 2] within the table in the loop below.
  ASSERT_EQ(rows.size() - 2, kinds.size()) << "a row for each kind, and no other";
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const RecordingKind& kind = kinds[i];
    SCOPED_TRACE(extension_or_none(kind));
    // Rows are matched by position, so the README must list the kinds in the code's order: kind 0
    // is row 2.
    const std::vector<std::string>& row = rows[i + 2];
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[0], kind.extension.empty() ? "none, or a trailing `/`"
                                             : "`" + std::string(kind.extension) + "`");
    EXPECT_EQ(row[1], kind.name);
    EXPECT_EQ(row[2], kind.exact ? "exact" : "lossy");
    EXPECT_EQ(row[3], std::to_string(kind.default_size.width) + "x" +
                          std::to_string(kind.default_size.height));
    // What plays a kind is free text that the code has no counterpart for, so it just has to be
    // there.
    EXPECT_FALSE(row[4].empty());
  }
}

}  // namespace
}  // namespace quor
