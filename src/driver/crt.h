#pragma once
// What the demo uses of the console library.

namespace quor {

// True when a keystroke is waiting; it does not wait and takes nothing from the buffer.
bool KeyPressed();

}  // namespace quor
