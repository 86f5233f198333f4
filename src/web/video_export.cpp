/*
 * Plays the demo over a resource file and hands each picture of the frame range, scaled, to the
 * page's encoder. The session drives everything: run calls the attached front end, which passes on
 * the range's pictures, and each one waits for the encoder before the run goes on.
 */
#include "web/video_export.h"

#include <emscripten.h>

#include <memory>

#include "capture/picture_timing.h"
#include "capture/video_scaler.h"
#include "session/demo_session.h"
#include "web/export_output.h"
#include "web/range_front_end.h"

// clang-format off
// One picture for the encoder: width x height pixels of 0xAARRGGBB, from `start` for `duration`
// microseconds; returns once the encoder takes more.
EM_ASYNC_JS(void, export_video_picture, (const std::uint32_t* pixels, int width, int height,
                                         double start, double duration), {
  await Module.quor_export.picture(new Uint8Array(HEAPU8.buffer, pixels, width * height * 4), width, height,
                                   start, duration);
});
// clang-format on

namespace quor::web {

namespace {

class VideoPictures final : public RangeFrontEnd {
 public:
  VideoPictures(const session::DemoSession& session, FrameRange range, capture::Size size)
      : RangeFrontEnd(session, range), size_(size), scaler_(size) {}

 private:
  void picture(const pc::Refresh& picture) override {
    // Both times come from the running count, so each picture starts where the last ended and
    // rounding cannot add up: ends of 100 and 215 give start 100, duration 115.
    const auto start = timing_.end_in_microseconds(done_);
    ++done_;
    const auto end = timing_.end_in_microseconds(done_);
    // The page sees these pixels in place, uncopied, so they must stay unchanged until the call
    // returns.
    export_video_picture(scaler_.scale(picture).data(), size_.w, size_.h,
                         static_cast<double>(start), static_cast<double>(end - start));
    ExportOutput::progress(done_, range().pictures());
  }

  capture::Size size_;
  capture::VideoScaler scaler_;
  capture::PictureTiming timing_ = capture::picture_timing(false);
  long done_ = 0;
};

}  // namespace

int export_video(std::span<const Byte> resource_file, FrameRange range, capture::Size size) {
  const auto session = std::make_unique<session::DemoSession>();
  // Declared after the session it refers to, so it is destroyed first.
  const auto pictures = std::make_unique<VideoPictures>(*session, range, size);
  session->attach(pictures.get());
  session->end_after(range.to);
  return session->run(resource_file);
}

}  // namespace quor::web
