/*
 * Opens a path and reads it up to a limit, checking the kind of file on the open descriptor before
 * the first read. A failure returns with its reason in fault and no bytes, and the descriptor
 * closes on every way out.
 */
#include "resources/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quor {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor number twice, perhaps after the system had reused it.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}

}  // namespace

FileBytes read_file_bytes(const std::string& path, std::size_t limit) {
  FileBytes result;
  // Without O_NONBLOCK, opening a FIFO waits for a writer; the kind is known only once open.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    result.fault = errno == ENOENT ? std::string(no_such_file)
                                   : "cannot be opened: " + std::string(std::strerror(errno));
    return result;
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    result.fault = "cannot be read: " + std::string(std::strerror(errno));
    return result;
  }
  if (!S_ISREG(status.st_mode)) {
    result.fault = kind_of(status.st_mode);
    return result;
  }
  // One byte past the limit tells a file at the limit from a longer one.
  const std::size_t wanted = limit + 1;
  // The reported size is a first guess; the extra byte gives the read that finds the end some
  // room.
  result.bytes.resize(std::min<std::size_t>(wanted, static_cast<std::size_t>(status.st_size) + 1));
  std::size_t got = 0;
  while (got < wanted) {
    // Keeps the length passed to read above zero, since a zero-length read returns 0 and would
    // pass for the end. A reported size of 0 starts with 1 byte, then grows to 4098 or to wanted,
    // whichever is less.
    if (got == result.bytes.size()) result.bytes.resize(std::min(wanted, 2 * got + 4096));
    const ssize_t n = ::read(file.get(), result.bytes.data() + got, result.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.bytes.clear();
      result.fault = "cannot be read: " + std::string(std::strerror(errno));
      return result;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // With a limit of 10, an eleventh byte sets over_limit and is then cut off.
  result.over_limit = got > limit;
  result.bytes.resize(std::min(got, limit));
  return result;
}

}  // namespace quor
