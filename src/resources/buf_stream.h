#pragma once
// The buffered byte stream the loader reads the resource file through.

#include <span>
#include <vector>

#include "core/types.h"

namespace quor {

constexpr Integer stOk = 0;
constexpr Integer stReadError = -3;

class TBufStream {
 public:
  // 0 while no operation has failed; the first failure sticks.
  Integer Status = stOk;

  // Reads from the file's bytes, read once by the host; they must outlive the stream.
  void Init(std::span<const Byte> file, Word buffer_size);
  // The next count bytes; on any failure or short read all count bytes of dest become 0.
  void Read(void* dest, Word count);
  // Releases the buffer.
  void Done();

  TBufStream() = default;
  TBufStream(const TBufStream&) = delete;
  TBufStream& operator=(const TBufStream&) = delete;
  ~TBufStream() { Done(); }

 private:
  void refill();

  std::span<const Byte> file_;
  std::size_t file_pos_ = 0;  // next byte of the file to take into the buffer
  std::vector<Byte> buffer_;
  std::size_t pos_ = 0;    // next byte of the buffer to deliver
  std::size_t limit_ = 0;  // bytes of the buffer that hold file data
};

}  // namespace quor
