#include "platform/sys/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/text/code_page.h"

extern char** environ;

namespace tamrix::platform {

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (size_t i = 0; i < commandLine.size(); ++i) {
    const char c = commandLine[i];
    if (c == '\\' && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
      current += '"';
      inArgument = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& arguments,
                                                  std::string_view folder) {
  return startWithOutput(arguments, folder, -1);
}

std::unique_ptr<ChildProcess> ChildProcess::startWithOutput(const std::vector<std::string>& arguments,
                                                            std::string_view folder, int outputFd, int inputFd) {
  if (arguments.empty() || arguments[0].empty()) return nullptr;
  std::vector<std::string> converted;
  converted.reserve(arguments.size());
  for (const std::string& argument : arguments) converted.push_back(utf8OfProgramText(argument));
  std::vector<char*> argv;
  for (std::string& argument : converted) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return nullptr;
  bool ready = true;
  if (!folder.empty()) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    ready = posix_spawn_file_actions_addchdir_np(&actions, utf8OfProgramText(folder).c_str()) == 0;
#else
    ready = false;
#endif
  }
  if (ready && outputFd >= 0) {
    ready = (inputFd >= 0 ? posix_spawn_file_actions_adddup2(&actions, inputFd, 0)
                          : posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0)) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, outputFd, 1) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, outputFd, 2) == 0;
  }
  pid_t pid = -1;
  int result = -1;
  if (ready) {
    const bool search = converted[0].find('/') == std::string::npos;
    result = search ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                    : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) return nullptr;
  return std::unique_ptr<ChildProcess>(new ChildProcess(pid));
}

ChildProcess::~ChildProcess() {
  if (ended_ || reap(false)) return;
  reapWhenEnded(pid_);
}

namespace {

// The reaping thread and the children it waits for.
struct Reaper {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<pid_t> children;
  std::thread thread;
  bool stopping = false;
};

Reaper& reaper() {
  static Reaper* instance = new Reaper;  // never destroyed: children may be handed over at any exit
  return *instance;
}

// Polls the children: one that has ended is reaped and forgotten. A poll
// rather than a blocking wait, so that the thread ends when it is told to;
// with no child left it sleeps until one is handed over.
void reapLoop() {
  Reaper& r = reaper();
  std::unique_lock<std::mutex> lock(r.mutex);
  while (!r.stopping) {
    std::erase_if(r.children, [](pid_t pid) {
      int status = 0;
      pid_t done = 0;
      while ((done = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
      }
      return done != 0;
    });
    if (r.children.empty()) {
      r.wake.wait(lock, [&r] { return r.stopping || !r.children.empty(); });
    } else {
      (void)r.wake.wait_for(lock, std::chrono::milliseconds(200));
    }
  }
}

}  // namespace

void reapWhenEnded(pid_t pid) {
  Reaper& r = reaper();
  {
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.children.push_back(pid);
    if (!r.thread.joinable()) {
      r.stopping = false;
      r.thread = std::thread(reapLoop);
    }
  }
  r.wake.notify_all();
}

void stopReaping() {
  Reaper& r = reaper();
  std::thread thread;
  {
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.stopping = true;
    thread = std::move(r.thread);
  }
  r.wake.notify_all();
  if (thread.joinable()) thread.join();
}

bool awaitOtherThreadsEnded(int32_t timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::error_code error;
    int32_t threads = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
      (void)entry;
      ++threads;
    }
    if (error || threads <= 1) return !error;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool ChildProcess::reap(bool block) {
  if (ended_) return true;
  int status = 0;
  pid_t done = 0;
  do {
    done = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return false;
  ended_ = true;
  if (done < 0) {
    status_ = 127;
  } else if (WIFEXITED(status)) {
    status_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    status_ = 128 + WTERMSIG(status);
  } else {
    status_ = 127;
  }
  return true;
}

bool ChildProcess::running() { return !reap(false); }

ChildProcess::Wait ChildProcess::wait(int32_t timeoutMs) {
  if (timeoutMs < 0) return reap(true) ? Wait::kExited : Wait::kFailed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (reap(false)) return Wait::kExited;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return Wait::kTimedOut;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
}

void ChildProcess::kill(int32_t graceMs) {
  if (ended_ || reap(false)) return;
  ::kill(pid_, SIGTERM);
  if (wait(graceMs) == Wait::kExited) return;
  ::kill(pid_, SIGKILL);
  reap(true);
}

}  // namespace tamrix::platform
