#include "host/record/recording_check.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/record/ffmpeg_process.h"

namespace quor::host {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& target, const std::string& what) {
  throw std::runtime_error(target.string() + ": ffmpeg ended well, but " + what +
                           "; it was not kept");
}

void count_pictures(const std::filesystem::path& made, std::int64_t pictures,
                    const std::filesystem::path& ffprobe, const std::filesystem::path& target) {
  // Reading the packets alone, not decoding them: the file's whole length at little cost.
  FfmpegProcess probe(
      ffprobe,
      {"ffprobe", "-hide_banner", "-v", "error", "-count_packets", "-select_streams", "v:0",
       "-show_entries", "stream=nb_read_packets", "-of", "default=noprint_wrappers=1", "-o",
       "pipe:" + std::to_string(FfmpegProcess::report_descriptor),
       "file:" + std::filesystem::absolute(made).string()},
      target);
  probe.close_input();
  try {
    probe.wait();
  } catch (const FfmpegProcess::Failure& failure) {
    refuse(target, "ffprobe finds no whole video in what it wrote (" + failure.complaint() + ")");
  }
  const std::int64_t found = probe.reported("nb_read_packets").value_or(0);
  if (found != pictures) {
    refuse(target, "the video holds " + std::to_string(found) + " of its " +
                       std::to_string(pictures) + " pictures");
  }
}

std::uint32_t little_endian(const std::array<unsigned char, 4>& bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
}

// RIFF "WEBP" whose length is the file's, then chunks that end exactly at its end, holding
// an image: animation frames, or one picture when libwebp merged all of them.
void check_riff(const std::filesystem::path& made, const std::filesystem::path& target) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(made, error);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(made.c_str(), "rb"),
                                                           std::fclose);
  std::array<unsigned char, 4> type{}, length{};
  const auto read = [&in](std::array<unsigned char, 4>& into) {
    return std::fread(into.data(), 1, into.size(), in.get()) == into.size();
  };
  if (error || !in || !read(type) || !read(length) ||
      type != std::array<unsigned char, 4>{'R', 'I', 'F', 'F'} ||
      std::uintmax_t{little_endian(length)} + 8 != size || !read(type) ||
      type != std::array<unsigned char, 4>{'W', 'E', 'B', 'P'}) {
    refuse(target, "what it wrote is no whole WebP file");
  }
  std::uintmax_t at = 12;
  bool image = false;
  while (at < size) {
    if (!read(type) || !read(length)) break;
    const std::uintmax_t chunk = little_endian(length) + (little_endian(length) & 1);
    const std::string name(type.begin(), type.end());
    image = image || name == "ANMF" || name == "VP8 " || name == "VP8L";
    at += 8 + chunk;
    if (at > size || std::fseek(in.get(), static_cast<long>(at), SEEK_SET) != 0) break;
  }
  if (at != size || !image) refuse(target, "what it wrote is no whole WebP file");
}

}  // namespace

void check_recording(const std::filesystem::path& made, PictureCheck check, std::int64_t pictures,
                     const std::filesystem::path& ffprobe, const std::filesystem::path& target) {
  std::error_code error;
  if (std::filesystem::file_size(made, error) == 0 || error) refuse(target, "it wrote nothing");
  if (check == PictureCheck::riff) {
    check_riff(made, target);
  } else {
    count_pictures(made, pictures, ffprobe, target);
  }
}

}  // namespace quor::host
