#pragma once
// Files of this process that other processes read as signs of it (the
// exporter's socket, the running-object entries) and that must go when it
// ends. An ordinary end removes them itself; an end by SIGTERM or SIGHUP
// runs no destructor, so the paths listed here are unlinked by the signal's
// handler, which then ends the process by the same signal (its status stays
// the conventional one). The handler touches only the list, which it reads
// without locks or allocation, and the deferral's counts. A signal that the process ignores (SIGHUP
// under nohup) or that someone else handles is left alone.

#include <string_view>

namespace tamrix::platform {

// A listed path, or -1 when the path is too long or the list is full (the
// file then stays behind as before).
int listForRemovalOnSignal(std::string_view path);
// Takes a listed path off the list, after its file is removed; -1 is no
// slot.
void unlistForRemovalOnSignal(int slot);

// While one lives, a termination signal waits: a file is made and listed
// within one, so that a signal between the two cannot leave it behind. A
// signal that arrived meanwhile ends the process as the last one ends, the
// listed files removed as always. Only the process that made it waits (a
// child forked meanwhile does not).
class TerminationDeferral {
 public:
  TerminationDeferral();
  ~TerminationDeferral();
  TerminationDeferral(const TerminationDeferral&) = delete;
  TerminationDeferral& operator=(const TerminationDeferral&) = delete;
};

}  // namespace tamrix::platform
