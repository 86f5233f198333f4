#pragma once
// Software interrupts of the software PC: the video BIOS (10h) and the keyboard BIOS (16h).

#include <span>

#include "core/types.h"

namespace quor::pc {

struct Registers {
  Word ax = 0, bx = 0, cx = 0, dx = 0;
  // The caller's memory at ES:DX, for the DAC block transfers. The BIOS moves no more entries
  // than it holds.
  std::span<Byte> es_dx;
  bool zero_flag = false;

  Byte ah() const { return static_cast<Byte>(ax >> 8); }
  Byte al() const { return static_cast<Byte>(ax); }
  Byte bl() const { return static_cast<Byte>(bx); }
  Byte ch() const { return static_cast<Byte>(cx >> 8); }
  Byte cl() const { return static_cast<Byte>(cx); }
  Byte dh() const { return static_cast<Byte>(dx >> 8); }
};

// int 10h: AH=00h set mode; AX=1010h, 1012h, 1017h DAC; AH=12h BL=36h refresh off/on.
// int 16h: AH=01h keystroke status (ZF clear and AX = the keystroke when one is waiting).
void intr(Byte vector, Registers& regs);

}  // namespace quor::pc
