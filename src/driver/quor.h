#pragma once
// The demo's main block and its main procedure.

#include <span>

#include "core/types.h"

namespace quor {

void Haupt();
// The main block: load the resources from the resource file's bytes, run Haupt; the process's
// exit code.
int quor_main(std::span<const Byte> resource_file);

}  // namespace quor
