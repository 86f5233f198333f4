/*
 * Estimates the memory left to this process as the lesser of two readings, the machine's and that
 * of its control groups. Either can be missing, and then the other decides alone. Nothing is kept
 * between calls, so each call reads the current figures.
 */
#include "host/record/available_memory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace quor::host {

namespace {

std::optional<std::uint64_t> number_in(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::uint64_t value = 0;
  if (in >> value) return value;
  return std::nullopt;  // also cgroup v2's "max": no limit
}

std::optional<std::uint64_t> meminfo_available() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  std::string unit;
  while (in >> key >> kib) {
    // Takes the rest of the line, with its unit if it has one, so that the next read starts at a
    // key.
    std::getline(in, unit);
    if (key == "MemAvailable:") return kib * 1024;
  }
  return std::nullopt;
}

void keep_least(std::optional<std::uint64_t>& least, std::optional<std::uint64_t> limit,
                std::optional<std::uint64_t> used) {
  // A level without a limit, or whose use cannot be read, does not constrain the result.
  if (!limit || !used) return;
  // Use can exceed a limit, and the unsigned difference would then wrap to a huge number.
  const std::uint64_t left = *limit > *used ? *limit - *used : 0;
  if (!least || left < *least) least = left;
}

// What the groups of this process have left under their limits: the group and each above it,
// under the mount of its hierarchy (in a namespace of its own, the group is that mount's root).
std::optional<std::uint64_t> cgroup_left() {
  std::ifstream in("/proc/self/cgroup");
  std::optional<std::uint64_t> least;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    // A line reads number:controllers:path. "4:cpu,memory:/a/b" gives "cpu,memory" and "/a/b";
    // version 2's "0::/a/b" has no controllers.
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::filesystem::path group = line.substr(second + 1);
    const bool unified = controllers.empty();
    const bool memory = controllers == "memory" || controllers.starts_with("memory,") ||
                        controllers.ends_with(",memory") ||
                        controllers.find(",memory,") != std::string::npos;
    if (!unified && !memory) continue;
    const std::filesystem::path mount = unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
    const char* limit_file = unified ? "memory.max" : "memory.limit_in_bytes";
    const char* used_file = unified ? "memory.current" : "memory.usage_in_bytes";
    std::filesystem::path at = mount;
    // Appending an absolute path would replace the mount, so the leading slash is dropped first.
    if (!group.relative_path().empty()) at /= group.relative_path();
    std::error_code error;
    if (!std::filesystem::exists(at / used_file, error)) at = mount;
    for (;;) {
      // A limit higher up binds too: for /a/b this reads b, then a, then the mount, and keeps the
      // least left.
      keep_least(least, number_in(at / limit_file), number_in(at / used_file));
      if (at == mount || !at.has_relative_path()) break;
      at = at.parent_path();
    }
  }
  return least;
}

}  // namespace

std::optional<std::uint64_t> available_memory() {
  const std::optional<std::uint64_t> system = meminfo_available();
  const std::optional<std::uint64_t> group = cgroup_left();
  if (system && group) return std::min(*system, *group);
  return system ? system : group;
}

}  // namespace quor::host
