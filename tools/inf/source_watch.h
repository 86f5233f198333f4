#pragma once
// Tells when any of a few files changes, also when an editor saves by writing a new file and
// renaming it over the old: inotify on their folders on Linux, their times and sizes polled
// elsewhere.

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
  // Whether a file changed since the last call.
  bool changed();

 private:
  std::vector<std::string> files_;
  int descriptor_ = -1;
  std::vector<int> watches_;  // one per folder, in the order of folders_
  std::vector<std::string> folders_;
  std::vector<std::string> stamps_;  // polled: each file's time and size
  std::vector<std::string> stamps_now() const;
};

}  // namespace quor::inf
