// The module that plays the demo in the page, without the inspector.

#include "web/page_run.h"

int main(int argc, char** argv) {
  return quor::web::run_page(nullptr, argc, argv);
}
