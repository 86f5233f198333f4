/*
 * Hands software interrupts to the installed machine; one must be installed first.
 */
#include "machine/bios.h"
#include "machine/machine.h"

namespace quor::pc {

void intr(Byte vector, Registers& regs) {
  installed().interrupt(vector, regs);
}

}  // namespace quor::pc
