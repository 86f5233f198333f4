/*
 * Lays a picture out as PNG rows, each behind a filter byte, deflates them and wraps the result in
 * chunks. Each encode overload gets its buffer from rows(), fills it, then calls finish() with the
 * same width and height, which compresses the buffer and builds the file in out_. Whether a DAC is
 * passed decides between one index and three colour bytes per pixel, so it must agree with the
 * byte count given to rows().
 */
#include "capture/png_encoder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "capture/colours.h"

namespace quor::capture {

namespace {

// PNG's CRC-32 (ISO 3309), a byte at a time.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Low bit first, hence the bit-reversed polynomial and the right shifts; the table spares
    // put_chunk this loop for every byte.
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               std::span<const std::uint8_t> data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // The checksum starts here, past the length; even an IEND without data has its four type bytes
  // summed.
  const std::size_t typed = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = typed; i < out.size(); ++i)
    crc = crc_table[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  put_u32(out, crc ^ 0xFFFFFFFFu);
}

// libpng's size of IDAT chunks, so that natively the file is the one libpng writes.
constexpr std::size_t idat_size = 8192;

}  // namespace

std::uint8_t* PngEncoder::rows(int width, int height, int bytes) {
  const std::size_t rows_size =
      (static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes) + 1) *
      static_cast<std::size_t>(height);
  // Grows but never shrinks, and growing drops the old contents, so call this before writing any
  // row. At 320x200 a palette picture needs 321 * 200 = 64200 bytes.
  if (rows_size_ < rows_size) {
    rows_.reset(new std::uint8_t[rows_size]);
    rows_size_ = rows_size;
  }
  return rows_.get();
}

std::span<const std::uint8_t> PngEncoder::encode(const pc::Refresh& picture,
                                                 Enlargement enlargement) {
  const int width = pc::screen_width * enlargement.x;
  const int height = pc::screen_height * enlargement.y;
  const auto row_size = static_cast<std::size_t>(width);

  // Each row behind its filter byte, 0 (none): filters do not pay on colour indices.
  std::uint8_t* row = rows(width, height, 1);
  for (int y = 0; y < pc::screen_height; ++y) {
    const std::uint8_t* first = row;
    *row++ = 0;
    enlarge_row(picture.pixels.data() + y * pc::screen_width, pc::screen_width, enlargement.x, row);
    row += row_size;
    // The copies take the filter byte along, 641 bytes each at twice 320 across, and copy_n leaves
    // row at the next free byte.
    for (int copy = 1; copy < enlargement.y; ++copy) row = std::copy_n(first, row_size + 1, row);
  }
  return finish(width, height, &picture.dac);
}

std::span<const std::uint8_t> PngEncoder::encode(std::span<const Byte> pixels, int width,
                                                 int height, const pc::Dac& dac) {
  std::uint8_t* row = rows(width, height, 1);
  for (int y = 0; y < height; ++y) {
    *row++ = 0;
    row = std::copy_n(pixels.data() + static_cast<std::size_t>(y) * width, width, row);
  }
  return finish(width, height, &dac);
}

std::span<const std::uint8_t> PngEncoder::encode(std::span<const Colour> pixels, int width,
                                                 int height) {
  std::uint8_t* row = rows(width, height, 3);
  // pixels must hold exactly width * height colours: the loop follows its size, the buffer the
  // other two.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i % static_cast<std::size_t>(width) == 0) *row++ = 0;
    *row++ = pixels[i].r;
    *row++ = pixels[i].g;
    *row++ = pixels[i].b;
  }
  return finish(width, height, nullptr);
}

std::span<const std::uint8_t> PngEncoder::finish(int width, int height, const pc::Dac* dac) {
  const std::size_t bytes = dac ? 1 : 3;
  // Counted anew because rows_ may still be larger from an earlier picture, and its tail must not
  // be compressed.
  const std::size_t rows_size =
      (static_cast<std::size_t>(width) * bytes + 1) * static_cast<std::size_t>(height);
  const std::span<const std::uint8_t> data = zlib_.compress({rows_.get(), rows_size});

  out_.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  // IHDR takes 25 bytes (12 of framing, 13 of data), PLTE 12 + 768 = 780 and IEND 12; the IDAT
  // count is rounded up, so the appends below need not reallocate.
  out_.reserve(out_.size() + 25 + 780 + data.size() + 12 * (data.size() / idat_size + 1) + 12);
  // Width and height, then 8-bit palette indices or RGB, deflated, rows filtered as PNG's one
  // method says, not interlaced.
  std::array<std::uint8_t, 13> header{};
  for (int i = 0; i < 4; ++i) {
    header[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    header[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  header[8] = 8;
  header[9] = dac ? 3 : 2;
  put_chunk(out_, "IHDR", header);
  if (dac) {
    std::array<std::uint8_t, 3 * 256> palette;
    const DacColours colours(*dac);
    for (std::size_t i = 0; i < 256; ++i) {
      const Colour c = colours.entries()[i];
      palette[3 * i] = c.r;
      palette[3 * i + 1] = c.g;
      palette[3 * i + 2] = c.b;
    }
    put_chunk(out_, "PLTE", palette);
  }
  // 20000 bytes become chunks of 8192, 8192 and 3616.
  for (std::size_t begin = 0; begin < data.size(); begin += idat_size) {
    put_chunk(out_, "IDAT", data.subspan(begin, std::min(idat_size, data.size() - begin)));
  }
  put_chunk(out_, "IEND", {});
  return out_;
}

std::vector<std::uint8_t> encode_png(const pc::Refresh& picture, Enlargement enlargement) {
  PngEncoder encoder;
  const std::span<const std::uint8_t> png = encoder.encode(picture, enlargement);
  // Copied out because the span points into the encoder, which ends with this function.
  return {png.begin(), png.end()};
}

}  // namespace quor::capture
