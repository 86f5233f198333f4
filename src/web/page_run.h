#pragma once
// The demo in a web page: the software PC with the page as its front end, on a timeline that
// the page drives. The page puts the resource file into the current folder first, so the demo
// finds it as on the PC, and gives the name it had the file by as the one argument.

#include "web/page_inspector.h"

namespace quor::web {

// Plays the demo to its end; its exit code. inspector: the page's, or null in the module
// without one; argc and argv: main's.
int run_page(PageInspector* inspector, int argc, char** argv);

}  // namespace quor::web
