/*
 * Computes a pass's frame count from the file's size, never reading its bytes.
 */
#include "session/one_pass.h"

#include "resources/resource_types.h"

namespace quor::session {

long one_pass(std::span<const Byte> resource_file) {
  return one_pass(static_cast<long>(resource_file.size()));
}

long one_pass(long resource_bytes) {
  const long lines =
      resource_bytes < text_offset ? 0 : (resource_bytes - text_offset) / text_record_bytes;
  // Two whole records give 78 frames; a trailing partial record adds none.
  return 8 * lines + 62;
}

}  // namespace quor::session
