/*
 * Buffers export bytes and hands them to the worker's script in pieces; a last flush must follow
 * the final put.
 */
#include "web/export_output.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, export_bytes, (const std::uint8_t* bytes, int size), {
  Module.quor_export.bytes(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, export_progress, (double done, double total), {
  Module.quor_export.progress(done, total);
});
// clang-format on

namespace quor::web {

namespace {

constexpr std::size_t piece_bytes = std::size_t{4} << 20;

}  // namespace

void ExportOutput::put(std::span<const std::uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  // A piece can exceed 4 MiB, since one put is never split.
  if (pending_.size() >= piece_bytes) flush();
}

void ExportOutput::flush() {
  if (pending_.empty()) return;
  export_bytes(pending_.data(), static_cast<int>(pending_.size()));
  // The script's slice made its own copy, so the buffer can be reused.
  pending_.clear();
}

void ExportOutput::progress(long done, long total) {
  export_progress(static_cast<double>(done), static_cast<double>(total));
}

}  // namespace quor::web
