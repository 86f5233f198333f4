/*
 * Turns pictures into GIF images through giflib, whose output goes to memory first so that rival
 * encodings can be measured before one reaches the file. Each write() compares the picture with
 * canvas_, the model of what a decoder shows, and appends the shortest encoding of the changed
 * rectangle behind its control extension. collect() fills pending_, encode() cuts its trial bytes
 * back out, and append_to_file() empties the rest into the file. The first write() also emits the
 * screen header and global table; finish() comes last, after at least one picture, to add the
 * trailer and commit.
 */
#include "host/gif_writer.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace quor::host {

namespace {

using Rgb = GifWriter::Rgb;
constexpr int width = pc::screen_width;
constexpr int height = pc::screen_height;
// What the canvas holds before the first image: no colour of a picture equals it.
constexpr Rgb no_colour = 0xFF000000;

struct MapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapFreer>;

std::array<Rgb, 256> colours_of(const pc::Dac& dac) {
  std::array<Rgb, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Packs 8-bit levels 255, 128, 0 as 0xFF8000. The top byte stays zero, which is what keeps
    // no_colour distinct from every result.
    colours[i] = static_cast<Rgb>(pc::dac_to_8bit(dac[i].r)) << 16 |
                 static_cast<Rgb>(pc::dac_to_8bit(dac[i].g)) << 8 | pc::dac_to_8bit(dac[i].b);
  }
  return colours;
}

ColourMap colour_map(const std::vector<Rgb>& colours) {
  // giflib accepts only maps whose size is a power of two, so the table is padded with black: 5
  // colours make a map of 8. Callers pass at most 256 colours.
  int size = 2;
  while (size < static_cast<int>(colours.size())) size *= 2;
  std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours.size(); ++i) {
    entries[i] = {static_cast<GifByteType>(colours[i] >> 16),
                  static_cast<GifByteType>(colours[i] >> 8), static_cast<GifByteType>(colours[i])};
  }
  ColourMap map(GifMakeMapObject(size, entries.data()));
  if (!map) throw std::bad_alloc();
  return map;
}

struct Area {
  int left = 0, top = 0, width = 1, height = 1;
};

// The bounding box of the pixels whose colour differs from what the decoder shows; a single
// pixel at the origin when none does, since every image needs at least one.
Area changed_area(const pc::Refresh& picture, const std::array<Rgb, 256>& colours,
                  const std::vector<Rgb>& canvas) {
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const auto* row = picture.pixels.data() + y * width;
    const Rgb* shown = canvas.data() + y * width;
    int first = 0;
    while (first < width && colours[row[first]] == shown[first]) ++first;
    if (first == width) continue;
    // Needs no lower bound: the pixel at `first` differs, so the scan stops there at the latest.
    int last = width - 1;
    while (colours[row[last]] == shown[last]) --last;
    if (top == height) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (bottom < 0) return {};
  // Both edges are inclusive, hence the + 1. Changes at x 10 to 20 in row 5 and x 8 to 12 in row 7
  // give left 8, top 5, width 13, height 3.
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// One exact way of encoding the changed area.
struct GifWriter::Encoding {
  Area area;
  ColourMap own_table;  // null: the global table
  // One table index per pixel, row by row without gaps, in own_table or else the global table.
  std::vector<GifPixelType> pixels;
  int transparent = NO_TRANSPARENT_COLOR;
};

namespace {

enum class Table { global, own };

// What becomes of the pixels inside the area whose colour did not change.
enum class Unchanged {
  written,                   // as they are
  transparent_in_stretches,  // transparent where a stretch of them spans several colours
};

// Which pixels of the area are written transparent.
std::vector<bool> transparent_pixels(const Area& area, const pc::Refresh& picture,
                                     const std::array<Rgb, 256>& colours,
                                     const std::vector<Rgb>& canvas, Unchanged unchanged) {
  const std::size_t count = static_cast<std::size_t>(area.width * area.height);
  std::vector<bool> transparent(count, false);
  if (unchanged == Unchanged::written) return transparent;
  // unchanged_ahead[i]: how many pixels from i on, in the order LZW sees them, are unchanged.
  std::vector<int> unchanged_ahead(count + 1, 0);
  std::vector<Rgb> shown(count);
  // Runs backwards so that each count extends the one after it; the extra last element is the zero
  // it starts from. Flags same, same, changed, same give 2, 1, 0, 1. Stretches run on across the
  // area's row ends, since i counts within the area and only p is a screen position.
  for (std::size_t i = count; i-- > 0;) {
    const int p = (area.top + static_cast<int>(i) / area.width) * width + area.left +
                  static_cast<int>(i) % area.width;
    shown[i] = colours[picture.pixels[static_cast<std::size_t>(p)]];
    const bool same = shown[i] == canvas[static_cast<std::size_t>(p)];
    unchanged_ahead[i] = same ? unchanged_ahead[i + 1] + 1 : 0;
  }
  // A stretch of unchanged pixels in one colour stays: it may join pixels of that colour on
  // either side into one run, which LZW likes. A stretch over several colours becomes one
  // transparent run.
  for (std::size_t i = 0; i < count;) {
    if (unchanged_ahead[i] == 0) {
      ++i;
      continue;
    }
    const std::size_t end = i + static_cast<std::size_t>(unchanged_ahead[i]);
    bool one_colour = true;
    // Compares colours, not DAC entries: two entries of equal colour still count as one. A stretch
    // of a single pixel therefore stays opaque.
    for (std::size_t k = i + 1; k < end && one_colour; ++k) one_colour = shown[k] == shown[i];
    if (!one_colour) {
      std::fill(transparent.begin() + static_cast<std::ptrdiff_t>(i),
                transparent.begin() + static_cast<std::ptrdiff_t>(end), true);
    }
    i = end;
  }
  return transparent;
}

// The area's pixels in the chosen table; nothing when the table cannot hold the colours the
// area needs.
template <class Encoding>
std::optional<Encoding> encode_area(const Area& area, const pc::Refresh& picture,
                                    const std::array<Rgb, 256>& colours,
                                    const std::vector<Rgb>& canvas, Table table,
                                    const std::unordered_map<Rgb, int>& global_index,
                                    Unchanged unchanged) {
  const std::vector<bool> transparent =
      transparent_pixels(area, picture, colours, canvas, unchanged);
  // The table index of each DAC entry, looked up once per picture: -1 unknown yet.
  std::array<int, 256> index_of_entry;
  index_of_entry.fill(-1);
  std::unordered_map<Rgb, int> own_index;
  std::vector<Rgb> own_colours;
  std::array<bool, 256> used{};
  bool any_transparent = false;

  Encoding e;
  e.area = area;
  e.pixels.resize(static_cast<std::size_t>(area.width * area.height));
  std::size_t i = 0;
  for (int y = area.top; y < area.top + area.height; ++y) {
    for (int x = area.left; x < area.left + area.width; ++x, ++i) {
      // A transparent pixel's colour is never looked up, so the global table may serve an area
      // whose unchanged pixels have colours it lacks. Its index is filled in below, once the
      // transparent one is chosen.
      if (transparent[i]) {
        any_transparent = true;
        continue;
      }
      const Byte entry = picture.pixels[static_cast<std::size_t>(y * width + x)];
      int& index = index_of_entry[entry];
      if (index < 0) {
        if (table == Table::global) {
          const auto found = global_index.find(colours[entry]);
          if (found == global_index.end()) return std::nullopt;
          index = found->second;
        } else {
          // Entries of equal colour share one slot, numbered in order of first use, so the own
          // table holds at most 256 colours.
          const auto [slot, added] =
              own_index.try_emplace(colours[entry], static_cast<int>(own_colours.size()));
          if (added) own_colours.push_back(colours[entry]);
          index = slot->second;
        }
      }
      used[static_cast<std::size_t>(index)] = true;
      e.pixels[i] = static_cast<GifPixelType>(index);
    }
  }
  if (any_transparent) {
    if (table == Table::own) {
      // Transparency takes the slot after the last colour: with 3 colours it is index 3. With 256
      // it would be 256, which no pixel can hold, and the check below gives up before a map is
      // built.
      e.transparent = static_cast<int>(own_colours.size());
      own_colours.push_back(0);
    } else {
      // Any index this image does not use will do, even one whose colour is in the table, because
      // transparency applies to this image alone. If all 256 are used, e.transparent stays
      // negative.
      for (int t = 255; t >= 0 && e.transparent < 0; --t) {
        if (!used[static_cast<std::size_t>(t)]) e.transparent = t;
      }
    }
    if (e.transparent < 0 || e.transparent > 255) return std::nullopt;
    for (std::size_t k = 0; k < transparent.size(); ++k) {
      if (transparent[k]) e.pixels[k] = static_cast<GifPixelType>(e.transparent);
    }
  }
  if (table == Table::own) e.own_table = colour_map(own_colours);
  return e;
}

}  // namespace

GifWriter::GifWriter(std::filesystem::path file, PictureTiming timing)
    : file_(std::move(file)),
      timing_(timing),
      canvas_(static_cast<std::size_t>(width * height), no_colour) {
  out_.reset(std::fopen(file_.temporary().c_str(), "wb"));
  if (!out_) fail(std::strerror(errno));
  int error = 0;
  // giflib keeps `this` as UserData for collect(), so the encoder is tied to this object's
  // address.
  gif_ = EGifOpen(this, collect, &error);
  if (!gif_) fail(GifErrorString(error));
  // Extensions need the GIF89 signature, which goes out with the screen descriptor, so the version
  // must be set before start().
  EGifSetGifVersion(gif_, true);
}

GifWriter::~GifWriter() {
  // Reached with gif_ set only when finish() did not close it. The trailer giflib emits here lands
  // in pending_, which still exists but is no longer written out.
  if (gif_) EGifCloseFile(gif_, nullptr);
}

int GifWriter::collect(GifFileType* gif, const GifByteType* bytes, int count) {
  auto& pending = static_cast<GifWriter*>(gif->UserData)->pending_;
  pending.insert(pending.end(), bytes, bytes + count);
  // giflib takes any other count as a failed write.
  return count;
}

void GifWriter::fail(const char* what) const {
  throw std::runtime_error(file_.target().string() + ": " + what);
}

void GifWriter::start(const std::array<Rgb, 256>& colours) {
  global_ = colours;
  // Counts down so that the lowest entry wins: if entries 3 and 9 share a colour, 9 is stored
  // first and 3 overwrites it.
  for (int i = 255; i >= 0; --i) global_index_[global_[static_cast<std::size_t>(i)]] = i;
  const ColourMap global = colour_map({global_.begin(), global_.end()});
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, global.get()) == GIF_ERROR) {
    fail(GifErrorString(gif_->Error));
  }
  // Loop forever.
  static const GifByteType netscape[] = "NETSCAPE2.0";
  static const GifByteType loop[] = {1, 0, 0};
  // The length 11 covers the letters of the identifier without the string's closing zero.
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, netscape) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    fail(GifErrorString(gif_->Error));
  }
}

std::vector<GifByteType> GifWriter::encode(Encoding& encoding) {
  // On the first picture pending_ already holds the header from start(), so only what lies beyond
  // this mark belongs to the trial.
  const std::size_t mark = pending_.size();
  const Area& a = encoding.area;
  if (EGifPutImageDesc(gif_, a.left, a.top, a.width, a.height, false, encoding.own_table.get()) ==
      GIF_ERROR) {
    fail(GifErrorString(gif_->Error));
  }
  // giflib ends the compressed data when the last pixel of the area arrives, so every row must go
  // in before the bytes are taken.
  for (int y = 0; y < a.height; ++y) {
    GifPixelType* row = encoding.pixels.data() + y * a.width;
    if (EGifPutLine(gif_, row, a.width) == GIF_ERROR) fail(GifErrorString(gif_->Error));
  }
  std::vector<GifByteType> bytes(pending_.begin() + static_cast<std::ptrdiff_t>(mark),
                                 pending_.end());
  pending_.resize(mark);
  return bytes;
}

void GifWriter::write(const pc::Refresh& picture, long) {
  const std::array<Rgb, 256> colours = colours_of(picture.dac);
  if (pictures_ == 0) start(colours);

  const Area area = changed_area(picture, colours, canvas_);
  std::optional<Encoding> best;
  std::vector<GifByteType> best_bytes;
  // The global table when it holds the colours needed, else one of the image's own.
  for (const Table table : {Table::global, Table::own}) {
    for (const Unchanged unchanged : {Unchanged::written, Unchanged::transparent_in_stretches}) {
      std::optional<Encoding> e =
          encode_area<Encoding>(area, picture, colours, canvas_, table, global_index_, unchanged);
      if (!e) continue;
      std::vector<GifByteType> bytes = encode(*e);
      // A tie keeps the earlier try, the one without transparency.
      if (!best || bytes.size() < best_bytes.size()) {
        best = std::move(e);
        best_bytes = std::move(bytes);
      }
    }
    // Own tables are tried only if the global one failed. `best` is then surely set: written
    // without transparency, a picture needs at most 256 colours, which an own table holds.
    if (best) break;
  }

  ++pictures_;
  GraphicsControlBlock control{};
  // Leaving each image in place is what lets the next one cover only its changes and show old
  // pixels through transparent ones.
  control.DisposalMode = DISPOSE_DO_NOT;
  // Differences of rounded end times keep rounding from piling up: ends at 0, 1, 3, 4 give delays
  // 1, 2, 1, which sum to 4.
  control.DelayTime = static_cast<int>(timing_.end_in_centiseconds(pictures_) -
                                       timing_.end_in_centiseconds(pictures_ - 1));
  control.TransparentColor = best->transparent;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR) {
    fail(GifErrorString(gif_->Error));
  }
  // The control extension must precede its image but names the winner's transparent index, so the
  // image bytes are held back until now.
  pending_.insert(pending_.end(), best_bytes.begin(), best_bytes.end());
  append_to_file();

  // Updating everything is exact: pixels outside the area, and transparent ones inside it, already
  // had these colours.
  for (std::size_t p = 0; p < canvas_.size(); ++p) canvas_[p] = colours[picture.pixels[p]];
}

void GifWriter::append_to_file() {
  if (std::fwrite(pending_.data(), 1, pending_.size(), out_.get()) != pending_.size()) {
    fail(std::strerror(errno));
  }
  pending_.clear();
}

void GifWriter::finish() {
  if (pictures_ == 0) fail("no picture to record");
  const int closed = EGifCloseFile(gif_, nullptr);
  // Cleared before the result is checked, so that the destructor does not close the encoder again
  // when fail() throws.
  gif_ = nullptr;
  if (closed == GIF_ERROR) fail("giflib could not finish the file");
  // Closing the encoder put the trailer into pending_, so this last append must follow it.
  append_to_file();
  if (std::fflush(out_.get()) != 0 || std::ferror(out_.get())) fail(std::strerror(errno));
  // release() hands the stream over, so out_ does not close it a second time. The commit waits
  // until flush and close have both succeeded, since either can report a late write error.
  if (std::fclose(out_.release()) != 0) fail(std::strerror(errno));
  file_.commit();
}

}  // namespace quor::host
