// The preview's watch on its sources, without a window: saves through links, links pointed
// elsewhere, folders replaced or missing for a while, and a queue of events that overflowed.

#include "source_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "resource_file.h"

namespace quor::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

void write_in_place(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// As editors save: a new file renamed over the old.
void save(const fs::path& file, const std::string& text) {
  const fs::path next = file.string() + ".new";
  write_in_place(next, text);
  fs::rename(next, file);
}

// As ln -sfn does: a new link renamed over the old.
void point_link(const fs::path& link, const fs::path& target) {
  const fs::path next = link.string() + ".new";
  fs::create_symlink(target, next);
  fs::rename(next, link);
}

// Whether the watch tells a change within a few seconds. It waits on the descriptor and asks
// again every 10 ms, as the preview does, so that folders it looks for are found.
bool change_seen(inf::SourceWatch& watch) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!watch.changed()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    pollfd ready{watch.descriptor(), POLLIN, 0};
    poll(&ready, 1, static_cast<int>(std::min(left, 10ms).count()));
  }
  return true;
}

// sources/crawl.txt -> hops/crawl.txt -> real/crawl.txt, the first link relative, the second
// absolute, each file in a folder of its own.
struct LinkChain {
  explicit LinkChain(const ScratchFolder& scratch)
      : source(scratch / "sources/crawl.txt"),
        hop(scratch / "hops/crawl.txt"),
        real(scratch / "real/crawl.txt") {
    for (const auto* file : {&source, &hop, &real}) fs::create_directories(file->parent_path());
    write_in_place(real, "Hello\n");
    fs::create_symlink(real, hop);
    fs::create_symlink("../hops/crawl.txt", source);
  }
  fs::path source, hop, real;
};

TEST(SourceWatch, SeesSavesToTheFileAtTheEndOfALinkChain) {
  const ScratchFolder scratch;
  const LinkChain chain(scratch);
  inf::SourceWatch watch({"sources/crawl.txt"});
  const struct {
    const char* way;
    std::function<void(const fs::path&, const std::string&)> save;
  } saves[] = {{"written in place", write_in_place}, {"a new file renamed over it", save}};
  for (const auto& way : saves) {
    SCOPED_TRACE(way.way);
    EXPECT_FALSE(watch.changed());
    way.save(chain.real, "Changed\n");
    EXPECT_TRUE(change_seen(watch));
  }
}

TEST(SourceWatch, FollowsALinkPointedElsewhere) {
  const struct {
    const char* link;
    fs::path LinkChain::*path;
  } cases[] = {{"the source", &LinkChain::source}, {"a link on the way", &LinkChain::hop}};
  for (const auto& which : cases) {
    SCOPED_TRACE(which.link);
    const ScratchFolder scratch;
    const LinkChain chain(scratch);
    const fs::path other = scratch / "other/crawl.txt";
    fs::create_directories(other.parent_path());
    write_in_place(other, "Other\n");
    inf::SourceWatch watch({"sources/crawl.txt"});

    point_link(chain.*which.path, other);
    EXPECT_TRUE(change_seen(watch)) << "the link pointed elsewhere";
    write_in_place(other, "Other, changed\n");
    EXPECT_TRUE(change_seen(watch)) << "the new target written";
    write_in_place(chain.real, "No longer read\n");
    EXPECT_FALSE(watch.changed()) << "the old target written";
  }
}

TEST(SourceWatch, KeepsWatchingAFolderThatIsReplaced) {
  const struct {
    const char* how;
    std::function<void()> replace;
    const char* left_behind;  // a file of the old folder, written after: no change
  } cases[] = {
      {"renamed away and a copy put back",
       [] {
         fs::rename("sources", "old");
         fs::copy("old", "sources");
       },
       "old/crawl.txt"},
      {"deleted and made again",
       [] {
         fs::remove_all("sources");
         fs::create_directory("sources");
         write_in_place("sources/crawl.txt", "Hello\n");
       },
       nullptr},
  };
  for (const auto& replacement : cases) {
    SCOPED_TRACE(replacement.how);
    const ScratchFolder scratch;
    fs::create_directory("sources");
    write_in_place("sources/crawl.txt", "Hello\n");
    inf::SourceWatch watch({"sources/crawl.txt"});

    replacement.replace();
    EXPECT_TRUE(change_seen(watch)) << "the folder replaced";
    EXPECT_FALSE(watch.changed());
    if (replacement.left_behind) {
      write_in_place(replacement.left_behind, "Not a source now\n");
      EXPECT_FALSE(watch.changed()) << "the old folder written";
    }
    save("sources/crawl.txt", "Changed\n");
    EXPECT_TRUE(change_seen(watch)) << "the source in the new folder saved";
  }
}

TEST(SourceWatch, FindsAFolderAgainThatWasMissingForAWhile) {
  const ScratchFolder scratch;
  fs::create_directory("sources");
  write_in_place("sources/crawl.txt", "Hello\n");
  inf::SourceWatch watch({"sources/crawl.txt"});

  fs::remove_all("sources");
  EXPECT_TRUE(change_seen(watch)) << "the folder deleted";
  EXPECT_FALSE(watch.changed()) << "nothing more while it is missing";
  fs::create_directory("sources");
  write_in_place("sources/crawl.txt", "Back\n");
  EXPECT_TRUE(change_seen(watch)) << "the folder back with the source in it";
  EXPECT_FALSE(watch.changed());
  save("sources/crawl.txt", "Changed\n");
  EXPECT_TRUE(change_seen(watch)) << "the source saved after";
}

// Writes `count` events for files beside the source, two names in turn so that none merges
// with the one before it.
void write_events_beside(int count) {
  const int files[] = {open("sources/a.tmp", O_WRONLY | O_CREAT | O_CLOEXEC, 0644),
                       open("sources/b.tmp", O_WRONLY | O_CREAT | O_CLOEXEC, 0644)};
  ASSERT_GE(files[0], 0);
  ASSERT_GE(files[1], 0);
  for (int event = 0; event < count; ++event) ASSERT_EQ(write(files[event % 2], "x", 1), 1);
  close(files[0]);
  close(files[1]);
}

TEST(SourceWatch, AnOverflowOfItsEventsCountsAsAChange) {
  int queue_size = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queue_size;
  if (queue_size <= 0 || queue_size > (1 << 20))
    GTEST_SKIP() << "the size of the queue is unknown or too large to fill: " << queue_size;
  const ScratchFolder scratch;
  fs::create_directory("sources");
  write_in_place("sources/crawl.txt", "Hello\n");
  inf::SourceWatch watch({"sources/crawl.txt"});

  write_events_beside(100);
  EXPECT_FALSE(watch.changed()) << "events for other files are no change";
  write_events_beside(queue_size + 100);
  EXPECT_TRUE(watch.changed()) << "the queue overflowed";
}

}  // namespace
}  // namespace quor::test
