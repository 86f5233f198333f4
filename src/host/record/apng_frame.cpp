/*
 * Builds the byte sequences of an animated PNG in memory and leaves writing them to the caller.
 * One palette decision, made by apng_palette, has to be passed to apng_start and to each
 * apng_frame, since the header declares the pixel format that the rows then use. The frames share
 * no state and can be made in any order, but apng_frame_chunks draws on a running sequence number
 * and so must be called in file order, after apng_start and before apng_end.
 */
#include "host/record/apng_frame.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <new>
#include <string_view>

namespace quor::host {

namespace {

constexpr int width = pc::screen_width;
constexpr int height = pc::screen_height;
constexpr std::size_t most_colours = 255;  // and the transparent entry

// Most significant byte first, as PNG stores its integers: 1000 becomes 00 00 03 E8.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_u16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// Length, type, data and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               const std::vector<std::uint8_t>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC starts here, at the type, and leaves out the length before it.
  const std::size_t typed = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, static_cast<std::uint32_t>(
                   crc32(0, out.data() + typed, static_cast<uInt>(out.size() - typed))));
}

// zlib's best.
std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& bytes) {
  // The bound is an upper limit for any input of this length. compress2 takes size as the room
  // there is and leaves the bytes used in it, to which the vector is then cut.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::bad_alloc();  // with room enough, only memory can run out
  }
  out.resize(size);
  return out;
}

// The default is one pixel, not none, because a PNG frame may not have a side of 0.
struct Area {
  int left = 0, top = 0, width = 1, height = 1;
};

// The bounding box of the pixels whose colour changed; one pixel when none did.
Area changed_area(const std::array<capture::Rgb, 256>& before, const pc::Refresh& previous,
                  const std::array<capture::Rgb, 256>& now, const pc::Refresh& picture) {
  // The bounds start inside out, so that the first changed pixel sets all four.
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t p = static_cast<std::size_t>(y * width + x);
      // Colours are compared, not pixel values: a change of the DAC alone counts as a change, and
      // a new value that shows the same colour does not.
      if (now[picture.pixels[p]] == before[previous.pixels[p]]) continue;
      top = std::min(top, y);
      bottom = y;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (bottom < 0) return {};
  // Both ends belong to the area, hence the + 1: changes at (10, 5) and (12, 7) give left 10, top
  // 5, width 3 and height 3.
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::optional<ApngPalette> apng_palette(const std::vector<capture::Rgb>& colours) {
  // 255 colours take the indices 0 to 254 and leave 255, the last a byte can hold, to the
  // transparent entry.
  if (colours.size() > most_colours) return std::nullopt;
  ApngPalette palette{colours, {}};
  for (std::size_t i = 0; i < colours.size(); ++i) palette.index[colours[i]] = static_cast<int>(i);
  return palette;
}

ApngFrame apng_frame(const pc::Refresh* previous, const pc::Refresh& picture,
                     const std::optional<ApngPalette>& palette, capture::Enlargement enlargement) {
  const std::array<capture::Rgb, 256> now = capture::DacColours(picture.dac).rgb();
  std::array<capture::Rgb, 256> before{};
  // The assignment inside the call fills before for changed_area and for the rows below. Without a
  // previous picture it stays unused and the area is the whole screen.
  const Area area = previous ? changed_area(before = capture::DacColours(previous->dac).rgb(),
                                            *previous, now, picture)
                             : Area{0, 0, width, height};
  const int ex = enlargement.x;
  const int ey = enlargement.y;
  // One past the last colour, which is where apng_start puts the transparent entry; the two must
  // agree.
  const std::uint8_t transparent = palette ? static_cast<std::uint8_t>(palette->colours.size()) : 0;

  // The rows of the area, each behind its filter byte (none: what suits a table's indices),
  // with unchanged pixels as they are or transparent.
  const auto rows = [&](bool hide_unchanged) {
    std::vector<std::uint8_t> row, out;
    for (int y = area.top; y < area.top + area.height; ++y) {
      row.clear();
      for (int x = area.left; x < area.left + area.width; ++x) {
        const std::size_t p = static_cast<std::size_t>(y * width + x);
        const capture::Rgb colour = now[picture.pixels[p]];
        // previous is read only when hide_unchanged is set, and that is asked for only when there
        // is a previous picture.
        const bool hidden = hide_unchanged && colour == before[previous->pixels[p]];
        for (int copy = 0; copy < ex; ++copy) {
          if (palette) {
            // A colour missing from the table makes at() throw, so the palette must hold every
            // colour that is written here.
            row.push_back(hidden ? transparent
                                 : static_cast<std::uint8_t>(palette->index.at(colour)));
          } else if (hidden) {
            row.insert(row.end(), {0, 0, 0, 0});
          } else {
            row.insert(row.end(), {static_cast<std::uint8_t>(colour >> 16),
                                   static_cast<std::uint8_t>(colour >> 8),
                                   static_cast<std::uint8_t>(colour), 255});
          }
        }
      }
      // Each pixel was repeated ex times along the row; the finished row is now repeated ey times,
      // each copy with its own filter byte.
      for (int copy = 0; copy < ey; ++copy) {
        out.push_back(0);
        out.insert(out.end(), row.begin(), row.end());
      }
    }
    return deflated(out);
  };

  ApngFrame frame{area.left * ex,   area.top * ey, area.width * ex,
                  area.height * ey, false,         rows(false)};
  if (previous) {
    std::vector<std::uint8_t> over = rows(true);
    // On a tie the plain rows stay. Neither form is always the smaller: hiding makes long
    // transparent runs, but can also break up a pattern that repeats.
    if (over.size() < frame.data.size()) {
      frame.over = true;
      frame.data = std::move(over);
    }
  }
  return frame;
}

// Here width and height are those of the file, after enlargement, and hide the constants of the
// same names.
std::vector<std::uint8_t> apng_start(int width, int height, std::int64_t frames,
                                     const std::optional<ApngPalette>& palette) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  // 8 bits, paletted or RGBA; deflate, adaptive filters, not interlaced.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(palette ? 3 : 6), 0, 0, 0});
  put_chunk(out, "IHDR", header);
  std::vector<std::uint8_t> control;
  // The count stands ahead of the frames, so it must be known before the first is written and
  // match the number that follow.
  put_u32(control, static_cast<std::uint32_t>(frames));
  put_u32(control, 0);  // played forever
  put_chunk(out, "acTL", control);
  if (palette) {
    std::vector<std::uint8_t> colours, alpha(palette->colours.size(), 255);
    for (const capture::Rgb c : palette->colours) {
      colours.insert(colours.end(),
                     {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                      static_cast<std::uint8_t>(c)});
    }
    // The transparent entry: its colour is black but never seen, as its alpha is 0. Both tables
    // thus have one entry more than there are colours, and PNG wants PLTE before tRNS.
    colours.insert(colours.end(), {0, 0, 0});
    alpha.push_back(0);
    put_chunk(out, "PLTE", colours);
    put_chunk(out, "tRNS", alpha);
  }
  return out;
}

std::vector<std::uint8_t> apng_frame_chunks(const ApngFrame& frame, std::uint32_t& sequence,
                                            int delay_milliseconds) {
  // Nothing has been numbered yet, so the caller's counter must start at 0 for the recording.
  const bool first = sequence == 0;
  std::vector<std::uint8_t> out, control;
  put_u32(control, sequence++);
  for (const int v : {frame.width, frame.height, frame.left, frame.top}) {
    put_u32(control, static_cast<std::uint32_t>(v));
  }
  // The delay is a fraction of a second, in thousandths: 14 is written as 14/1000. It has 16 bits,
  // so it must stay below 65536.
  put_u16(control, delay_milliseconds);
  put_u16(control, 1000);
  control.push_back(0);  // not disposed of: the next frame is drawn over it
  // 1 blends the frame over what is there, so transparent pixels keep it; 0 replaces the area.
  control.push_back(frame.over ? 1 : 0);
  put_chunk(out, "fcTL", control);
  if (first) {
    put_chunk(out, "IDAT", frame.data);
  } else {
    std::vector<std::uint8_t> data;
    // The data of later frames takes a number as well, unlike IDAT: the first frame uses 0, the
    // second 1 and 2, the third 3 and 4.
    put_u32(data, sequence++);
    data.insert(data.end(), frame.data.begin(), frame.data.end());
    put_chunk(out, "fdAT", data);
  }
  return out;
}

std::vector<std::uint8_t> apng_end() {
  std::vector<std::uint8_t> out;
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace quor::host
