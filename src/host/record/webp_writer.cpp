/*
 * Feeds pictures one by one to libwebp's animation encoder and writes the file in one piece at the
 * end. Each write() enlarges its picture into argb_, which is reused, and adds it with its
 * starting time. finish() closes the last picture's time, assembles the animation in memory, then
 * writes and commits it.
 */
#include "host/record/webp_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "capture/colours.h"

namespace quor::host {

namespace {

constexpr int width = pc::screen_width;
constexpr int height = pc::screen_height;

// The effort and quality that gave the smallest files on recordings of the demo, method 2
// also in half the time of libwebp's default (4); more effort (up to 6) made them larger.
constexpr int method = 2;
constexpr float quality = 50;

}  // namespace

WebpWriter::WebpWriter(std::filesystem::path file, capture::PictureTiming timing,
                       capture::Enlargement enlargement)
    : file_(file),
      timing_(timing),
      enlargement_(enlargement),
      argb_(static_cast<std::size_t>(width * enlargement.x * height * enlargement.y)) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) fail("libwebp is not the version built against");
  options.minimize_size = 1;
  options.anim_params.loop_count = 0;  // forever
  encoder_ = WebPAnimEncoderNew(width * enlargement.x, height * enlargement.y, &options);
  if (!encoder_) fail("libwebp cannot start an animation");
}

WebpWriter::~WebpWriter() {
  WebPAnimEncoderDelete(encoder_);
}

void WebpWriter::fail(const char* what) const {
  throw std::runtime_error(file_.target().string() + ": " + what);
}

// The end of that many pictures is also the start of the next, so write() passes the count before
// its picture and finish() the full count.
int WebpWriter::milliseconds(std::int64_t pictures) const {
  return static_cast<int>(timing_.end_in_milliseconds(pictures));
}

void WebpWriter::write(const pc::Refresh& picture, long) {
  const std::array<std::uint32_t, 256> colours = capture::DacColours(picture.dac).argb();
  const auto [x, y] = enlargement_;
  const std::size_t row = static_cast<std::size_t>(width * x);
  std::uint32_t* to = argb_.data();
  for (int line = 0; line < height; ++line) {
    const Byte* from = picture.pixels.data() + line * width;
    // Filling moves `to` just past the line, so `to - row` is the line to repeat: with x = 2 and y
    // = 3, each pixel fills two words and the line is then copied twice.
    for (int p = 0; p < width; ++p) to = std::fill_n(to, x, colours[from[p]]);
    for (int copy = 1; copy < y; ++copy, to += row) std::copy_n(to - row, row, to);
  }

  WebPConfig config;
  WebPPicture frame;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&frame)) fail("libwebp cannot start a frame");
  config.lossless = 1;
  config.method = method;
  // With lossless set, quality governs the effort spent on compression and costs no colour.
  config.quality = quality;
  frame.use_argb = 1;
  frame.width = width * x;
  frame.height = height * y;
  frame.argb = argb_.data();
  // Counted in pixels, not bytes.
  frame.argb_stride = frame.width;
  const bool added = WebPAnimEncoderAdd(encoder_, &frame, milliseconds(pictures_), &config);
  WebPPictureFree(&frame);  // frees nothing of ours: argb is not libwebp's
  if (!added) fail(WebPAnimEncoderGetError(encoder_));
  ++pictures_;
}

void WebpWriter::finish(const Encoded& encoded) {
  if (pictures_ == 0) fail("no picture to record");
  // A null frame ends the animation; its time gives the last picture its duration, which no later
  // picture would otherwise set.
  if (!WebPAnimEncoderAdd(encoder_, nullptr, milliseconds(pictures_), nullptr)) {
    fail(WebPAnimEncoderGetError(encoder_));
  }
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(encoder_, &data)) fail(WebPAnimEncoderGetError(encoder_));
  // Frees libwebp's buffer even when the write or the commit throws.
  const std::unique_ptr<WebPData, void (*)(WebPData*)> held(&data, WebPDataClear);
  file_.write(data.bytes, data.size);
  file_.commit();
  size_ = data.size;
  // Reported once, with the file already in place.
  if (encoded) encoded(pictures_, pictures_);
}

}  // namespace quor::host
