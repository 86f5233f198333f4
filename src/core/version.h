#pragma once
// Quor's version, as --version prints it.

namespace quor {

// The project's version and, in a build from a git checkout, the commit as `git describe
// --always --dirty` named it at the build: "1.0.0 (git 5381652-dirty)". Its definition is made
// by the build (cmake/version_source.cmake).
extern const char version[];

}  // namespace quor
