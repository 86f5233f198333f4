#include "default_sources.h"

#include <string_view>

#include "text_art_font.h"

namespace quor::inf {

extern const std::string_view embedded_font_txt;
extern const std::string_view embedded_plane_conf;

const Tfont& builtin_font() {
  static const Tfont font =
      parse_text_art_font(embedded_font_txt, "the built-in font.txt", nullptr);
  return font;
}

const PlaneSettings& default_plane_settings() {
  static const PlaneSettings settings =
      parse_plane_settings(embedded_plane_conf, "the built-in plane.conf");
  return settings;
}

}  // namespace quor::inf
