#pragma once
// The progress of a recording on a terminal: one line, redrawn in place, in two phases. First
// the demo frames played of the total, the frames per second and the time left; then, for a
// recording that encodes after the last frame (a GIF, the end of a video), the pictures
// encoded of the total with their own rate and time left. A summary line replaces it at the end.

#include <cstdint>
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

  // Each redraws at most ten times a second, and always at the last frame or picture.
  void frame_done(long frames);
  // The encoding after the last frame; its time and rate run from its first report.
  void encoded(std::int64_t done, std::int64_t total);
  // Replaces the line with the summary and ends it.
  void finished(const std::string& summary);

 private:
  void draw(const std::string& text, bool last);

  std::FILE* out_;
  long total_;
  Clock clock_;
  double started_;
  double drawn_at_;
  double encoding_started_ = -1;     // none yet
  std::int64_t encoded_before_ = 0;  // what was encoded before its time began
  bool encoding_ended_ = false;      // its last picture shown
  bool open_ = false;
};

// "frame 120 of 2942, 35.2 frames/s, 1:20 left"; at the end "frame 2942 of 2942, 35.2
// frames/s, 1:24".
std::string progress_text(long frames, long total, double seconds);
// "encoding picture 40 of 2942, 80.0 pictures/s, 0:36 left": done_before of them were done
// when the `seconds` began.
std::string encoding_text(std::int64_t done, std::int64_t done_before, std::int64_t total,
                          double seconds);
// "run.gif: 2942 pictures, 1:23.9 long, 4.2 MB"
std::string summary_text(const std::string& file, std::int64_t pictures, double seconds,
                         std::uintmax_t bytes);

// The wall clock for ProgressLine.
double steady_seconds();

}  // namespace quor::host
