#pragma once
// The keyboard BIOS's keystroke buffer: 15 keystrokes, as the BIOS keeps them.

#include <array>
#include <optional>
#include <vector>

#include "core/types.h"

namespace quor::pc {

// A keystroke as int 16h reports it: scan code in the high byte, character in the low.
using Keystroke = Word;

// Esc: what a front end puts into the buffer to end the demo after a given frame.
constexpr Keystroke end_keystroke = 0x011B;

class Keyboard {
 public:
  static constexpr int capacity = 15;

  // False when the buffer is full: the BIOS drops the keystroke (and beeps).
  bool push(Keystroke key);
  // The oldest keystroke, left in the buffer.
  std::optional<Keystroke> peek() const;
  std::optional<Keystroke> take();
  std::vector<Keystroke> contents() const;

 private:
  std::array<Keystroke, capacity + 1> ring_{};  // one slot stays empty, as in the BIOS
  int head_ = 0;
  int tail_ = 0;
};

}  // namespace quor::pc
