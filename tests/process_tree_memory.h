#pragma once
// The resident memory of a process and of every process under it, sampled from /proc while
// they run, and the most that they held at once: for the tests and benchmarks of what a
// recording costs with its ffmpeg processes.

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace quor::test {

class ProcessTreeMemory {
 public:
  // Samples `root` and its descendants every few milliseconds until destroyed.
  explicit ProcessTreeMemory(pid_t root) : root_(root), thread_([this] { watch(); }) {}
  ProcessTreeMemory(const ProcessTreeMemory&) = delete;
  ProcessTreeMemory& operator=(const ProcessTreeMemory&) = delete;
  ~ProcessTreeMemory() {
    stopping_ = true;
    thread_.join();
  }

  // The largest sum of resident bytes seen at one sample, and the most processes and threads.
  std::uint64_t peak_bytes() const { return peak_bytes_; }
  int peak_processes() const { return peak_processes_; }
  int peak_threads() const { return peak_threads_; }

 private:
  static std::vector<pid_t> tree_of(pid_t root) {
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
      std::error_code error;
      const std::string tasks = "/proc/" + std::to_string(tree[i]) + "/task";
      for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream children(task.path() / "children");
        pid_t child;
        while (children >> child) tree.push_back(child);
      }
    }
    return tree;
  }

  void sample() {
    static const long page = sysconf(_SC_PAGESIZE);
    std::uint64_t bytes = 0;
    int processes = 0, threads = 0;
    for (const pid_t pid : tree_of(root_)) {
      std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
      std::uint64_t size = 0, resident = 0;
      if (!(statm >> size >> resident)) continue;
      bytes += resident * static_cast<std::uint64_t>(page);
      ++processes;
      std::error_code error;
      const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
      for (auto t = std::filesystem::directory_iterator(tasks, error);
           !error && t != std::filesystem::directory_iterator(); t.increment(error)) {
        ++threads;
      }
    }
    peak_bytes_ = std::max<std::uint64_t>(peak_bytes_, bytes);
    peak_processes_ = std::max(peak_processes_.load(), processes);
    peak_threads_ = std::max(peak_threads_.load(), threads);
  }

  void watch() {
    while (!stopping_) {
      sample();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  pid_t root_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> peak_bytes_{0};
  std::atomic<int> peak_processes_{0};
  std::atomic<int> peak_threads_{0};
  std::thread thread_;  // last: it uses the members above
};

}  // namespace quor::test
