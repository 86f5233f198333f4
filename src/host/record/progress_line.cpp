/*
 * Turns counts and seconds into text and keeps one terminal line showing them. frame_done() and
 * encoded() both go through draw(), which holds back redraws by drawn_at_ and marks the line open;
 * finished() ends the line, or else the destructor does. Times are differences between readings of
 * the clock passed in, so its starting point does not matter.
 */
#include "host/record/progress_line.h"

#include <chrono>

namespace quor::host {

namespace {

// In seconds.
constexpr double redraw_interval = 0.1;

// Rounds to the nearest second first: 83.9 gives 1:24, and 3725 gives 1:02:05.
std::string duration_text(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  }
  return text;
}

// done_before: what was done already when the phase's time began.
std::string phase_text(const char* counted, const char* per_second, std::int64_t done,
                       std::int64_t done_before, std::int64_t total, double seconds) {
  char text[128];
  // What was done before the phase's clock started is left out, or the rate would come out too
  // high: 60 done, 20 of them before, in 2 seconds is 20 a second, and with a total of 100 leaves
  // 0:02. No time passed gives rate 0, not a division by zero.
  const double rate = seconds > 0 ? static_cast<double>(done - done_before) / seconds : 0;
  std::snprintf(text, sizeof text, "%s %lld of %lld, %.1f %s, ", counted,
                static_cast<long long>(done), static_cast<long long>(total), rate, per_second);
  // At the end the time shown is the time taken, no longer the time left.
  if (done >= total) return text + duration_text(seconds);
  if (rate <= 0) return text + std::string("time left unknown");
  return text + duration_text(static_cast<double>(total - done) / rate) + " left";
}

// Decimal units: 1500 bytes is 1.5 kB.
std::string size_text(std::uintmax_t bytes) {
  char text[32];
  if (bytes < 1000) {
    std::snprintf(text, sizeof text, "%ju bytes", bytes);
  } else if (bytes < 1'000'000) {
    std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  }
  return text;
}

}  // namespace

std::string progress_text(long frames, long total, double seconds) {
  return phase_text("frame", "frames/s", frames, 0, total, seconds);
}

std::string encoding_text(std::int64_t done, std::int64_t done_before, std::int64_t total,
                          double seconds) {
  return phase_text("encoding picture", "pictures/s", done, done_before, total, seconds);
}

std::string summary_text(const std::string& file, std::int64_t pictures, double seconds,
                         std::uintmax_t bytes) {
  // Rounded to tenths once, before the split, so that a carry reaches the minutes: 59.96 seconds
  // is 600 tenths, shown as 1:00.0 and not 0:60.0.
  const long tenths = static_cast<long>(seconds * 10 + 0.5);
  char length[48];
  if (tenths >= 36000) {
    std::snprintf(length, sizeof length, "%ld:%02ld:%02ld.%ld", tenths / 36000, tenths / 600 % 60,
                  tenths / 10 % 60, tenths % 10);
  } else {
    std::snprintf(length, sizeof length, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60,
                  tenths % 10);
  }
  return file + ": " + std::to_string(pictures) + (pictures == 1 ? " picture, " : " pictures, ") +
         length + " long, " + size_text(bytes);
}

double steady_seconds() {
  // The steady clock does not jump when the system's time is set. Its value has no meaning alone,
  // only differences do.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ProgressLine::ProgressLine(std::FILE* out, long total, Clock clock)
    : out_(out), total_(total), clock_(std::move(clock)) {
  started_ = clock_();
  // Counts as a drawing, so the first real one waits for the interval too, unless it is the last.
  drawn_at_ = started_;
}

ProgressLine::~ProgressLine() {
  if (open_) std::fputc('\n', out_);
}

void ProgressLine::draw(const std::string& text, bool last) {
  const double now = clock_();
  if (!last && now - drawn_at_ < redraw_interval) return;
  drawn_at_ = now;
  // Back to the line's start, and clear what a longer text left behind.
  std::fprintf(out_, "\r%s\033[K", text.c_str());
  open_ = true;
  std::fflush(out_);
}

void ProgressLine::frame_done(long frames) {
  draw(progress_text(frames, total_, clock_() - started_), frames >= total_);
}

void ProgressLine::encoded(std::int64_t done, std::int64_t total) {
  const double now = clock_();
  // The first report only sets the starting point: no time has passed and nothing counts as done
  // since, so its text says the time left is unknown.
  if (encoding_started_ < 0) {
    encoding_started_ = now;
    encoded_before_ = done;
  }
  // An encoder may report its last picture more than once while it closes the file.
  if (done >= total && encoding_ended_) return;
  // Last reports skip the interval in draw(), so without this flag each repeat would redraw the
  // line.
  encoding_ended_ = done >= total;
  draw(encoding_text(done, encoded_before_, total, now - encoding_started_), done >= total);
}

void ProgressLine::finished(const std::string& summary) {
  std::fprintf(out_, "\r%s\033[K\n", summary.c_str());
  // Keeps the destructor from adding a second newline.
  open_ = false;
  std::fflush(out_);
}

}  // namespace quor::host
