// The command's built-in font, carried in the program.
#include <stdexcept>

#include "builtin_font.h"
#include "text_art_font.h"

namespace quor::inf {

extern const std::string_view embedded_font_txt;

const Tfont& builtin_font() {
  static const Tfont font =
      parse_text_art_font(embedded_font_txt, "the built-in font.txt", nullptr);
  return font;
}

void give_builtin_font(std::string_view) {
  throw std::logic_error("the command carries its built-in font");
}

}  // namespace quor::inf
