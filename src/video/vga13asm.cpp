#include "video/vga13asm.h"

#include <span>

#include "machine/bios.h"
#include "machine/port_io.h"
#include "video/vga_ports.h"

namespace quor {

using pc::inp;
using pc::intr;
using pc::outp;
using pc::outpw;
using pc::Registers;

Word VirtWidth = 0;
Word LineBytes = 0;
Byte PelPan = 0;

using namespace vga_ports;

namespace {

constexpr Byte VRETRACE = 0x08;

// Index to the index port, read the data port, change, write the data port back.
void change_register(Word index_port, Byte index, Byte and_mask, Byte or_mask) {
  outp(index_port, index);
  const Byte value = inp(static_cast<Word>(index_port + 1));
  outp(static_cast<Word>(index_port + 1), static_cast<Byte>((value & and_mask) | or_mask));
}

void bios_set_mode(Byte mode) {
  Registers r;
  r.ax = mode;
  intr(0x10, r);
}

std::span<Byte> palette_bytes(Tpalette& table, Word first) {
  // ES:DX points into the caller's table; the BIOS moves no entry from beyond its end.
  auto bytes = std::as_writable_bytes(std::span(table.items));
  auto all = std::span(reinterpret_cast<Byte*>(bytes.data()), bytes.size());
  const std::size_t offset = 3u * first;
  return offset < all.size() ? all.subspan(offset) : std::span<Byte>{};
}

}  // namespace

void init13h_a(Word width) {
  width &= 0xFFF8;
  if (width <= 320) width = 320;
  // 1304 is the widest multiple of 8 whose Offset (width / 8) and LineBytes (width / 4) agree
  // within the byte the Offset register holds; wider requests would draw and show different
  // row pitches.
  if (width >= 1312) width = 1304;
  VirtWidth = width;
  LineBytes = width / 4;
  PelPan = 0;
  bios_set_mode(0x13);
  change_register(SEQ_ADDR, 0x04, 0xF7, 0x00);   // chain 4 off
  change_register(CRTC_ADDR, 0x14, 0xBF, 0x00);  // double-word addressing off
  change_register(CRTC_ADDR, 0x17, 0xFF, 0x40);  // byte mode
  outp(CRTC_ADDR, 0x13);
  outp(CRTC_ADDR + 1, static_cast<Byte>(width / 8));
}

void Textmode_A() {
  bios_set_mode(0x03);
}

void WaitForVR_a() {
  while (inp(INPUT_STATUS_1) & VRETRACE) {
  }
  while (!(inp(INPUT_STATUS_1) & VRETRACE)) {
  }
}

void WaitForNoVR_a() {
  while (!(inp(INPUT_STATUS_1) & VRETRACE)) {
  }
  while (inp(INPUT_STATUS_1) & VRETRACE) {
  }
}

void setview_a(Word x, Word y) {
  PelPan = static_cast<Byte>((x % 4) * 2);
  const Word start = static_cast<Word>(y * (VirtWidth / 4) + x / 4);
  WaitForNoVR_a();
  outpw(CRTC_ADDR, static_cast<Word>((start & 0xFF00) | 0x0C));
  outpw(CRTC_ADDR, static_cast<Word>((start << 8) | 0x0D));
  WaitForVR_a();
  outp(ATTR_ADDR, 0x13);
  outp(ATTR_ADDR, PelPan);
  outp(ATTR_ADDR, 0x20);
}

void Chain4off_a() {
  change_register(SEQ_ADDR, 0x04, 0xF7, 0x00);
}
void Chain4on_a() {
  change_register(SEQ_ADDR, 0x04, 0xFF, 0x08);
}

void Setpalette_a(Word first, Word number, Tpalette& table) {
  Registers r;
  r.ax = 0x1012;
  r.bx = first;
  r.cx = number;
  r.es_dx = palette_bytes(table, first);
  intr(0x10, r);
}

void Getpalette_a(Word first, Word number, Tpalette& table) {
  Registers r;
  r.ax = 0x1017;
  r.bx = first;
  r.cx = number;
  r.es_dx = palette_bytes(table, 0);
  intr(0x10, r);
}

void Setcolor_a(Word index, Word red, Word green, Word blue) {
  Registers r;
  r.ax = 0x1010;
  r.bx = index;
  r.dx = static_cast<Word>((red & 0xFF) << 8);
  r.cx = static_cast<Word>((green & 0xFF) << 8 | (blue & 0xFF));
  intr(0x10, r);
}

void hidescreen_a() {
  Registers r;
  r.ax = 0x1201;
  r.bx = 0x36;
  intr(0x10, r);
}

void showscreen_a() {
  Registers r;
  r.ax = 0x1200;
  r.bx = 0x36;
  intr(0x10, r);
}

void SetBank_a(Word bank) {
  outpw(BANK_PORT, bank);
}

}  // namespace quor
