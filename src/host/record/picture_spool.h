#pragma once
// Pictures kept on disk until a recording can be encoded as a whole: each one compressed with
// zlib into a scratch file beside the recording, so that memory stays the same however long
// the run. The file has no name: it goes with the spool, or with the process however it ends.
// Packing and unpacking touch no state of the spool, so that workers do them while the spool
// itself is written and read in order.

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

  // A picture's pixels and DAC, compressed.
  using Packed = std::vector<unsigned char>;
  Packed pack(const pc::Refresh& picture) const;
  // Fills the picture's pixels and DAC; throws std::runtime_error naming the recording when
  // the bytes are not a packed picture.
  void unpack(const Packed& packed, pc::Refresh& picture) const;

  // Throws std::runtime_error naming the recording when the disk refuses.
  void append(const Packed& packed);
  std::int64_t size() const { return count_; }

  // Reads the packed pictures back in order, once: next() fills `packed` and says whether
  // there was one.
  void rewind();
  bool next(Packed& packed);

 private:
  [[noreturn]] void fail(const char* what) const;

  std::filesystem::path recording_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream_;
  std::int64_t count_ = 0;
  std::int64_t read_ = 0;
};

}  // namespace quor::host
