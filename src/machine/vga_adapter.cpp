#include "machine/vga_adapter.h"

#include <algorithm>
#include <cstring>

namespace quor::pc {

namespace {

template <std::size_t N>
void write_indexed(std::array<Byte, N>& regs, Byte index, Byte value) {
  // Indices the adapter does not decode are ignored, as unused registers are.
  if (index < N) regs[index] = value;
}

template <std::size_t N>
Byte read_indexed(const std::array<Byte, N>& regs, Byte index) {
  return index < N ? regs[index] : Byte{0xFF};
}

}  // namespace

void VgaAdapter::chained_write(Word offset, Byte value) {
  const int p = offset & 3;
  if (sequencer(reg::seq_map_mask) & (1 << p)) group(offset & 0xFFFC)[p] = value;
}

void VgaAdapter::cpu_fill16(Word offset, Word value, Word count) {
  // The clears, a row of the back page at a time: one byte in every plane of 2 x count
  // consecutive addresses before the window's end.
  const auto low = static_cast<Byte>(value);
  if (!chain4() && write_lanes_ == 0xFFFFFFFFu && low == value >> 8 &&
      offset + 2 * std::size_t{count} <= plane_bytes) [[likely]] {
    std::memset(group(offset), low, 8 * std::size_t{count});
    return;
  }
  fill16_otherwise(offset, value, count);
}

void VgaAdapter::fill16_otherwise(Word offset, Word value, Word count) {
  const auto low = static_cast<Byte>(value);
  const auto high = static_cast<Byte>(value >> 8);
  if (chain4() || write_lanes_ != 0xFFFFFFFFu || low != high) {
    for (; count > 0; --count, offset = static_cast<Word>(offset + 2)) cpu_write16(offset, value);
    return;
  }
  // A clear across the window's end, which wraps to its start.
  std::size_t at = offset;
  std::size_t left = 2 * std::size_t{count};
  while (left > 0) {
    const std::size_t run = std::min(left, plane_bytes - at);
    std::memset(&memory_[4 * at], low, 4 * run);
    left -= run;
    at = (at + run) % plane_bytes;
  }
}

namespace {

// Where a flag is non-zero, the byte takes `value`: sixteen bytes at a time where the compiler
// has vectors for it, so that a run costs a few instructions per group. The last sixteen may
// overlap the ones before, which a second pass leaves as they are.
void write_where_flagged(Byte* out, const Byte* flags, std::size_t n, Byte value) {
  using Bytes16 = Byte __attribute__((vector_size(16)));
  if (n < 16) {
    for (std::size_t i = 0; i < n; ++i) {
      if (flags[i] != 0) out[i] = value;
    }
    return;
  }
  const Bytes16 fill = Bytes16{} + value;
  auto sixteen = [&](std::size_t i) {
    Bytes16 f, o;
    std::memcpy(&f, flags + i, 16);
    std::memcpy(&o, out + i, 16);
    // Kept where the flag is zero, the value where it is not.
    o = ((o ^ fill) & reinterpret_cast<Bytes16>(f == 0)) ^ fill;
    std::memcpy(out + i, &o, 16);
  };
#pragma GCC unroll 4
  for (std::size_t i = 0; i + 16 < n; i += 16) sixteen(i);
  sixteen(n - 16);
}

}  // namespace

Byte VgaAdapter::run_map_mask(std::span<const Byte> planes, int first_plane, Word i) {
  Byte mask = 0;
  for (int q = i == 0 ? first_plane : 0; q <= 3; ++q) {
    const std::size_t k = 4 * std::size_t{i} + static_cast<std::size_t>(q - first_plane);
    if (k < planes.size() && planes[k] != 0) mask |= static_cast<Byte>(1 << q);
  }
  return mask;
}

void VgaAdapter::cpu_write_under_map_masks(Word offset, Byte value, Word count, int first_plane,
                                           std::span<const Byte> planes) {
  if (count == 0) return;
  if (chain4()) {
    for (Word i = 0; i < count; ++i) {
      port_write(port::sequencer_index, reg::seq_map_mask);
      port_write(port::sequencer_data, run_map_mask(planes, first_plane, i));
      cpu_write(static_cast<Word>(offset + i), value);
    }
    return;
  }
  // In the interleaved planes the run's pixels are consecutive bytes from plane first_plane of
  // the first group on, and write i's mask enables exactly the bytes of its group whose flags
  // are set; so the run is those bytes written where flagged, wrapping at the window's end.
  constexpr std::size_t memory_bytes = 4 * std::size_t{plane_bytes};
  std::size_t at = 4 * std::size_t{offset} + static_cast<std::size_t>(first_plane);
  std::size_t left =
      std::min(4 * std::size_t{count} - static_cast<std::size_t>(first_plane), planes.size());
  const Byte* flags = planes.data();
  while (left > 0) {
    const std::size_t run = std::min(left, memory_bytes - at);
    write_where_flagged(&memory_[at], flags, run, value);
    flags += run;
    left -= run;
    at = (at + run) % memory_bytes;
  }
  seq_index_ = reg::seq_map_mask;
  seq_[reg::seq_map_mask] = run_map_mask(planes, first_plane, static_cast<Word>(count - 1));
  map_mask_changed();
}

void VgaAdapter::cpu_write_nonzero_at_stride_under_map_mask(Word offset, Word stride, Byte mask,
                                                            std::span<const Byte> values) {
  seq_index_ = reg::seq_map_mask;
  seq_[reg::seq_map_mask] = mask;
  map_mask_changed();
  const std::size_t last = offset + std::size_t{stride} * values.size() - stride;
  // The plane a mask of one plane enables, -1 for any other mask.
  static constexpr std::array<signed char, 16> only_plane = {-1, 0,  1,  -1, 2,  -1, -1, -1,
                                                             3,  -1, -1, -1, -1, -1, -1, -1};
  const int plane = only_plane[mask & 0x0Fu];
  if (!chain4() && plane >= 0 && last < plane_bytes) [[likely]] {
    // One plane enabled and no write past the window's end: each write is one byte of its
    // group, the groups 4 x stride bytes apart; eight at a time from one address, so that each
    // write's address is that one's plus a multiple of the step.
    Byte* at = &memory_[4 * std::size_t{offset} + static_cast<std::size_t>(plane)];
    const std::size_t step = 4 * std::size_t{stride};
    const Byte* v = values.data();
    std::size_t left = values.size();
    for (; left >= 8; left -= 8, v += 8, at += 8 * step) {
#pragma GCC unroll 8
      for (std::size_t k = 0; k < 8; ++k) {
        if (v[k] != 0) at[k * step] = v[k];
      }
    }
    for (; left > 0; --left, ++v, at += step) {
      if (*v != 0) *at = *v;
    }
    return;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] != 0) cpu_write(static_cast<Word>(offset + i * stride), values[i]);
  }
}

void VgaAdapter::cpu_fill_rows(Word offset, Byte value, Word width, Word rows, Word stride) {
  if (rows == 0) return;
  const std::size_t end = offset + std::size_t{stride} * (rows - 1u) + width;
  if (!chain4() && write_lanes_ == 0xFFFFFFFFu && end <= plane_bytes && width >= 4) [[likely]] {
    // Every plane enabled and no row across the window's end: a row is its groups' bytes,
    // stored sixty-four, then sixteen at a time, the last sixteen overlapping the ones before.
    using Bytes16 = Byte __attribute__((vector_size(16)));
    using Bytes64 = Byte __attribute__((vector_size(64)));
    const Bytes16 fill16 = Bytes16{} + value;
    const Bytes64 fill64 = Bytes64{} + value;
    const std::size_t n = 4 * std::size_t{width};
    for (Byte* row = group(offset); rows > 0; --rows, row += 4 * std::size_t{stride}) {
      std::size_t i = 0;
#pragma GCC unroll 4
      for (; i + 64 <= n; i += 64) std::memcpy(row + i, &fill64, 64);
      for (; i + 16 < n; i += 16) std::memcpy(row + i, &fill16, 16);
      std::memcpy(row + n - 16, &fill16, 16);
    }
    return;
  }
  for (; rows > 0; --rows, offset = static_cast<Word>(offset + stride)) {
    for (Word i = 0; i < width; ++i) cpu_write(static_cast<Word>(offset + i), value);
  }
}

void VgaAdapter::write_other_port(Word port, Byte value) {
  switch (port) {
    case port::attribute:
      if (attribute_data_next_) {
        write_indexed(attr_, attr_index_, value);
      } else {
        attr_index_ = value & 0x1F;
        palette_address_source_ = (value & 0x20) != 0;
      }
      attribute_data_next_ = !attribute_data_next_;
      break;
    case port::bank:
      bank_ = value;
      break;
    case port::graphics_index:
      gc_index_ = value;
      break;
    case port::graphics_data:
      write_indexed(gc_, gc_index_, value);
      break;
    case port::crtc_index:
      crtc_index_ = value;
      break;
    case port::crtc_data:
      write_indexed(crtc_, crtc_index_, value);
      break;
    default:
      break;
  }
}

Byte VgaAdapter::port_read(Word port) const {
  switch (port) {
    case port::attribute:
      return static_cast<Byte>(attr_index_ | (palette_address_source_ ? 0x20 : 0));
    case port::attribute_read:
      return read_indexed(attr_, attr_index_);
    case port::sequencer_index:
      return seq_index_;
    case port::sequencer_data:
      return read_indexed(seq_, seq_index_);
    case port::bank:
      return static_cast<Byte>(bank_);
    case port::graphics_index:
      return gc_index_;
    case port::graphics_data:
      return read_indexed(gc_, gc_index_);
    case port::crtc_index:
      return crtc_index_;
    case port::crtc_data:
      return read_indexed(crtc_, crtc_index_);
    default:
      return 0xFF;
  }
}

void VgaAdapter::load_mode13h_registers() {
  seq_ = {0x03, 0x01, 0x0F, 0x00, 0x0E};
  sequencer_changed();
  crtc_ = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
           0x00, 0x00, 0x00, 0x9C, 0x0E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
  gc_ = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF};
  attr_ = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
           0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00};
  seq_index_ = crtc_index_ = gc_index_ = attr_index_ = 0;
  attribute_data_next_ = false;
  palette_address_source_ = true;
  latched_start_ = 0;
}

void VgaAdapter::load_text_mode_registers() {
  seq_ = {0x03, 0x00, 0x03, 0x00, 0x02};
  sequencer_changed();
  crtc_ = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
           0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
  gc_ = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF};
  attr_ = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
           0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};
  seq_index_ = crtc_index_ = gc_index_ = attr_index_ = 0;
  attribute_data_next_ = false;
  palette_address_source_ = true;
  latched_start_ = 0;
}

void VgaAdapter::clear_planes() {
  memory_.fill(0);
}

Word VgaAdapter::start_address() const {
  return static_cast<Word>(crtc(reg::crtc_start_high) << 8 | crtc(reg::crtc_start_low));
}

void VgaAdapter::latch_start_address() {
  latched_start_ = start_address();
}

void VgaAdapter::compose(Refresh& picture) const {
  picture.start_address = latched_start_;
  const bool screen_off = (sequencer(reg::seq_clocking_mode) & 0x20) != 0;
  if (!palette_address_source_ || screen_off) {
    picture.pixels.fill(0);
    picture.dac.fill(DacEntry{0, 0, 0});
    return;
  }
  picture.dac = dac_;
  // The CRTC counts addresses; double-word and word modes shift them onto the planes.
  const int shift = (crtc(reg::crtc_underline) & 0x40)      ? 2
                    : (crtc(reg::crtc_mode_control) & 0x40) ? 0
                                                            : 1;
  const Word pitch = static_cast<Word>(2 * crtc(reg::crtc_offset));
  const int pan = (attribute(reg::attr_pel_panning) & 0x0F) / 2;  // 256-colour mode: value / 2
  Byte* out = picture.pixels.data();
  for (int row = 0; row < screen_height; ++row) {
    const Word base = static_cast<Word>(latched_start_ + row * pitch);
    if (pan == 0 && shift == 0 && base + screen_width / 4 <= plane_bytes) {
      // Byte mode, unpanned: the row's groups lie side by side in memory.
      std::memcpy(out, group(base), screen_width);
      out += screen_width;
      continue;
    }
    for (int x = 0; x < screen_width; ++x) {
      const int px = x + pan;
      const Word counter = static_cast<Word>(base + px / 4);
      *out++ = group(static_cast<Word>(counter << shift))[px & 3];
    }
  }
}

}  // namespace quor::pc
