#include "host/record/png_folder.h"

#include <png.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "host/record/recording_stopped.h"

namespace quor::host {

namespace {

[[noreturn]] void png_failed(png_structp png, png_const_charp message) {
  throw std::runtime_error(*static_cast<std::string*>(png_get_error_ptr(png)) + ": " + message);
}

}  // namespace

PngFolder::PngFolder(std::filesystem::path folder, std::string prefix, Enlargement enlargement,
                     int workers)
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
  std::filesystem::path missing = std::filesystem::absolute(folder_).lexically_normal();
  if (!missing.has_filename()) missing = missing.parent_path();
  while (!std::filesystem::exists(std::filesystem::symlink_status(missing, error))) {
    made_.push_back(missing);
    missing = missing.parent_path();
  }
  std::filesystem::create_directories(folder_, error);
  if (error) {
    remove_made_folders();
    throw std::runtime_error(folder_.string() + ": " + error.message());
  }
}

PngFolder::~PngFolder() {
  if (finished_) return;
  // The pictures being written go with the pool, before the folders they are in.
  pool_.stop();
  pictures_.clear();
  remove_made_folders();
}

void PngFolder::remove_made_folders() noexcept {
  // Only while empty: nothing that someone else put there meanwhile goes.
  for (const std::filesystem::path& folder : made_) rmdir(folder.c_str());
}

void PngFolder::write(const pc::Refresh& picture, long number) {
  char name[32];
  std::snprintf(name, sizeof name, "%s-%05ld.png", prefix_.c_str(), number);
  pool_.add([this, file = folder_ / name, copy = std::make_shared<const pc::Refresh>(picture)] {
    auto out = std::make_shared<files::ReplacingFile>(file);
    write_png(*out, *copy, enlargement_);
    std::error_code unknown;
    const std::uintmax_t bytes = std::filesystem::file_size(out->temporary(), unknown);
    return [this, out, bytes = unknown ? 0 : bytes] {
      size_ += bytes;
      pictures_.push_back(std::move(*out));
    };
  });
}

void PngFolder::finish(const Encoded&) {
  pool_.finish();
  // Two runs into one folder put their pictures in place one after the other, never mixed.
  struct Lock {
    int fd;
    ~Lock() {
      if (fd >= 0) close(fd);
    }
  } lock{open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (lock.fd < 0) throw std::runtime_error(folder_.string() + ": " + std::strerror(errno));
  while (flock(lock.fd, LOCK_EX) != 0) {
    if (errno != EINTR) throw std::runtime_error(folder_.string() + ": " + std::strerror(errno));
    stop_if_signalled();
  }
  std::unordered_set<std::string> names;
  for (files::ReplacingFile& picture : pictures_) {
    picture.commit();
    names.insert(picture.target().filename());
  }
  pictures_.clear();
  finished_ = true;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::string name = entry.path().filename();
    if (!recorded_picture_name(name) || names.contains(name)) continue;
    if (entry.is_regular_file(error) || entry.is_symlink(error)) {
      if (unlink(entry.path().c_str()) != 0) {
        throw std::runtime_error(entry.path().string() + ": an earlier run's picture, " +
                                 std::strerror(errno));
      }
    }
  }
  if (error) throw std::runtime_error(folder_.string() + ": " + error.message());
}

bool recorded_picture_name(const std::string& name) {
  for (const std::string_view prefix : {"frame-", "refresh-"}) {
    if (name.size() <= prefix.size() + 4 || !name.starts_with(prefix) || !name.ends_with(".png")) {
      continue;
    }
    const std::string_view number =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4);
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  return false;
}

void write_png(const std::filesystem::path& file, const pc::Refresh& picture,
               Enlargement enlargement) {
  files::ReplacingFile out(file);
  write_png(out, picture, enlargement);
  out.commit();
}

void write_png(files::ReplacingFile& out, const pc::Refresh& picture, Enlargement enlargement) {
  std::string name = out.target().string();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &name, png_failed, nullptr);
  png_infop info = png_create_info_struct(png);
  struct Release {
    png_structp& png;
    png_infop& info;
    ~Release() { png_destroy_write_struct(&png, &info); }
  } release{png, info};

  png_init_io(png, out.stream());
  const int width = pc::screen_width * enlargement.x;
  png_set_IHDR(png, info, width, pc::screen_height * enlargement.y, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    const pc::DacEntry& e = picture.dac[static_cast<std::size_t>(i)];
    palette[i] = {pc::dac_to_8bit(e.r), pc::dac_to_8bit(e.g), pc::dac_to_8bit(e.b)};
  }
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  std::vector<Byte> row(static_cast<std::size_t>(width));
  for (int y = 0; y < pc::screen_height; ++y) {
    enlarge_row(picture.pixels.data() + y * pc::screen_width, pc::screen_width, enlargement.x,
                row.data());
    for (int copy = 0; copy < enlargement.y; ++copy) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  out.close();
}

}  // namespace quor::host
