#include "web/gif_export.h"

#include <memory>

#include "capture/gif_assembly.h"
#include "session/demo_session.h"
#include "web/range_front_end.h"

namespace quor::web {

namespace {

// Sees the run twice: the colours pass plays on one frame past the range, so that the last
// frame's picture is in, and then goes back to the first frame for the images pass, which ends
// where a recording does.
class GifPasses final : public RangeFrontEnd {
 public:
  GifPasses(session::DemoSession& session, FrameRange range, capture::Enlargement enlargement,
            ExportOutput& out)
      : RangeFrontEnd(session, range),
        session_(session),
        assembly_(capture::picture_timing(false), enlargement),
        out_(out) {}

  void frame_ended(long frame) {
    if (frame == range().from && !first_)
      first_ = std::make_unique<session::Snapshot>(session_.snapshot());
    if (images_pass_ || frame != range().to + 1) return;
    session_.restore(*first_);
    rewound(range().from);
    has_previous_ = false;
    images_pass_ = true;
    session_.end_after(range().to);
    out_.put(assembly_.start());
  }

 private:
  void picture(const pc::Refresh& picture) override {
    const pc::Refresh* previous = has_previous_ ? previous_.get() : nullptr;
    if (!images_pass_) {
      assembly_.add_colours(capture::GifAssembly::colours(previous, picture));
    } else {
      out_.put(assembly_.next(assembly_.image(previous, picture, *lzw_)));
    }
    *previous_ = picture;
    has_previous_ = true;
    ++done_;
    ExportOutput::progress(done_, 2 * range().pictures());
  }

  session::DemoSession& session_;
  capture::GifAssembly assembly_;
  ExportOutput& out_;
  std::unique_ptr<session::Snapshot> first_;
  // Heap-held: a picture and the encoder's tables are big for the module's stack.
  std::unique_ptr<pc::Refresh> previous_ = std::make_unique<pc::Refresh>();
  std::unique_ptr<capture::LzwEncoder> lzw_ = std::make_unique<capture::LzwEncoder>();
  bool has_previous_ = false;
  bool images_pass_ = false;
  long done_ = 0;
};

}  // namespace

int export_gif(std::span<const Byte> resource_file, FrameRange range,
               capture::Enlargement enlargement, ExportOutput& out) {
  const auto session = std::make_unique<session::DemoSession>();
  const auto passes = std::make_unique<GifPasses>(*session, range, enlargement, out);
  session->attach(passes.get());
  session->on_frame_end([&passes](long frame) { passes->frame_ended(frame); });
  const int code = session->run(resource_file);
  out.put(capture::GifAssembly::end());
  out.flush();
  return code;
}

}  // namespace quor::web
