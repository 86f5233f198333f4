#pragma once
// A software PC in the demo's unchained mode, with its virtual screen read back pixel by pixel.

#include "machine/machine.h"
#include "video/vga13asm.h"

namespace quor::test {

class PlanarScreen {
 public:
  PlanarScreen() { init13h_a(512); }
  // Pixel (x, y) of the 512-pixel-wide virtual screen.
  Byte pixel(int x, int y) {
    return machine_.vga().plane(x % 4)[static_cast<std::size_t>(y * 128 + x / 4)];
  }
  void clear() {
    for (int p = 0; p < 4; ++p) machine_.vga().plane(p).fill(0);
  }
  pc::Machine& machine() { return machine_; }

 private:
  pc::Machine machine_;
  pc::InstalledMachine installed_{machine_};
};

}  // namespace quor::test
