/*
 * Rethrows the exception in hand to sort it by type; InputError and bad_alloc are caught before
 * std::exception, their base, which would otherwise take them.
 */
#include "failure_line.h"

#include <new>
#include <stdexcept>

#include "input_error.h"
#include "resources/printable_text.h"

namespace quor::inf {

std::string failure_line() {
  try {
    throw;
  } catch (const InputError& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return "quor-inf: out of memory";
  } catch (const std::exception& e) {
    return "quor-inf: " + printable(e.what());
  }
}

}  // namespace quor::inf
