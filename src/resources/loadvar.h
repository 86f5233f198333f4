#pragma once
// The loader of the resource file and the globals it fills.

#include <vector>

#include "core/demo_types.h"
#include "resources/resource_types.h"

namespace quor {

constexpr const char* resource_file_name = "Quor.inf";

extern PEbene p1;   // the plane table, a heap block kept for the whole run
extern Tfont font;  // the 8x8 font shared by the crawl and the scroller
extern Ptext text;  // line 1 of the crawl's text

// Receives the scroller's message; the driver passes the scroller's constructor.
using MessageInit = void (*)(const String255& message);

// Reads "Quor.inf" from the current folder into p1^, font and text, and hands the message
// to init between font and text, in file order. Reports nothing: the host checks the file
// with resource_file_fault first.
void loadvar(MessageInit init);

// Has loadvar read these bytes in place of the file (quor-inf preview plays a file it has
// built in memory). The bytes must outlive the run.
void hold_resource_file(const std::vector<Byte>* bytes);

}  // namespace quor
