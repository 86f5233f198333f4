#include "resources/buf_stream.h"

#include <algorithm>
#include <cstring>

namespace quor {

void TBufStream::Init(const char* file_name, Word buffer_size) {
  Done();
  Status = stOk;
  file_ = std::fopen(file_name, "rb");
  if (file_ == nullptr) {
    Status = stInitError;
    return;
  }
  // The stream's own buffer is the only one, as the loader expects.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.assign(buffer_size, 0);
  pos_ = 0;
  limit_ = 0;
}

void TBufStream::InitMemory(const std::vector<Byte>& bytes, Word buffer_size) {
  Done();
  Status = stOk;
  memory_ = &bytes;
  memory_pos_ = 0;
  buffer_.assign(buffer_size, 0);
  pos_ = 0;
  limit_ = 0;
}

void TBufStream::refill() {
  pos_ = 0;
  if (memory_ != nullptr) {
    limit_ = std::min(buffer_.size(), memory_->size() - memory_pos_);
    std::copy_n(memory_->begin() + static_cast<std::ptrdiff_t>(memory_pos_), limit_,
                buffer_.begin());
    memory_pos_ += limit_;
  } else {
    limit_ = buffer_.empty() ? 0 : std::fread(buffer_.data(), 1, buffer_.size(), file_);
  }
  if (limit_ == 0) Status = stReadError;  // end of file or a read error: both end the read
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
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  memory_ = nullptr;
  buffer_.clear();
  buffer_.shrink_to_fit();
}

}  // namespace quor
