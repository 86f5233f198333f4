#pragma once
// Recording to a folder of 8-bit paletted PNGs (capture/png_encoder.h): the pixel is the VGA
// colour index, PLTE the 256 DAC entries; each picture enlarged by whole numbers if asked. The
// folder holds this recording only: the pictures wait under temporary names until the run ends,
// when they take their names and an earlier run's frame-N.png and refresh-N.png go (nothing
// else in the folder), all together or, when one of them cannot, none (files/replacing_file.h's
// commit_together). A run that fails or is stopped leaves the folder as it was. The pictures
// are compressed and written by a pool of workers, each with an encoder it keeps, each file the
// same whichever worker makes it; the pictures reach them in copies that are used again.
// A run that has the folder to itself (no other run holds its lock) lets each picture whose name
// is free take it as soon as it is written, so that the renames overlap the run; such pictures
// go again if the run does not finish (a run that is killed outright leaves them, as it would
// leave its temporaries).

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "capture/enlargement.h"
#include "files/made_folders.h"
#include "files/replacing_file.h"
#include "host/record/ordered_pool.h"
#include "host/record/picture_sink.h"

namespace quor::host {

class PngFolder final : public PictureSink {
 public:
  // prefix: "frame" or "refresh"; workers: the threads that write the pictures.
  PngFolder(std::filesystem::path folder, std::string prefix, capture::Enlargement enlargement = {},
            int workers = 1);
  PngFolder(const PngFolder&) = delete;
  PngFolder& operator=(const PngFolder&) = delete;
  ~PngFolder() override;

  void write(const pc::Refresh& picture, long number) override;
  void finish(const Encoded& encoded) override;
  std::uintmax_t size() const override { return size_; }

 private:
  // Holds the folder's lock, which keeps two runs from putting pictures in place at once.
  struct FolderLock {
    int fd = -1;
    bool held = false;
    ~FolderLock();
    void release() noexcept;
  };

  // Waits for the folder's lock, unless held already.
  void lock_folder();
  // The picture in a copy for a worker, which goes back to be used again once it is done.
  std::shared_ptr<const pc::Refresh> copy_for_worker(const pc::Refresh& picture);
  // The earlier runs' pictures that this one does not replace.
  std::vector<std::filesystem::path> earlier_pictures() const;

  std::filesystem::path folder_;
  std::string prefix_;
  capture::Enlargement enlargement_;
  files::MadeFolders made_;  // the folders made for the recording
  FolderLock lock_;          // before the pictures: released only once they are in place or gone
  std::vector<files::ReplacingFile> pictures_;
  std::mutex spare_mutex_;
  std::vector<std::unique_ptr<pc::Refresh>> spare_;  // copies that workers are done with
  std::uintmax_t size_ = 0;
  bool finished_ = false;
  OrderedPool pool_;  // last: its deliveries use the members above
};

// frame-N.png or refresh-N.png: a name the recorder gives its pictures.
bool recorded_picture_name(const std::string& name);

}  // namespace quor::host
