#include "source_watch.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "input_error.h"

#if defined(__linux__)
#include <sys/inotify.h>

#include <cerrno>
#include <cstring>
#endif

namespace quor::inf {

namespace {

std::string folder_of(const std::string& file) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string name_of(const std::string& file) {
  return std::filesystem::path(file).filename().string();
}

}  // namespace

SourceWatch::SourceWatch(std::vector<std::string> files) : files_(std::move(files)) {
#if defined(__linux__)
  descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor_ < 0) throw InputError("inotify", std::strerror(errno));
  for (const std::string& file : files_) {
    const std::string folder = folder_of(file);
    if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) continue;
    const int watch = inotify_add_watch(
        descriptor_, folder.c_str(),
        IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_ATTRIB);
    if (watch < 0)
      throw InputError(folder, "cannot be watched: " + std::string(std::strerror(errno)));
    folders_.push_back(folder);
    watches_.push_back(watch);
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
  bool any = false;
  alignas(inotify_event) char events[4096];
  for (ssize_t n; (n = read(descriptor_, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      const auto folder = std::find(watches_.begin(), watches_.end(), event->wd) - watches_.begin();
      const std::string name = event->len > 0 ? event->name : "";
      for (const std::string& file : files_) {
        if (folder < std::ssize(folders_) && folder_of(file) == folders_[folder] &&
            name_of(file) == name) {
          any = true;
        }
      }
      at += sizeof(inotify_event) + event->len;
    }
  }
  return any;
#else
  std::vector<std::string> now = stamps_now();
  const bool any = now != stamps_;
  stamps_ = std::move(now);
  return any;
#endif
}

}  // namespace quor::inf
