// The resource-file check and, for every file it calls sound, the loader and the drawing that
// reads the file's parts: every plane row of the crawl at the text's start and end, and the
// scroller with the message, on the software PC.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "core/page.h"
#include "driver/demo_globals.h"
#include "effects/sinus.h"
#include "effects/starwars.h"
#include "machine/machine.h"
#include "resources/loadvar.h"
#include "resources/resource_check.h"
#include "video/vga13asm.h"

using namespace quor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pc::Machine machine;
  static const pc::InstalledMachine installed(machine);
  static const bool ready = [] {
    init13h_a(512);
    Chain4off_a();
    return true;
  }();
  (void)ready;

  const std::span<const Byte> file(data, size);
  if (resource_fault(file)) return 0;
  loadvar(file, [](const String255& message) { sinus.init(message); });
  const long lines = (std::ssize(file) - text_offset) / text_record_bytes;
  // Starwars steps yb before drawing rows 0..62; the last values wrap back by one text line.
  for (const Word yb : {Word{0}, static_cast<Word>(8 * (lines - 1)), Word{65466}, Word{65472}}) {
    Word ypos = 62;
    Word b = yb;
    vy = 0;
    Starwars(ypos, b);
  }
  sinus.Rechnen();
  sinus.Zeigen(5);

  reset_demo_globals();
  return 0;
}
