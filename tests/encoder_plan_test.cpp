// How many encoders a recording runs at once and with how many threads, for the memory and the
// processors there are; and a long video on many workers staying within what was planned.

#include "host/record/encoder_plan.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "host/record/available_memory.h"
#include "host/record/ordered_pool.h"
#include "process_tree_memory.h"
#include "resource_file.h"

namespace quor {
namespace {

using host::EncoderPlan;
using host::PictureSize;
using test::ScratchFolder;

constexpr std::uint64_t gib = std::uint64_t{1} << 30;

const host::RecordingKind& kind_of(const char* path) {
  return *host::recording_kind(path);
}

TEST(EncoderPlan, WorkersAndThreadsForTheMemoryAndProcessors) {
  struct Case {
    const char* path;
    PictureSize size;
    int asked, processors;
    std::optional<std::uint64_t> available;
    int workers, threads;  // workers 0: refused
    bool cut;
  };
  const Case cases[] = {
      // Three ffmpeg of 5 threads on 15 processors, whatever the workers asked for beyond 10.
      {"a.mp4", {1280, 960}, 15, 15, 21 * gib, 3, 5, false},
      {"a.mp4", {1280, 960}, 10, 15, 21 * gib, 2, 5, false},
      {"a.mp4", {1280, 960}, 5, 15, 21 * gib, 1, 5, false},
      {"a.mp4", {1280, 960}, 1, 15, 21 * gib, 1, 5, false},
      {"a.mkv", {1280, 960}, 64, 15, 21 * gib, 13, 5, false},
      {"a.webm", {1280, 960}, 15, 15, 21 * gib, 3, 5, false},
      // Small pictures: many processes of few threads; large ones: one of every processor.
      {"a.mp4", {320, 200}, 15, 15, 21 * gib, 8, 2, false},
      {"a.mp4", {2560, 1920}, 15, 15, 21 * gib, 1, 15, false},
      {"a.mp4", {1280, 960}, 4, 4, 21 * gib, 1, 4, false},
      {"a.mp4", {1280, 960}, 1, 1, 21 * gib, 1, 1, false},
      // Too little memory: fewer workers, said; none, refused; unknown, no bound.
      {"a.mp4", {1280, 960}, 15, 15, 1536 * (gib >> 10), 2, 5, true},
      {"a.mp4", {1280, 960}, 15, 15, gib / 2, 0, 5, true},
      {"a.mp4", {7680, 4320}, 1, 15, 21 * gib, 0, 15, true},
      {"a.mp4", {7680, 4320}, 1, 15, std::nullopt, 1, 15, false},
      // quor's own threads for the folder and the GIF, as many as asked while memory lasts.
      {"pictures", {320, 200}, 15, 4, 21 * gib, 15, 0, false},
      {"pictures", {7680, 4200}, 15, 15, gib, 12, 0, true},
      {"a.gif", {7680, 4200}, 15, 15, 4 * gib, 15, 0, false},
      {"a.gif", {7680, 4200}, 15, 15, 2 * gib, 10, 0, true},
      {"a.apng", {320, 200}, 15, 4, 21 * gib, 15, 0, false},
      {"a.apng", {7680, 4200}, 15, 15, 2 * gib, 8, 0, true},
      // One encoder for the other kinds, however many asked; refused where it does not fit.
      {"a.webp", {320, 200}, 15, 15, 21 * gib, 1, 0, false},
      {"a.webp", {7680, 4200}, 15, 15, gib, 0, 0, true},
      {"a.mov", {320, 200}, 15, 15, 21 * gib, 1, 0, false},
      {"a.avi", {7680, 4200}, 15, 15, 16 * gib, 1, 0, false},
      {"a.avi", {7680, 4200}, 15, 15, 8 * gib, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.size.width) + "x" +
                 std::to_string(c.size.height) + " asked " + std::to_string(c.asked) + " on " +
                 std::to_string(c.processors) + ", " +
                 (c.available ? std::to_string(*c.available >> 20) + " MiB" : "unknown"));
    if (c.workers == 0) {
      try {
        host::plan_encoders(kind_of(c.path), c.size, c.asked, c.processors, c.available);
        ADD_FAILURE() << "not refused";
      } catch (const std::runtime_error& refusal) {
        const std::string said = refusal.what();
        EXPECT_TRUE(said.starts_with("--size " + std::to_string(c.size.width) + "x")) << said;
        EXPECT_NE(said.find(" available"), std::string::npos) << said;
      }
      continue;
    }
    const EncoderPlan plan =
        host::plan_encoders(kind_of(c.path), c.size, c.asked, c.processors, c.available);
    EXPECT_EQ(plan.workers, c.workers);
    EXPECT_EQ(plan.threads, c.threads);
    EXPECT_EQ(!plan.cut.empty(), c.cut) << plan.cut;
    if (c.available) {
      EXPECT_LE(plan.bytes, *c.available / 2);
    }
    EXPECT_EQ(plan.bytes, static_cast<std::uint64_t>(host::own_mib * (1 << 20)) +
                              static_cast<std::uint64_t>(plan.workers) * plan.worker_bytes);
  }
  // The goal on 15 processors at the default size: the whole recording in 1 GB.
  EXPECT_LE(host::plan_encoders(kind_of("a.mp4"), {1280, 960}, 15, 15, 21 * gib).bytes,
            1'000'000'000u);
}

// The encoded bytes depend on the threads: they follow from the size and the processors alone.
TEST(EncoderPlan, ThreadsNeverDependOnTheWorkersAskedOrTheMemory) {
  for (const char* path : {"a.mp4", "a.webm"}) {
    for (const PictureSize size : {PictureSize{320, 200}, PictureSize{1280, 960},
                                   PictureSize{1920, 1080}, PictureSize{3840, 2160}}) {
      for (const int processors : {1, 2, 6, 15, 64}) {
        SCOPED_TRACE(std::string(path) + " " + std::to_string(size.width) + " on " +
                     std::to_string(processors));
        const int threads = host::plan_encoders(kind_of(path), size, 1, processors, {}).threads;
        EXPECT_GE(threads, 1);
        EXPECT_LE(threads, processors);
        for (const int asked : {1, 3, 15, 100}) {
          for (const std::uint64_t available : {2 * gib, 64 * gib, 1024 * gib}) {
            try {
              EXPECT_EQ(
                  host::plan_encoders(kind_of(path), size, asked, processors, available).threads,
                  threads);
            } catch (const std::runtime_error&) {
              // Refused for the memory: nothing encoded.
            }
          }
        }
      }
    }
  }
}

// quor in `folder` with `args`, its output nowhere; returns its exit code and the peak
// resident memory of it and its ffmpeg processes.
struct Watched {
  int exit_code;
  std::uint64_t peak_bytes;
  int peak_processes;
};

Watched run_watched(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    std::vector<char*> argv{const_cast<char*>(QUOR_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUOR_BINARY, argv.data());
    _exit(121);
  }
  int status = 0;
  std::uint64_t peak = 0;
  int processes = 0;
  {
    const test::ProcessTreeMemory memory(pid);
    // The sampler sees the tree until quor is reaped.
    while (waitpid(pid, &status, WNOHANG) == 0) usleep(2000);
    peak = memory.peak_bytes();
    processes = memory.peak_processes();
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), peak, processes};
}

TEST(VideoMemory, LongVideoOnFifteenWorkersStaysWithinItsPlan) {
  ScratchFolder folder;
  test::write_busy_demo(folder / "Quor.inf");
  const Watched run =
      run_watched(folder.path(), {"--record", "run.mp4", "--frames", "600", "--jobs", "15"});
  ASSERT_EQ(run.exit_code, 0);
  const EncoderPlan plan = host::plan_encoders(kind_of("run.mp4"), {1280, 960}, 15,
                                               host::usable_processors(), host::available_memory());
  EXPECT_LE(run.peak_bytes, plan.bytes)
      << run.peak_bytes / (1 << 20) << " MiB in " << run.peak_processes << " processes";
  EXPECT_LE(run.peak_processes, 1 + plan.workers);
}

}  // namespace
}  // namespace quor
