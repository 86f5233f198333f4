#pragma once
// Port I/O of the software PC, as the demo's assembler routines use it.

#include "core/types.h"

namespace quor::pc {

void outp(Word port, Byte value);
// Low byte to port, high byte to port + 1.
void outpw(Word port, Word value);
Byte inp(Word port);

}  // namespace quor::pc
