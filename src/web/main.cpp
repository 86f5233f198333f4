// The demo in a web page: the software PC with the page as its front end. The page puts the
// resource file into the current folder first, so the demo finds it as on the PC.

#include <cstdio>

#include "driver/quor.h"
#include "machine/machine.h"
#include "resources/loadvar.h"
#include "resources/resource_check.h"
#include "web/browser_time.h"
#include "web/page_front_end.h"

int main() {
  // The same line as the native program's, shown by the page instead of the screen.
  if (const auto fault = quor::resource_file_fault(quor::resource_file_name)) {
    std::fprintf(stderr, "%s: %s\n", quor::resource_file_name, fault->c_str());
    quor::web::report_exit(1);
    return 1;
  }
  quor::pc::Machine machine(quor::web::make_browser_time());
  quor::pc::install(machine);
  quor::web::PageFrontEnd page(machine);
  machine.attach(&page);
  const int code = quor::quor_main();
  quor::web::report_exit(code);
  return code;
}
