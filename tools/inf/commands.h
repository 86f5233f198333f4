#pragma once
// The tool's commands; each returns the exit code and throws InputError for bad input.

#include <string>

#include "resource_sources.h"

namespace quor::inf {

struct BuildOptions {
  std::string output;
  std::string from;  // a folder written by dump; excludes the sources below
  std::string text;
  std::string message;
  std::string message_file;
  std::string font;
  std::string plane;
  std::string plane_table;
  Align align = Align::centre;
};

// The sources the options name, read from their files.
BuildSources read_build_sources(const BuildOptions& options);
int run_build(const BuildOptions& options);
int run_check(const std::string& file);
// Plays the sources in a window and plays them again, rebuilt, whenever one changes; a key
// ends it. Throws std::runtime_error when there is no display.
int run_preview(const BuildOptions& options);
int run_dump(const std::string& file, const std::string& folder, bool plane_as_table);

}  // namespace quor::inf
