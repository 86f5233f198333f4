#pragma once
// Recording to a video or an animated picture through the ffmpeg program: the pictures, at the
// file's size, piped to it at the exact VGA rate (see video_format.h for the kinds). The lossy
// videos are encoded in chunks of a fixed number of pictures by as many ffmpeg processes at a
// time as there are workers, each with the encoder threads it is given, then joined without
// encoding again: chunk boundaries depend on picture numbers alone, and the threads never on the
// workers (encoder_plan.h), so the file is the same byte for byte whatever the number of
// workers. The file takes its name only once it is found whole (recording_check.h).

#include <csignal>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/picture_timing.h"
#include "files/replacing_file.h"
#include "host/record/chunk_feeder.h"
#include "host/record/ffmpeg_process.h"
#include "host/record/picture_sink.h"
#include "host/record/video_format.h"

namespace quor::host {

struct VideoSize {
  int width = 0;
  int height = 0;
};

// Pictures in one chunk of a lossy video: two seconds or so, each chunk starting with a key
// picture of its own.
constexpr std::int64_t chunk_pictures = ChunkFeeder::queued_pictures;

class VideoWriter final : public PictureSink {
 public:
  // Starts no ffmpeg yet but finds it; throws std::runtime_error, before any picture is made,
  // when ffmpeg (or ffprobe, which checks the file) is not on PATH, the file cannot be written
  // or its path cannot be named to ffmpeg. workers: the ffmpeg processes at once; threads:
  // each one's encoder threads for a chunked kind (0: ffmpeg's choice).
  VideoWriter(std::filesystem::path file, VideoFormat format, VideoSize size,
              capture::PictureTiming timing, int workers, int threads = 0);
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;
  // Without finish(): stops every ffmpeg and removes every unfinished file.
  ~VideoWriter() override;

  void write(const pc::Refresh& picture, long number) override;
  void finish(const Encoded& encoded) override;
  std::uintmax_t size() const override { return size_; }

 private:
  struct Chunk {
    std::unique_ptr<files::ReplacingFile> scratch;  // none when ffmpeg writes the file itself
    // Both gone once the chunk is encoded.
    std::unique_ptr<FfmpegProcess> ffmpeg;
    std::unique_ptr<ChunkFeeder> feeder;  // goes first, as it writes to ffmpeg
    std::int64_t pictures = 0;
    bool ended = false;
  };

  // Ends the chunk being filled and starts the next once a worker is free.
  void start_chunk();
  // The chunks still encoding, each checked: throws for one that failed.
  int chunks_encoding();
  // The pictures encoded in every chunk so far.
  std::int64_t pictures_encoded();
  // Joins the chunks into the temporary file.
  void join_chunks();
  // ffmpeg's arguments up to the encoder, for pictures on its standard input.
  std::vector<std::string> input_arguments() const;

  files::ReplacingFile file_;
  std::filesystem::path program_;
  std::filesystem::path probe_;  // ffprobe, which checks the file
  VideoFormat format_;
  VideoSize video_size_;
  capture::PictureTiming timing_;
  int workers_;
  int threads_;
  std::deque<Chunk> chunks_;
  std::int64_t pictures_ = 0;
  std::uintmax_t size_ = 0;
  void (*previous_sigpipe_)(int) = SIG_ERR;
};

// The program's path in the folders of PATH, if it is there.
std::optional<std::filesystem::path> find_program(const std::string& name);

// Whether ffmpeg's list of a video's chunks can name files in this folder: its lines end at a
// line feed or a carriage return, which no quoting carries.
bool listable_path(const std::filesystem::path& file);

}  // namespace quor::host
