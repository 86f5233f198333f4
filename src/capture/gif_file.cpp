/*
 * Builds the fixed-layout pieces of a GIF that surround the LZW data. Each function appends or
 * returns its fields in file order, so the order of the statements is the format itself. Tables
 * arrive from GifTable already padded to 2^bits entries, which lets a packed byte give a table's
 * size as bits - 1.
 */
#include "capture/gif_file.h"

#include <string_view>

namespace quor::capture {

namespace {

constexpr std::uint8_t extension_introducer = 0x21;
constexpr std::uint8_t application_label = 0xFF;
constexpr std::uint8_t graphics_control_label = 0xF9;
constexpr std::uint8_t do_not_dispose = 1;
constexpr std::uint8_t image_separator = 0x2C;
constexpr std::uint8_t has_table = 0x80;

// Little-endian, as every number of the format.
void put_u16(std::vector<std::uint8_t>& out, int value) {
  // The casts keep the low 16 bits: 640 is written as 0x80, 0x02, and a value above 65535 would
  // wrap.
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Red, green, blue bytes.
void put_table(std::vector<std::uint8_t>& out, const GifTable& table) {
  for (const Rgb colour : table.colours) {
    out.insert(out.end(),
               {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                static_cast<std::uint8_t>(colour)});
  }
}

}  // namespace

// global.bits must be 1 to 8, as the size field has three bits: a table of 256 colours makes the
// packed byte 0xF7.
std::vector<std::uint8_t> gif_start(int width, int height, const GifTable& global) {
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  put_u16(out, width);
  put_u16(out, height);
  // A global table, 8 bits of colour resolution, unsorted; background entry 0; square pixels
  // not claimed.
  out.push_back(static_cast<std::uint8_t>(has_table | 7 << 4 | (global.bits - 1)));
  out.push_back(0);
  out.push_back(0);
  put_table(out, global);
  constexpr std::string_view netscape = "NETSCAPE2.0";
  out.push_back(extension_introducer);
  out.push_back(application_label);
  out.push_back(static_cast<std::uint8_t>(netscape.size()));
  for (const char c : netscape) out.push_back(static_cast<std::uint8_t>(c));
  // Sub-block 1 of the loop extension: loop 0 times more, forever.
  for (const std::uint8_t b : {3, 1, 0, 0, 0}) out.push_back(b);
  return out;
}

// With no transparent entry the index byte is -1 cast to 255, which decoders ignore because the
// flag bit is clear: the packed byte is then 4, against 5 with one.
std::array<std::uint8_t, 8> gif_image_control(int centiseconds, int transparent) {
  const bool has_transparent = transparent != no_transparent_colour;
  return {extension_introducer,
          graphics_control_label,
          4,
          static_cast<std::uint8_t>(do_not_dispose << 2 | (has_transparent ? 1 : 0)),
          static_cast<std::uint8_t>(centiseconds),
          static_cast<std::uint8_t>(centiseconds >> 8),
          static_cast<std::uint8_t>(transparent),
          0};
}

// Ten bytes before any table; header_size in gif_image.cpp counts on that when it weighs
// encodings.
void put_gif_image_descriptor(std::vector<std::uint8_t>& out, int left, int top, int width,
                              int height, const GifTable* own) {
  out.push_back(image_separator);
  put_u16(out, left);
  put_u16(out, top);
  put_u16(out, width);
  put_u16(out, height);
  // Not interlaced.
  out.push_back(own ? static_cast<std::uint8_t>(has_table | (own->bits - 1)) : 0);
  if (own) put_table(out, *own);
}

}  // namespace quor::capture
