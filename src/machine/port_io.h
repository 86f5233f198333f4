#pragma once
// Port I/O of the software PC, as the video layer's routines use it. Inline: the drawing
// routines make one port access for nearly every memory write.

#include "core/types.h"
#include "machine/machine.h"

namespace quor::pc {

inline void outp(Word port, Byte value) {
  installed().port_out(port, value);
}
// Low byte to port, high byte to port + 1.
inline void outpw(Word port, Word value) {
  installed().port_out16(port, value);
}
inline Byte inp(Word port) {
  return installed().port_in(port);
}

}  // namespace quor::pc
