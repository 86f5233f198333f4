#pragma once
// What the command line asks of the host.

#include <optional>
#include <string>

namespace quor::host {

struct Options {
  std::optional<std::string> record;  // a folder of PNGs (later: a GIF or a video)
  std::optional<long> frames;         // end after this demo frame
  long from = 1;                      // with record: the first frame written
  bool every_refresh = false;
  int scale = 3;
  bool fullscreen = false;
};

// Parses argv. Exits with 0 after --help or --version and with 2 on a usage error.
Options parse_command_line(int argc, char** argv);

}  // namespace quor::host
