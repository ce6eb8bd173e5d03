/*
 * Starts a child with posix_spawn and follows it with polling: start() prepares streams, signals
 * and process group, and the object then owns the child's pid and, when capturing, the reading
 * ends of two pipes. wait(), release() and the destructor look for the child's end through reap(),
 * which records it once in ended_ and exitCode_. wait() and terminate() collect output through
 * readPipes(). A child still running at release() or destruction goes to reapWhenEnded instead of
 * being waited for here.
 */
#include "platform/sys/spawned_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/sys/child_process.h"
#include "platform/text/code_page.h"

extern char** environ;

namespace tamrix::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait inside a round. The poll watches the pipes and not the child's end, so
// this bounds how late wait() notices an exit.
constexpr int32_t kPollSliceMs = 20;
constexpr size_t kReadChunk = 65536;

int64_t millisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Setting the descriptor to -1 makes a second close do nothing, and readPipes() takes -1 as a
// stream that is finished.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The descriptors of one start, closed on every path that does not hand
// them on.
struct StartFds {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int null = -1;
  int inputFile = -1;
  int outputFile = -1;
  ~StartFds() {
    for (int* pair : {in, out, err}) {
      closeFd(pair[0]);
      closeFd(pair[1]);
    }
    closeFd(null);
  }
};

// The close-on-exec flag is set as the pipe is made, so a process started by another thread at
// that moment cannot keep a writing end open and hold back the end of the stream.
bool makePipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC) == 0; }

// The child's exit code from a wait status.
int32_t exitCodeOf(int status) {
  // A child that calls exit(3) gives 3; one ended by SIGKILL (9) gives 128 + 9 = 137.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::unique_ptr<SpawnedProcess> SpawnedProcess::start(const SpawnRequest& request, std::string& failure) {
  failure.clear();
  if (request.arguments.empty() || request.arguments[0].empty()) {
    failure = std::strerror(ENOENT);
    return nullptr;
  }
  std::vector<std::string> converted;
  converted.reserve(request.arguments.size());
  for (const std::string& argument : request.arguments) converted.push_back(utf8OfProgramText(argument));
  // argv points into the strings of `converted`, so it is filled only once that vector is
  // complete, and `converted` must live until the spawn call returns. The closing null is part of
  // what exec expects.
  std::vector<char*> argv;
  argv.reserve(converted.size() + 1);
  for (std::string& argument : converted) argv.push_back(argument.data());
  argv.push_back(nullptr);

  StartFds fds;
  auto fail = [&failure](int code) {
    failure = std::strerror(code);
    return nullptr;
  };
  if (request.streams == SpawnStreams::kCapture) {
    if (!makePipe(fds.in) || !makePipe(fds.out) || !makePipe(fds.err)) return fail(errno);
  } else if (request.streams == SpawnStreams::kNull) {
    fds.null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fds.null < 0) return fail(errno);
  } else if (request.streams == SpawnStreams::kFiles) {
    // Opened here, so that a missing input or an output that cannot be
    // made is told before anything starts.
    fds.inputFile = ::open(utf8OfProgramText(request.inputFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (fds.inputFile < 0) return fail(errno);
    fds.outputFile =
        ::open(utf8OfProgramText(request.outputFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fds.outputFile < 0) return fail(errno);
  }

  posix_spawn_file_actions_t actions;
  if (int code = posix_spawn_file_actions_init(&actions); code != 0) return fail(code);
  posix_spawnattr_t attributes;
  if (int code = posix_spawnattr_init(&attributes); code != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return fail(code);
  }
  // The posix_spawn calls return their error instead of setting errno. The first nonzero code
  // skips the remaining steps, and both spawn objects are destroyed in one place before it is
  // reported.
  int code = 0;
  // A group of its own: ending the group ends what the child started too.
  // Signals the program ignores or blocks are not passed on.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, signal);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  if (code == 0) {
    code = posix_spawnattr_setflags(&attributes,
                                    POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  // Group 0 means a new group whose id is the child's own pid, which is why terminate() can signal
  // the group as -pid_.
  if (code == 0) code = posix_spawnattr_setpgroup(&attributes, 0);
  if (code == 0) code = posix_spawnattr_setsigdefault(&attributes, &defaults);
  if (code == 0) code = posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  if (code == 0 && request.streams == SpawnStreams::kCapture) {
    // The duplicates made by dup2 do not carry close-on-exec, so they survive into the new program
    // while the original pipe ends close at exec.
    code = posix_spawn_file_actions_adddup2(&actions, fds.in[0], STDIN_FILENO);
    if (code == 0) code = posix_spawn_file_actions_adddup2(&actions, fds.out[1], STDOUT_FILENO);
    if (code == 0) code = posix_spawn_file_actions_adddup2(&actions, fds.err[1], STDERR_FILENO);
  } else if (code == 0 && request.streams == SpawnStreams::kNull) {
    for (int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      if (code == 0) code = posix_spawn_file_actions_adddup2(&actions, fds.null, target);
    }
  } else if (code == 0 && request.streams == SpawnStreams::kFiles) {
    code = posix_spawn_file_actions_adddup2(&actions, fds.inputFile, STDIN_FILENO);
    if (code == 0) code = posix_spawn_file_actions_adddup2(&actions, fds.outputFile, STDOUT_FILENO);
    if (code == 0) code = posix_spawn_file_actions_adddup2(&actions, fds.outputFile, STDERR_FILENO);
  }
  if (code == 0 && !request.folder.empty()) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    // The change of folder happens in the child, so a relative program path holding a "/" is
    // resolved from the new folder, whereas the input and output files were already opened from
    // the program's own.
    code = posix_spawn_file_actions_addchdir_np(&actions, utf8OfProgramText(request.folder).c_str());
#else
    code = ENOSYS;
#endif
  }
  pid_t pid = -1;
  if (code == 0) {
    const bool search = converted[0].find('/') == std::string::npos;
    code = search ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ)
                  : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (code != 0) return fail(code);

  std::unique_ptr<SpawnedProcess> process(new SpawnedProcess(pid));
  // Exchanging with -1 takes the two reading ends out of fds. Its destructor then closes the
  // parent's writing ends too; were those kept, the end of the output would never be seen.
  if (request.streams == SpawnStreams::kCapture) {
    // The child sees the end of its input at once; the parent keeps only
    // the reading ends of its output and error, which never block.
    process->outFd_ = std::exchange(fds.out[0], -1);
    process->errFd_ = std::exchange(fds.err[0], -1);
    for (int fd : {process->outFd_, process->errFd_}) {
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
  }
  return process;
}

SpawnedProcess::~SpawnedProcess() {
  closePipes();
  // A child that has already ended is collected on the spot; only one still running is handed on,
  // and not again if release() did so.
  if (!ended_ && !released_ && !reap(false)) reapWhenEnded(pid_);
}

// Returns true once the child is known to have ended. A failing waitpid also counts as ended, with
// exit code -1, so callers do not loop on it. After that the pid is not waited for again.
bool SpawnedProcess::reap(bool block) {
  if (ended_) return true;
  int status = 0;
  pid_t done = 0;
  do {
    done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return false;
  ended_ = true;
  exitCode_ = done < 0 ? -1 : exitCodeOf(status);
  return true;
}

void SpawnedProcess::closePipes() {
  closeFd(outFd_);
  closeFd(errFd_);
}

// Open pipes are packed to the front of the arrays, so with only the error pipe left it sits at
// index 0; sinks and owners lead back to its text and its member.
void SpawnedProcess::readPipes(int32_t waitMs) {
  pollfd polled[2];
  std::string* sinks[2];
  int* owners[2];
  nfds_t count = 0;
  for (auto [fd, sink] : {std::pair{&outFd_, &output_}, std::pair{&errFd_, &error_}}) {
    if (*fd < 0) continue;
    polled[count] = {*fd, POLLIN, 0};
    sinks[count] = sink;
    owners[count] = fd;
    ++count;
  }
  if (count == 0) {
    // With no pipe to poll, the sleep keeps the loop in wait() from spinning.
    if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    return;
  }
  if (::poll(polled, count, waitMs) <= 0) return;
  char buffer[kReadChunk];
  for (nfds_t i = 0; i < count; ++i) {
    // Any event counts, not just POLLIN: a closed writing end may report only POLLHUP, and the
    // read must still run to find the end of the stream.
    if (polled[i].revents == 0) continue;
    for (;;) {
      const ssize_t n = ::read(*owners[i], buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // The end of the stream, or a read error: nothing more comes from it.
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closeFd(*owners[i]);
      break;
    }
  }
}

// With timeoutMs 250 the rounds end near 100, 200 and 250 ms; the check runs after the first two,
// and the third returns kTimedOut without asking it. With 0 the child is looked at once. A timeout
// or stop leaves the child running and the pipes open, so the caller can wait again, terminate or
// release.
SpawnedProcess::WaitEnd SpawnedProcess::wait(int32_t timeoutMs, const RoundCheck& roundCheck) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    const int64_t roundStart = millisecondsSince(start);
    int64_t roundEnd = roundStart + kRoundMs;
    if (timeoutMs >= 0) roundEnd = std::min<int64_t>(roundEnd, timeoutMs);
    for (;;) {
      if (reap(false)) {
        // Reading after the exit was seen picks up what the child wrote just before it ended. It
        // does not wait for the end of the stream, since a process the child started may still
        // hold the pipe.
        readPipes(0);
        return WaitEnd::kExited;
      }
      const int64_t now = millisecondsSince(start);
      if (now >= roundEnd) break;
      readPipes(static_cast<int32_t>(std::min<int64_t>(roundEnd - now, kPollSliceMs)));
    }
    if (timeoutMs >= 0 && millisecondsSince(start) >= timeoutMs) {
      readPipes(0);
      return WaitEnd::kTimedOut;
    }
    if (roundCheck && !roundCheck(millisecondsSince(start))) {
      readPipes(0);
      return WaitEnd::kStopped;
    }
  }
}

void SpawnedProcess::terminate(int32_t graceMs) {
  if (!ended_) {
    // The group is signalled while the child is still unreaped, so that its
    // number cannot have passed to another process.
    (void)::kill(-pid_, SIGTERM);
    const Clock::time_point start = Clock::now();
    for (;;) {
      siginfo_t info{};
      // WNOWAIT reports the end but leaves the child unreaped, which keeps its pid reserved for
      // the SIGKILL below. With WNOHANG, si_pid stays 0 while the child runs, hence the zeroed
      // info each time.
      const int r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
      if (r < 0 && errno != EINTR) break;
      if (r == 0 && info.si_pid != 0) break;
      // The grace period is cut short when the child itself ends; other members of the group then
      // get SIGKILL at once.
      if (millisecondsSince(start) >= graceMs) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Whatever of the group is left, the child among it.
    (void)::kill(-pid_, SIGKILL);
    (void)reap(true);
  }
  // Output written before the end is kept, also when the child had ended earlier and no signal was
  // sent.
  readPipes(0);
  closePipes();
}

void SpawnedProcess::release() {
  // Capture stops here; text already read stays available, but later writes by the child find no
  // reader.
  closePipes();
  if (released_ || reap(false)) return;
  // Set before the hand-over so that neither a second release() nor the destructor passes the same
  // pid on again.
  released_ = true;
  reapWhenEnded(pid_);
}

}  // namespace tamrix::platform
