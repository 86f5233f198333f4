/*
 * Records a run of the demo as PNG files: the options become a frame range, and quor_main() plays
 * in virtual time while the attached recorder feeds the sink.
 */
#include "host/record_run.h"

#include <filesystem>
#include <memory>

#include "driver/quor.h"
#include "host/png_folder.h"
#include "host/recorder.h"
#include "machine/machine.h"
#include "resources/resource_types.h"

namespace quor::host {

namespace {

// One pass of the crawl: every line climbs in over 8 frames, the last one then 62 frames more.
long one_pass(const std::string& resource_file) {
  // An unreadable or too short file counts as 0 lines, leaving 62 frames. The division drops an
  // incomplete last record; 10 whole ones give 8 * 10 + 62 = 142.
  std::error_code error;
  const auto size = std::filesystem::file_size(resource_file, error);
  const long lines = error || size < static_cast<std::uintmax_t>(text_offset)
                         ? 0
                         : static_cast<long>((size - text_offset) / text_record_bytes);
  return 8 * lines + 62;
}

}  // namespace

int record(const Options& options, const std::string& resource_file) {
  RecordingRange range;
  range.from = options.from;
  range.frames = options.frames.value_or(one_pass(resource_file));
  range.every_refresh = options.every_refresh;

  PngFolder sink(*options.record, options.every_refresh ? "refresh" : "frame");
  pc::Machine machine(pc::make_virtual_time());
  pc::install(machine);
  Recorder recorder(sink, machine.keyboard(), range);
  machine.attach(&recorder);
  const int code = quor_main();
  sink.finish();
  return code;
}

}  // namespace quor::host
