#pragma once
// The VGA adapter as the demo programs it: four 64 KiB planes, the sequencer, CRT controller,
// graphics controller, attribute controller with its flip-flop, the DAC and the bank port.
//
// Not modelled, as the demo's code needs none of it; a register of these features keeps what is
// written to it and changes nothing:
// - write modes 1-3, the Bit Mask, Set/Reset, Data Rotate and the latches: every write is write
//   mode 0 to the planes the Map Mask enables; read mode 1 and Colour Compare;
// - Chain 4 beyond its address rule (offset A is plane A & 3 at A & FFFCh); odd/even addressing;
// - the split screen (Line Compare), Preset Row Scan, scan doubling, any picture but 320x200 in
//   256 colours; the attribute palette, the overscan border, Colour Select;
// - the CRTC's timing: the raster is always mode 13h's 800 dots by 449 lines, with no horizontal
//   retrace (Input Status 1 bit 0 is set only in the vertical retrace);
// - the DAC's ports 3C6h-3C9h, which read FFh and ignore writes (the DAC is reached through the
//   video BIOS); the bank port maps nothing: the A000h window is always the planes' 64 KiB;
// - text rendering: text mode composes no refresh; its cells and cursor are kept in machine.h;
// - everything else of a PC: sound, the timer, hardware interrupts, the keyboard controller,
//   the processor (the demo is native code that calls port_io.h, video_memory.h and bios.h).

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "machine/refresh.h"

namespace quor::pc {

namespace port {
constexpr Word attribute = 0x3C0;
constexpr Word attribute_read = 0x3C1;
constexpr Word sequencer_index = 0x3C4;
constexpr Word sequencer_data = 0x3C5;
constexpr Word bank = 0x3CD;
constexpr Word graphics_index = 0x3CE;
constexpr Word graphics_data = 0x3CF;
constexpr Word crtc_index = 0x3D4;
constexpr Word crtc_data = 0x3D5;
constexpr Word input_status_1 = 0x3DA;
}  // namespace port

namespace reg {
constexpr int seq_clocking_mode = 0x01;
constexpr int seq_map_mask = 0x02;
constexpr int seq_memory_mode = 0x04;
constexpr int crtc_start_high = 0x0C;
constexpr int crtc_start_low = 0x0D;
constexpr int crtc_offset = 0x13;
constexpr int crtc_underline = 0x14;
constexpr int crtc_mode_control = 0x17;
constexpr int gc_read_map_select = 0x04;
constexpr int gc_mode = 0x05;
constexpr int attr_pel_panning = 0x13;
}  // namespace reg

// One plane of video memory seen on its own, for inspection: plane p of address a.
template <typename ByteT>
class PlaneView {
 public:
  PlaneView(ByteT* memory, int plane) : memory_(memory), plane_(plane) {}
  ByteT& operator[](std::size_t offset) const { return memory_[4 * (offset & 0xFFFF) + plane_]; }
  void fill(Byte value) const {
    for (std::size_t a = 0; a < 65536; ++a) (*this)[a] = value;
  }
  operator std::array<Byte, 65536>() const {
    std::array<Byte, 65536> copy;
    for (std::size_t a = 0; a < copy.size(); ++a) copy[a] = (*this)[a];
    return copy;
  }

 private:
  ByteT* memory_;
  int plane_;
};

class VgaAdapter {
 public:
  static constexpr int plane_bytes = 65536;
  using Plane = std::array<Byte, plane_bytes>;

  // Processor access through the A000h window. Inline: they are the inner loop of every
  // drawing routine. A 16-bit access is two byte accesses, the high byte at offset + 1.
  Byte cpu_read(Word offset) const;
  void cpu_write(Word offset, Byte value);
  Word cpu_read16(Word offset) const;
  void cpu_write16(Word offset, Word value);
  void cpu_fill16(Word offset, Word value, Word count);
  // Writes `value` at `count` offsets from `offset` upwards (wrapping), each under a Map Mask of
  // its own loaded through the sequencer's ports just before it (index 02h, then the mask): the
  // mask of write i enables plane q where planes[4 * i + q - first_plane] is non-zero, planes
  // below first_plane in the first write and bytes past the span's end enabling none. Leaves
  // the planes and registers as those 2 x count port and memory writes one by one leave them.
  void cpu_write_under_map_masks(Word offset, Byte value, Word count, int first_plane,
                                 std::span<const Byte> planes);
  // The Map Mask of write i of such a run.
  static Byte run_map_mask(std::span<const Byte> planes, int first_plane, Word i);
  // Loads the Map Mask with `mask` through the sequencer's ports (index 02h, then the mask), then
  // writes each non-zero byte of `values`, value i at offset + i x stride (wrapping), as
  // cpu_write does, in order; a zero byte is not written.
  void cpu_write_nonzero_at_stride_under_map_mask(Word offset, Word stride, Byte mask,
                                                  std::span<const Byte> values);
  // Fills `rows` rows of `width` bytes with `value`, the rows `stride` apart from `offset`
  // (wrapping), leaving the planes as the writes one by one would.
  void cpu_fill_rows(Word offset, Byte value, Word width, Word rows, Word stride);

  // Port access, except Input Status 1, whose retrace bit belongs to the raster clock. The
  // sequencer's two ports are inline: the Map Mask is loaded before nearly every planar write.
  void port_write(Word port, Byte value);
  Byte port_read(Word port) const;
  // A read of Input Status 1 puts the attribute controller back into its index state.
  void reset_attribute_flip_flop() { attribute_data_next_ = false; }

  // The standard register values of a BIOS mode set.
  void load_mode13h_registers();
  void load_text_mode_registers();
  void clear_planes();

  // Raster events: the CRTC takes the start address at the start of a vertical retrace;
  // a refresh is composed at its end from the state as it stands then.
  void latch_start_address();
  void compose(Refresh& picture) const;

  PlaneView<Byte> plane(int p) { return {memory_.data(), p}; }
  PlaneView<const Byte> plane(int p) const { return {memory_.data(), p}; }
  Byte sequencer(int index) const { return seq_[static_cast<std::size_t>(index)]; }
  Byte crtc(int index) const { return crtc_[static_cast<std::size_t>(index)]; }
  Byte graphics(int index) const { return gc_[static_cast<std::size_t>(index)]; }
  Byte attribute(int index) const { return attr_[static_cast<std::size_t>(index)]; }
  bool palette_address_source() const { return palette_address_source_; }
  bool attribute_expects_data() const { return attribute_data_next_; }
  Word start_address() const;
  Word latched_start_address() const { return latched_start_; }
  Word bank() const { return bank_; }
  Dac& dac() { return dac_; }
  const Dac& dac() const { return dac_; }

 private:
  bool chain4() const { return chain4_; }
  void chained_write(Word offset, Byte value);
  void fill16_otherwise(Word offset, Word value, Word count);
  void write_other_port(Word port, Byte value);
  // Keeps the sequencer's decoded state in step with its registers.
  void sequencer_changed();
  void map_mask_changed();

  // The four planes interleaved, as the latches see them: the four bytes of an address side by
  // side, so that a write to all planes, a clear, a scanout row and a planar run are contiguous.
  std::array<Byte, 4 * plane_bytes> memory_{};
  Byte* group(Word offset) { return &memory_[4u * offset]; }
  const Byte* group(Word offset) const { return &memory_[4u * offset]; }
  std::array<Byte, 5> seq_{};
  // Decoded from the sequencer: Chain 4, and the Map Mask as the bytes of a group that a
  // write reaches (0xFF in the byte of each enabled plane).
  bool chain4_ = false;
  std::uint32_t write_lanes_ = 0;
  std::array<Byte, 0x19> crtc_{};
  std::array<Byte, 9> gc_{};
  std::array<Byte, 0x15> attr_{};
  Byte seq_index_ = 0, crtc_index_ = 0, gc_index_ = 0, attr_index_ = 0;
  bool attribute_data_next_ = false;
  bool palette_address_source_ = true;
  Word latched_start_ = 0;
  Word bank_ = 0;
  Dac dac_{};
};

inline Byte VgaAdapter::cpu_read(Word offset) const {
  if (chain4()) return group(offset & 0xFFFC)[offset & 3];
  return group(offset)[graphics(reg::gc_read_map_select) & 3];
}

inline void VgaAdapter::cpu_write(Word offset, Byte value) {
  if (chain4()) [[unlikely]] {
    chained_write(offset, value);
    return;
  }
  // Every enabled plane in one store: the group's four bytes, the enabled ones replaced (an
  // empty Map Mask replaces none, so it needs no test of its own).
  Byte* g = group(offset);
  std::uint32_t bytes;
  std::memcpy(&bytes, g, 4);
  bytes = (bytes & ~write_lanes_) | (value * 0x01010101u & write_lanes_);
  std::memcpy(g, &bytes, 4);
}

inline void VgaAdapter::port_write(Word port, Byte value) {
  if (port == port::sequencer_index) {
    seq_index_ = value;
  } else if (port == port::sequencer_data) {
    if (seq_index_ == reg::seq_map_mask) {
      seq_[reg::seq_map_mask] = value;
      map_mask_changed();
      return;
    }
    // Indices the sequencer does not decode are ignored, as unused registers are.
    if (seq_index_ >= seq_.size()) return;
    seq_[seq_index_] = value;
    if (seq_index_ == reg::seq_memory_mode) sequencer_changed();
  } else {
    write_other_port(port, value);
  }
}

inline void VgaAdapter::map_mask_changed() {
  static_assert(std::endian::native == std::endian::little, "plane p is byte p of a group");
  static constexpr auto lanes_of_mask = [] {
    std::array<std::uint32_t, 16> lanes{};
    for (unsigned mask = 0; mask < 16; ++mask) {
      for (int p = 0; p < 4; ++p) {
        if (mask & (1u << p)) lanes[mask] |= 0xFFu << (8 * p);
      }
    }
    return lanes;
  }();
  write_lanes_ = lanes_of_mask[seq_[reg::seq_map_mask] & 0x0F];
}

inline void VgaAdapter::sequencer_changed() {
  map_mask_changed();
  chain4_ = (seq_[reg::seq_memory_mode] & 0x08) != 0;
}

inline Word VgaAdapter::cpu_read16(Word offset) const {
  return static_cast<Word>(cpu_read(offset) | cpu_read(static_cast<Word>(offset + 1)) << 8);
}

inline void VgaAdapter::cpu_write16(Word offset, Word value) {
  cpu_write(offset, static_cast<Byte>(value));
  cpu_write(static_cast<Word>(offset + 1), static_cast<Byte>(value >> 8));
}

}  // namespace quor::pc
