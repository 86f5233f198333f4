#pragma once
// The software PC: VGA adapter, raster clock, video and keyboard BIOS, one front end.

#include <array>
#include <memory>
#include <span>

#include "machine/bios.h"
#include "machine/bus_trace.h"
#include "machine/keyboard.h"
#include "machine/raster_clock.h"
#include "machine/refresh.h"
#include "machine/vga_adapter.h"

namespace quor::pc {

class Machine final : private RasterEvents {
 public:
  explicit Machine(std::unique_ptr<TimeSource> time = make_virtual_time());

  VgaAdapter& vga() { return vga_; }
  const VgaAdapter& vga() const { return vga_; }
  const RasterClock& clock() const { return clock_; }
  Keyboard& keyboard() { return keyboard_; }
  // The front end that receives mode sets and refreshes; null for none.
  void attach(FrontEnd* front_end) { front_end_ = front_end; }
  // Records every bus access into `trace` from now on; null stops recording.
  void trace_bus(BusTrace* trace) { trace_ = trace; }

  // Inline, with the adapter's, so that an untraced access in a drawing loop is a few
  // instructions; a traced one is recorded first, in the order the processor makes them.
  void port_out(Word port, Byte value) {
    record(BusAccess::Kind::port_out, 8, port, value);
    vga_.port_write(port, value);
  }
  // Low byte to port, high byte to port + 1, as one bus access.
  void port_out16(Word port, Word value) {
    record(BusAccess::Kind::port_out, 16, port, value);
    vga_.port_write(port, static_cast<Byte>(value));
    vga_.port_write(static_cast<Word>(port + 1), static_cast<Byte>(value >> 8));
  }
  Byte port_in(Word port);
  Byte memory_read8(Word offset) {
    const Byte value = vga_.cpu_read(offset);
    record(BusAccess::Kind::memory_read, 8, offset, value);
    return value;
  }
  Word memory_read16(Word offset) {
    const Word value = vga_.cpu_read16(offset);
    record(BusAccess::Kind::memory_read, 16, offset, value);
    return value;
  }
  void memory_write8(Word offset, Byte value) {
    record(BusAccess::Kind::memory_write, 8, offset, value);
    vga_.cpu_write(offset, value);
  }
  void memory_write16(Word offset, Word value) {
    record(BusAccess::Kind::memory_write, 16, offset, value);
    vga_.cpu_write16(offset, value);
  }
  void memory_fill16(Word offset, Word value, Word count) {
    if (trace_) [[unlikely]] {
      // Traced word by word, as the processor makes the writes.
      for (; count > 0; --count, offset = static_cast<Word>(offset + 2)) {
        memory_write16(offset, value);
      }
      return;
    }
    vga_.cpu_fill16(offset, value, count);
  }
  // A run of byte writes, each after a 16-bit write of its Map Mask to 3C4h (index 02h in the
  // low byte), as VgaAdapter::cpu_write_under_map_masks describes; traced access by access.
  void memory_write8_under_map_masks(Word offset, Byte value, Word count, int first_plane,
                                     std::span<const Byte> planes) {
    if (trace_) [[unlikely]] {
      for (Word i = 0; i < count; ++i) {
        const Byte mask = VgaAdapter::run_map_mask(planes, first_plane, i);
        port_out16(port::sequencer_index, static_cast<Word>(mask << 8 | reg::seq_map_mask));
        memory_write8(static_cast<Word>(offset + i), value);
      }
      return;
    }
    vga_.cpu_write_under_map_masks(offset, value, count, first_plane, planes);
  }
  // A 16-bit write of the Map Mask to 3C4h (index 02h in the low byte), then byte writes of the
  // non-zero values, value i at offset + i x stride (wrapping), from the first on; a zero value
  // makes no access. Traced access by access.
  void memory_write8_nonzero_at_stride_under_map_mask(Word offset, Word stride, Byte mask,
                                                      std::span<const Byte> values) {
    if (trace_) [[unlikely]] {
      port_out16(port::sequencer_index, static_cast<Word>(mask << 8 | reg::seq_map_mask));
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] != 0) memory_write8(static_cast<Word>(offset + i * stride), values[i]);
      }
      return;
    }
    vga_.cpu_write_nonzero_at_stride_under_map_mask(offset, stride, mask, values);
  }
  // Rows of `width` bytes of `value`, `stride` apart from `offset`: in each row width / 2
  // 16-bit writes upwards, then for an odd width one byte write. Traced access by access.
  void memory_fill_rows(Word offset, Byte value, Word width, Word rows, Word stride) {
    if (trace_) [[unlikely]] {
      const auto pair = static_cast<Word>(value << 8 | value);
      for (; rows > 0; --rows, offset = static_cast<Word>(offset + stride)) {
        for (Word i = 0; i < width / 2; ++i)
          memory_write16(static_cast<Word>(offset + 2 * i), pair);
        if (width & 1) memory_write8(static_cast<Word>(offset + width - 1), value);
      }
      return;
    }
    vga_.cpu_fill_rows(offset, value, width, rows, stride);
  }
  void interrupt(Byte vector, Registers& regs);

  VideoMode mode() const { return mode_; }
  std::uint64_t refreshes() const { return refresh_count_; }
  // The text screen: 80x25 cells of character and attribute, and the cursor.
  static constexpr int text_columns = 80;
  static constexpr int text_rows = 25;
  const std::array<Word, text_columns * text_rows>& text_cells() const { return text_cells_; }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }

  // Everything the PC holds but its clock's host time, its front end and its bus trace: what a
  // snapshot of a run copies and puts back.
  struct State {
    VgaAdapter vga;
    RasterClock::Position clock;
    Keyboard keyboard;
    VideoMode mode;
    std::uint64_t refresh_count;
    std::array<Word, text_columns * text_rows> text_cells;
    int cursor_column, cursor_row;
  };
  State state() const;
  // Puts the PC back as `state` left it, between two bus accesses; no refresh is composed.
  void restore(const State& state);

 private:
  void retrace_started() override;
  void retrace_ended() override;
  void video_bios(Registers& regs);
  void keyboard_bios(Registers& regs);
  void set_mode(Byte mode);
  void record(BusAccess::Kind kind, int width, Word address, Word value) {
    if (trace_) [[unlikely]]
      append_to_trace(kind, width, address, value);
  }
  void append_to_trace(BusAccess::Kind kind, int width, Word address, Word value);

  VgaAdapter vga_;
  RasterClock clock_;
  Keyboard keyboard_;
  FrontEnd* front_end_ = nullptr;
  BusTrace* trace_ = nullptr;
  VideoMode mode_ = VideoMode::text80x25;
  std::uint64_t refresh_count_ = 0;
  Refresh picture_;
  std::array<Word, text_columns * text_rows> text_cells_{};
  int cursor_column_ = 0;
  int cursor_row_ = 0;
};

namespace detail {
inline Machine* installed_machine = nullptr;
}

// The machine that outp, inp, vram and intr reach while this lives; the one installed before
// comes back when it goes, so that no pointer outlives its machine.
class InstalledMachine {
 public:
  explicit InstalledMachine(Machine& machine) : before_(detail::installed_machine) {
    detail::installed_machine = &machine;
  }
  ~InstalledMachine() { detail::installed_machine = before_; }
  InstalledMachine(const InstalledMachine&) = delete;
  InstalledMachine& operator=(const InstalledMachine&) = delete;

 private:
  Machine* before_;
};

inline Machine& installed() {
  return *detail::installed_machine;
}

}  // namespace quor::pc
