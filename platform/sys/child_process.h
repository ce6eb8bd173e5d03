#pragma once
// The one way the program starts other programs: posix_spawn, with waiting
// under a time-out and ending the child. A command line written as the
// program's first platform wrote them ("prog arg \"an arg\"") is split into
// arguments here; texts are the program's Windows-1252 text.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform {

// Blanks separate arguments; double quotes group blanks into one; a
// backslash before a double quote makes it a plain character.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Children left to run are reaped, when they end, by one thread of the
// program's (so that none stays behind as a zombie), started with the first
// and ended by stopReaping: a process that exits must not leave a thread of
// its own waiting on a child, or ending, while the leak check at its exit
// stops its threads. A child still running then is left to the system.
void reapWhenEnded(pid_t pid);
// Ends the reaping thread and waits for it; reapWhenEnded starts it again.
void stopReaping();
// Waits, at most `timeoutMs` milliseconds, until the process runs no thread
// but the calling one: threads that were told to end (a toolkit's pool that
// was waited for, say) may still be leaving the system's list when their
// owners return. True when none is left.
bool awaitOtherThreadsEnded(int32_t timeoutMs);

class ChildProcess {
 public:
  enum class Wait { kExited, kTimedOut, kFailed };

  // Starts the program of arguments[0] (searched along PATH when it holds no
  // "/"), in `folder` when one is given. Null when it could not be started.
  static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                             std::string_view folder = {});
  // As start, with standard output and error both written to `outputFd` (a
  // pipe the caller reads) and standard input read from `inputFd`, or from
  // the null device without one.
  static std::unique_ptr<ChildProcess> startWithOutput(const std::vector<std::string>& arguments,
                                                       std::string_view folder, int outputFd, int inputFd = -1);

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is left running; it is reaped when it ends, so
  // that no finished child lingers.
  ~ChildProcess();

  // Waits until the child ends or `timeoutMs` milliseconds pass (negative:
  // without limit).
  Wait wait(int32_t timeoutMs);
  bool running();
  // The exit status once it has ended: its code, or 128 + the signal that
  // ended it; -1 before.
  int32_t exitStatus() const { return status_; }
  // Ends the child (SIGTERM, then SIGKILL when it has not ended within
  // `graceMs`) and reaps it.
  void kill(int32_t graceMs = 200);
  pid_t id() const { return pid_; }

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  bool reap(bool block);

  pid_t pid_;
  int32_t status_ = -1;
  bool ended_ = false;
};

}  // namespace tamrix::platform
