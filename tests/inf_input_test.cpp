// quor-inf on hostile input: special files where a source belongs, sources past their limits,
// and what build and check take that they once refused.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "inf_tool.h"
#include "resources/resource_types.h"

namespace quor::test {
namespace {

using namespace std::string_literals;

// The sources of a small sound build; each case puts something else in place of one of them.
struct Sources {
  explicit Sources(const ScratchFolder& s) : scratch(s) {
    write_file(scratch / "crawl.txt", "Hello\n");
    write_file(scratch / "message.txt", "Hi\n");
    write_file(scratch / "font.txt", read_file_text(content_file("font.txt")));
    write_file(scratch / "plane.conf", read_file_text(content_file("plane.conf")));
  }
  // build with one option's file replaced by path.
  ToolRun build(const std::string& option, const std::string& path) const {
    std::vector<std::string> args = {"20", QUOR_INF_BINARY, "build", "-o",
                                     (scratch / "a.inf").string()};
    for (const auto& [name, file] : {std::pair{"--text", "crawl.txt"},
                                     {"--message-file", "message.txt"},
                                     {"--font", "font.txt"},
                                     {"--plane", "plane.conf"}}) {
      const bool replaced = option == name || (option == "--plane-table" && name == "--plane"s);
      args.push_back(replaced ? option : name);
      args.push_back(replaced ? path : (scratch / file).string());
    }
    return run_program("timeout", args, scratch);
  }
  const ScratchFolder& scratch;
};

const char* const source_options[] = {"--text", "--message-file", "--font", "--plane",
                                      "--plane-table"};

// A FIFO nobody writes would hang a reader for ever (timeout's 124 here); a folder once aborted.
TEST(InfInput, RefusesAllButRegularFilesInOneLine) {
  ScratchFolder scratch;
  const Sources sources(scratch);
  std::filesystem::create_directory(scratch / "folder");
  ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string what;
  } specials[] = {
      {(scratch / "folder").string(), "is a folder, not a file"},
      {(scratch / "fifo").string(), "is a FIFO, not a regular file"},
      {"/dev/zero", "is a device, not a regular file"},
  };
  for (const auto& special : specials) {
    std::vector<ToolRun> runs;
    for (const char* option : source_options) runs.push_back(sources.build(option, special.path));
    runs.push_back(run_program("timeout", {"20", QUOR_INF_BINARY, "check", special.path}, scratch));
    runs.push_back(run_program(
        "timeout", {"20", QUOR_INF_BINARY, "dump", special.path, (scratch / "src").string()},
        scratch));
    for (std::size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(special.path + ", run " + std::to_string(i));
      EXPECT_EQ(runs[i].exit_code, 1);
      EXPECT_EQ(runs[i].err, special.path + ": " + special.what + "\n");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.inf"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "src"));
}

std::vector<std::uint8_t> gzipped(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size())) + 32;
  std::vector<std::uint8_t> packed(size);
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// Reading stops at each limit, which the message names; 20 MB of newlines once took 1 GB.
TEST(InfInput, StopsAtTheLimitOfEachKindOfSource) {
  ScratchFolder scratch;
  const Sources sources(scratch);
  const struct {
    const char* option;
    std::string content;
    std::string what;
  } cases[] = {
      {"--text", std::string(20'000'000, '\n'),
       "is larger than 4194304 bytes, the most for a crawl text"},
      {"--text", std::string(4'000'000, '\n'), ":8185:1: the crawl shows at most 8184 lines"},
      {"--message-file", std::string(65537, 'm'),
       "is larger than 65536 bytes, the most for a message file"},
      {"--font", std::string(1'048'577, ';'), "is larger than 1048576 bytes, the most for a font"},
      // A PSF 1 header and 6 MB of zeros, packed into a few KB.
      {"--font", "", "unpacks to more than 1048576 bytes, the most for a font"},
      {"--plane", std::string(65537, '#'),
       "is larger than 65536 bytes, the most for a plane settings file"},
      {"--plane-table", std::string(4'194'305, '#'),
       "is larger than 4194304 bytes, the most for a plane table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.what);
    const auto path = scratch / "source";
    if (c.content.empty()) {
      write_file(path, gzipped(std::string("\x36\x04\x00\x08", 4) + std::string(6'000'000, '\0')));
    } else {
      write_file(path, c.content);
    }
    const ToolRun run = sources.build(c.option, path.string());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.rfind(path.string() + ":", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.what), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// A tab moves to the next multiple of 8 cells, as an editor shows it.
TEST(InfInput, TabsInTheCrawlMoveToTheNextMultipleOfEight) {
  ScratchFolder scratch;
  write_file(scratch / "crawl.txt", "a\tb\n\tc\nabcdefgh\tz\n\t\t\n");
  const ToolRun run = run_inf({"build", "--text", (scratch / "crawl.txt").string(), "--message", "",
                               "--align", "left", "--font", content_file("font.txt"), "--plane",
                               content_file("plane.conf"), "-o", (scratch / "a.inf").string()},
                              scratch);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto bytes = read_file_bytes(scratch / "a.inf");
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(text_offset + 4 * text_record_bytes));
  const auto record = [&](int n) {
    const auto first = bytes.begin() + text_offset + text_record_bytes * (n - 1);
    return std::string(first, first + text_record_bytes);
  };
  const auto cells = [](char length, const std::string& text) {
    return std::string(1, length) + text + std::string(40 - text.size(), ' ');
  };
  EXPECT_EQ(record(1), cells(9, "a       b"));
  EXPECT_EQ(record(2), cells(9, "        c"));
  EXPECT_EQ(record(3), cells(17, "abcdefgh        z"));
  EXPECT_EQ(record(4), cells(0, ""));
}

// An empty message plays (the scroller shows nothing): build takes one and check calls it sound.
TEST(InfInput, AnEmptyMessageIsOne) {
  ScratchFolder scratch;
  write_file(scratch / "crawl.txt", "A\n");
  write_file(scratch / "empty.txt", "");
  for (const std::vector<std::string>& message :
       {std::vector<std::string>{"--message", ""}, {"--message-file", "SCRATCH/empty.txt"}}) {
    SCOPED_TRACE(message[0]);
    const std::string source =
        message[1].starts_with("SCRATCH/") ? (scratch / message[1].substr(8)).string() : message[1];
    const ToolRun built = run_inf({"build", "--text", (scratch / "crawl.txt").string(), message[0],
                                   source, "--font", content_file("font.txt"), "--plane",
                                   content_file("plane.conf"), "-o", (scratch / "a.inf").string()},
                                  scratch);
    ASSERT_EQ(built.exit_code, 0) << built.err;
    EXPECT_EQ(read_file_bytes(scratch / "a.inf")[message_offset], 0);
    const ToolRun checked = run_inf({"check", (scratch / "a.inf").string()}, scratch);
    EXPECT_EQ(checked.exit_code, 0) << checked.err;
    EXPECT_NE(checked.out.find("warning: the message is empty"), std::string::npos);
  }
}

// The least address space in which the tool starts at all (its libraries mapped), in KB.
long least_address_space_kb(const ScratchFolder& scratch) {
  const auto starts_within = [&](long kb) {
    return run_program("sh",
                       {"-c", "ulimit -v " + std::to_string(kb) + " && exec \"$0\" --version",
                        QUOR_INF_BINARY},
                       scratch)
               .exit_code == 0;
  };
  long least = 4000;
  while (least < 400'000 && !starts_within(least)) least += 1000;
  return least;
}

// quor-inf with args in an address space of kb KB.
ToolRun run_inf_within(long kb, const std::vector<std::string>& args,
                       const ScratchFolder& scratch) {
  std::vector<std::string> sh = {"-c", "ulimit -v " + std::to_string(kb) + " && exec \"$0\" \"$@\"",
                                 QUOR_INF_BINARY};
  sh.insert(sh.end(), args.begin(), args.end());
  return run_program("sh", sh, scratch);
}

// Memory running out is one line too, not an abort. The sanitizers' runtime needs more address
// space than the limit allows, so this and the next run on the plain build only.
TEST(InfInput, RunningOutOfMemoryIsOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer";
#endif
  ScratchFolder scratch;
  const long least = least_address_space_kb(scratch);
  ASSERT_LT(least, 400'000);
  // Just within the crawl text's limit: reading it alone needs more than 4 MB more.
  write_file(scratch / "big.txt", std::string(4'100'000, ' '));
  const ToolRun run =
      run_inf_within(least + 4000,
                     {"build", "--text", (scratch / "big.txt").string(), "--message", "m", "--font",
                      content_file("font.txt"), "--plane", content_file("plane.conf"), "-o",
                      (scratch / "a.inf").string()},
                     scratch);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "quor-inf: out of memory\n");
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.inf"));
}

// A plane table's row is refused by its count of fields, which costs no memory beyond the
// file's own: a row of four million commas, within the table's limit, once took some 200 MB.
TEST(InfInput, ATableRowOfMillionsOfFieldsIsRefusedByItsCount) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer";
#endif
  ScratchFolder scratch;
  const long least = least_address_space_kb(scratch);
  ASSERT_LT(least, 400'000);
  std::string row = "0,0";
  for (int j = 0; j < 320; ++j) row += ",0";
  const std::string table = (scratch / "plane.csv").string();
  write_file(table, row + std::string(4'000'000, ',') + "\n");
  const ToolRun run = run_inf_within(
      least + 32000,
      {"build", "--text", content_file("crawl.txt"), "--message", "m", "--font",
       content_file("font.txt"), "--plane-table", table, "-o", (scratch / "a.inf").string()},
      scratch);
  EXPECT_EQ(run.exit_code, 1);
  // Field 323 starts past the 643 characters of the 322 before it.
  EXPECT_EQ(run.err, table + ":1:645: a row has 322 fields (row, height, 320 x values), this one " +
                         std::to_string(322 + 4'000'000) + "\n");
}

}  // namespace
}  // namespace quor::test
