// The demo in a web page: the software PC with the page as its front end.

#include "driver/quor.h"
#include "machine/machine.h"
#include "web/browser_time.h"
#include "web/page_front_end.h"

int main() {
  quor::pc::Machine machine(quor::web::make_browser_time());
  quor::pc::install(machine);
  quor::web::PageFrontEnd page(machine.keyboard());
  machine.attach(&page);
  const int code = quor::quor_main();
  quor::web::report_exit(code);
  return code;
}
