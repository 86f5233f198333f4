#include "resources/buf_stream.h"

#include <algorithm>
#include <cstring>

namespace quor {

void TBufStream::Init(std::span<const Byte> file, Word buffer_size) {
  Done();
  Status = stOk;
  file_ = file;
  file_pos_ = 0;
  buffer_.assign(buffer_size, 0);
  pos_ = 0;
  limit_ = 0;
}

// A buffer's worth at a time, as a read of the file would deliver it.
void TBufStream::refill() {
  pos_ = 0;
  limit_ = std::min(buffer_.size(), file_.size() - file_pos_);
  std::copy_n(file_.begin() + static_cast<std::ptrdiff_t>(file_pos_), limit_, buffer_.begin());
  file_pos_ += limit_;
  if (limit_ == 0) Status = stReadError;  // the end of the file ends the read
}

void TBufStream::Read(void* dest, Word count) {
  Byte* out = static_cast<Byte*>(dest);
  std::size_t delivered = 0;
  while (Status == stOk && delivered < count) {
    if (pos_ == limit_) refill();
    if (Status != stOk) break;
    const std::size_t n = std::min<std::size_t>(count - delivered, limit_ - pos_);
    std::memcpy(out + delivered, buffer_.data() + pos_, n);
    pos_ += n;
    delivered += n;
  }
  if (Status != stOk) std::memset(out, 0, count);
}

void TBufStream::Done() {
  file_ = {};
  file_pos_ = 0;
  buffer_.clear();
  buffer_.shrink_to_fit();
}

}  // namespace quor
