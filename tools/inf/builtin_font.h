#pragma once
// The built-in font, content/font.txt: what a text-art font "based on built-in" starts from and
// what a dump writes only the differences from. The command carries it; the studio page, which
// serves that file anyway, gives it to the library's module once, before anything reads it.

#include <string_view>

#include "core/demo_types.h"

namespace quor::inf {

// Throws std::logic_error in the page's module before the page has given it.
const Tfont& builtin_font();
// The page's module only: the text of content/font.txt. Throws an InputError when it is no font.
void give_builtin_font(std::string_view text);

}  // namespace quor::inf
