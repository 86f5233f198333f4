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

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
  refuse_folder(target_);
  const int fd = create_unique(temporary_prefix(target_), ".part", O_WRONLY, target_, temporary_);
  pending_ = true;
  stream_.reset(fdopen(fd, "wb"));
  if (!stream_) {
    const int error = errno;
    ::close(fd);
    remove_temporary();
    throw WriteError(target_, std::strerror(error));
  }
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      stream_(std::move(other.stream_)),
      pending_(other.pending_) {
  other.pending_ = false;
}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    stream_.reset();
    remove_temporary();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    stream_ = std::move(other.stream_);
    pending_ = other.pending_;
    other.pending_ = false;
  }
  return *this;
}

ReplacingFile::~ReplacingFile() {
  stream_.reset();
  remove_temporary();
}

void ReplacingFile::remove_temporary() noexcept {
  if (pending_) unlink(temporary_.c_str());
  pending_ = false;
}

void ReplacingFile::write(const void* bytes, std::size_t size) {
  if (size > 0 && std::fwrite(bytes, 1, size, stream_.get()) != size) {
    throw WriteError(target_, std::strerror(errno));
  }
}

void ReplacingFile::close() {
  if (!stream_) return;
  errno = 0;
  const bool flushed = std::fflush(stream_.get()) == 0 && !std::ferror(stream_.get());
  int error = errno;
  const bool closed = std::fclose(stream_.release()) == 0;
  if (flushed && !closed) error = errno;
  if (!flushed || !closed) {
    throw WriteError(target_, error != 0 ? std::strerror(error) : "could not be written");
  }
}

void ReplacingFile::commit() {
  close();
  if (!pending_) throw WriteError(target_, "was already written");
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    throw WriteError(target_, std::strerror(errno));
  }
  pending_ = false;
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
