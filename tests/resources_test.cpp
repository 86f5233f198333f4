/*
 * Builds resource files in memory with ResourceFile and follows them through the code that uses
 * them: the buffered stream, the loader behind loadvar, the check in resource_fault and
 * read_resource_file, and last the quor binary itself. Loader tests hand the bytes over directly
 * and look at the globals p1, font and text; tests that need a real file write it into a
 * ScratchFolder, whose constructor makes it the current folder, so relative names mean the same to
 * the test and to the binary. The fault_cases table serves twice, so the check and the host must
 * give the same wording.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <cstring>
#include <fstream>
#include <numeric>

#include "resource_file.h"
#include "resources/buf_stream.h"
#include "resources/loadvar.h"
#include "resources/resource_check.h"
#include "run_quor.h"

namespace quor {
namespace {

using test::ResourceFile;
using test::ScratchFolder;

// record_message has no object to write to, so what loadvar passes it stays in these two globals
// until the test reads it.
String255 received_message;
int init_calls = 0;
void record_message(const String255& message) {
  received_message = message;
  ++init_calls;
}

// The loader's blocks live for the whole run; each test releases them for the leak check.
class Loader : public ::testing::Test {
 protected:
  // The globals outlive a test, so without this reset init_calls would carry on from the test
  // before and the checks for exactly one call would fail.
  void SetUp() override {
    init_calls = 0;
    received_message = {};
  }
  // Leaves p1 and text null, so tests may call it between two loads and gtest's own call at the
  // end then finds nothing to free. The argument text->next is read before std::exchange moves
  // text on, and the old head is deleted only after that.
  void TearDown() override {
    delete p1;
    p1 = nullptr;
    while (text != nullptr) delete std::exchange(text, text->next);
  }
  void load(const ResourceFile& file) { loadvar(file.bytes(), record_message); }
  // The pointers are borrowed from the global list: they dangle once TearDown has run, so compare
  // first and release afterwards.
  static std::vector<Ptext> lines() {
    std::vector<Ptext> nodes;
    for (Ptext p = text; p != nullptr; p = p->next) nodes.push_back(p);
    return nodes;
  }
  ScratchFolder folder;
};

ResourceFile file_with_lines(int count) {
  ResourceFile file;
  for (int n = 1; n <= count; ++n) {
    std::string cells(40, ' ');
    for (int k = 0; k < 40; ++k) cells[k] = static_cast<char>('!' + (n * 7 + k) % 90);
    file.add_line(cells, static_cast<Byte>(n % 41));
  }
  return file;
}

// Needs a file with at least one line, because nodes.back() is undefined on an empty vector. A
// failed ASSERT leaves only this helper, so the calling loop still reaches its TearDown.
void expect_lines_as_in(const ResourceFile& file, const std::vector<Ptext>& nodes) {
  ASSERT_EQ(nodes.size(), static_cast<std::size_t>(file.lines()));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i]->nr, i + 1);
    // Compares the length byte and the 40 cells in one go. Record i starts 41 * i bytes into the
    // text: the third line, i = 2, at 80842 + 82 = 80924.
    EXPECT_EQ(std::memcmp(&nodes[i]->zeile, file.bytes().data() + text_offset + 41 * i, 41), 0)
        << "line " << i + 1;
  }
  EXPECT_EQ(nodes.back()->next, nullptr);
}

TEST_F(Loader, RecordsBecomeNumberedLinesInFileOrder) {
  // 300 lines: more than an 8-bit line number holds.
  for (int count : {1, 2, 254, 255, 300}) {
    SCOPED_TRACE(count);
    const ResourceFile file = file_with_lines(count);
    load(file);
    expect_lines_as_in(file, lines());
    // gtest calls TearDown once, after the whole loop, so each round has to free its own list
    // before the next load.
    TearDown();
  }
}

TEST_F(Loader, TrailingPartialRecordIsIgnored) {
  for (std::size_t extra : {1u, 17u, 40u}) {
    SCOPED_TRACE(extra);
    ResourceFile file = file_with_lines(3);
    // Copied before the extra bytes go on, so it holds just the three complete records. The
    // largest extra, 40, is one byte short of a fourth.
    const ResourceFile whole = file;
    file.append_bytes(extra, 'x');
    load(file);
    expect_lines_as_in(whole, lines());
    TearDown();
  }
}

TEST_F(Loader, ShortLengthByteKeepsAllFortyCells) {
  ResourceFile file;
  file.add_line("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", 5);
  load(file);
  ASSERT_NE(text, nullptr);
  // Index 0 holds the length byte and cell k sits at index k, so index 6 is the first cell past
  // the stated length of 5. It must still be there, as must the last one, 'n'.
  EXPECT_EQ(text->zeile[0], 5);
  EXPECT_EQ(text->zeile[6], 'F');
  EXPECT_EQ(text->zeile[40], 'n');
}

TEST_F(Loader, FixedPartLandsInPlaneFontAndMessage) {
  ResourceFile file;
  file.set_nr(0xBEEF);
  file.set_height(99, 0x1234);
  // loadvar stores values without judging them: 777 is more than 319 right of this row's first x,
  // 0, which resource_fault would refuse.
  file.set_x(62, 319, 777);
  file.set_glyph_pixel(65, 2, 7, 9);  // column 2, row 7
  file.set_glyph_pixel(255, 8, 8, 255);
  file.set_message("Hi");
  file.add_line("x");
  load(file);
  // Holds only while TEbene has the file's layout byte for byte, low byte first and without
  // padding. Reordering or widening a field breaks it.
  EXPECT_EQ(std::memcmp(p1, file.bytes().data(), sizeof(TEbene)), 0);
  EXPECT_EQ(p1->NR, 0xBEEF);
  EXPECT_EQ(p1->zeile[99].ypos, 0x1234);
  EXPECT_EQ(p1->zeile[62].xposa[319], 777);
  // The first index after the glyph is the column, the second the row, both from 1. The pixel lies
  // 64 * 65 + 8 * 1 + 6 = 4174 bytes into the font; the zero at [7][2] shows that the two were not
  // swapped.
  EXPECT_EQ(font[65][2][7], 9);
  EXPECT_EQ(font[65][7][2], 0);
  EXPECT_EQ(font[255][8][8], 255);
  EXPECT_EQ(std::memcmp(&font, file.bytes().data() + font_offset, sizeof font), 0);
  EXPECT_EQ(init_calls, 1);
  EXPECT_EQ(std::memcmp(&received_message, file.bytes().data() + message_offset, 256), 0);
}

// Even without a byte of input the loader must leave a plane and one line node, and must still
// call the message function once. The blank line is all zeros, not spaces.
TEST_F(Loader, EmptyFileLeavesEverythingZeroAndOneBlankLine) {
  loadvar({}, record_message);
  ASSERT_NE(p1, nullptr);
  const auto* plane = reinterpret_cast<const Byte*>(p1);
  EXPECT_TRUE(std::all_of(plane, plane + sizeof(TEbene), [](Byte b) { return b == 0; }));
  EXPECT_EQ(init_calls, 1);
  EXPECT_EQ(received_message[0], 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->nr, 1);
  EXPECT_EQ(text->next, nullptr);
  EXPECT_EQ(text->zeile, String40{});
}

TEST_F(Loader, ReadReachingTheEndZeroesAPartlyReadGlyph) {
  ResourceFile file;
  for (int g = 0; g <= 255; ++g) file.fill_glyph(g, 1);
  file.set_message("M");
  // Glyph 2 ends at byte 192 of the font and the cut is at 202, so 10 of glyph 3's 64 bytes are
  // left. They are ones, yet the glyph must come out all zero, since a failed read clears its
  // whole destination.
  file.truncate(font_offset + 64 * 3 + 10);  // glyph 3 only partly there
  load(file);
  EXPECT_EQ(font[2][8][8], 1);
  for (int g : {3, 4, 255}) EXPECT_EQ(font[g], Tchar{}) << "glyph " << g;
  // The message lay behind the cut, so it is gone as well and its length must read 0.
  EXPECT_EQ(received_message[0], 0);
  EXPECT_EQ(lines().size(), 1u);
}

TEST(BufStream, ReadsAcrossBufferRefills) {
  std::vector<Byte> data(5000);
  std::iota(data.begin(), data.end(), Byte{0});
  TBufStream s;
  s.Init(data, 2048);
  std::vector<Byte> got(5000);
  s.Read(got.data(), 3);
  s.Read(got.data() + 3, 4000);  // spans two refills
  // 3 + 4000 + 997 = 5000: this read ends exactly on the last byte, which must not count as a
  // failure.
  s.Read(got.data() + 4003, 997);
  EXPECT_EQ(s.Status, stOk);
  EXPECT_EQ(got, data);
  s.Done();
}

TEST(BufStream, FailedReadZeroesItsWholeDestinationAndTheFailureSticks) {
  const std::string data = "abcdefghij";
  TBufStream s;
  s.Init(std::span(reinterpret_cast<const Byte*>(data.data()), data.size()), 2048);
  char head[4] = {};
  s.Read(head, 4);
  ASSERT_EQ(s.Status, stOk);
  EXPECT_EQ(std::string(head, 4), "abcd");
  char rest[8];
  // The '#' filling makes sure that zeros found later were written by Read and were not there
  // before.
  std::memset(rest, '#', sizeof rest);
  s.Read(rest, 8);  // only 6 bytes are left: those already taken are zeroed too
  EXPECT_NE(s.Status, stOk);
  EXPECT_EQ(std::string(rest, 8), std::string(8, '\0'));
  std::memset(head, '#', sizeof head);
  s.Read(head, 1);
  EXPECT_NE(s.Status, stOk);
  EXPECT_EQ(head[0], '\0');
  EXPECT_EQ(head[1], '#');  // only the count asked for is touched
  s.Done();
}

TEST(BufStream, EmptyFileReadsZeros) {
  TBufStream s;
  s.Init({}, 2048);
  // An empty source is no error in itself; the status changes only when a read asks for a byte.
  EXPECT_EQ(s.Status, stOk);
  Byte b = 7;
  s.Read(&b, 1);
  EXPECT_NE(s.Status, stOk);
  EXPECT_EQ(b, 0);
  s.Done();
}

// make receives a default ResourceFile, which has a sound plane but no text line, and turns it
// into the case. message is compared in full, so new wording in the check has to be copied here.
struct FaultCase {
  const char* name;
  void (*make)(ResourceFile&);
  const char* message;  // nullptr: the file is sound
};

// Cases about the plane add a line first, so that the fault under test is the only one in the
// file.
const FaultCase fault_cases[] = {
    {"sound", [](ResourceFile& f) { f.add_line("a"); }, nullptr},
    {"fixed part one byte short", [](ResourceFile& f) { f.truncate(text_offset - 1); },
     "is 80841 bytes long; plane table, font and message need 80842"},
    {"no complete record", [](ResourceFile& f) { f.append_bytes(40, 1); },
     "holds no text line: no complete 41-byte record after byte 80842"},
    {"height above 199",
     [](ResourceFile& f) {
       f.add_line("a");
       f.set_height(5, 200);
     },
     "plane row 5: height 200 is above 199"},
    {"x left of the first",
     [](ResourceFile& f) {
       f.add_line("a");
       // Shifts the whole row to 10..329, which is still a sound run, so that 9 can then lie left
       // of its first x. On the default row, starting at 0, no x could.
       for (int j = 0; j <= 319; ++j) f.set_x(7, j, static_cast<Word>(10 + j));
       f.set_x(7, 12, 9);
     },
     "plane row 7, column 12: x 9 is left of the row's first x 10"},
    {"run wider than 320",
     [](ResourceFile& f) {
       f.add_line("a");
       // The column already holds 319, the furthest allowed from a first x of 0, so 320 is the
       // smallest value that fails.
       f.set_x(62, 319, 320);
     },
     "plane row 62, column 319: x 320 is more than 319 right of the row's first x 0"},
    {"rows past 62 are free",
     [](ResourceFile& f) {
       f.add_line("a");
       f.set_height(63, 5000);
       f.set_x(99, 5, 0xFFFF);
     },
     nullptr},
    {"longest text", [](ResourceFile& f) { f.append_bytes(41 * max_text_lines, 32); }, nullptr},
    {"text too long", [](ResourceFile& f) { f.append_bytes(41 * (max_text_lines + 1), 32); },
     "holds more than 8184 text lines, more than the crawl can show"},
};

TEST(ResourceFileFault, NamesWhatIsWrong) {
  for (const FaultCase& c : fault_cases) {
    SCOPED_TRACE(c.name);
    ResourceFile file;
    c.make(file);
    const auto fault = resource_fault(file.bytes());
    if (c.message == nullptr) {
      EXPECT_EQ(fault, std::nullopt);
    } else {
      EXPECT_EQ(fault, std::optional<std::string>(c.message));
    }
  }
}

TEST(ResourceFileFault, ReadsTheFileItChecks) {
  ScratchFolder folder;
  ResourceFile file = file_with_lines(3);
  file.write("case.inf");
  std::vector<Byte> bytes;
  EXPECT_EQ(read_resource_file("case.inf", bytes), std::nullopt);
  EXPECT_EQ(bytes, file.bytes());
  // At the longest a file can be, and a byte past it.
  file.append_bytes(41 * (max_text_lines - 3) + 40, 32);
  // Now 8184 lines and 40 loose bytes: 80842 + 41 * 8184 + 40 = 416426 bytes. The loose bytes
  // count towards the limit because they are not yet a line.
  file.write("case.inf");
  EXPECT_EQ(read_resource_file("case.inf", bytes), std::nullopt);
  EXPECT_EQ(std::ssize(bytes), max_resource_bytes);
  file.append_bytes(1, 32);
  file.write("case.inf");
  EXPECT_EQ(
      read_resource_file("case.inf", bytes),
      std::optional<std::string>("holds more than 8184 text lines, more than the crawl can show"));
}

// Links are judged by what they lead to: one to a regular file is read, one to a folder is refused
// in the same words as the folder.
TEST(ResourceFileFault, RefusesAllButRegularFiles) {
  ScratchFolder folder;
  file_with_lines(1).write("sound.inf");
  std::filesystem::create_symlink("sound.inf", "link.inf");
  std::filesystem::create_directory("folder.inf");
  std::filesystem::create_symlink("folder.inf", "folder-link.inf");
  ASSERT_EQ(::mkfifo("fifo.inf", 0600), 0);
  const struct {
    const char* path;
    std::optional<std::string> fault;
  } cases[] = {
      {"link.inf", std::nullopt},
      {"absent.inf", "no such file"},
      {"folder.inf", "is a folder, not a file"},
      {"folder-link.inf", "is a folder, not a file"},
      // Opening a FIFO for reading would wait for a writer for ever.
      {"fifo.inf", "is a FIFO, not a regular file"},
      {"/dev/zero", "is a device, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<Byte> bytes;
    EXPECT_EQ(read_resource_file(c.path, bytes), c.fault);
  }
}

// Yields an empty string if the file can't be opened, so a lost file shows up as a wrong size.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Host, RefusesAnUnplayableFileBeforeAnyPicture) {
  ScratchFolder folder;
  const RunResult missing = run_quor(folder.path(), "--record out");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "Quor.inf: no such file in " + folder.path().string() +
                             " (make run builds the default demo; quor FILE plays another)\n");
  EXPECT_FALSE(std::filesystem::exists("out"));
  for (const FaultCase& c : fault_cases) {
    if (c.message == nullptr) continue;
    SCOPED_TRACE(c.name);
    ResourceFile file;
    c.make(file);
    // write opens with "wb", which empties the file first, so nothing of a longer case before it
    // remains.
    file.write(resource_file_name);
    const RunResult refused = run_quor(folder.path(), "--record out");
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, std::string("Quor.inf: ") + c.message + "\n");
    EXPECT_FALSE(std::filesystem::exists("out"));
  }
}

TEST(Host, PlaysAReadOnlyFile) {
  ScratchFolder folder;
  ResourceFile file;
  file.add_line("a");
  file.write(resource_file_name);
  ::chmod(resource_file_name, 0444);
  const RunResult played = run_quor(folder.path(), "--record out --frames 2");
  EXPECT_EQ(played.exit_code, 0);
  EXPECT_EQ(played.err, "");
  EXPECT_TRUE(std::filesystem::exists("out/frame-00002.png"));
  // Playing must leave the resource file at its full length.
  EXPECT_EQ(read_all(resource_file_name).size(), file.bytes().size());
}

TEST(Host, PlaysTheFileItIsGivenAndNamesIt) {
  ScratchFolder folder;
  std::filesystem::create_directory("demos");
  ResourceFile file;
  file.add_line("a");
  file.write("demos/my.inf");
  const RunResult played = run_quor(folder.path(), "demos/my.inf --record out --frames 2");
  EXPECT_EQ(played.exit_code, 0) << played.err;
  EXPECT_TRUE(std::filesystem::exists("out/frame-00002.png"));

  // Records to out2 because the run above has already made out; the last check can then tell that
  // neither refused run wrote anything.
  const RunResult missing = run_quor(folder.path(), "demos/absent.inf --record out2");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "demos/absent.inf: no such file in " + (folder.path() / "demos").string() +
                             " (make run builds the default demo; quor FILE plays another)\n");
  file.truncate(100);
  file.write("demos/short.inf");
  const RunResult refused = run_quor(folder.path(), "demos/short.inf --record out2");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err,
            "demos/short.inf: is 100 bytes long; plane table, font and message need 80842\n");
  EXPECT_FALSE(std::filesystem::exists("out2"));
  // Bytes of the name that would steer the terminal are shown escaped.
  const RunResult odd =
      run_quor(folder.path(), "\"$(printf 'a\\033[2Jb\\r\\377.inf')\" --record out2");
  EXPECT_EQ(odd.exit_code, 1);
  // The expected start is 36 bytes long, with U+FFFD taking three in UTF-8, and ends just before
  // the folder's path, which differs from run to run.
  EXPECT_EQ(odd.err.substr(0, 36), "a\\x1b[2Jb\\r\uFFFD.inf: no such file in ");
}

// A FIFO is refused at once. Read twice, as check and loader once did, it could give a sound
// file to the check and a plane far outside the crawl's line buffer to the loader.
TEST(Host, RefusesAFifoWrittenTwiceWithoutWaitingOrWriting) {
  ScratchFolder folder;
  ASSERT_EQ(::mkfifo(resource_file_name, 0600), 0);
  ResourceFile sound;
  sound.add_line("a");
  ResourceFile wild = sound;
  for (int j = 0; j <= 319; ++j) wild.set_x(0, j, 60000);
  // Without this, a write to the FIFO after its reader has gone would end the whole test program;
  // now it merely returns an error.
  std::signal(SIGPIPE, SIG_IGN);
  std::atomic<bool> done = false;
  // A non-blocking open for writing fails as long as nobody reads the FIFO, so the thread keeps
  // trying until a reader comes or done is set. It then switches back to blocking, since the 80883
  // bytes may not fit the pipe at once. The result of write is ignored because a reader may leave
  // early.
  std::thread writer([&] {
    for (const ResourceFile* file : {&sound, &wild}) {
      int fd = -1;
      while (fd < 0 && !done) fd = ::open(resource_file_name, O_WRONLY | O_NONBLOCK);
      if (fd < 0) return;
      ::fcntl(fd, F_SETFL, 0);
      [[maybe_unused]] const auto n = ::write(fd, file->bytes().data(), file->bytes().size());
      ::close(fd);
    }
  });
  // If the host waited on the FIFO, timeout would stop it after 20 seconds and return 124, so the
  // check for exit code 1 would fail instead of the test hanging.
  const RunResult refused = run_quor(folder.path(), "--record out", "timeout 20");
  // Must come before join: if no reader ever opened the FIFO, the thread would otherwise keep
  // trying for ever.
  done = true;
  writer.join();
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "Quor.inf: is a FIFO, not a regular file\n");
  EXPECT_FALSE(std::filesystem::exists("out"));
}

TEST(Host, UsageErrorsAreOneLine) {
  ScratchFolder folder;
  // With err null the wording is left open, but the exit code, the single line and the absence of
  // a raw escape byte are still checked. The large numbers are one past the 64-bit signed range,
  // and 2^32 + 1 and 2^32 + 3, which cut to 32 bits would pass as 1 and 3.
  const struct {
    const char* args;
    const char* err;
  } cases[] = {
      {"a.inf b.inf",
       "quor: The following argument was not expected: b.inf. Run with --help for "
       "more information.\n"},
      // 2^32 + 2 once wrapped to 2.
      {"--record a.mkv --video-size 4294967298x2",
       "quor: --size: expected WxH with even W from 2 to 7680 and even H from 2 to 4320, "
       "as 1280x960. Run with --help for more information.\n"},
      {"--record a.mkv --video-size 2x4294967298",
       "quor: --size: expected WxH with even W from 2 to 7680 and even H from 2 to 4320, "
       "as 1280x960. Run with --help for more information.\n"},
      {"--frames 9223372036854775808", nullptr},
      {"--from 4294967297 --record out", nullptr},
      {"--scale 4294967299", nullptr},
      {"--scale 3.5", nullptr},
      {"--fullscreen \"$(printf 'a\\033[2J')\" b",
       "quor: The following argument was not expected: b. Run with "
       "--help for more information.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult run = run_quor(folder.path(), c.args);
    // Usage errors give 2, a refused file 1. The folder holds no Quor.inf, so this also shows that
    // arguments are judged before the file is looked for.
    EXPECT_EQ(run.exit_code, 2);
    if (c.err != nullptr) {
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
  }
}

}  // namespace
}  // namespace quor
