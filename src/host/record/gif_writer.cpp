#include "host/record/gif_writer.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>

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
    colours[i] = static_cast<Rgb>(pc::dac_to_8bit(dac[i].r)) << 16 |
                 static_cast<Rgb>(pc::dac_to_8bit(dac[i].g)) << 8 | pc::dac_to_8bit(dac[i].b);
  }
  return colours;
}

ColourMap colour_map(const std::vector<Rgb>& colours) {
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

// The distinct colours of the area's pixels.
std::vector<Rgb> colours_in(const Area& area, const pc::Refresh& picture,
                            const std::array<Rgb, 256>& colours) {
  std::array<bool, 256> entry_in{};
  for (int y = area.top; y < area.top + area.height; ++y) {
    const auto row = picture.pixels.begin() + y * width;
    for (auto p = row + area.left; p != row + area.left + area.width; ++p) entry_in[*p] = true;
  }
  std::vector<Rgb> distinct;
  for (std::size_t entry = 0; entry < entry_in.size(); ++entry) {
    if (entry_in[entry] &&
        std::find(distinct.begin(), distinct.end(), colours[entry]) == distinct.end()) {
      distinct.push_back(colours[entry]);
    }
  }
  return distinct;
}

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
    int last = width - 1;
    while (colours[row[last]] == shown[last]) --last;
    if (top == height) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// One exact way of encoding the changed area.
struct GifWriter::Encoding {
  Area area;
  ColourMap own_table;  // null: the global table
  std::vector<GifPixelType> pixels;
  int transparent = NO_TRANSPARENT_COLOR;
  int code_bits = 8;  // the LZW code size: enough for the highest index the pixels hold
};

namespace {

enum class Table { global, own };

// Which stretches of the pixels inside the area whose colour did not change (in the order LZW
// sees them) are written transparent rather than as they are.
struct Unchanged {
  std::size_t shortest;  // shorter stretches stay; 0: none becomes transparent
  // A stretch in one colour may join pixels of that colour on either side into one run, which
  // LZW likes; one over several colours rarely helps LZW as it is.
  bool one_colour_too;
};

// The ways tried for each image, which keeps the smallest; the lengths are those that paid on
// recordings of the demo.
constexpr Unchanged all_written{0, false};
constexpr std::array<Unchanged, 6> unchanged_ways{
    {all_written, {1, true}, {1, false}, {3, false}, {4, false}, {6, false}}};

// A stretch of the area's pixels whose colour did not change, in the order LZW sees them.
struct Stretch {
  std::size_t begin, end;
  bool one_colour;
};

std::vector<Stretch> unchanged_stretches(const Area& area, const pc::Refresh& picture,
                                         const std::array<Rgb, 256>& colours,
                                         const std::vector<Rgb>& canvas) {
  std::vector<Stretch> stretches;
  std::size_t i = 0;
  bool open = false;
  Rgb first = 0;
  for (int y = area.top; y < area.top + area.height; ++y) {
    for (int x = area.left; x < area.left + area.width; ++x, ++i) {
      const std::size_t p = static_cast<std::size_t>(y * width + x);
      const Rgb shown = colours[picture.pixels[p]];
      if (shown != canvas[p]) {
        open = false;
        continue;
      }
      if (!open) {
        stretches.push_back({i, i + 1, true});
        first = shown;
        open = true;
        continue;
      }
      stretches.back().end = i + 1;
      stretches.back().one_colour = stretches.back().one_colour && shown == first;
    }
  }
  return stretches;
}

// Which pixels of the area are written transparent.
std::vector<std::uint8_t> transparent_pixels(const Area& area,
                                             const std::vector<Stretch>& stretches,
                                             Unchanged unchanged) {
  std::vector<std::uint8_t> transparent(static_cast<std::size_t>(area.width * area.height), 0);
  if (unchanged.shortest == 0) return transparent;
  for (const Stretch& s : stretches) {
    if ((!s.one_colour || unchanged.one_colour_too) && s.end - s.begin >= unchanged.shortest) {
      std::fill(transparent.begin() + static_cast<std::ptrdiff_t>(s.begin),
                transparent.begin() + static_cast<std::ptrdiff_t>(s.end), 1);
    }
  }
  return transparent;
}

// The DAC entries of the area's pixels, in the order LZW sees them.
std::vector<Byte> area_entries(const Area& area, const pc::Refresh& picture) {
  std::vector<Byte> entries;
  entries.reserve(static_cast<std::size_t>(area.width * area.height));
  for (int y = area.top; y < area.top + area.height; ++y) {
    const auto row = picture.pixels.begin() + y * width;
    entries.insert(entries.end(), row + area.left, row + area.left + area.width);
  }
  return entries;
}

// What an image's table must hold.
struct Needs {
  std::array<bool, 256> entry_used{};  // the DAC entries of the pixels written as they are
  bool any_transparent = false;
};

Needs needs_of(const std::vector<Byte>& entries, const std::vector<std::uint8_t>& transparent) {
  Needs needs;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (transparent[i]) {
      needs.any_transparent = true;
    } else {
      needs.entry_used[entries[i]] = true;
    }
  }
  return needs;
}

// How many entries a table of the image's own has.
int own_table_entries(const Needs& needs, const std::array<Rgb, 256>& colours) {
  std::unordered_set<Rgb> distinct;
  for (std::size_t entry = 0; entry < colours.size(); ++entry) {
    if (needs.entry_used[entry]) distinct.insert(colours[entry]);
  }
  return static_cast<int>(distinct.size()) + (needs.any_transparent ? 1 : 0);
}

// The area's pixels in the chosen table; nothing when the table cannot hold the colours the
// area needs. global_of_entry: each DAC entry's index in the global table, -1 where it lacks
// the entry's colour.
template <class Encoding>
std::optional<Encoding> encode_area(const Area& area, const std::vector<Byte>& entries,
                                    const std::vector<std::uint8_t>& transparent,
                                    const Needs& needs, const std::array<Rgb, 256>& colours,
                                    Table table, const std::array<int, 256>& global_of_entry,
                                    int global_size) {
  const auto& [entry_used, any_transparent] = needs;

  Encoding e;
  e.area = area;
  std::array<int, 256> index_of_entry{};
  std::array<bool, 256> used{};  // table indices that pixels hold
  std::vector<Rgb> own_colours;
  std::unordered_map<Rgb, int> own_index;
  for (std::size_t entry = 0; entry < entry_used.size(); ++entry) {
    if (!entry_used[entry]) continue;
    int index = global_of_entry[entry];
    if (table == Table::global) {
      if (index < 0) return std::nullopt;
    } else {
      const auto [slot, added] =
          own_index.try_emplace(colours[entry], static_cast<int>(own_colours.size()));
      if (added) own_colours.push_back(colours[entry]);
      index = slot->second;
    }
    index_of_entry[entry] = index;
    used[static_cast<std::size_t>(index)] = true;
  }
  if (any_transparent) {
    if (table == Table::own) {
      e.transparent = static_cast<int>(own_colours.size());
      own_colours.push_back(0);
    } else {
      // The lowest free entry, so that the codes stay as short as the colours allow.
      for (int t = 0; t < global_size && e.transparent < 0; ++t) {
        if (!used[static_cast<std::size_t>(t)]) e.transparent = t;
      }
    }
    if (e.transparent < 0 || e.transparent > 255) return std::nullopt;  // no entry left
  }
  e.pixels.resize(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    e.pixels[i] =
        static_cast<GifPixelType>(transparent[i] ? e.transparent : index_of_entry[entries[i]]);
  }
  if (table == Table::own) {
    e.own_table = colour_map(own_colours);
    e.code_bits = e.own_table->BitsPerPixel;
  } else {
    int highest = std::max(e.transparent, 0);
    for (int index = 0; index < 256; ++index) {
      if (used[static_cast<std::size_t>(index)]) highest = index;
    }
    e.code_bits = 2;  // GIF's least
    while ((1 << e.code_bits) <= highest) ++e.code_bits;
  }
  return e;
}

}  // namespace

GifWriter::GifWriter(std::filesystem::path file, PictureTiming timing, Enlargement enlargement)
    : file_(file),
      timing_(timing),
      enlargement_(enlargement),
      spool_(file),
      canvas_(static_cast<std::size_t>(width * height), no_colour) {}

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
  for (std::size_t i = 0; i < colours.size(); ++i) global_index_[colours[i]] = static_cast<int>(i);
  const ColourMap global = colour_map(colours);
  global_size_ = global->ColorCount;
  if (EGifPutScreenDesc(gif_, width * enlargement_.x, height * enlargement_.y, 8, 0,
                        global.get()) == GIF_ERROR) {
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

std::vector<GifByteType> GifWriter::encode(Encoding& encoding) {
  const std::size_t mark = pending_.size();
  const Area& a = encoding.area;
  // giflib takes the LZW code size from the table's size; an image in the global table gets
  // codes no longer than its own pixels need, the decoders' rule.
  const int table_bits = gif_->SColorMap->BitsPerPixel;
  if (!encoding.own_table) {
    gif_->SColorMap->BitsPerPixel = encoding.code_bits;
    // giflib lets go of the last image's own table, without freeing it, at an image without.
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  const auto [x, y] = enlargement_;
  const int described = EGifPutImageDesc(gif_, a.left * x, a.top * y, a.width * x, a.height * y,
                                         false, encoding.own_table.get());
  gif_->SColorMap->BitsPerPixel = table_bits;
  if (described == GIF_ERROR) fail(GifErrorString(gif_->Error));
  std::vector<GifPixelType> row(static_cast<std::size_t>(a.width * x));
  for (int line = 0; line < a.height; ++line) {
    enlarge_row(encoding.pixels.data() + line * a.width, a.width, x, row.data());
    for (int copy = 0; copy < y; ++copy) {
      if (EGifPutLine(gif_, row.data(), a.width * x) == GIF_ERROR) {
        fail(GifErrorString(gif_->Error));
      }
    }
  }
  std::vector<GifByteType> bytes(pending_.begin() + static_cast<std::ptrdiff_t>(mark),
                                 pending_.end());
  pending_.resize(mark);
  return bytes;
}

void GifWriter::write(const pc::Refresh& picture, long) {
  spool_.append(picture);
  // The canvas that the images will be made against; every colour shown is in some area.
  const std::array<Rgb, 256> colours = colours_of(picture.dac);
  const std::vector<Rgb> in_area =
      colours_in(changed_area(picture, colours, canvas_), picture, colours);
  const double count = static_cast<double>(in_area.size());
  for (const Rgb colour : in_area) {
    const auto [slot, added] = rank_.try_emplace(colour, 0.0);
    if (added) shown_.push_back(colour);
    slot->second += 1 / (count * count * count);
  }
  for (std::size_t p = 0; p < canvas_.size(); ++p) canvas_[p] = colours[picture.pixels[p]];
}

void GifWriter::encode_picture(const pc::Refresh& picture) {
  const std::array<Rgb, 256> colours = colours_of(picture.dac);

  const Area area = changed_area(picture, colours, canvas_);
  const std::vector<Stretch> stretches = unchanged_stretches(area, picture, colours, canvas_);
  const std::vector<Byte> entries = area_entries(area, picture);
  std::array<int, 256> global_of_entry;
  for (std::size_t entry = 0; entry < colours.size(); ++entry) {
    const auto found = global_index_.find(colours[entry]);
    global_of_entry[entry] = found == global_index_.end() ? -1 : found->second;
  }
  std::optional<Encoding> best;
  std::vector<GifByteType> best_bytes;
  const auto keep_if_smaller = [&](std::optional<Encoding>& e) {
    std::vector<GifByteType> bytes = encode(*e);
    if (!best || bytes.size() < best_bytes.size()) {
      best = std::move(e);
      best_bytes = std::move(bytes);
    }
  };
  for (const Unchanged unchanged : unchanged_ways) {
    const std::vector<std::uint8_t> transparent = transparent_pixels(area, stretches, unchanged);
    const Needs needs = needs_of(entries, transparent);
    std::optional<Encoding> global = encode_area<Encoding>(
        area, entries, transparent, needs, colours, Table::global, global_of_entry, global_size_);
    // An own table costs its entries and, with codes as long, saves nothing: the same pixels
    // in other indices compress to as many bytes. It always holds the colours.
    const bool own_may_pay =
        !global || own_table_entries(needs, colours) <= 1 << (global->code_bits - 1);
    if (global) keep_if_smaller(global);
    if (own_may_pay) {
      std::optional<Encoding> own = encode_area<Encoding>(
          area, entries, transparent, needs, colours, Table::own, global_of_entry, global_size_);
      // Nothing when the image needs all 256 entries and a transparent one besides.
      if (own) keep_if_smaller(own);
    }
  }

  ++pictures_;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = static_cast<int>(timing_.end_in_centiseconds(pictures_) -
                                       timing_.end_in_centiseconds(pictures_ - 1));
  control.TransparentColor = best->transparent;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR) {
    fail(GifErrorString(gif_->Error));
  }
  pending_.insert(pending_.end(), best_bytes.begin(), best_bytes.end());
  append_to_file();

  for (std::size_t p = 0; p < canvas_.size(); ++p) canvas_[p] = colours[picture.pixels[p]];
}

void GifWriter::append_to_file() {
  file_.write(pending_.data(), pending_.size());
  pending_.clear();
}

void GifWriter::finish() {
  if (spool_.size() == 0) fail("no picture to record");
  start();
  std::fill(canvas_.begin(), canvas_.end(), no_colour);
  spool_.rewind();
  // Heap-held: a picture is too big for every stack.
  const auto picture = std::make_unique<pc::Refresh>();
  while (spool_.next(*picture)) encode_picture(*picture);
  const int closed = EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
  if (closed == GIF_ERROR) fail("giflib could not finish the file");
  append_to_file();
  file_.commit();
}

}  // namespace quor::host
