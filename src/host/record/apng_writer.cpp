#include "host/record/apng_writer.h"

#include <vector>

#include "capture/gif_image.h"

namespace quor::host {

ApngWriter::ApngWriter(std::filesystem::path file, capture::PictureTiming timing,
                       capture::Enlargement enlargement, int workers)
    : timing_(timing),
      enlargement_(enlargement),
      // Every colour shown is in some frame's area, as in some GIF image's.
      recording_(file, workers, capture::changed_colours,
                 [this](const std::vector<capture::Rgb>& colours) { colours_.add(colours); }) {}

void ApngWriter::write(const pc::Refresh& picture, long) {
  recording_.write(picture);
}

void ApngWriter::finish(const Encoded& encoded) {
  const std::int64_t pictures = recording_.end_pictures();
  // The table holds 256 colours at most: as many means more than a PNG's table leaves room
  // for besides the transparent entry.
  const capture::GlobalTable table = colours_.table();
  std::vector<capture::Rgb> shown(table.index.size());
  for (const auto& [colour, index] : table.index) shown[static_cast<std::size_t>(index)] = colour;
  palette_ = apng_palette(shown);
  recording_.put(apng_start(pc::screen_width * enlargement_.x, pc::screen_height * enlargement_.y,
                            pictures, palette_));
  recording_.encode(
      [this](const pc::Refresh* before, const pc::Refresh& picture) {
        auto frame =
            std::make_shared<const ApngFrame>(apng_frame(before, picture, palette_, enlargement_));
        return [this, frame] {
          ++frames_;
          const auto delay =
              timing_.end_in_milliseconds(frames_) - timing_.end_in_milliseconds(frames_ - 1);
          return apng_frame_chunks(*frame, sequence_, static_cast<int>(delay));
        };
      },
      encoded);
  recording_.put(apng_end());
  size_ = recording_.commit();
}

}  // namespace quor::host
