// The page module's built-in font, as the page gives it.
#include <memory>
#include <stdexcept>

#include "builtin_font.h"
#include "text_art_font.h"

namespace quor::inf {

namespace {
std::unique_ptr<Tfont> given;
}  // namespace

const Tfont& builtin_font() {
  if (!given) throw std::logic_error("the page has not given the built-in font");
  return *given;
}

void give_builtin_font(std::string_view text) {
  given = std::make_unique<Tfont>(parse_text_art_font(text, "content/font.txt", nullptr));
}

}  // namespace quor::inf
