/*
 * Decides how many encoders run at once, with how many threads each, and what memory that takes.
 * The number asked for is first turned into workers suited to the kind, then cut to what fits in
 * half of the available memory. If not even one fits, it throws; if fewer fit than wanted, the
 * plan carries a sentence saying so.
 */
#include "host/record/encoder_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "host/record/video_format.h"

namespace quor::host {

namespace {

constexpr double mib = 1024.0 * 1024.0;

std::string gib_text(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, bytes < 1024 * mib ? "%.0f MiB" : "%.1f GiB",
                bytes < 1024 * mib ? bytes / mib : bytes / (1024 * mib));
  return text;
}

std::string size_text(PictureSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

bool chunked(const RecordingKind& kind) {
  const auto* ffmpeg = std::get_if<FfmpegSink>(&kind.sink);
  return ffmpeg && is_chunked(ffmpeg->format);
}

// A chunk's encoder threads: about fixed / fixed_mib_per_processor of them, rounded so that
// the processors divide evenly between the chunks that run at once.
int chunk_threads(const WorkerMemory& memory, double pixels, int processors) {
  const double fixed = memory.fixed_mib + memory.pixel_bytes * pixels / mib;
  const int wanted =
      std::clamp(static_cast<int>(std::ceil(fixed / fixed_mib_per_processor)), 1, processors);
  const int chunks = std::max(1, static_cast<int>(std::lround(double(processors) / wanted)));
  // Rounded up, so that no processor is left over: with 16 processors and 5 threads wanted, 16 / 5
  // rounds to 3 chunks, and each gets 6 threads.
  return (processors + chunks - 1) / chunks;
}

}  // namespace

EncoderPlan plan_encoders(const RecordingKind& kind, PictureSize size, int asked, int processors,
                          std::optional<std::uint64_t> available) {
  // At least 1, as the clamp in chunk_threads needs an upper bound no lower than its lower one.
  processors = std::max(processors, 1);
  asked = std::max(asked, 1);
  const double pixels = double(size.width) * size.height;
  const WorkerMemory& memory = kind.memory;
  EncoderPlan plan;
  int wanted = asked;
  if (chunked(kind)) {
    plan.threads = chunk_threads(memory, pixels, processors);
    // What was asked for counts threads here: 16 asked at 6 threads a chunk make 3 workers,
    // rounded up.
    wanted = (asked + plan.threads - 1) / plan.threads;
  } else if (std::holds_alternative<FfmpegSink>(kind.sink) ||
             std::holds_alternative<WebpSink>(kind.sink)) {
    wanted = 1;  // one encoder makes the whole file
  }
  // One worker's bytes: a fixed part and a part per pixel, each with a share for every thread.
  const double worker = (memory.fixed_mib + plan.threads * memory.thread_mib) * mib +
                        (memory.pixel_bytes + plan.threads * memory.thread_pixel_bytes) * pixels;
  plan.worker_bytes = static_cast<std::uint64_t>(worker);
  plan.workers = wanted;
  if (available) {
    const double spare = double(*available) / 2 - own_mib * mib;
    // spare is negative when half the memory does not cover own_mib, which gives 0 as well. The
    // quotient is capped at wanted before the cast, so it cannot overflow an int.
    const int fit = spare < worker ? 0 : static_cast<int>(std::min<double>(spare / worker, wanted));
    if (fit == 0) {
      throw std::runtime_error("--size " + size_text(size) +
                               ": encoding at this size needs about " +
                               gib_text(worker + own_mib * mib) + ", more than half of the " +
                               gib_text(double(*available)) + " available");
    }
    if (fit < wanted) {
      plan.workers = fit;
      plan.cut = std::to_string(fit) + (fit == 1 ? " worker" : " workers") + ", not " +
                 std::to_string(wanted) + ", to stay within half of the " +
                 gib_text(double(*available)) + " available: each needs about " + gib_text(worker) +
                 " at " + size_text(size);
    }
  }
  // Counts the workers left after any cut, along with the program's own share.
  plan.bytes = static_cast<std::uint64_t>(own_mib * mib + plan.workers * worker);
  return plan;
}

}  // namespace quor::host
