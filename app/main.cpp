// The program's entry: runs without windows when asked (-b) or when a
// program file is given and there is no display.

#include <cstdio>
#include <cstdlib>

#include "app/shell/headless_start.h"

int main(int argc, char** argv) {
  const tamrix::StartCommandLine line = tamrix::parseStartCommandLine(argc, argv);
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool displayAvailable =
      (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
  if (line.file.empty() && line.error.empty()) {
    std::fprintf(stderr, "usage: tamrix -b FILE.prg [arguments]\n");
    return 1;
  }
  if (tamrix::runsHeadless(line, displayAvailable) || !line.error.empty()) return tamrix::runHeadless(line);
  std::fprintf(stderr, "tamrix: the windowed start is not part of this build; use -b to run %s\n",
               line.file.c_str());
  return 1;
}
