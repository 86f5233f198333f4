#include "capture/gif_image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quor::capture {

namespace {

constexpr int width = pc::screen_width;
constexpr int height = pc::screen_height;
// What the canvas holds before the first image: no colour of a picture equals it.
constexpr Rgb no_colour = 0xFF000000;

std::array<Rgb, 256> colours_of(const pc::Dac& dac) {
  return DacColours(dac).rgb();
}

// What a decoder shows after the image of `previous`, which covers what changed before it.
std::vector<Rgb> canvas_after(const pc::Refresh* previous) {
  std::vector<Rgb> canvas(static_cast<std::size_t>(width * height), no_colour);
  if (!previous) return canvas;
  const std::array<Rgb, 256> colours = colours_of(previous->dac);
  for (std::size_t p = 0; p < canvas.size(); ++p) canvas[p] = colours[previous->pixels[p]];
  return canvas;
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

enum class Table { global, own };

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

// What a way does with the area's unchanged pixels: the stretches of them that are long
// enough become transparent, and the others stay as they are or, if the way says so, are left
// to the encoder, which writes each one as it is or transparent, whichever continues its
// string.
struct Unchanged {
  std::size_t shortest;  // stretches this long or longer become transparent; 0: none
  // A stretch in one colour may join pixels of that colour on either side into one run, which
  // LZW likes; one over several colours is a run only when transparent.
  bool one_colour_too;
  bool others_either;
};

// The ways tried for each image, which keeps the smallest: every unchanged pixel as it is
// (which needs no transparent entry), long stretches over several colours transparent and the
// rest the encoder's choice, and every unchanged pixel transparent (when little changes, as
// between the pages of --every-refresh). More ways, or other lengths, gained less than a
// fifth of a per cent on recordings of the demo, for a full count each.
constexpr std::array<Unchanged, 3> unchanged_ways{{
    {0, false, false},
    {16, false, true},
    {1, true, false},
}};

// One way's pixels: the stretches made transparent and those left to the encoder.
struct Way {
  std::vector<Stretch> transparent, either;
};

Way way_of(const std::vector<Stretch>& stretches, Unchanged unchanged) {
  Way way;
  for (const Stretch& s : stretches) {
    const bool hidden = unchanged.shortest > 0 && (!s.one_colour || unchanged.one_colour_too) &&
                        s.end - s.begin >= unchanged.shortest;
    if (hidden) {
      way.transparent.push_back(s);
    } else if (unchanged.others_either) {
      way.either.push_back(s);
    }
  }
  return way;
}

std::size_t pixels_in(const std::vector<Stretch>& stretches) {
  std::size_t count = 0;
  for (const Stretch& s : stretches) count += s.end - s.begin;
  return count;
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
  std::array<bool, 256> entry_used{};  // the DAC entries of the pixels that may be as they are
  bool any_transparent = false;
};

// pixels_of_entry: how many of the area's pixels hold each entry.
Needs needs_of(const std::vector<Byte>& entries,
               const std::array<std::size_t, 256>& pixels_of_entry, const Way& way) {
  std::array<std::size_t, 256> written = pixels_of_entry;
  for (const Stretch& s : way.transparent) {
    for (std::size_t i = s.begin; i < s.end; ++i) --written[entries[i]];
  }
  Needs needs;
  needs.any_transparent = !way.transparent.empty() || !way.either.empty();
  for (std::size_t entry = 0; entry < written.size(); ++entry) {
    needs.entry_used[entry] = written[entry] > 0;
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

// One exact way of encoding the changed area.
struct Encoding {
  Area area;
  const Way* way;
  std::optional<GifTable> own_table;       // none: the global table
  std::array<Byte, 256> index_of_entry{};  // the table index of each entry written
  int transparent = no_transparent_colour;
  int code_bits = 8;  // the LZW code size: enough for the highest index the pixels hold
};

// The pixels as the encoding writes them and, where the encoder may choose, 1 in `either`.
struct ImagePixels {
  std::vector<Byte> indices, either;
};

ImagePixels image_pixels(const Encoding& e, const std::vector<Byte>& entries) {
  ImagePixels pixels;
  pixels.indices.resize(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    pixels.indices[i] = e.index_of_entry[entries[i]];
  }
  const Byte transparent = static_cast<Byte>(e.transparent);
  for (const Stretch& s : e.way->transparent) {
    std::fill(pixels.indices.begin() + static_cast<std::ptrdiff_t>(s.begin),
              pixels.indices.begin() + static_cast<std::ptrdiff_t>(s.end), transparent);
  }
  if (!e.way->either.empty()) {
    pixels.either.resize(entries.size(), 0);
    for (const Stretch& s : e.way->either) {
      std::fill(pixels.either.begin() + static_cast<std::ptrdiff_t>(s.begin),
                pixels.either.begin() + static_cast<std::ptrdiff_t>(s.end), Byte{1});
    }
  }
  return pixels;
}

LzwPixels lzw_pixels(const Encoding& e, const ImagePixels& pixels) {
  return {pixels.indices, pixels.either, static_cast<std::uint8_t>(std::max(e.transparent, 0))};
}

// The way in the chosen table; nothing when the table cannot hold the colours the area needs.
// global_of_entry: each DAC entry's index in the global table, -1 where it lacks the entry's
// colour.
std::optional<Encoding> encoding_of(const Area& area, const Way& way, const Needs& needs,
                                    const std::array<Rgb, 256>& colours, Table table,
                                    const std::array<int, 256>& global_of_entry, int global_size) {
  const auto& [entry_used, any_transparent] = needs;

  Encoding e;
  e.area = area;
  e.way = &way;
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
    e.index_of_entry[entry] = static_cast<Byte>(index);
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
  if (table == Table::own) {
    e.own_table.emplace(own_colours);
    e.code_bits = std::max(e.own_table->bits, 2);  // GIF's least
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

// What the image takes in the file besides its LZW data: its descriptor and its own table.
std::size_t header_size(const Encoding& e) {
  return 10 + (e.own_table ? 3 * e.own_table->colours.size() : 0);
}

// The image's descriptor and its own table, enlarged.
std::vector<std::uint8_t> descriptor(const Encoding& e, Enlargement enlargement) {
  const auto [x, y] = enlargement;
  const Area& a = e.area;
  std::vector<std::uint8_t> out;
  put_gif_image_descriptor(out, a.left * x, a.top * y, a.width * x, a.height * y,
                           e.own_table ? &*e.own_table : nullptr);
  return out;
}

// The image's descriptor, its own table and its codes, enlarged.
std::vector<std::uint8_t> image_bytes(const Encoding& e, const std::vector<Byte>& entries,
                                      Enlargement enlargement, LzwEncoder& lzw) {
  const Area& a = e.area;
  std::vector<std::uint8_t> out = descriptor(e, enlargement);
  ImagePixels pixels = image_pixels(e, entries);
  pixels.indices = enlarged(std::move(pixels.indices), a.width, enlargement);
  pixels.either = enlarged(std::move(pixels.either), a.width, enlargement);
  lzw.encode(lzw_pixels(e, pixels), e.code_bits, out);
  return out;
}

}  // namespace

std::vector<Rgb> changed_colours(const pc::Refresh* previous, const pc::Refresh& picture) {
  const std::array<Rgb, 256> colours = colours_of(picture.dac);
  return colours_in(changed_area(picture, colours, canvas_after(previous)), picture, colours);
}

GifImage encode_image(const pc::Refresh* previous, const pc::Refresh& picture,
                      const GlobalTable& global, Enlargement enlargement, LzwEncoder& lzw) {
  const std::array<Rgb, 256> colours = colours_of(picture.dac);
  const std::vector<Rgb> canvas = canvas_after(previous);
  const int global_size = static_cast<int>(global.table.colours.size());

  const Area area = changed_area(picture, colours, canvas);
  const std::vector<Stretch> stretches = unchanged_stretches(area, picture, colours, canvas);
  const std::vector<Byte> entries = area_entries(area, picture);
  std::array<int, 256> global_of_entry;
  for (std::size_t entry = 0; entry < colours.size(); ++entry) {
    const auto found = global.index.find(colours[entry]);
    global_of_entry[entry] = found == global.index.end() ? -1 : found->second;
  }
  std::array<std::size_t, 256> pixels_of_entry{};
  for (const Byte entry : entries) ++pixels_of_entry[entry];

  // Ways that leave the same pixels transparent and the same to the encoder are the same, and
  // the later one is left out.
  std::vector<Way> ways;
  ways.reserve(unchanged_ways.size());  // the encodings point into it
  std::vector<Encoding> candidates;
  for (const Unchanged unchanged : unchanged_ways) {
    Way way = way_of(stretches, unchanged);
    if (std::any_of(ways.begin(), ways.end(), [&](const Way& w) {
          return pixels_in(w.transparent) == pixels_in(way.transparent) &&
                 pixels_in(w.either) == pixels_in(way.either);
        })) {
      continue;
    }
    const Way& kept = ways.emplace_back(std::move(way));
    const Needs needs = needs_of(entries, pixels_of_entry, kept);
    std::optional<Encoding> global_way =
        encoding_of(area, kept, needs, colours, Table::global, global_of_entry, global_size);
    // An own table costs its entries and, with codes as long, saves nothing: the same pixels
    // in other indices compress to as many bytes. Without transparent pixels it always holds
    // the colours, so the first way always has an encoding.
    const bool own_may_pay =
        !global_way || own_table_entries(needs, colours) <= 1 << (global_way->code_bits - 1);
    if (global_way) candidates.push_back(std::move(*global_way));
    if (own_may_pay) {
      if (std::optional<Encoding> own =
              encoding_of(area, kept, needs, colours, Table::own, global_of_entry, global_size)) {
        candidates.push_back(std::move(*own));
      }
    }
  }

  // The smallest, of equal sizes the one tried first. At the picture's own size each is
  // encoded and the smallest kept. Enlarged, they are weighed at the picture's own size, where
  // LZW ranks them as it does enlarged, for a fraction of the work, and only the best is
  // encoded enlarged. An own table right after its way in the global table needs no count:
  // its size follows from that encoding's strings.
  const bool own_size = enlargement == Enlargement{};
  std::size_t chosen = 0;
  std::size_t smallest = SIZE_MAX;
  std::vector<std::uint8_t> best;  // the chosen one's bytes, if encoded
  std::size_t global_strings = 0;  // of the encoding before, if in the global table
  for (std::size_t i = 0; i < candidates.size() && (own_size || candidates.size() > 1); ++i) {
    const Encoding& e = candidates[i];
    const std::size_t strings_before = std::exchange(global_strings, 0);
    if (e.own_table && strings_before > 0 && candidates[i - 1].way == e.way &&
        !LzwEncoder::table_fills(strings_before, candidates[i - 1].code_bits)) {
      const std::size_t size =
          header_size(e) + LzwEncoder::size_of_strings(strings_before, e.code_bits);
      if (size >= smallest) continue;
      if (!own_size) {
        smallest = size;
        chosen = i;
        continue;
      }
    }
    const ImagePixels pixels = image_pixels(e, entries);
    std::size_t size;
    std::vector<std::uint8_t> bytes;
    if (own_size) {
      bytes = descriptor(e, enlargement);
      const std::size_t strings = lzw.encode(lzw_pixels(e, pixels), e.code_bits, bytes);
      if (!e.own_table) global_strings = strings;
      size = bytes.size();
    } else {
      const LzwEncoder::Size counted = lzw.size(lzw_pixels(e, pixels), e.code_bits);
      if (!e.own_table) global_strings = counted.strings;
      size = header_size(e) + counted.bytes;
    }
    if (size < smallest) {
      smallest = size;
      chosen = i;
      best = std::move(bytes);
    }
  }
  if (best.empty()) best = image_bytes(candidates[chosen], entries, enlargement, lzw);
  return {std::move(best), candidates[chosen].transparent};
}

}  // namespace quor::capture
