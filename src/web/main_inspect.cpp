// The module that plays the demo in the page with the inspector, which the page loads once the
// inspector is first opened.

#include "web/inspector_view.h"
#include "web/page_run.h"

int main(int argc, char** argv) {
  quor::web::InspectorView inspector;
  return quor::web::run_page(&inspector, argc, argv);
}
