#pragma once
// The progress of a recording on a terminal: one line, redrawn in place, with the frames done
// of the total, the frames per second and the time left.

#include <cstdio>
#include <functional>
#include <string>

namespace quor::host {

class ProgressLine {
 public:
  using Clock = std::function<double()>;  // seconds since any fixed moment

  ProgressLine(std::FILE* out, long total, Clock clock);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // Ends a line left open, so that what is printed next (an error) starts on its own line.
  ~ProgressLine();

  // Redraws at most ten times a second, and always for the last frame, which ends the line.
  void frame_done(long frames);

 private:
  std::FILE* out_;
  long total_;
  Clock clock_;
  double started_;
  double drawn_at_;
  bool open_ = false;
};

// "frame 120 of 2942, 35.2 frames/s, 1:20 left"
std::string progress_text(long frames, long total, double seconds);

// The wall clock for ProgressLine.
double steady_seconds();

}  // namespace quor::host
