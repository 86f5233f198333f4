#include "capture/gif_image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

// Which stretches of the pixels inside the area whose colour did not change (in the order LZW
// sees them) are written transparent rather than as they are.
struct Unchanged {
  std::size_t shortest;  // shorter stretches stay; 0: none becomes transparent
  // A stretch in one colour may join pixels of that colour on either side into one run, which
  // LZW likes; one over several colours rarely helps LZW as it is.
  bool one_colour_too;
};

// The ways tried for each image, which keeps the smallest; the lengths are those that paid on
// recordings of the demo. Each way makes a subset of the pixels of the one before transparent.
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

// The stretches that the way writes transparent.
std::vector<Stretch> transparent_stretches(const std::vector<Stretch>& stretches,
                                           Unchanged unchanged) {
  std::vector<Stretch> transparent;
  if (unchanged.shortest == 0) return transparent;
  for (const Stretch& s : stretches) {
    if ((!s.one_colour || unchanged.one_colour_too) && s.end - s.begin >= unchanged.shortest) {
      transparent.push_back(s);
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

// pixels_of_entry: how many of the area's pixels hold each entry.
Needs needs_of(const std::vector<Byte>& entries,
               const std::array<std::size_t, 256>& pixels_of_entry,
               const std::vector<Stretch>& transparent) {
  std::array<std::size_t, 256> written = pixels_of_entry;
  for (const Stretch& s : transparent) {
    for (std::size_t i = s.begin; i < s.end; ++i) --written[entries[i]];
  }
  Needs needs;
  needs.any_transparent = !transparent.empty();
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
  const std::vector<Stretch>* transparent_stretches;  // those of its way
  std::optional<GifTable> own_table;                  // none: the global table
  std::array<Byte, 256> index_of_entry{};             // the table index of each entry written
  int transparent = no_transparent_colour;
  int code_bits = 8;  // the LZW code size: enough for the highest index the pixels hold
  Enlargement enlargement;
};

// The encoding of the area's pixels from `begin` to `end` (in the order LZW sees them), added
// to `pixels`.
void add_pixels(const Encoding& e, const std::vector<Byte>& entries, std::size_t begin,
                std::size_t end, std::vector<Byte>& pixels) {
  const std::vector<Stretch>& stretches = *e.transparent_stretches;
  const std::size_t start = pixels.size();
  pixels.resize(start + end - begin);
  Byte* out = pixels.data() + start;
  auto s = std::partition_point(stretches.begin(), stretches.end(),
                                [&](const Stretch& t) { return t.end <= begin; });
  for (std::size_t i = begin; i < end;) {
    const std::size_t written_end =
        s == stretches.end() ? end : std::min(end, std::max(i, s->begin));
    for (; i < written_end; ++i) *out++ = e.index_of_entry[entries[i]];
    if (i == end) break;
    const std::size_t transparent_end = std::min(end, s->end);
    out = std::fill_n(out, transparent_end - i, static_cast<Byte>(e.transparent));
    i = transparent_end;
    ++s;
  }
}

std::vector<Byte> all_pixels(const Encoding& e, const std::vector<Byte>& entries) {
  std::vector<Byte> pixels;
  pixels.reserve(entries.size());
  add_pixels(e, entries, 0, entries.size(), pixels);
  return pixels;
}

// The way in the chosen table; nothing when the table cannot hold the colours the area needs.
// global_of_entry: each DAC entry's index in the global table, -1 where it lacks the entry's
// colour.
std::optional<Encoding> encoding_of(const Area& area, const std::vector<Stretch>& transparent,
                                    const Needs& needs, const std::array<Rgb, 256>& colours,
                                    Table table, const std::array<int, 256>& global_of_entry,
                                    int global_size) {
  const auto& [entry_used, any_transparent] = needs;

  Encoding e;
  e.area = area;
  e.transparent_stretches = &transparent;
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

std::size_t exact_size(const Encoding& e, const std::vector<Byte>& entries, LzwEncoder& lzw) {
  return header_size(e) + lzw.size(all_pixels(e, entries), e.code_bits);
}

// Rows in bands of four, one band in four: what LZW makes of them, scaled to the whole area,
// ranks the ways nearly as their exact sizes do, for a quarter of the work.
constexpr int band_rows = 4;
constexpr int bands_apart = 4;
// Smaller areas are counted whole.
constexpr std::size_t least_sampled_pixels = 16 * 1024;

std::size_t estimated_size(const Encoding& e, const std::vector<Byte>& entries, LzwEncoder& lzw) {
  const std::size_t row = static_cast<std::size_t>(e.area.width);
  std::vector<Byte> sample;
  for (int y = 0; y < e.area.height; y += band_rows * bands_apart) {
    const int rows = std::min(band_rows, e.area.height - y);
    add_pixels(e, entries, static_cast<std::size_t>(y) * row,
               static_cast<std::size_t>(y + rows) * row, sample);
  }
  return header_size(e) + lzw.size(sample, e.code_bits) * entries.size() / sample.size();
}

// Ways whose estimates are this close to the best one's are counted exactly.
constexpr double close_estimate = 1.005;

// The image's descriptor, its own table and its codes, enlarged.
std::vector<std::uint8_t> image_bytes(const Encoding& e, const std::vector<Byte>& entries,
                                      LzwEncoder& lzw) {
  const auto [x, y] = e.enlargement;
  const Area& a = e.area;
  std::vector<std::uint8_t> out;
  put_gif_image_descriptor(out, a.left * x, a.top * y, a.width * x, a.height * y,
                           e.own_table ? &*e.own_table : nullptr);
  lzw.encode(enlarged(all_pixels(e, entries), a.width, e.enlargement), e.code_bits, out);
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

  // The ways make ever fewer pixels transparent, each a subset of the one before, so two with
  // as many transparent pixels are the same and the later one is left out.
  std::vector<std::vector<Stretch>> ways;
  std::vector<std::size_t> transparent_counts;
  ways.reserve(unchanged_ways.size());  // the encodings point into it
  std::vector<Encoding> candidates;
  for (const Unchanged unchanged : unchanged_ways) {
    std::vector<Stretch> transparent = transparent_stretches(stretches, unchanged);
    std::size_t count = 0;
    for (const Stretch& s : transparent) count += s.end - s.begin;
    if (std::find(transparent_counts.begin(), transparent_counts.end(), count) !=
        transparent_counts.end()) {
      continue;
    }
    transparent_counts.push_back(count);
    const std::vector<Stretch>& way = ways.emplace_back(std::move(transparent));
    const Needs needs = needs_of(entries, pixels_of_entry, way);
    std::optional<Encoding> global_way =
        encoding_of(area, way, needs, colours, Table::global, global_of_entry, global_size);
    // An own table costs its entries and, with codes as long, saves nothing: the same pixels
    // in other indices compress to as many bytes. Without transparent pixels it always holds
    // the colours, so the first way always has an encoding.
    const bool own_may_pay =
        !global_way || own_table_entries(needs, colours) <= 1 << (global_way->code_bits - 1);
    if (global_way) candidates.push_back(std::move(*global_way));
    if (own_may_pay) {
      if (std::optional<Encoding> own =
              encoding_of(area, way, needs, colours, Table::own, global_of_entry, global_size)) {
        candidates.push_back(std::move(*own));
      }
    }
  }

  // The ways are weighed at the picture's own size, where LZW ranks them as it does enlarged,
  // for a fraction of the work; only the best is encoded enlarged.
  for (Encoding& e : candidates) e.enlargement = enlargement;

  // The smallest by estimate, or by exact count among those estimated close to it; of equal
  // sizes the way tried first.
  std::size_t best = 0;
  if (candidates.size() > 1) {
    const bool sampled = entries.size() >= least_sampled_pixels;
    std::vector<std::size_t> sizes;
    for (const Encoding& e : candidates) {
      sizes.push_back(sampled ? estimated_size(e, entries, lzw) : exact_size(e, entries, lzw));
    }
    best = static_cast<std::size_t>(std::min_element(sizes.begin(), sizes.end()) - sizes.begin());
    if (sampled) {
      const double close = close_estimate * static_cast<double>(sizes[best]);
      std::size_t best_size = SIZE_MAX;
      std::size_t close_ones = 0;
      for (const std::size_t size : sizes) close_ones += static_cast<double>(size) <= close;
      for (std::size_t i = 0; close_ones > 1 && i < candidates.size(); ++i) {
        if (static_cast<double>(sizes[i]) > close) continue;
        const std::size_t size = exact_size(candidates[i], entries, lzw);
        if (size < best_size) {
          best = i;
          best_size = size;
        }
      }
    }
  }
  return {image_bytes(candidates[best], entries, lzw), candidates[best].transparent};
}

}  // namespace quor::capture
