#pragma once
// What --record PATH makes, told by the path's extension (in any case): one table of the kinds,
// from which the help, the refusal of an unknown extension, the sizes and the sink all follow.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/picture_size.h"
#include "host/record/video_format.h"

namespace quor::host {

// The sinks that write a kind's pictures.
struct PngFolderSink {};
struct GifSink {};
struct WebpSink {};
struct ApngSink {};
// ffmpeg's arguments for 32-bit BGRA pictures already at the file's size.
struct FfmpegSink {
  VideoFormat format;
  // Filters, encoder and container: of the whole file, or of one chunk when it is chunked.
  std::vector<std::string> encoder;
  // The container the chunks are joined in; none for a file made in one piece.
  std::vector<std::string> joined;
  // The arguments giving a chunk's encoder its threads (encoder_plan.h); none for the kinds
  // whose threads ffmpeg chooses.
  std::vector<std::string> (*threads)(int count) = nullptr;
};
using Sink = std::variant<PngFolderSink, GifSink, ApngSink, WebpSink, FfmpegSink>;

// What one worker of a kind holds in memory at its peak, quor's part and its ffmpeg's, measured
// at sizes from 320x200 to 7680x4200 (docs/benchmarks.md): a worker is a thread of quor for the
// folder, the GIF and the APNG, an ffmpeg with its chunk for the chunked videos, the one ffmpeg
// or the WebP's encoder otherwise.
struct WorkerMemory {
  double fixed_mib = 0;    // whatever the size
  double pixel_bytes = 0;  // for each pixel of the pictures
  // And for each of its encoder threads, where quor chooses them (the chunked videos).
  double thread_mib = 0;
  double thread_pixel_bytes = 0;
};

struct RecordingKind {
  std::string_view extension;  // lower case with its dot; empty for the folder
  std::string_view name;       // what it is, as the help, messages and README call it
  // Every pixel's colour kept, so that it takes only whole enlargements of 320x200.
  bool exact = true;
  PictureSize default_size;
  Sink sink;
  WorkerMemory memory;
};

// Every kind, the folder first.
std::span<const RecordingKind> recording_kinds();

// The kind of the path's extension, the folder for a path without one (or ending in /);
// nothing for an extension Quor does not record, rather than a folder of that name.
const RecordingKind* recording_kind(const std::filesystem::path& path);

// The ffmpeg kind of the format.
const FfmpegSink& ffmpeg_sink(VideoFormat format);

// Every kind in one line, for messages: "a folder of PNG pictures (a path without extension),
// .gif (animated GIF), ...".
std::string recording_kinds_text();

// Whether the kind takes pictures of this size: an exact kind whole enlargements only.
bool takes_size(const RecordingKind& kind, PictureSize size);

}  // namespace quor::host
