/*
 * Passes pictures through a bounded queue from the demo's thread to one that scales them and
 * writes them to ffmpeg. The mutex guards the queue, the flags and the failure, and one condition
 * variable wakes both sides. The owner calls add for each picture, then close, and asks done until
 * it is true.
 */
#include "host/record/chunk_feeder.h"

#include <chrono>

#include "host/record/recording_stopped.h"

namespace quor::host {

ChunkFeeder::ChunkFeeder(FfmpegProcess& ffmpeg, capture::Size size)
    : ffmpeg_(ffmpeg), scaler_(size), thread_([this] { run(); }) {}

ChunkFeeder::~ChunkFeeder() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    if (!finished_) ffmpeg_.kill();
  }
  changed_.notify_all();
  thread_.join();
}

void ChunkFeeder::add(const pc::Refresh& picture) {
  {
    std::unique_lock lock(mutex_);
    while (queue_.size() >= queued_pictures && !finished_ && !failure_) {
      // The wait is timed so that a signal is noticed even while the thread takes nothing.
      changed_.wait_for(lock, std::chrono::milliseconds(20));
      stop_if_signalled();
    }
    if (failure_) std::rethrow_exception(failure_);
    queue_.push_back(picture);
  }
  changed_.notify_all();
}

void ChunkFeeder::close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool ChunkFeeder::done() {
  const std::lock_guard lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
  return finished_;
}

void ChunkFeeder::run() {
  try {
    while (true) {
      pc::Refresh picture;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || closed_ || !queue_.empty(); });
        if (stopping_) return;
        // Awake with an empty queue means closed, so pictures queued before close() are still
        // written.
        if (queue_.empty()) break;
        picture = queue_.front();
        queue_.pop_front();
      }
      changed_.notify_all();
      // Outside the lock, so that add() can go on while ffmpeg is slow to read.
      const std::vector<std::uint32_t>& pixels = scaler_.scale(picture);
      ffmpeg_.write(pixels.data(), pixels.size() * sizeof pixels[0]);
    }
    ffmpeg_.close_input();
  } catch (...) {
    const std::lock_guard lock(mutex_);
    // An exception leaving the thread would end the program; add() and done() rethrow it to the
    // owner.
    failure_ = std::current_exception();
  }
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
}

}  // namespace quor::host
