#pragma once
// The plane settings that make a given table, so that a dump can write plane.conf in place of
// the table itself.

#include <optional>

#include "plane_settings.h"
#include "resources/resource_types.h"

namespace quor::inf {

// Settings at the steps a dump writes them (plane_setting_rules' step) from which compute_plane
// makes exactly this table, byte for byte; among several, those nearest the default plane's
// settings, tilt first. Nothing when none do, or none among the few nearest to each tilt that
// the table's rows leave possible.
std::optional<PlaneSettings> settings_of_plane(const TEbene& plane);

}  // namespace quor::inf
