/*
 * Joins the adapter, the raster clock and the keyboard buffer into one PC and carries out its BIOS
 * calls. The clock calls back at both edges of the vertical retrace: the start latches the start
 * address, and the end counts a refresh and may hand a composed picture to the front end.
 * Interrupts change the same adapter state that programs reach through the ports.
 */
#include "machine/machine.h"

#include "machine/default_palette.h"

namespace quor::pc {

namespace {
constexpr Word blank_text_cell = 0x0720;  // a space, light grey on black
}  // namespace

Machine::Machine(std::unique_ptr<TimeSource> time) : clock_(std::move(time), *this) {
  text_cells_.fill(blank_text_cell);
  vga_.load_text_mode_registers();
  // The full table goes in first so that entries 64 to 255 are filled; the text palette then
  // replaces 0 to 63.
  vga_.dac() = default_256_colour_palette();
  load_text_palette(vga_.dac());
}

Machine::State Machine::state() const {
  // The values follow the order of State's members, so a new member needs its place here and a
  // line in restore.
  return {vga_,           clock_.position(), keyboard_,      mode_,
          refresh_count_, text_cells_,       cursor_column_, cursor_row_};
}

// The front end gets no mode_set call from here, even when the mode changes.
void Machine::restore(const State& state) {
  vga_ = state.vga;
  clock_.set_position(state.clock);
  keyboard_ = state.keyboard;
  mode_ = state.mode;
  refresh_count_ = state.refresh_count;
  text_cells_ = state.text_cells;
  cursor_column_ = state.cursor_column;
  cursor_row_ = state.cursor_row;
}

// Needs a trace to be set; record tests for that first.
void Machine::append_to_trace(BusAccess::Kind kind, int width, Word address, Word value) {
  trace_->push_back({kind, width, address, value});
}

Byte Machine::port_in(Word port) {
  Byte value;
  if (port == port::input_status_1) {
    // On a VGA this read makes the next write to 3C0h count as an index.
    vga_.reset_attribute_flip_flop();
    // Bit 3: vertical retrace; bit 0: display disabled, which it also is during the retrace.
    value = clock_.poll_retrace() ? 0x09 : 0x00;
  } else {
    value = vga_.port_read(port);
  }
  record(BusAccess::Kind::port_in, 8, port, value);
  return value;
}

void Machine::retrace_started() {
  // A start address written after this moment waits for the next retrace.
  vga_.latch_start_address();
}

void Machine::retrace_ended() {
  if (mode_ != VideoMode::graphics320x200) return;
  // Counted even when nobody wants the picture, so the numbers a front end receives may have gaps.
  ++refresh_count_;
  if (!front_end_ || !front_end_->wants_refresh()) return;
  vga_.compose(picture_);
  picture_.number = refresh_count_;
  front_end_->refresh(picture_);
}

void Machine::interrupt(Byte vector, Registers& regs) {
  if (vector == 0x10) video_bios(regs);
  if (vector == 0x16) keyboard_bios(regs);
}

void Machine::set_mode(Byte mode) {
  // The BIOS reprograms the adapter only once the retrace in progress is over, so the
  // picture latched for it is still shown.
  if (clock_.in_retrace()) clock_.step_to_next_edge();
  // Bit 7 asks for memory to be kept: 93h sets the graphics mode without clearing the planes.
  // Every number other than 13h in the low seven bits leads to 80x25 text.
  if ((mode & 0x7F) == 0x13) {
    vga_.load_mode13h_registers();
    vga_.dac() = default_256_colour_palette();
    if (!(mode & 0x80)) vga_.clear_planes();
    mode_ = VideoMode::graphics320x200;
    refresh_count_ = 0;
  } else {
    vga_.load_text_mode_registers();
    load_text_palette(vga_.dac());
    if (!(mode & 0x80)) text_cells_.fill(blank_text_cell);
    cursor_column_ = cursor_row_ = 0;
    mode_ = VideoMode::text80x25;
  }
  // Called last, so the front end finds the new mode already in place.
  if (front_end_) front_end_->mode_set(mode_);
}

void Machine::video_bios(Registers& regs) {
  Dac& dac = vga_.dac();
  // The DAC keeps six bits of each component and wraps its register index at 256.
  auto entry = [&dac](unsigned index) -> DacEntry& { return dac[index & 0xFF]; };
  switch (regs.ah()) {
    case 0x00:
      set_mode(regs.al());
      break;
    case 0x10:
      if (regs.al() == 0x10) {
        entry(regs.bx) = {static_cast<Byte>(regs.dh() & 0x3F), static_cast<Byte>(regs.ch() & 0x3F),
                          static_cast<Byte>(regs.cl() & 0x3F)};
      } else if (regs.al() == 0x12) {
        // Cut to the whole triples the buffer holds: 768 bytes allow 256 entries, and an empty
        // span moves none.
        const std::size_t count = std::min<std::size_t>(regs.cx, regs.es_dx.size() / 3);
        for (std::size_t i = 0; i < count; ++i) {
          const Byte* rgb = &regs.es_dx[3 * i];
          // Ten entries from BX = 250 fill 250 to 255, then 0 to 3.
          entry(regs.bx + static_cast<unsigned>(i)) = {static_cast<Byte>(rgb[0] & 0x3F),
                                                       static_cast<Byte>(rgb[1] & 0x3F),
                                                       static_cast<Byte>(rgb[2] & 0x3F)};
        }
      } else if (regs.al() == 0x17) {
        const std::size_t count = std::min<std::size_t>(regs.cx, regs.es_dx.size() / 3);
        for (std::size_t i = 0; i < count; ++i) {
          const DacEntry& e = entry(regs.bx + static_cast<unsigned>(i));
          regs.es_dx[3 * i] = e.r;
          regs.es_dx[3 * i + 1] = e.g;
          regs.es_dx[3 * i + 2] = e.b;
        }
      }
      break;
    case 0x12:
      if (regs.bl() == 0x36) {
        const Byte clocking = vga_.sequencer(reg::seq_clocking_mode);
        // Bit 5 blanks the screen. AL = 01h sets it, and any other value clears it.
        const Byte screen_off = regs.al() == 0x01 ? 0x20 : 0x00;
        // Written straight to the adapter, so a bus trace does not show it. The sequencer index
        // stays on this register afterwards.
        vga_.port_write(port::sequencer_index, reg::seq_clocking_mode);
        vga_.port_write(port::sequencer_data, static_cast<Byte>((clocking & ~0x20) | screen_off));
        // AL = 12h tells the caller that the function is supported.
        regs.ax = static_cast<Word>((regs.ax & 0xFF00) | 0x12);
      }
      break;
    default:
      break;
  }
}

void Machine::keyboard_bios(Registers& regs) {
  if (regs.ah() != 0x01) return;
  // Comes before the peek, so that a keystroke the front end pushes now is reported by this same
  // call.
  if (front_end_) front_end_->keyboard_poll();
  const auto key = keyboard_.peek();
  // The keystroke stays in the buffer and is reported again next time; with none waiting, AX keeps
  // its value.
  regs.zero_flag = !key;
  if (key) regs.ax = *key;
}

}  // namespace quor::pc
