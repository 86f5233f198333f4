#pragma once
// What the command line asks of the host.

#include <optional>
#include <string>

#include "host/picture_size.h"

namespace quor::host {

struct Options {
  std::string resource_file = "Quor.inf";  // the demo to play, in the current folder by default
  std::optional<std::string> record;       // a folder of PNGs, a .gif, a video, ...
  std::optional<long> frames;              // end after this demo frame
  long from = 1;                           // with record: the first frame written
  bool every_refresh = false;
  // With record: the pictures' size; without, the kind's own (record/recording_kind.h).
  std::optional<PictureSize> size;
  bool quiet = false;       // no progress line
  std::optional<int> jobs;  // with record: the workers that encode (default: one per processor)
  int scale = 3;
  bool fullscreen = false;
  bool inspect = false;  // the inspector's window beside the demo's from the start
};

// Parses argv. Exits with 0 after --help or --version and with 2 on a usage error, which it
// reports in one line.
Options parse_command_line(int argc, char** argv);

// Says what is wrong with the command line in one line, as every usage error does; returns the
// exit code of one, 2.
int report_usage_error(const std::string& what);

}  // namespace quor::host
