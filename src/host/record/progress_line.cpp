#include "host/record/progress_line.h"

#include <chrono>

namespace quor::host {

namespace {

constexpr double redraw_interval = 0.1;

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

}  // namespace

std::string progress_text(long frames, long total, double seconds) {
  char text[96];
  const double rate = seconds > 0 ? frames / seconds : 0;
  std::snprintf(text, sizeof text, "frame %ld of %ld, %.1f frames/s, ", frames, total, rate);
  if (frames >= total) return text + duration_text(seconds) + " in all";
  if (rate <= 0) return text + std::string("time left unknown");
  return text + duration_text((total - frames) / rate) + " left";
}

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ProgressLine::ProgressLine(std::FILE* out, long total, Clock clock)
    : out_(out), total_(total), clock_(std::move(clock)) {
  started_ = clock_();
  drawn_at_ = started_;
}

ProgressLine::~ProgressLine() {
  if (open_) std::fputc('\n', out_);
}

void ProgressLine::frame_done(long frames) {
  const double now = clock_();
  const bool last = frames >= total_;
  if (!last && now - drawn_at_ < redraw_interval) return;
  drawn_at_ = now;
  // Back to the line's start, and clear what a longer text left behind.
  std::fprintf(out_, "\r%s\033[K", progress_text(frames, total_, now - started_).c_str());
  open_ = !last;
  if (last) std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace quor::host
