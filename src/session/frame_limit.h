#pragma once
// The last frame a run may be asked to end after, start writing at or go to: far past any pass
// of the crawl, and well inside the 32-bit numbers that reach the page's module.

namespace quor::session {

constexpr long largest_frame = 100'000'000;

}  // namespace quor::session
