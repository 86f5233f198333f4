#pragma once
// The default demo's font and plane settings (content/font.txt and content/plane.conf), carried
// by the library: the built-in font that a text-art font may start from, and the settings a dump
// prefers among those that make the same plane table.

#include "core/demo_types.h"
#include "plane_settings.h"

namespace quor::inf {

const Tfont& builtin_font();
const PlaneSettings& default_plane_settings();

}  // namespace quor::inf
