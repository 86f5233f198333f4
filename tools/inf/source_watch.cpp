#include "source_watch.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "input_error.h"

#if defined(__linux__)
#include <sys/inotify.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#endif

namespace quor::inf {

#if defined(__linux__)
namespace {

std::string folder_of(const std::filesystem::path& file) {
  const std::string folder = file.parent_path().string();
  return folder.empty() ? "." : folder;
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// As many links as the system follows in one path before it gives up.
constexpr std::size_t max_links = 40;

// The file, and each file the links on the way name, up to the one that is no link.
std::vector<std::filesystem::path> link_chain(std::filesystem::path file) {
  std::vector<std::filesystem::path> chain{file};
  std::error_code error;
  while (chain.size() <= max_links && std::filesystem::is_symlink(file, error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(file, error);
    if (error) break;
    // A relative link names a file from the link's own folder.
    file = target.is_absolute() ? target : file.parent_path() / target;
    chain.push_back(file);
  }
  return chain;
}

constexpr std::uint32_t folder_events = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE |
                                        IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace
#endif

SourceWatch::SourceWatch(std::vector<std::string> files) : files_(std::move(files)) {
#if defined(__linux__)
  descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor_ < 0) throw InputError("inotify", std::strerror(errno));
  try {
    watch_folders(true);
  } catch (...) {
    close(descriptor_);
    throw;
  }
#else
  stamps_ = stamps_now();
#endif
}

SourceWatch::~SourceWatch() {
  if (descriptor_ >= 0) close(descriptor_);
}

std::vector<std::string> SourceWatch::stamps_now() const {
  std::vector<std::string> stamps;
  for (const std::string& file : files_) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error);
    const auto size = std::filesystem::file_size(file, error);
    stamps.push_back(
        error ? "" : std::to_string(time.time_since_epoch().count()) + ":" + std::to_string(size));
  }
  return stamps;
}

bool SourceWatch::changed() {
#if defined(__linux__)
  const bool events = take_events();
  const bool missing = std::any_of(folders_.begin(), folders_.end(),
                                   [](const Folder& folder) { return folder.watch < 0; });
  // After a change a link may point elsewhere.
  const bool back = (events || missing) && watch_folders(false);
  return events || back;
#else
  std::vector<std::string> now = stamps_now();
  const bool any = now != stamps_;
  stamps_ = std::move(now);
  return any;
#endif
}

#if defined(__linux__)

// Reads every event waiting: whether one may be a change of a file.
bool SourceWatch::take_events() {
  bool any = false;
  alignas(inotify_event) char events[4096];
  for (ssize_t n; (n = read(descriptor_, events, sizeof events)) > 0;) {
    for (const char* at = events; at < events + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      // Events were lost, and any of them may have been a save.
      if (event->mask & IN_Q_OVERFLOW) {
        any = true;
      } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        any |= forget_watch(event->wd);
      } else {
        const std::string name = event->len > 0 ? event->name : "";
        for (const Folder& folder : folders_) {
          any |= folder.watch == event->wd && holds(folder.names, name);
        }
      }
    }
  }
  return any;
}

// Drops the watch of a folder that went or moved away, so that its path is watched again when
// it is back; whether the watch was one of ours.
bool SourceWatch::forget_watch(int watch) {
  bool ours = false;
  for (Folder& folder : folders_) {
    if (folder.watch != watch) continue;
    folder.watch = -1;
    ours = true;
  }
  // A folder moved away would still be watched where it went.
  if (ours) inotify_rm_watch(descriptor_, watch);
  return ours;
}

// Watches the folders that the files and the links on their way lie in now, keeping the watches
// that still stand; whether a folder that was missing is back. At the start every folder must
// be watched; later one that cannot be is looked for again at the next call.
bool SourceWatch::watch_folders(bool at_start) {
  std::vector<Folder> wanted;
  for (const std::string& file : files_) {
    for (const std::filesystem::path& step : link_chain(file)) {
      const std::string path = folder_of(step);
      auto folder = std::find_if(wanted.begin(), wanted.end(),
                                 [&](const Folder& f) { return f.path == path; });
      if (folder == wanted.end()) folder = wanted.insert(wanted.end(), Folder{path, {}});
      const std::string name = step.filename().string();
      if (!holds(folder->names, name)) folder->names.push_back(name);
    }
  }
  bool back = false;
  for (Folder& folder : wanted) {
    const auto old = std::find_if(folders_.begin(), folders_.end(),
                                  [&](const Folder& f) { return f.path == folder.path; });
    if (old != folders_.end() && old->watch >= 0) {
      folder.watch = old->watch;
      continue;
    }
    folder.watch = inotify_add_watch(descriptor_, folder.path.c_str(), folder_events);
    if (folder.watch < 0 && at_start)
      throw InputError(folder.path, "cannot be watched: " + std::string(std::strerror(errno)));
    // What it holds may have changed while it was not watched.
    back |= folder.watch >= 0 && old != folders_.end();
  }
  for (const Folder& old : folders_) {
    const bool kept = std::any_of(wanted.begin(), wanted.end(),
                                  [&](const Folder& f) { return f.watch == old.watch; });
    if (old.watch >= 0 && !kept) inotify_rm_watch(descriptor_, old.watch);
  }
  folders_ = std::move(wanted);
  return back;
}

#endif

}  // namespace quor::inf
