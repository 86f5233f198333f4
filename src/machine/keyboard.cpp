/*
 * Keeps keystrokes in a ring: push writes at the tail, take advances the head, and equal indices
 * mean empty.
 */
#include "machine/keyboard.h"

namespace quor::pc {

namespace {
// The ring has 16 slots, so 15 is followed by 0.
constexpr int next(int i) {
  return (i + 1) % (Keyboard::capacity + 1);
}
}  // namespace

bool Keyboard::push(Keystroke key) {
  // Filling the last slot would make a full ring look empty.
  if (next(tail_) == head_) return false;
  ring_[static_cast<std::size_t>(tail_)] = key;
  tail_ = next(tail_);
  return true;
}

std::optional<Keystroke> Keyboard::peek() const {
  if (head_ == tail_) return std::nullopt;
  return ring_[static_cast<std::size_t>(head_)];
}

std::optional<Keystroke> Keyboard::take() {
  auto key = peek();
  if (key) head_ = next(head_);
  return key;
}

std::vector<Keystroke> Keyboard::contents() const {
  std::vector<Keystroke> keys;
  for (int i = head_; i != tail_; i = next(i)) keys.push_back(ring_[static_cast<std::size_t>(i)]);
  return keys;
}

}  // namespace quor::pc
