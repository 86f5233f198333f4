#pragma once
// The tool's three commands; each returns the exit code and throws InputError for bad input.

#include <string>

#include "crawl_text.h"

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

int run_build(const BuildOptions& options);
int run_check(const std::string& file);
int run_dump(const std::string& file, const std::string& folder);

}  // namespace quor::inf
