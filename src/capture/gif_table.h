#pragma once
// The colour tables of a GIF recording: the global one, made at the end of the colours the
// whole recording shows, those of the images with fewest colours first, and an image's own
// table for a colour the global one lacks.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "capture/colours.h"

namespace quor::capture {

// A table of the colours, padded to a power of two (at least 2) with black.
struct GifTable {
  explicit GifTable(const std::vector<Rgb>& colours);  // at most 256
  std::vector<Rgb> colours;
  int bits;  // the table holds 2^bits colours
};

// The table every image may use.
struct GlobalTable {
  explicit GlobalTable(const std::vector<Rgb>& colours);  // at most 256
  GifTable table;
  std::unordered_map<Rgb, int> index;  // the entry of each colour it holds
};

// An image's codes are as long as its highest index needs: the colours of the images with few
// colours come first, so that those images get the shortest codes. A colour ranks by the
// images that show it, each counting the more the fewer colours it has; colours equal in rank
// stay in the order first shown, which images near in time tend to share.
class GlobalColours {
 public:
  // The colours of one image's area (changed_colours in gif_image.h), in the order of the
  // images.
  void add(const std::vector<Rgb>& shown);
  // The 256 best-ranked colours at most.
  GlobalTable table() const;

 private:
  std::vector<Rgb> shown_;                // the colours shown, in the order first shown
  std::unordered_map<Rgb, double> rank_;  // and where each goes in the global table
};

}  // namespace quor::capture
