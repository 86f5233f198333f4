// The demo in a web page: the software PC with the page as its front end. The page puts the
// resource file into the current folder first, so the demo finds it as on the PC.

#include <cstdio>
#include <vector>

#include "resources/loadvar.h"
#include "resources/printable_text.h"
#include "resources/resource_check.h"
#include "session/demo_session.h"
#include "web/browser_time.h"
#include "web/page_front_end.h"

int main() {
  // Read once: the bytes checked are the bytes played.
  std::vector<quor::Byte> bytes;
  if (const auto fault = quor::read_resource_file(quor::resource_file_name, bytes)) {
    // The same line as the native program's, shown by the page instead of the screen.
    std::fprintf(stderr, "%s: %s\n", quor::resource_file_name, quor::printable(*fault).c_str());
    quor::web::report_exit(1);
    return 1;
  }
  quor::session::DemoSession session(quor::web::make_browser_time());
  quor::web::PageFrontEnd page(session.machine());
  session.attach(&page);
  const int code = session.run(bytes);
  quor::web::report_exit(code);
  return code;
}
