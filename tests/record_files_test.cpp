// How a recording treats files: its own temporaries, never through a link, the old file kept
// on failure or a signal, a PNG folder holding this recording only, a video path that is a
// file name.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "demo_fixture.h"
#include "inf_tool.h"
#include "resource_file.h"
#include "run_quor.h"

namespace quor {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;

// Every name under the folder with its contents; links as "-> target".
std::map<std::string, std::string> tree_of(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (e.is_symlink()) {
      tree[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      tree[name] = test::read_file_text(e.path());
    } else {
      tree[name] = "(folder)";
    }
  }
  return tree;
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
  return names;
}

// quor started in `folder` as the leader of a process group of its own (with ffmpeg in it),
// as a shell starts a job; stderr goes to `err`.
struct Job {
  pid_t pid;

  Job(const fs::path& folder, const std::vector<std::string>& args, const fs::path& err) {
    pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      if (chdir(folder.c_str()) != 0) _exit(120);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(e, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(QUOR_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QUOR_BINARY, argv.data());
      _exit(121);
    }
    setpgid(pid, pid);
  }
  // The exit code, or 128 + the signal that killed it.
  int wait() const {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  bool group_gone() const { return kill(-pid, 0) != 0 && errno == ESRCH; }
};

// Waits (without a limit of its own: ctest's applies) until `ready` holds.
template <class Ready>
void wait_until(Ready ready) {
  while (!ready()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Whether a temporary file of the recording, `PATH.XXXXXXXX.part`, exists with at least
// `bytes` in it.
bool temporary_with(const fs::path& folder, std::uintmax_t bytes) {
  std::error_code error;
  for (const auto& e : fs::recursive_directory_iterator(folder, error)) {
    if (e.path().extension() == ".part" && e.is_regular_file(error) &&
        e.file_size(error) >= bytes) {
      return true;
    }
  }
  return false;
}

TEST(RecordSignals, StopRemovesEveryTemporaryKeepsTheOldFileAndSaysSo) {
  struct Case {
    const char* record;
    const char* frames;
    int signal;
    std::uintmax_t bytes;  // a temporary this big shows the moment: playing, or encoding
  };
  const Case cases[] = {
      {"run.gif", "100000", SIGINT, 0},      // while the pictures are spooled
      {"run.gif", "150", SIGTERM, 1000},     // while they are encoded: the GIF grows only then
      {"pictures", "100000", SIGHUP, 1000},  // while pictures are written
      {"run.mp4", "100000", SIGINT, 1000},   // ffmpeg hears it too
      {"run.mkv", "100000", SIGTERM, 1000}, {"run.webm", "100000", SIGHUP, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.record) + " " + strsignal(c.signal));
    ScratchFolder folder;
    test::write_busy_demo(folder / "Quor.inf");
    fs::create_directory(folder / "pictures");
    test::write_file(folder / "run.gif", "an old GIF");
    test::write_file(folder / "run.mp4", "an old video");
    test::write_file(folder / "pictures" / "frame-00001.png", "an old picture");
    const auto before = tree_of(folder.path());

    const fs::path err = folder.path().parent_path() / (folder.path().filename().string() + ".err");
    std::vector<std::string> args = {"--record", c.record, "--frames", c.frames};
    if (fs::path(c.record).has_extension() && fs::path(c.record).extension() != ".gif") {
      args.insert(args.end(), {"--size", "320x200"});
    }
    const Job job(folder.path(), args, err);
    wait_until([&] { return temporary_with(folder.path(), c.bytes); });
    kill(-job.pid, c.signal);
    EXPECT_EQ(job.wait(), 128 + c.signal);
    EXPECT_EQ(test::read_file_text(err),
              std::string("quor: ") + c.record + ": recording stopped; nothing written\n");
    fs::remove(err);
    EXPECT_EQ(tree_of(folder.path()), before);
    wait_until([&] { return job.group_gone(); });  // ffmpeg stopped too (or the wait hangs)
  }
}

TEST(RecordSignals, SignalToQuorAloneStopsFfmpegToo) {
  ScratchFolder folder;
  test::write_busy_demo(folder / "Quor.inf");
  const fs::path err = folder.path().parent_path() / (folder.path().filename().string() + ".err");
  const Job job(folder.path(),
                {"--record", "run.mp4", "--frames", "100000", "--video-size", "320x200"}, err);
  wait_until([&] { return temporary_with(folder.path(), 1000); });
  kill(job.pid, SIGTERM);
  EXPECT_EQ(job.wait(), 128 + SIGTERM);
  EXPECT_EQ(test::read_file_text(err), "quor: run.mp4: recording stopped; nothing written\n");
  fs::remove(err);
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"Quor.inf"});
  wait_until([&] { return job.group_gone(); });
}

// Two runs to one path at once, each of its own length: each ends well, and what is left is
// one run's recording whole.
TEST(RecordRaces, TwoRunsToOnePathLeaveOneOfTheirRecordingsWhole) {
  // Matroska files hold a random identifier: MP4 is the video that two runs make alike.
  for (const char* record : {"run.gif", "run.mp4", "pictures"}) {
    SCOPED_TRACE(record);
    ScratchFolder folder;
    test::write_busy_demo(folder / "Quor.inf");
    std::vector<std::string> args[2];
    std::map<std::string, std::string> expected[2];
    for (int run = 0; run < 2; ++run) {
      args[run] = {"--record", record,
                   "--frames", std::to_string(30 + run),
                   "--from",   std::to_string(1 + run)};
      if (std::string(record) == "run.mp4")
        args[run].insert(args[run].end(), {"--size", "320x200"});
      std::string line;
      for (const std::string& a : args[run]) line += " " + a;
      const RunResult alone = run_quor(folder.path(), line);
      ASSERT_EQ(alone.exit_code, 0) << alone.err;
      expected[run] = tree_of(folder.path());
      fs::remove_all(folder / record);
    }
    ASSERT_NE(expected[0], expected[1]);
    const fs::path err = folder.path().parent_path() / (folder.path().filename().string() + ".err");
    for (int attempt = 0; attempt < 2; ++attempt) {
      const Job first(folder.path(), args[0], err.string() + "1");
      const Job second(folder.path(), args[1], err.string() + "2");
      EXPECT_EQ(first.wait(), 0) << test::read_file_text(err.string() + "1");
      EXPECT_EQ(second.wait(), 0) << test::read_file_text(err.string() + "2");
      fs::remove(err.string() + "1");
      fs::remove(err.string() + "2");
      const auto left = tree_of(folder.path());
      EXPECT_TRUE(left == expected[0] || left == expected[1]) << "a mixture, or temporaries";
    }
  }
}

// A name that the run is to give a picture turned into a folder while it runs, after the run
// has put its first new pictures in place: the run fails in one line, and the folder holds the
// earlier run whole, without the pictures this one had placed.
TEST(RecordRaces, PictureNameTurnedIntoAFolderLeavesTheEarlierRunWhole) {
  ScratchFolder folder;
  test::write_busy_demo(folder / "Quor.inf");
  ASSERT_EQ(run_quor(folder.path(), "--record pictures --frames 40").exit_code, 0);
  const auto old_run = tree_of(folder / "pictures");

  const fs::path err = folder.path().parent_path() / (folder.path().filename().string() + ".err");
  const Job job(folder.path(), {"--record", "pictures", "--frames", "2000", "--jobs", "2"}, err);
  // Frame 50 has no earlier picture in its way: it takes its name as soon as it is written.
  wait_until([&] {
    std::error_code error;
    return fs::file_size(folder / "pictures" / "frame-00050.png", error) > 0;
  });
  ASSERT_TRUE(fs::create_directory(folder / "pictures" / "frame-01900.png"));
  const int code = job.wait();
  const std::string said = test::read_file_text(err);
  fs::remove(err);
  fs::remove(folder / "pictures" / "frame-01900.png");
  EXPECT_EQ(tree_of(folder / "pictures"), old_run) << "a mixture, or temporaries";
  EXPECT_EQ(code, 1);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("frame-01900.png"), std::string::npos) << said;
}

TEST(RecordFiles, FullDiskKeepsTheOldRecordingAndLeavesNoTemporary) {
  // A file size limit in blocks of 512 bytes, its signal ignored: writes past it fail as on a
  // full disk. The PNG pictures are smaller than the others: some of them pass 1 KiB. ffmpeg
  // fails in the middle of the video, or only when it writes its end.
  struct Case {
    const char* record;
    int blocks;
    const char* range;
  };
  const Case cases[] = {{"run.gif", 128, "--frames 300"},
                        {"run.mp4", 128, "--frames 300"},
                        {"run.mkv", 2, "--frames 40 --size 320x200"},
                        {"run.webm", 2, "--frames 40 --size 320x200"},
                        {"pictures", 2, "--frames 300"}};
  for (const auto& [record, blocks, range] : cases) {
    SCOPED_TRACE(record);
    ScratchFolder folder;
    test::write_busy_demo(folder / "Quor.inf");
    fs::create_directory(folder / "pictures");
    test::write_file(folder / "run.gif", "an old GIF");
    test::write_file(folder / "run.mp4", "an old video");
    for (const char* name : {"frame-00001.png", "frame-00002.png", "notes.txt"}) {
      test::write_file(folder / "pictures" / name, std::string("old ") + name);
    }
    const auto before = tree_of(folder.path());
    const RunResult run = run_quor(folder.path(), std::string("--record ") + record + " " + range,
                                   "ulimit -f " + std::to_string(blocks) + ";");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.starts_with(std::string("quor: ") + record)) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(tree_of(folder.path()), before);
  }
}

// Links planted where the recorder once put its temporaries, and at the target itself: none
// is written through, and those at other names stay as they are.
TEST(RecordFiles, NoWriteThroughAPlantedLink) {
  for (const char* record : {"run.gif", "run.mp4", "pictures"}) {
    SCOPED_TRACE(record);
    ScratchFolder folder;
    test::write_busy_demo(folder / "Quor.inf");
    test::write_file(folder / "victim", "precious");
    fs::create_directory(folder / "pictures");
    for (const char* name : {"run.gif.part", "run.gif.spool.part", "run.mp4.part",
                             "pictures/frame-00001.png.part", "run.mp4", "run.gif"}) {
      fs::create_symlink(folder / "victim", folder / name);
    }
    const RunResult run =
        run_quor(folder.path(), std::string("--record ") + record + " --frames 5");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(test::read_file_text(folder / "victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(folder / record));
    for (const char* name :
         {"run.gif.part", "run.gif.spool.part", "run.mp4.part", "pictures/frame-00001.png.part"}) {
      EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
    }
  }
}

TEST(RecordFiles, PngFolderHoldsThisRecordingOnly) {
  ScratchFolder folder;
  test::write_busy_demo(folder / "Quor.inf");
  ASSERT_EQ(run_quor(folder.path(), "--record pictures --frames 20").exit_code, 0);
  ASSERT_EQ(run_quor(folder.path(), "--record pictures --frames 6 --every-refresh").exit_code, 0);
  // What the recorder does not name so stays.
  for (const char* name :
       {"notes.txt", "frame-1.png.bak", "frame-.png", "frame-x.png", "refresh-00001.gif"}) {
    test::write_file(folder / "pictures" / name, name);
  }
  fs::create_directory(folder / "pictures" / "frame-00099.png");
  ASSERT_EQ(run_quor(folder.path(), "--record pictures --frames 5 --from 2").exit_code, 0);
  EXPECT_EQ(names_in(folder / "pictures"),
            (std::set<std::string>{"frame-00002.png", "frame-00003.png", "frame-00004.png",
                                   "frame-00005.png", "notes.txt", "frame-1.png.bak", "frame-.png",
                                   "frame-x.png", "refresh-00001.gif", "frame-00099.png"}));
}

TEST(RecordFiles, StoppedOrFailedPngRecordingRemovesTheFoldersItMade) {
  ScratchFolder folder;
  test::write_busy_demo(folder / "Quor.inf");
  const RunResult run =
      run_quor(folder.path(), "--record made/for/it --frames 300", "ulimit -f 2;");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"Quor.inf"});
}

// A path that ffmpeg would read as a protocol or an option is a file in the current folder.
TEST(RecordFiles, VideoPathIsAFileName) {
  ScratchFolder folder;
  test::write_busy_demo(folder / "Quor.inf");
  for (const char* record : {"file:clip.mkv", "pipe:1.mkv", "-x.mp4"}) {
    const RunResult run = run_quor(folder.path(), std::string("--record=") + record +
                                                      " --frames 10 --video-size 64x40 >out.txt");
    EXPECT_EQ(run.exit_code, 0) << record << ": " << run.err;
    EXPECT_GT(fs::file_size(folder / record), 1000u) << record;
    EXPECT_EQ(fs::file_size(folder / "out.txt"), 0u) << record;
  }
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"Quor.inf", "out.txt", "file:clip.mkv",
                                                            "pipe:1.mkv", "-x.mp4"}));
}

TEST(RecordFiles, EmptyPathIsAUsageError) {
  ScratchFolder folder;
  const std::pair<const char*, const char*> cases[] = {
      {"--record ''", "--record: the path is empty"},
      {"'' --record x.gif", "FILE: the path is empty"},
  };
  for (const auto& [args, said] : cases) {
    const RunResult run = run_quor(folder.path(), args);
    EXPECT_EQ(run.exit_code, 2) << args;
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace quor
