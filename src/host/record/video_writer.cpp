#include "host/record/video_writer.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "host/record/recording_check.h"
#include "host/record/recording_kind.h"
#include "host/record/recording_stopped.h"

namespace quor::host {

namespace {

// ffmpeg's name for the video scaler's 0xAARRGGBB pixels as they lie in memory.
constexpr const char* argb_words = std::endian::native == std::endian::little ? "bgra" : "argb";

// A file name, never read as an option or another of ffmpeg's protocols.
std::string file_url(const std::filesystem::path& file) {
  return "file:" + std::filesystem::absolute(file).string();
}

// The concat demuxer's lines naming the file, quoted as its parser reads quotes, and its
// duration in microseconds. Without the duration the demuxer takes the chunk's own, which the
// container rounds (to milliseconds in MP4's header), and the pictures after it drift.
std::string list_lines(const std::filesystem::path& file, std::int64_t microseconds) {
  std::string lines = "file '";
  for (const char c : file_url(file)) {
    if (c == '\'') {
      lines += "'\\''";
    } else {
      lines += c;
    }
  }
  const std::string fraction = std::to_string(1'000'000 + microseconds % 1'000'000);
  return lines + "'\nduration " + std::to_string(microseconds / 1'000'000) + "." +
         fraction.substr(1) + "\n";
}

// The program on PATH, or a one-line refusal naming its package.
std::filesystem::path program_on_path(const std::string& name, const std::string& role,
                                      const std::filesystem::path& file) {
  const std::optional<std::filesystem::path> found = find_program(name);
  if (!found) {
    throw std::runtime_error(file.string() + ": " + role + " the " + name +
                             " program, which is not on PATH (Debian package ffmpeg)");
  }
  return *found;
}

void pause_briefly() {
  const timespec pause{0, 20'000'000};
  nanosleep(&pause, nullptr);
}

}  // namespace

std::optional<std::filesystem::path> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  std::size_t begin = 0;
  while (begin <= folders.size()) {
    std::size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(begin, end - begin);
    const std::filesystem::path candidate =
        std::filesystem::path(folder.empty() ? "." : folder) / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    begin = end + 1;
  }
  return std::nullopt;
}

bool listable_path(const std::filesystem::path& file) {
  return std::filesystem::absolute(file).string().find_first_of("\n\r") == std::string::npos;
}

VideoWriter::VideoWriter(std::filesystem::path file, VideoFormat format, VideoSize size,
                         capture::PictureTiming timing, int workers, int threads)
    : file_(std::move(file)),
      format_(format),
      video_size_(size),
      timing_(timing),
      workers_(std::max(workers, 1)),
      threads_(ffmpeg_sink(format).threads ? std::max(threads, 0) : 0) {
  if (is_chunked(format_) && !listable_path(file_.target())) {
    throw std::runtime_error(file_.target().string() +
                             ": a video's path may not hold a line break, which ffmpeg's list "
                             "of its chunks cannot carry");
  }
  program_ = program_on_path("ffmpeg", "a video is made by", file_.target());
  probe_ = program_on_path("ffprobe", "a video is checked by", file_.target());
  // The temporary file, made (so that an unwritable path fails before the demo runs), is
  // ffmpeg's to fill.
  file_.close();
  // A write to an ffmpeg that has died fails with EPIPE and is reported, instead of the
  // signal ending quor without a word.
  previous_sigpipe_ = std::signal(SIGPIPE, SIG_IGN);
}

VideoWriter::~VideoWriter() {
  // Every ffmpeg goes before its file.
  chunks_.clear();
  if (previous_sigpipe_ != SIG_ERR) std::signal(SIGPIPE, previous_sigpipe_);
}

std::vector<std::string> VideoWriter::input_arguments() const {
  return {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error",
          // A file it could not write in full is a failure, not exit code 0.
          "-xerror",
          // Its count of pictures encoded, for the progress line.
          "-progress", "pipe:" + std::to_string(FfmpegProcess::report_descriptor), "-stats_period",
          "0.2",
          // The input: pictures already at the video's size on standard input at the exact
          // rate.
          "-f", "rawvideo", "-pixel_format", argb_words, "-video_size",
          std::to_string(video_size_.width) + "x" + std::to_string(video_size_.height),
          "-framerate", timing_.rate(), "-i", "pipe:0"};
}

void VideoWriter::start_chunk() {
  if (!chunks_.empty()) chunks_.back().feeder->close();
  while (chunks_encoding() >= workers_) {
    stop_if_signalled();
    pause_briefly();
  }
  Chunk chunk;
  std::filesystem::path output = file_.temporary();
  if (is_chunked(format_)) {
    // A scratch file beside the target, removed with the writer.
    chunk.scratch = std::make_unique<files::ReplacingFile>(file_.target());
    chunk.scratch->close();
    output = chunk.scratch->temporary();
  }
  std::vector<std::string> args = input_arguments();
  const std::vector<std::string> encoder = encoder_arguments(format_);
  args.insert(args.end(), encoder.begin(), encoder.end());
  if (threads_ > 0) {
    const std::vector<std::string> threads = ffmpeg_sink(format_).threads(threads_);
    args.insert(args.end(), threads.begin(), threads.end());
  }
  args.insert(args.end(), {"-y", file_url(output)});
  chunk.ffmpeg = std::make_unique<FfmpegProcess>(program_, std::move(args), file_.target());
  chunk.feeder = std::make_unique<ChunkFeeder>(
      *chunk.ffmpeg, capture::Size{video_size_.width, video_size_.height});
  chunks_.push_back(std::move(chunk));
}

void VideoWriter::write(const pc::Refresh& picture, long) {
  if (chunks_.empty() || (is_chunked(format_) && chunks_.back().pictures == chunk_pictures)) {
    start_chunk();
  }
  chunks_.back().feeder->add(picture);
  ++chunks_.back().pictures;
  ++pictures_;
}

int VideoWriter::chunks_encoding() {
  int encoding = 0;
  for (Chunk& chunk : chunks_) {
    if (chunk.ended) continue;
    chunk.ended = chunk.feeder->done() && chunk.ffmpeg->ended();
    if (chunk.ended) {
      // What fed and encoded it is let go: a long video keeps only the chunks' files.
      chunk.feeder.reset();
      chunk.ffmpeg.reset();
    } else {
      ++encoding;
    }
  }
  return encoding;
}

std::int64_t VideoWriter::pictures_encoded() {
  std::int64_t encoded = 0;
  for (Chunk& chunk : chunks_) {
    encoded +=
        chunk.ended ? chunk.pictures : std::min(chunk.ffmpeg->pictures_encoded(), chunk.pictures);
  }
  return encoded;
}

void VideoWriter::finish(const Encoded& encoded) {
  if (pictures_ == 0) throw std::runtime_error(file_.target().string() + ": no picture to record");
  chunks_.back().feeder->close();
  // ffmpeg encodes what it has been sent while the demo plays; what it still holds then is
  // its own phase of the work.
  while (chunks_encoding() > 0) {
    if (encoded) encoded(pictures_encoded(), pictures_);
    stop_if_signalled();
    pause_briefly();
  }
  if (is_chunked(format_)) join_chunks();
  chunks_.clear();
  check_recording(file_.temporary(), pictures_, probe_, file_.target());
  file_.commit();
  std::error_code unknown;
  size_ = std::filesystem::file_size(file_.target(), unknown);
}

void VideoWriter::join_chunks() {
  files::ReplacingFile list(file_.target());
  // Each chunk's duration is the difference of rounded ends, so that the rounding never adds
  // up over the chunks.
  std::int64_t pictures = 0;
  for (const Chunk& chunk : chunks_) {
    const std::int64_t start = timing_.end_in_microseconds(pictures);
    pictures += chunk.pictures;
    const std::string lines =
        list_lines(chunk.scratch->temporary(), timing_.end_in_microseconds(pictures) - start);
    list.write(lines.data(), lines.size());
  }
  list.close();
  std::vector<std::string> args = {
      "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-xerror",
      // The list names absolute paths, which the demuxer takes only when told to.
      "-f", "concat", "-safe", "0", "-i", file_url(list.temporary()), "-c", "copy",
      // Nothing that changes from run to run: the same pictures make the same bytes.
      "-map_metadata", "-1", "-fflags", "+bitexact"};
  const std::vector<std::string> container = joined_container_arguments(format_);
  args.insert(args.end(), container.begin(), container.end());
  args.insert(args.end(), {"-y", file_url(file_.temporary())});
  FfmpegProcess join(program_, std::move(args), file_.target());
  join.close_input();
  join.wait();
}

}  // namespace quor::host
