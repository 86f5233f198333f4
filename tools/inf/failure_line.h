#pragma once
// The one line a failure of the tool is reported with, by the command and the studio page alike.

#include <string>

namespace quor::inf {

// For the std::exception being handled (call it inside a catch block only): an InputError's own
// line, "quor-inf: out of memory", or any other exception's text after "quor-inf: ".
std::string failure_line();

}  // namespace quor::inf
