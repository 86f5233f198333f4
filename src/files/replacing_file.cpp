#include "files/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

namespace quor::files {

namespace {

constexpr int name_tries = 100;

std::string random_letters() {
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string text;
  for (int i = 0; i < 8; ++i) text += letters[random() % (sizeof letters - 1)];
  return text;
}

// Creates a new file `prefix` + random letters + `suffix`, exclusively and without following
// a link; returns its descriptor and sets `made` to its name.
int create_unique(const std::string& prefix, const std::string& suffix, int flags,
                  const std::filesystem::path& named, std::filesystem::path& made) {
  for (int attempt = 0; attempt < name_tries; ++attempt) {
    const std::string name = prefix + random_letters() + suffix;
    const int fd = open(name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      made = name;
      return fd;
    }
    if (errno != EEXIST) throw WriteError(named, std::strerror(errno));
  }
  throw WriteError(named, "no unused temporary name beside it");
}

// The target's name, cut short where the letters and ".part" would pass the longest name a
// folder holds.
std::string temporary_prefix(const std::filesystem::path& target) {
  if (target.empty() || !target.has_filename()) throw WriteError(target, "is not a file name");
  constexpr std::size_t longest_kept = NAME_MAX - std::string_view(".XXXXXXXX.part").size();
  const std::string name = target.filename().string().substr(0, longest_kept);
  return (target.parent_path() / name).string() + ".";
}

// A folder at the target would refuse the rename only at the end, after all the work.
void refuse_folder(const std::filesystem::path& target) {
  struct stat status {};
  if (lstat(target.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw WriteError(target, "is a folder");
  }
}

// Renames done by commit_together, each undone by renaming `to` back to `from`, or by
// exchanging the two again.
struct Renamed {
  std::filesystem::path from, to;
  bool exchanged = false;
};

// Throws WriteError naming the path that does not hold what it held.
void undo(const Renamed& step) {
  const int undone = step.exchanged ? renameat2(AT_FDCWD, step.from.c_str(), AT_FDCWD,
                                                step.to.c_str(), RENAME_EXCHANGE)
                                    : std::rename(step.to.c_str(), step.from.c_str());
  if (undone != 0) throw WriteError(step.exchanged ? step.to : step.from, std::strerror(errno));
}

// What stands at `path`: nothing, or a file (or link) that may be replaced; never a folder.
bool occupied(const std::filesystem::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return false;
    throw WriteError(path, std::strerror(errno));
  }
  if (S_ISDIR(status.st_mode)) throw WriteError(path, "is a folder");
  return true;
}

// Moves what stands at `path` aside under a new name of its own, if anything does.
void set_aside(const std::filesystem::path& path, std::vector<Renamed>& done,
               std::vector<std::filesystem::path>& aside) {
  if (!occupied(path)) return;
  std::filesystem::path name;
  // The name is made exclusively, then the rename puts what stood at `path` in its place.
  ::close(create_unique(temporary_prefix(path), ".part", O_WRONLY, path, name));
  if (std::rename(path.c_str(), name.c_str()) != 0) {
    const int error = errno;
    unlink(name.c_str());
    throw WriteError(path, std::strerror(error));
  }
  done.push_back({path, name});
  aside.push_back(name);
}

// A new file without a name in the target's folder, open for writing; -1 where the filesystem
// cannot make one, or where it could not be named later (no /proc to name it through).
int create_unnamed(const std::filesystem::path& target) {
  static const bool nameable = access("/proc/self/fd", X_OK) == 0;
  if (!nameable) return -1;
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  return open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
}

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target, Temporary temporary)
    : target_(std::move(target)) {
  refuse_folder(target_);
  const std::string prefix = temporary_prefix(target_);
  int fd = temporary == Temporary::unnamed_until_placed ? create_unnamed(target_) : -1;
  unnamed_ = fd >= 0;
  if (!unnamed_) {
    fd = create_unique(prefix, ".part", O_WRONLY, target_, temporary_);
    pending_ = true;
  }
  stream_.reset(fdopen(fd, "wb"));
  if (!stream_) {
    const int error = errno;
    ::close(fd);
    remove_uncommitted();
    throw WriteError(target_, std::strerror(error));
  }
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      stream_(std::move(other.stream_)),
      pending_(other.pending_),
      unnamed_(other.unnamed_),
      placed_(other.placed_),
      placed_device_(other.placed_device_),
      placed_inode_(other.placed_inode_) {
  other.pending_ = false;
  other.unnamed_ = false;
}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    stream_.reset();
    remove_uncommitted();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    stream_ = std::move(other.stream_);
    pending_ = other.pending_;
    unnamed_ = other.unnamed_;
    placed_ = other.placed_;
    placed_device_ = other.placed_device_;
    placed_inode_ = other.placed_inode_;
    other.pending_ = false;
    other.unnamed_ = false;
  }
  return *this;
}

ReplacingFile::~ReplacingFile() {
  stream_.reset();
  remove_uncommitted();
}

void ReplacingFile::remove_uncommitted() noexcept {
  if (pending_ && !placed_) unlink(temporary_.c_str());
  if (pending_ && placed_) {
    // Only this file: one put there meanwhile by someone else stays.
    struct stat status {};
    if (lstat(target_.c_str(), &status) == 0 && status.st_dev == placed_device_ &&
        status.st_ino == placed_inode_) {
      unlink(target_.c_str());
    }
  }
  pending_ = false;
}

void ReplacingFile::write(const void* bytes, std::size_t size) {
  if (size > 0 && std::fwrite(bytes, 1, size, stream_.get()) != size) {
    throw WriteError(target_, std::strerror(errno));
  }
}

void ReplacingFile::flush() {
  errno = 0;
  if (std::fflush(stream_.get()) != 0 || std::ferror(stream_.get())) {
    throw WriteError(target_, errno != 0 ? std::strerror(errno) : "could not be written");
  }
}

bool ReplacingFile::link_unnamed(const std::filesystem::path& name) {
  char open_file[40];
  std::snprintf(open_file, sizeof open_file, "/proc/self/fd/%d", fileno(stream_.get()));
  if (linkat(AT_FDCWD, open_file, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    unnamed_ = false;
    pending_ = true;
    return true;
  }
  if (errno == EEXIST) return false;
  throw WriteError(target_, std::strerror(errno));
}

void ReplacingFile::close() {
  if (!stream_) return;
  flush();
  if (unnamed_) {
    const std::string prefix = temporary_prefix(target_);
    for (int attempt = 0; unnamed_; ++attempt) {
      if (attempt == name_tries) throw WriteError(target_, "no unused temporary name beside it");
      const std::filesystem::path name = prefix + random_letters() + ".part";
      if (link_unnamed(name)) temporary_ = name;
    }
  }
  if (std::fclose(stream_.release()) != 0) throw WriteError(target_, std::strerror(errno));
}

void ReplacingFile::commit() {
  close();
  if (!pending_) throw WriteError(target_, "was already written");
  if (!placed_ && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    throw WriteError(target_, std::strerror(errno));
  }
  pending_ = false;
}

bool ReplacingFile::place_if_free() {
  if (placed_ || (!pending_ && !unnamed_)) throw WriteError(target_, "was already written");
  struct stat status {};
  const int known =
      stream_ ? fstat(fileno(stream_.get()), &status) : lstat(temporary_.c_str(), &status);
  if (known != 0) throw WriteError(target_, std::strerror(errno));
  if (unnamed_) {
    flush();
    placed_ = link_unnamed(target_);
    if (placed_) {
      placed_device_ = status.st_dev;
      placed_inode_ = status.st_ino;
    }
    close();
    return placed_;
  }
  close();
  if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST || errno == EINVAL) return false;
    throw WriteError(target_, std::strerror(errno));
  }
  placed_ = true;
  placed_device_ = status.st_dev;
  placed_inode_ = status.st_ino;
  return true;
}

void remove_each(std::span<const std::filesystem::path> names) {
  for (const std::filesystem::path& name : names) unlink(name.c_str());
}

void commit_together(std::span<ReplacingFile> files, std::span<const std::filesystem::path> removed,
                     const Remover& remove) {
  for (ReplacingFile& file : files) {
    file.close();
    if (!file.pending_) throw WriteError(file.target_, "was already written");
  }
  std::vector<Renamed> done;
  std::vector<std::filesystem::path> aside;
  // One call swaps a file with its target, where the filesystem can.
  bool exchange = true;
  try {
    for (ReplacingFile& file : files) {
      // Already at its target, which stood empty: nothing to swap, and it goes if undone.
      if (file.placed_) continue;
      const char* temporary = file.temporary_.c_str();
      const char* target = file.target_.c_str();
      if (exchange && occupied(file.target_)) {
        if (renameat2(AT_FDCWD, temporary, AT_FDCWD, target, RENAME_EXCHANGE) == 0) {
          done.push_back({file.temporary_, file.target_, true});
          aside.push_back(file.temporary_);
          continue;
        }
        if (errno != EINVAL) throw WriteError(file.target_, std::strerror(errno));
        exchange = false;
      }
      set_aside(file.target_, done, aside);
      if (std::rename(temporary, target) != 0) throw WriteError(file.target_, std::strerror(errno));
      done.push_back({file.temporary_, file.target_});
    }
    for (const std::filesystem::path& path : removed) set_aside(path, done, aside);
  } catch (const WriteError& failure) {
    std::string lost;
    for (auto step = done.rbegin(); step != done.rend(); ++step) {
      try {
        undo(*step);
      } catch (const WriteError& stuck) {
        if (lost.empty()) lost = stuck.file().string();
      }
    }
    if (lost.empty()) throw;
    throw WriteError(failure.file(), failure.reason() + ", and " + lost + " could not be put back");
  }
  for (ReplacingFile& file : files) file.pending_ = false;
  remove(aside);
}

std::unique_ptr<std::FILE, int (*)(std::FILE*)> scratch_file_beside(
    const std::filesystem::path& near) {
  std::filesystem::path name;
  const int fd = create_unique(temporary_prefix(near), ".part", O_RDWR, near, name);
  // Unnamed at once: nothing is left behind, even by a run that is killed.
  unlink(name.c_str());
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(fdopen(fd, "w+b"), std::fclose);
  if (!stream) {
    const int error = errno;
    ::close(fd);
    throw WriteError(near, std::strerror(error));
  }
  return stream;
}

}  // namespace quor::files
