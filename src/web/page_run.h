#pragma once
// The demo in a web page: the software PC with the page as its front end, on a timeline that
// the page drives. The page puts the resource file into the current folder first, so the demo
// finds it as on the PC.

#include "web/page_inspector.h"

namespace quor::web {

// Plays the demo to its end; its exit code. inspector: the page's, or null in the module
// without one.
int run_page(PageInspector* inspector);

}  // namespace quor::web
