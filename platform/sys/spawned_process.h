#pragma once
// Processes that commands start and watch: the program runs in a process
// group of its own, so that ending it ends whatever it started too; its
// standard output and error can be captured through pipes that are read
// while the caller waits, so that a child that writes much never blocks on a
// full pipe. The wait runs in rounds of at most 100 ms and asks the caller
// after each round whether to go on (its break check). A child that is left
// running is reaped when it ends, so no finished child lingers as a zombie.
// The arguments and the folder are the program's Windows-1252 text; what
// the child writes is kept as the bytes it wrote.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tamrix::platform {

// What the child's standard streams are.
enum class SpawnStreams {
  kInherit,  // the program's own
  kCapture,  // input at its end at once; output and error captured
  kNull,     // all three on the null device
  kFiles,    // input read from inputFile; output and error both to outputFile
};

struct SpawnRequest {
  // arguments[0] is the program, searched along PATH when it holds no "/".
  std::vector<std::string> arguments;
  // The folder the child starts in; empty: the program's.
  std::string folder;
  SpawnStreams streams = SpawnStreams::kInherit;
  // With kFiles: the file read as standard input, and the file made (or
  // emptied) for standard output and error.
  std::string inputFile;
  std::string outputFile;
};

class SpawnedProcess {
 public:
  enum class WaitEnd {
    kExited,    // the child ended; exitCode() holds its code
    kTimedOut,  // the time limit passed first
    kStopped,   // the caller's round check asked to stop
  };
  // Called after each round with the milliseconds since the wait began;
  // false ends the wait.
  using RoundCheck = std::function<bool(int64_t elapsedMs)>;

  static constexpr int32_t kRoundMs = 100;

  // Starts the child. Null when it could not be started; `failure` then
  // holds the system's text for the reason.
  static std::unique_ptr<SpawnedProcess> start(const SpawnRequest& request, std::string& failure);

  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;
  // A child still running is left to run and handed to a reaper.
  ~SpawnedProcess();

  // Waits until the child ends, `timeoutMs` pass (negative: no limit) or the
  // round check says stop. Captured output is read all along.
  WaitEnd wait(int32_t timeoutMs, const RoundCheck& roundCheck);
  // Ends the child's whole process group (SIGTERM, then SIGKILL after
  // `graceMs`) and reaps the child.
  void terminate(int32_t graceMs = 200);
  // Leaves a running child to run on; it is reaped when it ends.
  void release();

  pid_t id() const { return pid_; }
  bool ended() const { return ended_; }
  // The exit code once the child has ended: its code, or 128 + the signal
  // that ended it.
  int32_t exitCode() const { return exitCode_; }
  // The bytes the child wrote to its output and error streams, as read so far.
  const std::string& output() const { return output_; }
  const std::string& errorOutput() const { return error_; }

 private:
  explicit SpawnedProcess(pid_t pid) : pid_(pid) {}
  bool reap(bool block);
  // Reads what the pipes hold for at most `waitMs` (0: only what is there).
  void readPipes(int32_t waitMs);
  void closePipes();

  pid_t pid_;
  int outFd_ = -1;
  int errFd_ = -1;
  bool ended_ = false;
  bool released_ = false;
  int32_t exitCode_ = -1;
  std::string output_;
  std::string error_;
};

}  // namespace tamrix::platform
