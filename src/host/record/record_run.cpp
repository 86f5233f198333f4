/*
 * Carries one recording from the options to an exit code. record() settles the range and sets up
 * the catching of signals; record_into() makes the sink, plays the session with a Recorder that
 * passes pictures to it, and finishes the sink. Signals are looked at after each frame and at each
 * encoding report: stop_if_signalled() throws RecordingStopped, which unwinds past the unfinished
 * sink and the progress line to record(), where it becomes the exit code.
 */
#include "host/record/record_run.h"

#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "capture/enlargement.h"
#include "capture/picture_timing.h"
#include "host/record/apng_writer.h"
#include "host/record/available_memory.h"
#include "host/record/encoder_plan.h"
#include "host/record/gif_writer.h"
#include "host/record/ordered_pool.h"
#include "host/record/png_folder.h"
#include "host/record/progress_line.h"
#include "host/record/recorder.h"
#include "host/record/recording_kind.h"
#include "host/record/recording_stopped.h"
#include "host/record/video_writer.h"
#include "host/record/webp_writer.h"
#include "resources/printable_text.h"
#include "session/demo_session.h"
#include "session/one_pass.h"

namespace quor::host {

namespace {

// One call for each alternative of a variant.
template <class... Calls>
struct Overloaded : Calls... {
  using Calls::operator()...;
};
// Spelled out for compilers that do not deduce an aggregate's arguments (clang before 17).
template <class... Calls>
Overloaded(Calls...) -> Overloaded<Calls...>;

// The workers that memory and the processors allow, said in one line when fewer than asked.
EncoderPlan plan_for(const Options& options, const RecordingKind& kind, PictureSize size) {
  const int processors = usable_processors();
  try {
    // Without a number of jobs from the user, one for each usable processor is asked for.
    const EncoderPlan plan = plan_encoders(kind, size, options.jobs.value_or(processors),
                                           processors, available_memory());
    if (!plan.cut.empty()) {
      std::fprintf(stderr, "quor: %s: %s\n", printable(*options.record).c_str(), plan.cut.c_str());
    }
    return plan;
  } catch (const std::runtime_error& refusal) {
    // The planner does not know the file, so its refusal gets the recording's name here.
    throw std::runtime_error(*options.record + ": " + refusal.what());
  }
}

// Call only with options.record set to a path whose extension has a row among the recording kinds:
// recording_kind() gives null for others.
std::unique_ptr<PictureSink> make_sink(const Options& options) {
  const std::filesystem::path path = *options.record;
  const RecordingKind& kind = *recording_kind(path);
  const capture::PictureTiming timing = capture::picture_timing(options.every_refresh);
  const PictureSize size = options.size.value_or(kind.default_size);
  // A size that is no whole enlargement falls back to the default one. That does not matter to the
  // video sink, which is given the size itself.
  const capture::Enlargement enlargement =
      capture::whole_enlargement(size.width, size.height).value_or(capture::Enlargement{});
  const EncoderPlan plan = plan_for(options, kind, size);
  // The kind's sink alternative picks the writer, so a new alternative does not compile until it
  // has a call here. Each call spells out its return type because std::visit() needs the same one
  // from all.
  return std::visit(
      Overloaded{[&](const PngFolderSink&) -> std::unique_ptr<PictureSink> {
                   // The prefix must be one that recorded_picture_name() knows, or a later run
                   // into the folder would not clear these pictures away.
                   return std::make_unique<PngFolder>(path,
                                                      options.every_refresh ? "refresh" : "frame",
                                                      enlargement, plan.workers);
                 },
                 [&](const GifSink&) -> std::unique_ptr<PictureSink> {
                   return std::make_unique<GifWriter>(path, timing, enlargement, plan.workers);
                 },
                 [&](const ApngSink&) -> std::unique_ptr<PictureSink> {
                   return std::make_unique<ApngWriter>(path, timing, enlargement, plan.workers);
                 },
                 [&](const WebpSink&) -> std::unique_ptr<PictureSink> {
                   return std::make_unique<WebpWriter>(path, timing, enlargement);
                 },
                 [&](const FfmpegSink& ffmpeg) -> std::unique_ptr<PictureSink> {
                   return std::make_unique<VideoWriter>(path, ffmpeg.format,
                                                        VideoSize{size.width, size.height}, timing,
                                                        plan.workers, plan.threads);
                 }},
      kind.sink);
}

int record_into(const Options& options, std::span<const Byte> resource_file, RecordingRange range) {
  // Made before the demo plays, so that a folder that cannot be used or too little memory ends the
  // run at once. Declared first, it also outlives the recorder, which holds a reference to it.
  const std::unique_ptr<PictureSink> sink = make_sink(options);
  std::optional<ProgressLine> progress;
  // Only on a terminal: in a log the carriage returns and escape codes would be noise.
  if (!options.quiet && isatty(STDERR_FILENO)) {
    progress.emplace(stderr, range.frames, steady_seconds);
  }
  session::DemoSession session;
  Recorder recorder(*sink, range);
  session.attach(&recorder);
  session.end_after(range.frames);
  session.on_frame_end([&progress](long frames) {
    stop_if_signalled();
    if (progress) progress->frame_done(frames);
  });
  const int code = session.run(resource_file);
  // Catches a signal that came after the last frame's check, before finish() starts putting
  // anything in place.
  stop_if_signalled();
  // Encoding can go on long after the last frame, so each report is also a chance to stop. The
  // exception leaves finish() before its end, and the sink counts as unfinished.
  sink->finish([&progress](std::int64_t done, std::int64_t total) {
    stop_if_signalled();
    if (progress) progress->encoded(done, total);
  });
  if (progress) {
    // The length in the summary is how long the pictures play at their timing, not how long the
    // recording took.
    const std::int64_t pictures = recorder.pictures_written();
    progress->finished(summary_text(
        *options.record, pictures, capture::picture_timing(options.every_refresh).seconds(pictures),
        sink->size()));
  }
  return code;
}

// The shell's convention for a run ended by a signal: SIGINT, 2, gives 130 and SIGTERM, 15, gives
// 143. The message holds because the sink was destroyed unfinished before the handler in record()
// ran.
int report_stop(const Options& options, int signal) {
  std::fprintf(stderr, "quor: %s: recording stopped; nothing written\n",
               printable(*options.record).c_str());
  return 128 + signal;
}

}  // namespace

int record(const Options& options, std::span<const Byte> resource_file) {
  RecordingRange range;
  range.from = options.from;
  // Without --frames the run lasts one pass, worked out from the resource file.
  range.frames = options.frames.value_or(session::one_pass(resource_file));
  range.every_refresh = options.every_refresh;
  // It would write nothing. Said here alone: without --frames only the file tells the last frame.
  if (range.from > range.frames) {
    return report_usage_error(
        "--from: frame " + std::to_string(range.from) + " is past the last frame, " +
        (options.frames ? "--frames " + std::to_string(range.frames)
                        : std::to_string(range.frames) + " (one pass of the crawl)"));
  }

  // Outside the try block, so that it is still there when the handlers below run.
  const StopSignals signals;
  try {
    return record_into(options, resource_file, range);
  } catch (const RecordingStopped& stopped) {
    return report_stop(options, stopped.signal);
  } catch (const std::runtime_error&) {
    // An ffmpeg that heard the terminal's Ctrl+C too may end first: the user stopped the run.
    if (const int signal = StopSignals::caught()) return report_stop(options, signal);
    throw;
  }
}

}  // namespace quor::host
