// The program's entry: runs without windows when asked (-b), or when a
// program file is given and there is no display; otherwise it loads the
// window module and opens its main window.

#include "app/shell/program_main.h"

#include <cstdio>
#include <cstdlib>

#include <optional>

#include "app/shell/dde_server.h"
#ifdef TAMRIX_DEFERRED_LIBRARIES
#include "app/shell/deferred_libraries.h"
#endif
#include "app/shell/headless_start.h"
#include "app/shell/windowed_start.h"
#include "platform/sys/child_process.h"

namespace {

// The run's status, once the threads the run left have ended: the reaper of
// the children it left running, and any thread still leaving the system's
// list. A thread that ends while the leak check of a checked build stops the
// process's threads makes the check itself fail.
int endInOrder(int status) {
  tamrix::platform::stopReaping();
  (void)tamrix::platform::awaitOtherThreadsEnded(500);
  return status;
}

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

namespace tamrix {

int runProgram(int argc, char** argv) {
  const StartCommandLine line = parseStartCommandLine(argc, argv);
  if (line.switchAction != nullptr) return runStartSwitch(line);
  // Single-instance opening: the running instance takes the file; without
  // one this program starts on it as usual.
  if (line.ddeOpen && line.error.empty()) {
    if (const std::optional<int> status = openInRunningInstance(line.file)) return *status;
  }
  // A set platform (offscreen runs) counts as a display.
  const bool displayAvailable = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
  if (line.startedByActivation && !displayAvailable) return endInOrder(runHeadlessActivation());
  if (runsHeadless(line, displayAvailable) || !line.error.empty()) return endInOrder(runHeadless(line));
  if (!displayAvailable) {
    std::fputs(usageText().c_str(), stderr);
    return 1;
  }
#ifdef TAMRIX_DEFERRED_LIBRARIES
  loadEveryDeferredLibrary();
#endif
  return endInOrder(startWindowed(line, argc, argv));
}

}  // namespace tamrix
