#pragma once
// The default demo's plane settings (content/plane.conf), carried by the library: those a dump
// prefers among the settings that make the same plane table.

#include "plane_settings.h"

namespace quor::inf {

const PlaneSettings& default_plane_settings();

}  // namespace quor::inf
