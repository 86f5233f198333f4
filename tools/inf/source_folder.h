#pragma once
// A folder of sources: the one dump writes, or one laid out as content/ (see resource_sources.h
// for the names).

#include <string>

#include "resource_sources.h"

namespace quor::inf {

// Throws an InputError naming the folder when it holds both or neither of plane.conf and
// plane.csv, and naming the file when one cannot be read.
BuildSources read_source_folder(const std::string& folder);

}  // namespace quor::inf
