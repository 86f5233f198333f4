#pragma once
// The adapter as a view of the PC sees it: read-only, as it stands after the latest access.

#include <cstdint>

#include "machine/vga_adapter.h"

namespace quor::session {

struct AdapterView {
  const pc::VgaAdapter& vga;  // planes, registers, DAC, start address
  std::uint64_t refreshes;    // since the graphics mode was set
  long frames;                // demo frames played
  int raster_line;            // 0..448 of the refresh under way
  bool in_retrace;
};

}  // namespace quor::session
