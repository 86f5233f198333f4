// quor-inf dump and build --from: what build wrote comes back byte for byte, and any sound file
// comes back with every part that the demo shows.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "inf_tool.h"
#include "png_image.h"
#include "resources/resource_types.h"
#include "run_quor.h"

namespace quor::test {
namespace {

// The low byte goes first: 12345, which is 0x3039, becomes 0x39 at `at` and 0x30 at at + 1. Both
// places must already exist, since operator[] neither checks the range nor grows the vector.
void put_word(std::vector<std::uint8_t>& bytes, long at, Word value) {
  bytes[static_cast<std::size_t>(at)] = value & 0xFF;
  bytes[static_cast<std::size_t>(at) + 1] = value >> 8;
}

// One crawl text and one message source. The text in message is written to message.txt in every
// case, but takes part only where extra passes --message-file; the other cases give --message
// instead.
struct BuildCase {
  // Also ends the test's name, so it must be unique among the cases and hold only letters, digits
  // and underscores.
  const char* name;
  std::string crawl;
  std::string message;             // the message file's text
  std::vector<std::string> extra;  // options; "SCRATCH/" stands for the test's folder
};

// GoogleTest finds this through the argument's namespace and prints the name of a failing case
// instead of the struct's raw bytes.
void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << c.name;
}

class InfRoundTrip : public ::testing::TestWithParam<BuildCase> {};

// Dumps scratch/a.inf into scratch/src (with the options given) and builds scratch/b.inf from
// it; the failing step's stderr, or nothing when both succeed.
std::string dump_and_rebuild(const ScratchFolder& scratch, std::vector<std::string> options = {}) {
  // The word dump has to come first, then any options, then the two paths, so it is put in front
  // of what the caller passed: {"--plane-table"} becomes dump --plane-table a.inf src.
  options.insert(options.begin(), "dump");
  options.push_back((scratch / "a.inf").string());
  options.push_back((scratch / "src").string());
  const ToolRun dumped = run_inf(options, scratch);
  // The error goes back as text because GoogleTest's ASSERT macros work only in functions
  // returning void. Callers compare with "", so a failure prints which step broke and what the
  // tool said.
  if (dumped.exit_code != 0) return "dump: " + dumped.err;
  const ToolRun rebuilt = run_inf(
      {"build", "--from", (scratch / "src").string(), "-o", (scratch / "b.inf").string()}, scratch);
  if (rebuilt.exit_code != 0) return "build --from: " + rebuilt.err;
  return "";
}

// The first build makes a.inf from separate options, the second makes b.inf from the dumped folder
// alone. Whatever dump leaves out or build --from reads differently shows as a difference between
// the two.
TEST_P(InfRoundTrip, BuildDumpBuildGivesIdenticalBytes) {
  ScratchFolder scratch;
  write_file(scratch / "crawl.txt", GetParam().crawl);
  write_file(scratch / "message.txt", GetParam().message);
  std::vector<std::string> args = {"build",
                                   "--text",
                                   (scratch / "crawl.txt").string(),
                                   "--font",
                                   content_file("font.txt"),
                                   "-o",
                                   (scratch / "a.inf").string()};
  for (const std::string& arg : GetParam().extra) {
    // The scratch folder does not exist yet when the cases are made, so its place is filled in
    // here. The mark is 8 characters long: "SCRATCH/message.txt" becomes message.txt in this
    // test's folder.
    args.push_back(arg.starts_with("SCRATCH/") ? (scratch / arg.substr(8)).string() : arg);
  }
  const ToolRun built = run_inf(args, scratch);
  ASSERT_EQ(built.exit_code, 0) << built.err;
  ASSERT_EQ(dump_and_rebuild(scratch), "");
  const auto original = read_file_bytes(scratch / "a.inf");
  // A file that cannot be read comes back as no bytes, and two such files would be equal. More
  // bytes than text_offset means that a.inf exists and reaches into the text records.
  EXPECT_GT(original.size(), static_cast<std::size_t>(text_offset));
  EXPECT_EQ(read_file_bytes(scratch / "b.inf"), original);
}

// The cases cover blank lines, CR LF ends, a last line without a newline, leading and trailing
// spaces, tabs, a line that fills all 40 cells, the character for code 0 and an empty message. The
// lambda turns each name into the end of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Sources, InfRoundTrip,
    ::testing::Values(
        BuildCase{"centred",
                  "HELLO\n\n  indented, with trailing spaces   \n",
                  "Scroll  on \u263A \n",
                  {"--message-file", "SCRATCH/message.txt", "--plane", content_file("plane.conf")}},
        BuildCase{"left_with_message_text",
                  "\u00DCber \u263A caf\u00E9\r\n" + std::string(40, 'W') + "\n \u2400  \n",
                  "",
                  {"--message", "\u00E9 \u2591 \u2400 ~", "--align", "left", "--plane",
                   content_file("plane.conf")}},
        // Sound for check, so dump and build --from must bring it back.
        BuildCase{
            "empty_message", "A\n", "", {"--message", "", "--plane", content_file("plane.conf")}},
        BuildCase{
            "tabs", "a\tb\n\tc\n", "", {"--message", "x", "--plane", content_file("plane.conf")}},
        BuildCase{
            "message_of_lines",
            "one line",
            "one\r\ntwo \nthree\n",
            {"--message-file", "SCRATCH/message.txt", "--plane", content_file("plane.conf")}}),
    [](const auto& info) { return std::string(info.param.name); });

// content/ and every example under it, as they stand: build --from, dump, build --from again.
TEST(InfRoundTrip, EveryFolderOfContentComesBackByteForByte) {
  const std::filesystem::path content = content_file("");
  std::vector<std::filesystem::path> folders = {content};
  // directory_iterator throws on a folder that does not exist, so content without examples is
  // tested alone.
  if (std::filesystem::is_directory(content / "examples")) {
    for (const auto& entry : std::filesystem::directory_iterator(content / "examples")) {
      // Plain files beside the example folders are no sources to build from and are passed over.
      if (entry.is_directory()) folders.push_back(entry.path());
    }
  }
  for (const std::filesystem::path& folder : folders) {
    SCOPED_TRACE(folder);
    // A new scratch folder for each pass keeps src and b.inf of one folder from being taken for
    // those of the next.
    ScratchFolder scratch;
    const ToolRun built =
        run_inf({"build", "--from", folder.string(), "-o", (scratch / "a.inf").string()}, scratch);
    ASSERT_EQ(built.exit_code, 0) << built.err;
    ASSERT_EQ(dump_and_rebuild(scratch), "");
    EXPECT_EQ(read_file_bytes(scratch / "b.inf"), read_file_bytes(scratch / "a.inf"));
  }
}

// Two dumps go into the same src folder, first with the plane's settings and then with its table,
// so this also covers the change from one form to the other.
TEST(InfBuild, DefaultContentRoundTrips) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "a.inf", scratch).exit_code, 0);
  ASSERT_EQ(dump_and_rebuild(scratch), "");
  EXPECT_EQ(read_file_bytes(scratch / "b.inf"), read_file_bytes(scratch / "a.inf"));
  EXPECT_TRUE(std::filesystem::exists(scratch / "src" / "plane.conf"));
  // Asked for the table, dump writes it in place of the settings, and it builds the same bytes.
  ASSERT_EQ(dump_and_rebuild(scratch, {"--plane-table"}), "");
  EXPECT_EQ(read_file_bytes(scratch / "b.inf"), read_file_bytes(scratch / "a.inf"));
  EXPECT_TRUE(std::filesystem::exists(scratch / "src" / "plane.csv"));
  // The first dump left plane.conf here. The second has to take it away, since build --from
  // refuses a folder that holds both plane.conf and plane.csv.
  EXPECT_FALSE(std::filesystem::exists(scratch / "src" / "plane.conf"));
}

TEST(InfBuild, TextIsCentredPaddedAndMappedThroughCodePage437) {
  ScratchFolder scratch;
  write_file(scratch / "crawl.txt", "é☺░␀ü\n  AB  \n");
  ASSERT_EQ(run_inf({"build", "--text", (scratch / "crawl.txt").string(), "--message", "x▓",
                     "--font", content_file("font.txt"), "--plane", content_file("plane.conf"),
                     "-o", (scratch / "a.inf").string()},
                    scratch)
                .exit_code,
            0);
  const auto bytes = read_file_bytes(scratch / "a.inf");
  // Two lines give exactly two records: the newline at the end of the text starts no third one.
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(text_offset + 2 * text_record_bytes));
  // Records count from 1, so record(1) starts at text_offset and record(2) one record later. Each
  // has 41 bytes: a length byte and 40 cells.
  const auto record = [&](int n) {
    return std::vector<std::uint8_t>(bytes.begin() + text_offset + text_record_bytes * (n - 1),
                                     bytes.begin() + text_offset + text_record_bytes * n);
  };
  // Five characters centred in 40 cells: 17 spaces before them.
  std::vector<std::uint8_t> first(41, 32);
  // The length counts up to the last character and leaves out the padding behind it: 17 spaces and
  // 5 characters make 22.
  first[0] = 22;
  const std::uint8_t codes[] = {130, 1, 176, 0, 129};
  // The length byte shifts the cells by one, so the cell after 17 spaces is byte 18. (40 - 5) / 2
  // rounds down to 17.
  std::memcpy(first.data() + 18, codes, 5);
  EXPECT_EQ(record(1), first);
  // "  AB" counts its leading spaces: 4 cells, 18 spaces before them.
  std::vector<std::uint8_t> second(41, 32);
  // 18 spaces of padding, 2 of the line's own and 2 letters make 22. The two spaces after AB are
  // dropped before centring; counted in, they would move the letters to the left.
  second[0] = 22;
  // Byte 0 is the length and bytes 1 to 20 are spaces, so A falls on byte 21.
  second[21] = 'A';
  second[22] = 'B';
  EXPECT_EQ(record(2), second);
  // The message has the same form as a text line: a length byte, then its characters. The byte
  // behind them is expected to be 0.
  EXPECT_EQ(bytes[message_offset], 2);
  EXPECT_EQ(bytes[message_offset + 1], 'x');
  EXPECT_EQ(bytes[message_offset + 2], 178);
  EXPECT_EQ(bytes[message_offset + 3], 0);
}

TEST(InfBuild, ByteOrderMarksAreNoCharacters) {
  ScratchFolder scratch;
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    write_file(scratch / "crawl.txt", mark + "Marked\n");
    write_file(scratch / "message.txt", mark + "marked too");
    const ToolRun run = run_inf(
        {"build", "--text", (scratch / "crawl.txt").string(), "--message-file",
         (scratch / "message.txt").string(), "--font", content_file("font.txt"), "--plane",
         content_file("plane.conf"), "-o", (scratch / (mark.empty() ? "a.inf" : "b.inf")).string()},
        scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  EXPECT_EQ(read_file_bytes(scratch / "b.inf"), read_file_bytes(scratch / "a.inf"));
}

// Each line break between two lines becomes one space, whether it is LF or CR LF, and the last one
// adds nothing. The space after "two" is kept, which gives two spaces before "three" and 14
// characters in all.
TEST(InfBuild, MessageFileJoinsItsLinesWithSpaces) {
  ScratchFolder scratch;
  write_file(scratch / "crawl.txt", "A\n");
  write_file(scratch / "message.txt", "one\r\ntwo \nthree\n");
  ASSERT_EQ(run_inf({"build", "--text", (scratch / "crawl.txt").string(), "--message-file",
                     (scratch / "message.txt").string(), "--font", content_file("font.txt"),
                     "--plane", content_file("plane.conf"), "-o", (scratch / "a.inf").string()},
                    scratch)
                .exit_code,
            0);
  const auto bytes = read_file_bytes(scratch / "a.inf");
  const std::string expected = "one two  three";
  // The length is checked first, so that the range compared below is the whole message and not
  // just its beginning.
  ASSERT_EQ(bytes[message_offset], expected.size());
  EXPECT_EQ(std::string(bytes.begin() + message_offset + 1,
                        bytes.begin() + message_offset + 1 + static_cast<long>(expected.size())),
            expected);
}

// A file written by another tool: an odd NR, junk in the rows the crawl never draws, ink bytes
// other than 1, junk behind the message and behind short length bytes, every code 0..255 in the
// text, trailing bytes.
std::vector<std::uint8_t> foreign_file(const std::vector<std::uint8_t>& sound) {
  // Only the part before the text is taken from the sound file; the text records are written anew
  // below.
  std::vector<std::uint8_t> bytes(sound.begin(), sound.begin() + text_offset);
  put_word(bytes, 0, 12345);
  // A row takes 642 bytes, which is 321 words, after the NR word at the start, so j from 0 to 320
  // fills it whole. The largest value is 99 * 320 + 7 = 31687 and fits a word.
  for (int k = 63; k <= 99; ++k) {
    for (int j = 0; j <= 320; ++j)
      put_word(bytes, 2 + 642 * k + 2 * j, static_cast<Word>(k * j + 7));
  }
  for (long i = font_offset; i < message_offset; ++i) {
    // The values run from 249 to 255, so ink stays ink but is never 1; blank cells stay 0.
    if (bytes[static_cast<std::size_t>(i)] != 0) bytes[static_cast<std::size_t>(i)] = 0xFF - i % 7;
  }
  // The message is cut to 5 characters. The loop below fills all 255 places a length byte can
  // count, so places 1 to 5 are the message and the others are junk behind it.
  bytes[message_offset] = 5;
  for (int i = 1; i <= 255; ++i) bytes[message_offset + i] = static_cast<std::uint8_t>(i * 13);
  // 7 records of 40 cells give 280 codes: 0 to 255 once, then 0 to 23 again. The length byte of
  // the fourth is 200, more than a line has cells; the others say 3, fewer than the cells in use.
  for (int n = 0; n < 7; ++n) {
    bytes.push_back(n == 3 ? 200 : 3);
    for (int k = 0; k < 40; ++k) bytes.push_back(static_cast<std::uint8_t>((n * 40 + k) % 256));
  }
  // 17 bytes are less than one record of 41, so they cannot pass for an eighth line.
  for (int i = 0; i < 17; ++i) bytes.push_back(0xAA);
  return bytes;
}

// The rebuilt file need not be identical here. The test compares part by part and leaves out the
// exact ink values, the bytes behind the message, the length bytes of the lines and the trailing
// bytes.
TEST(InfDump, ForeignFileComesBackWithEveryPartTheDemoShows) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "sound.inf", scratch).exit_code, 0);
  const auto original = foreign_file(read_file_bytes(scratch / "sound.inf"));
  write_file(scratch / "a.inf", original);
  ASSERT_EQ(dump_and_rebuild(scratch), "");
  const auto copy = read_file_bytes(scratch / "b.inf");
  // Just the 17 trailing bytes are gone, so all seven lines came back although six of them have
  // short length bytes.
  ASSERT_EQ(copy.size(), original.size() - 17);
  // The plane table whole, NR included.
  EXPECT_TRUE(std::equal(original.begin(), original.begin() + font_offset, copy.begin()));
  for (long i = font_offset; i < message_offset; ++i) {
    // Only ink or no ink is compared, since the ink bytes of the original are 249 to 255 and a
    // rebuild does not keep such values.
    EXPECT_EQ(copy[i] != 0, original[i] != 0) << "glyph byte " << i - font_offset;
  }
  EXPECT_EQ(copy[message_offset], 5);
  EXPECT_TRUE(std::equal(original.begin() + message_offset + 1,
                         original.begin() + message_offset + 6, copy.begin() + message_offset + 1));
  for (int n = 0; n < 7; ++n) {
    // The 1 steps over the length byte. All 40 cells behind it are compared, also those that the
    // original's length leaves out.
    const long at = text_offset + text_record_bytes * n + 1;
    EXPECT_TRUE(std::equal(original.begin() + at, original.begin() + at + 40, copy.begin() + at))
        << "text record " << n + 1;
  }
}

// Both ends of the range count as inside it.
bool shows_a_colour_in(const PngImage& picture, int least, int most) {
  return std::any_of(picture.indices.begin(), picture.indices.end(),
                     [&](unsigned char c) { return c >= least && c <= most; });
}

// Compares what is seen instead of what is stored: the demo records both files, and each frame
// must agree although the bytes of the files differ.
TEST(InfDump, ForeignFileAndItsRebuildPlayTheSamePictures) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "sound.inf", scratch).exit_code, 0);
  const auto original = foreign_file(read_file_bytes(scratch / "sound.inf"));
  // Each file gets a folder of its own under the name Quor.inf, so the frames recorded in one out
  // folder cannot replace those of the other.
  std::filesystem::create_directories(scratch / "original");
  write_file(scratch / "original/Quor.inf", original);
  ASSERT_EQ(run_inf({"dump", (scratch / "original/Quor.inf").string(), (scratch / "src").string()},
                    scratch)
                .exit_code,
            0);
  std::filesystem::create_directories(scratch / "rebuilt");
  ASSERT_EQ(run_inf({"build", "--from", (scratch / "src").string(), "-o",
                     (scratch / "rebuilt/Quor.inf").string()},
                    scratch)
                .exit_code,
            0);
  for (const char* folder : {"original", "rebuilt"}) {
    const RunResult run = run_quor(scratch / folder, "--record out");
    ASSERT_EQ(run.exit_code, 0) << folder << ": " << run.err;
  }
  // One pass of the crawl over 7 lines: 8 x 7 + 62 frames.
  bool crawl_seen = false;
  // These two flags guard against recordings that agree only because they are blank. Looking at a
  // is enough, since b has been found equal by then.
  bool scroller_seen = false;
  // The 7 is the number of records foreign_file writes; with another number of lines, this bound
  // and the frame name checked after the loop must change too. Here it gives 118 frames.
  for (int frame = 1; frame <= 8 * 7 + 62; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "out/frame-%05d.png", frame);
    const PngImage a = read_png(scratch / "original" / name);
    const PngImage b = read_png(scratch / "rebuilt" / name);
    ASSERT_EQ(a.indices, b.indices) << name;
    // Pixels hold palette indices, so equal indices under different palettes would still be
    // different pictures.
    ASSERT_EQ(a.palette, b.palette) << name;
    crawl_seen = crawl_seen || shows_a_colour_in(a, 1, 63);
    scroller_seen = scroller_seen || shows_a_colour_in(a, 66, 73);
  }
  // Frame 119 would mean that the recording went on beyond one pass and that the loop compared
  // only part of it.
  EXPECT_FALSE(std::filesystem::exists(scratch / "original/out/frame-00119.png"));
  EXPECT_TRUE(crawl_seen && scroller_seen) << "the pictures show neither crawl nor scroller";
}

// check says which bytes dump cannot carry; a file it calls sound without saying so comes back
// byte for byte.
TEST(InfDump, CheckNamesTheBytesARoundTripWouldChange) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "sound.inf", scratch).exit_code, 0);
  const auto sound = read_file_bytes(scratch / "sound.inf");
  // Each change makes one kind of difference in a sound file. Row 80 is carried although it is
  // never drawn, because the plane table comes back whole. The ink byte is the fourth cell of
  // glyph 65, at 64 bytes a glyph. An empty message loses something only while old bytes stand
  // behind it.
  const struct {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> change;
    const char* lost;  // nullptr: nothing is lost
  } cases[] = {
      {"as built", [](auto&) {}, nullptr},
      {"empty message", [](auto& b) { b[message_offset] = 0; }, "bytes behind the message"},
      {"empty message, nothing behind it",
       [](auto& b) { std::fill(b.begin() + message_offset, b.begin() + text_offset, 0); }, nullptr},
      {"junk in rows never drawn", [](auto& b) { put_word(b, 2 + 642 * 80, 60000); }, nullptr},
      {"ink byte 2", [](auto& b) { b[font_offset + 64 * 65 + 3] = 2; },
       "ink bytes other than 1 in the font"},
      {"short length byte", [](auto& b) { b[text_offset] = 1; }, "length bytes of text lines"},
      {"trailing bytes", [](auto& b) { b.insert(b.end(), 3, 'x'); }, "3 trailing bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes a fresh copy, so the changes do not add up from one case to the next.
    auto bytes = sound;
    c.change(bytes);
    write_file(scratch / "a.inf", bytes);
    const ToolRun checked = run_inf({"check", (scratch / "a.inf").string()}, scratch);
    ASSERT_EQ(checked.exit_code, 0) << checked.err;
    // npos when check gives no such warning. The exit code is 0 either way, so the output alone
    // tells the cases apart.
    const std::size_t warned = checked.out.find(
        "dump and build --from give back what the demo "
        "shows, but not ");
    ASSERT_EQ(dump_and_rebuild(scratch), "");
    const bool same = read_file_bytes(scratch / "b.inf") == bytes;
    if (c.lost == nullptr) {
      EXPECT_EQ(warned, std::string::npos) << checked.out;
      EXPECT_TRUE(same);
    } else {
      // With "but not " before it and the newline behind it, the loss must be the only one named:
      // a second one on the same line would fail the test.
      EXPECT_NE(checked.out.find(std::string("but not ") + c.lost + "\n"), std::string::npos)
          << checked.out;
      // The warning has to be true as well: the rebuilt file must really differ.
      EXPECT_FALSE(same);
    }
  }
}

}  // namespace
}  // namespace quor::test
