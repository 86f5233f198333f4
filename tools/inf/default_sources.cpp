/*
 * Parses the embedded plane settings on the first call and hands out the same object from then on.
 */
#include "default_sources.h"

#include <string_view>

namespace quor::inf {

extern const std::string_view embedded_plane_conf;

const PlaneSettings& default_plane_settings() {
  static const PlaneSettings settings =
      parse_plane_settings(embedded_plane_conf, "the built-in plane.conf");
  return settings;
}

}  // namespace quor::inf
