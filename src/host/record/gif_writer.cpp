#include "host/record/gif_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quor::host {

GifWriter::GifWriter(std::filesystem::path file, PictureTiming timing, Enlargement enlargement,
                     int workers)
    : file_(file), timing_(timing), enlargement_(enlargement), spool_(file), pool_(workers) {}

GifWriter::~GifWriter() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

int GifWriter::collect(GifFileType* gif, const GifByteType* bytes, int count) {
  auto& pending = static_cast<GifWriter*>(gif->UserData)->pending_;
  pending.insert(pending.end(), bytes, bytes + count);
  return count;
}

void GifWriter::fail(const char* what) const {
  throw std::runtime_error(file_.target().string() + ": " + what);
}

void GifWriter::write(const pc::Refresh& picture, long) {
  auto current = std::make_shared<const pc::Refresh>(picture);
  pool_.add([this, previous = last_, current] {
    auto packed = std::make_shared<const PictureSpool::Packed>(spool_.pack(*current));
    // Every colour shown is in some image's area.
    auto changed =
        std::make_shared<const std::vector<Rgb>>(changed_colours(previous.get(), *current));
    return [this, packed, changed] {
      spool_.append(*packed);
      rank(*changed);
    };
  });
  last_ = std::move(current);
}

void GifWriter::rank(const std::vector<Rgb>& changed) {
  const double count = static_cast<double>(changed.size());
  for (const Rgb colour : changed) {
    const auto [slot, added] = rank_.try_emplace(colour, 0.0);
    if (added) shown_.push_back(colour);
    slot->second += 1 / (count * count * count);
  }
}

void GifWriter::start() {
  int error = 0;
  gif_ = EGifOpen(this, collect, &error);
  if (!gif_) fail(GifErrorString(error));
  EGifSetGifVersion(gif_, true);

  // An image's codes are as long as its highest index needs: the colours of the images with
  // few colours come first, so that those images get the shortest codes. A colour ranks by
  // the images that show it, each counting the more the fewer colours it has; colours equal in
  // rank stay in the order first shown, which images near in time tend to share.
  std::vector<Rgb> colours = shown_;
  std::stable_sort(colours.begin(), colours.end(),
                   [&](Rgb a, Rgb b) { return rank_.at(a) > rank_.at(b); });
  if (colours.size() > 256) colours.resize(256);
  global_.emplace(colours);
  if (EGifPutScreenDesc(gif_, pc::screen_width * enlargement_.x, pc::screen_height * enlargement_.y,
                        8, 0, global_->map.get()) == GIF_ERROR) {
    fail(GifErrorString(gif_->Error));
  }
  // Loop forever.
  static const GifByteType netscape[] = "NETSCAPE2.0";
  static const GifByteType loop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, netscape) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    fail(GifErrorString(gif_->Error));
  }
}

void GifWriter::put_image(const GifImage& image, const Encoded& encoded) {
  ++pictures_;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = static_cast<int>(timing_.end_in_centiseconds(pictures_) -
                                       timing_.end_in_centiseconds(pictures_ - 1));
  control.TransparentColor = image.transparent;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR) {
    fail(GifErrorString(gif_->Error));
  }
  pending_.insert(pending_.end(), image.bytes.begin(), image.bytes.end());
  append_to_file();
  if (encoded) encoded(pictures_, spool_.size());
}

void GifWriter::append_to_file() {
  file_.write(pending_.data(), pending_.size());
  pending_.clear();
}

void GifWriter::finish(const Encoded& encoded) {
  pool_.finish();
  last_.reset();
  if (spool_.size() == 0) fail("no picture to record");
  start();
  spool_.rewind();
  if (encoded) encoded(0, spool_.size());
  std::shared_ptr<const PictureSpool::Packed> previous;
  for (;;) {
    auto packed = std::make_shared<PictureSpool::Packed>();
    if (!spool_.next(*packed)) break;
    pool_.add([this, previous, packed, &encoded] {
      // Heap-held: a picture is too big for every stack.
      const auto before = previous ? std::make_unique<pc::Refresh>() : nullptr;
      const auto picture = std::make_unique<pc::Refresh>();
      if (previous) spool_.unpack(*previous, *before);
      spool_.unpack(*packed, *picture);
      try {
        auto image = std::make_shared<const GifImage>(
            encode_image(before.get(), *picture, *global_, enlargement_));
        return OrderedPool::Delivery([this, image, &encoded] { put_image(*image, encoded); });
      } catch (const std::runtime_error& e) {
        fail(e.what());
      }
    });
    previous = std::move(packed);
  }
  pool_.finish();
  const int closed = EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
  if (closed == GIF_ERROR) fail("giflib could not finish the file");
  append_to_file();
  file_.commit();
  std::error_code unknown;
  size_ = std::filesystem::file_size(file_.target(), unknown);
}

}  // namespace quor::host
