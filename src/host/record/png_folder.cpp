/*
 * Compresses pictures on a pool of workers into PNG files and puts them in place as one set when
 * the run ends. write() gives the pool a copy of the picture; a worker encodes and writes it, and
 * the delivery it returns adds the file to pictures_ and its bytes to size_. finish() drains the
 * pool, takes the folder's lock, swaps the new files for the earlier ones, and only then keeps the
 * made folders and sets finished_. Until that flag is set, the destructor stops the pool and drops
 * the files.
 */
#include "host/record/png_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "capture/png_encoder.h"
#include "host/record/recording_stopped.h"

namespace quor::host {

PngFolder::PngFolder(std::filesystem::path folder, std::string prefix,
                     capture::Enlargement enlargement, int workers)
    : folder_(std::move(folder)),
      prefix_(std::move(prefix)),
      enlargement_(enlargement),
      pool_(workers) {
  std::error_code error;
  if (std::filesystem::exists(folder_, error) && !std::filesystem::is_directory(folder_, error)) {
    throw std::runtime_error(folder_.string() +
                             ": is not a folder (a path without extension records PNG pictures "
                             "into a folder)");
  }
  // The folders made here go again if the recording does not finish.
  made_.make(folder_);
  // flock() needs a descriptor of the folder itself. O_CLOEXEC keeps a program started later from
  // inheriting it, and the lock with it.
  lock_.fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_.fd < 0) throw std::runtime_error(folder_.string() + ": " + std::strerror(errno));
  // Another run holding the lock is no error here: held stays false, the pictures keep temporary
  // names, and finish() waits for the lock.
  lock_.held = flock(lock_.fd, LOCK_EX | LOCK_NB) == 0;
}

PngFolder::FolderLock::~FolderLock() {
  release();
}

void PngFolder::FolderLock::release() noexcept {
  // Closing the descriptor drops the lock; the -1 makes a second call, as from the destructor
  // after finish(), do nothing.
  if (fd >= 0) close(fd);
  fd = -1;
  held = false;
}

void PngFolder::lock_folder() {
  if (lock_.held) return;
  while (flock(lock_.fd, LOCK_EX) != 0) {
    // A signal ends the wait with EINTR, which gives stop_if_signalled() its chance to end the
    // run; otherwise the wait starts again.
    if (errno != EINTR) throw std::runtime_error(folder_.string() + ": " + std::strerror(errno));
    stop_if_signalled();
  }
  lock_.held = true;
}

PngFolder::~PngFolder() {
  if (finished_) return;
  // The pictures being written go with the pool, before the folders they are in (made_, after
  // this).
  pool_.stop();
  pictures_.clear();
}

// Takes a spare copy or allocates one, so there are never more copies than were once in use
// together. The pixels are copied outside the mutex, which workers need to hand theirs back.
std::shared_ptr<const pc::Refresh> PngFolder::copy_for_worker(const pc::Refresh& picture) {
  std::unique_ptr<pc::Refresh> copy;
  {
    const std::lock_guard lock(spare_mutex_);
    if (!spare_.empty()) {
      copy = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!copy) copy = std::make_unique<pc::Refresh>();
  *copy = picture;
  return {copy.release(), [this](const pc::Refresh* done) {
            // Owned again before push_back(), so that a list that cannot grow frees the copy and
            // nothing is thrown out of the deleter.
            std::unique_ptr<pc::Refresh> returned(const_cast<pc::Refresh*>(done));
            const std::lock_guard lock(spare_mutex_);
            try {
              spare_.push_back(std::move(returned));
            } catch (const std::bad_alloc&) {
              // Not kept: freed instead.
            }
          }};
}

void PngFolder::write(const pc::Refresh& picture, long number) {
  char name[32];
  // Number 7 gives frame-00007.png. The longest name, "refresh-" with 19 digits, just fills the 32
  // bytes with its null.
  std::snprintf(name, sizeof name, "%s-%05ld.png", prefix_.c_str(), number);
  pool_.add([this, file = folder_ / name, copy = copy_for_worker(picture)]() mutable {
    // Each worker keeps its buffers and its compressor from picture to picture.
    thread_local capture::PngEncoder encoder;
    const std::span<const std::uint8_t> png = encoder.encode(*copy, enlargement_);
    // Returned before the slower disk work, so that the next picture can use the copy.
    copy.reset();
    using Temporary = files::ReplacingFile::Temporary;
    // Workers read lock_.held without a mutex: it is set before the first write() and changes only
    // in finish(), once the pool is drained.
    auto out = std::make_shared<files::ReplacingFile>(
        file, lock_.held ? Temporary::unnamed_until_placed : Temporary::named);
    out->write(png.data(), png.size());
    if (lock_.held) {
      out->place_if_free();
    } else {
      out->close();
    }
    // Only the byte count is carried along: the encoder behind `png` is used again for the
    // worker's next picture.
    return [this, out, bytes = png.size()] {
      size_ += bytes;
      pictures_.push_back(std::move(*out));
    };
  });
}

std::vector<std::filesystem::path> PngFolder::earlier_pictures() const {
  std::unordered_set<std::string> names;
  for (const files::ReplacingFile& picture : pictures_) names.insert(picture.target().filename());
  std::vector<std::filesystem::path> earlier;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::string name = entry.path().filename();
    if (!recorded_picture_name(name) || names.contains(name)) continue;
    // is_symlink() also catches a link whose target is gone. A subfolder with a picture's name
    // stays.
    if (entry.is_regular_file(error) || entry.is_symlink(error)) earlier.push_back(entry.path());
  }
  if (error) throw std::runtime_error(folder_.string() + ": " + error.message());
  return earlier;
}

void PngFolder::finish(const Encoded&) {
  pool_.finish();
  // Two runs into one folder put their pictures in place one after the other, never mixed.
  lock_folder();
  // The pictures set aside go on the workers: their blocks are freed outside the folder's lock.
  const files::Remover remove = [this](std::span<const std::filesystem::path> names) {
    // Ten names on four workers give 10 / 4 + 1 = 3, so parts of 3, 3, 3 and 1. The + 1 keeps the
    // step above zero when there are fewer names than workers.
    const std::size_t share = names.size() / static_cast<std::size_t>(pool_.workers()) + 1;
    for (std::size_t begin = 0; begin < names.size(); begin += share) {
      pool_.add([part = names.subspan(begin, std::min(share, names.size() - begin))] {
        files::remove_each(part);
        return OrderedPool::Delivery();
      });
    }
    // The parts are views into the caller's `names`, so they must be done before this returns.
    pool_.finish();
  };
  try {
    files::commit_together(pictures_, earlier_pictures(), remove);
  } catch (const files::WriteError& failure) {
    throw std::runtime_error(std::string(failure.what()) + "; the folder was left as it was");
  }
  pictures_.clear();
  lock_.release();
  made_.keep();
  finished_ = true;
}

bool recorded_picture_name(const std::string& name) {
  for (const std::string_view prefix : {"frame-", "refresh-"}) {
    // The 4 is ".png". "frame-.png" is refused here, since all_of() would accept an empty number;
    // "frame-00120.png" leaves 15 - 6 - 4 = 5 characters to test.
    if (name.size() <= prefix.size() + 4 || !name.starts_with(prefix) || !name.ends_with(".png")) {
      continue;
    }
    const std::string_view number =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4);
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  return false;
}

}  // namespace quor::host
