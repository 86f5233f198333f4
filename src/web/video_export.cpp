#include "web/video_export.h"

#include <emscripten.h>

#include <memory>

#include "capture/picture_timing.h"
#include "capture/video_scaler.h"
#include "session/demo_session.h"
#include "session/frame_pictures.h"
#include "web/export_output.h"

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

class VideoPictures final : public pc::FrontEnd {
 public:
  VideoPictures(const session::DemoSession& session, FrameRange range, capture::Size size)
      : session_(session), range_(range), size_(size), scaler_(size) {}

  void mode_set(pc::VideoMode) override {}
  bool wants_refresh() override {
    const long frame = session_.frames();
    return range_.holds(frame) && pictures_.is_picture(frame);
  }
  void refresh(const pc::Refresh& picture) override {
    if (!wants_refresh()) return;
    pictures_.taken(session_.frames());
    const auto start = timing_.end_in_microseconds(done_);
    ++done_;
    const auto end = timing_.end_in_microseconds(done_);
    export_video_picture(scaler_.scale(picture).data(), size_.w, size_.h,
                         static_cast<double>(start), static_cast<double>(end - start));
    ExportOutput::progress(done_, range_.pictures());
  }

 private:
  const session::DemoSession& session_;
  FrameRange range_;
  capture::Size size_;
  capture::VideoScaler scaler_;
  capture::PictureTiming timing_ = capture::picture_timing(false);
  session::FramePictures pictures_;
  long done_ = 0;
};

}  // namespace

int export_video(std::span<const Byte> resource_file, FrameRange range, capture::Size size) {
  const auto session = std::make_unique<session::DemoSession>();
  const auto pictures = std::make_unique<VideoPictures>(*session, range, size);
  session->attach(pictures.get());
  session->end_after(range.to);
  return session->run(resource_file);
}

}  // namespace quor::web
