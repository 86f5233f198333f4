/*
 * Words the refusals for sources that are too large or badly packed. The functions return the
 * error and leave the throwing to the caller, so each refusal reads the same wherever it arises.
 */
#include "source_limits.h"

namespace quor::inf {

InputError larger_than_limit(const std::string& file, const SourceKind& kind) {
  return InputError(
      file, "is larger than " + std::to_string(kind.limit) + " bytes, the most for " + kind.what);
}

InputError unpacks_past_limit(const std::string& file, const SourceKind& kind) {
  return InputError(file, "unpacks to more than " + std::to_string(kind.limit) +
                              " bytes, the most for " + kind.what);
}

InputError broken_gzip(const std::string& file) {
  return InputError(file, "is not a sound gzip file");
}

}  // namespace quor::inf
