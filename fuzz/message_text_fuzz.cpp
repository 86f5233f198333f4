// quor-inf's message readers, from a file and from the command line; what they take comes back
// the same through a dump.

#include <cstddef>
#include <cstdint>
#include <string>

#include "input_error.h"
#include "message_text.h"

using namespace quor::inf;

namespace {

void round_trip(const std::vector<quor::Byte>& codes) {
  if (codes.size() > message_capacity) __builtin_trap();
  const std::string dumped = write_message_text(codes.data(), static_cast<int>(codes.size()));
  if (parse_message_file(dumped, "dump") != codes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    round_trip(parse_message_file(text, "message.txt"));
  } catch (const InputError&) {
  }
  try {
    round_trip(parse_message(text, "--message"));
  } catch (const InputError&) {
  }
  return 0;
}
