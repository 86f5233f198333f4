#pragma once
// The demo's main block and its main procedure.

namespace quor {

void Haupt();
// The main block: load the resources, run Haupt; the process's exit code.
int quor_main();

}  // namespace quor
