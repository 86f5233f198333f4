#pragma once
// The pictures of one chunk of a video, queued by the demo and handed on by a thread of their
// own, enlarged to the video's size, to the ffmpeg that encodes the chunk: the demo goes on to
// the next chunk while this one is still encoding.

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "capture/video_scaler.h"
#include "host/record/ffmpeg_process.h"
#include "machine/refresh.h"

namespace quor::host {

class ChunkFeeder {
 public:
  // Pictures queued at most: a chunk's, which also bounds a file made in one piece.
  static constexpr std::size_t queued_pictures = 150;

  ChunkFeeder(FfmpegProcess& ffmpeg, capture::Size size);
  ChunkFeeder(const ChunkFeeder&) = delete;
  ChunkFeeder& operator=(const ChunkFeeder&) = delete;
  // Without close(): kills ffmpeg so that a write in progress ends, and stops the thread.
  ~ChunkFeeder();

  // Queues the picture, waiting (and stopping for a signal) while a chunk's worth is queued.
  void add(const pc::Refresh& picture);
  // No more pictures: ffmpeg's input closes once it has them all.
  void close();
  // Whether every picture has been handed on (or the thread failed); rethrows its failure.
  bool done();

 private:
  void run();

  FfmpegProcess& ffmpeg_;
  capture::VideoScaler scaler_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<pc::Refresh> queue_;
  bool closed_ = false;
  bool stopping_ = false;
  bool finished_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: it uses the members above
};

}  // namespace quor::host
