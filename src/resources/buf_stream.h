#pragma once
// The buffered byte stream the loader reads the resource file through.

#include <cstdio>
#include <vector>

#include "core/types.h"

namespace quor {

constexpr Integer stOk = 0;
constexpr Integer stInitError = -2;
constexpr Integer stReadError = -3;

class TBufStream {
 public:
  // 0 while no operation has failed; the first failure sticks.
  Integer Status = stOk;

  // Opens an existing file for reading only; a failure only sets Status.
  void Init(const char* file_name, Word buffer_size);
  // Reads bytes held in memory (kept by the caller) as if they were the file.
  void InitMemory(const std::vector<Byte>& bytes, Word buffer_size);
  // The next count bytes; on any failure or short read all count bytes of dest become 0.
  void Read(void* dest, Word count);
  // Closes the file and releases the buffer.
  void Done();

  TBufStream() = default;
  TBufStream(const TBufStream&) = delete;
  TBufStream& operator=(const TBufStream&) = delete;
  ~TBufStream() { Done(); }

 private:
  void refill();

  std::FILE* file_ = nullptr;
  const std::vector<Byte>* memory_ = nullptr;
  std::size_t memory_pos_ = 0;  // next byte of memory_ to refill from
  std::vector<Byte> buffer_;
  std::size_t pos_ = 0;    // next byte of the buffer to deliver
  std::size_t limit_ = 0;  // bytes of the buffer that hold file data
};

}  // namespace quor
