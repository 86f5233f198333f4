#pragma once
// The registers the demo programs, as they stand now, and the counters of the run: one line
// each, its port and index, its value and what the value means.

#include <string>
#include <vector>

#include "session/adapter_view.h"

namespace quor::inspect {

std::vector<std::string> register_lines(const session::AdapterView& view);

}  // namespace quor::inspect
