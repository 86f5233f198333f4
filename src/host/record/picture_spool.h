#pragma once
// Pictures kept on disk until a recording can be encoded as a whole: each one compressed with
// zlib into a scratch file beside the recording, so that memory stays the same however long
// the run. The file has no name: it goes with the spool, or with the process however it ends.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "files/replacing_file.h"
#include "machine/refresh.h"

namespace quor::host {

class PictureSpool {
 public:
  // Creates the scratch file at once; throws std::runtime_error naming `recording`.
  explicit PictureSpool(const std::filesystem::path& recording);

  // Throws std::runtime_error naming the recording when the disk refuses.
  void append(const pc::Refresh& picture);
  std::int64_t size() const { return count_; }

  // Reads the pictures back in order, once: next() fills `picture` (its pixels and DAC) and
  // says whether there was one.
  void rewind();
  bool next(pc::Refresh& picture);

 private:
  [[noreturn]] void fail(const char* what) const;

  std::filesystem::path recording_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream_;
  std::vector<unsigned char> raw_, packed_;
  std::int64_t count_ = 0;
  std::int64_t read_ = 0;
};

}  // namespace quor::host
