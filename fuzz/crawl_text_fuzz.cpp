// quor-inf's crawl text reader; what it takes comes back the same through a dump.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crawl_text.h"
#include "input_error.h"

using namespace quor::inf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const Align align : {Align::centre, Align::left}) {
    try {
      const auto records = parse_crawl_text(text, "crawl.txt", align);
      // The dump's text, read with the alignment it chose, gives every record again.
      const CrawlText dumped = write_crawl_text(records);
      if (parse_crawl_text(dumped.text, "dump", dumped.align) != records) __builtin_trap();
    } catch (const InputError&) {
    }
  }
  return 0;
}
