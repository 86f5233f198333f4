#pragma once
// The memory this process may still take: what the kernel says is available (MemAvailable of
// /proc/meminfo), or less where a control group limits the process and has less left under
// its limit (cgroup v2's memory.max, v1's memory.limit_in_bytes, of its group and those above).

#include <cstdint>
#include <optional>

namespace quor::host {

// Nothing when none of these can be read.
std::optional<std::uint64_t> available_memory();

}  // namespace quor::host
