#pragma once
// The loader of the resource file and the globals it fills.

#include <span>

#include "core/demo_types.h"
#include "resources/resource_types.h"

namespace quor {

// The file quor plays when given none, in the current folder.
constexpr const char* resource_file_name = "Quor.inf";

extern PEbene p1;   // the plane table, a heap block kept for the whole run
extern Tfont font;  // the 8x8 font shared by the crawl and the scroller
extern Ptext text;  // line 1 of the crawl's text

// Receives the scroller's message; the driver passes the scroller's constructor.
using MessageInit = void (*)(const String255& message);

// Reads the resource file's bytes into p1^, font and text, and hands the message to init
// between font and text, in file order. Reports nothing: the host read the file once and
// checked those same bytes with resource_fault first.
void loadvar(std::span<const Byte> file, MessageInit init);

}  // namespace quor
