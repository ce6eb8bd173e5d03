// The program's entry: runs without windows when asked (-b), or when a
// program file is given and there is no display; otherwise it opens its
// main window.

#include <cstdio>
#include <cstdlib>

#include "app/shell/headless_start.h"
#include "app/shell/windowed_start.h"

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  const tamrix::StartCommandLine line = tamrix::parseStartCommandLine(argc, argv);
  // A set platform (offscreen runs) counts as a display.
  const bool displayAvailable = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
  if (tamrix::runsHeadless(line, displayAvailable) || !line.error.empty()) return tamrix::runHeadless(line);
  if (!displayAvailable) {
    std::fprintf(stderr,
                 "usage: tamrix [FILE [arguments]]      with windows\n"
                 "       tamrix -b FILE.prg [arguments] without windows\n");
    return 1;
  }
  return tamrix::runWindowed(line, argc, argv);
}
