/*
 * The environment is read on the first call of fastPathsOn and the answer kept; an unset variable,
 * or a value other than the three tested, leaves the paths on.
 */
#include "runtime/fast_paths.h"

#include <cstdlib>
#include <string_view>

namespace tamrix {

bool fastPathsOn() {
  static const bool on = [] {
    const char* setting = std::getenv("TAMRIX_FAST_PATH");
    const std::string_view value = setting != nullptr ? std::string_view(setting) : std::string_view();
    return !(value == "0" || value == "off" || value == "OFF");
  }();
  return on;
}

namespace {

bool taken = false;

}  // namespace

bool fastPathTaken() { return taken; }

void noteFastPathTaken() { taken = true; }

}  // namespace tamrix
