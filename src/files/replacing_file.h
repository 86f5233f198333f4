#pragma once
// A file written beside its target under a name of its own and renamed onto the target only
// when complete. The name is made for this writer alone: created exclusively, never through a
// link, with the mode a new file gets (0666 less the umask). Until the rename the old file
// stays as it was; a writer that fails, or is destroyed before committing, leaves nothing.
// Where nothing stands at the target yet, the file may take its name early (place_if_free)
// and still go again if it is never committed.

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace quor::files {

// A file that could not be written: "PATH: reason".
class WriteError : public std::runtime_error {
 public:
  WriteError(const std::filesystem::path& file, const std::string& reason)
      : std::runtime_error(file.string() + ": " + reason), file_(file), reason_(reason) {}
  const std::filesystem::path& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::filesystem::path file_;
  std::string reason_;
};

class ReplacingFile {
 public:
  // How the temporary file is made: under a name of its own at once, or first without any, so
  // that place_if_free() names it at its target in one step (it is named as a temporary when
  // closed otherwise; where the filesystem cannot make a file without a name, it is named).
  enum class Temporary { named, unnamed_until_placed };
  // Creates the temporary file, open for writing; throws WriteError naming the target.
  explicit ReplacingFile(std::filesystem::path target, Temporary temporary = Temporary::named);
  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&& other) noexcept;
  // Removes the temporary file unless it was committed.
  ~ReplacingFile();

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }
  // The open temporary file; null after close().
  std::FILE* stream() const { return stream_.get(); }
  // Writes the bytes; throws WriteError (a full disk) naming the target.
  void write(const void* bytes, std::size_t size);
  // Flushes and closes the stream; throws WriteError when the disk refused some of it.
  void close();
  // Closes, then renames the temporary file onto the target; throws WriteError.
  void commit();
  // Closes, then renames the temporary file onto the target only if nothing stands there
  // (false, and nothing done, when something does or the filesystem cannot tell). The file is
  // still this writer's to remove until it is committed: destroyed uncommitted, it leaves its
  // target as long as what stands there is still this file (the same inode). Throws WriteError.
  bool place_if_free();
  // Whether place_if_free() put the file at its target.
  bool placed() const { return placed_; }

 private:
  friend void commit_together(std::span<ReplacingFile> files,
                              std::span<const std::filesystem::path> removed,
                              const std::function<void(std::span<const std::filesystem::path>)>&);
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Removes what is still this writer's: the temporary file, or the placed target.
  void remove_uncommitted() noexcept;
  // Throws WriteError when the disk refused some of what was written.
  void flush();
  // Gives the open file without a name this one; false when something stands there.
  bool link_unnamed(const std::filesystem::path& name);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::unique_ptr<std::FILE, FileCloser> stream_;
  bool pending_ = false;  // a file (temporary, or placed) that is still ours to remove
  bool unnamed_ = false;  // the open file has no name yet: closing it would lose it
  bool placed_ = false;   // the file stands at its target, under the identity below
  dev_t placed_device_ = 0;
  ino_t placed_inode_ = 0;
};

// Removes the files of these names, one after another.
void remove_each(std::span<const std::filesystem::path> names);

// Commits the files and takes the `removed` paths away, all of it or none of it: what stands at
// a target or a removed path is first swapped or moved aside under a name of its own, and when
// a step fails (a target turned into a folder, say) every step done is undone, the files keep
// their temporaries (a placed one its target, which it leaves when destroyed) and the folders
// hold what they held. Once all is in place, `remove` takes
// away what was set aside (a caller with threads may share that out: the disk's blocks are
// freed outside the folder's lock). Throws WriteError naming the path that failed.
using Remover = std::function<void(std::span<const std::filesystem::path> names)>;
void commit_together(std::span<ReplacingFile> files, std::span<const std::filesystem::path> removed,
                     const Remover& remove = remove_each);

// A scratch file beside `near`, open for reading and writing, that no name points to: it goes
// when closed, however the program ends. Throws WriteError naming `near`.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> scratch_file_beside(
    const std::filesystem::path& near);

}  // namespace quor::files
