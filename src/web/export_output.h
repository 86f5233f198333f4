#pragma once
// Where an export made in the page's worker goes: its bytes, handed to the worker's script in
// pieces of a few MiB so that the module's memory stays small, and its progress.

#include <cstdint>
#include <span>
#include <vector>

namespace quor::web {

class ExportOutput {
 public:
  void put(std::span<const std::uint8_t> bytes);
  // Hands over what is left.
  void flush();
  // Pictures done of the total.
  static void progress(long done, long total);

 private:
  std::vector<std::uint8_t> pending_;
};

}  // namespace quor::web
