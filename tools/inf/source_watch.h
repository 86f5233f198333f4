#pragma once
// Tells when any of a few files changes, also when an editor saves by writing a new file and
// renaming it over the old: inotify on their folders on Linux, their times and sizes polled
// elsewhere. A file that is a link is followed to the file it names, through every link on the
// way, and followed again when a link is pointed elsewhere; a folder that is replaced or
// missing for a while is watched again when it is back.

#include <string>
#include <vector>

namespace quor::inf {

class SourceWatch {
 public:
  explicit SourceWatch(std::vector<std::string> files);
  ~SourceWatch();
  SourceWatch(const SourceWatch&) = delete;
  SourceWatch& operator=(const SourceWatch&) = delete;

  // A descriptor that turns readable at a change; -1 where changes are polled.
  int descriptor() const { return descriptor_; }
  // Whether a file changed since the last call. A missing folder is looked for at each call, so
  // callers ask every few milliseconds, not only when the descriptor turns readable.
  bool changed();

 private:
  // A folder that holds a file or a link on the way to one, and the names in it that matter.
  struct Folder {
    std::string path;
    std::vector<std::string> names;
    int watch = -1;  // -1: missing, looked for again
  };

  std::vector<std::string> files_;
  int descriptor_ = -1;
  std::vector<Folder> folders_;
  std::vector<std::string> stamps_;  // polled: each file's time and size
  std::vector<std::string> stamps_now() const;
  bool take_events();
  bool forget_watch(int watch);
  bool watch_folders(bool at_start);
};

}  // namespace quor::inf
