// The windowed program at rest: started with no file under a virtual X
// server (Xvfb, else Qt's offscreen platform) in a home it has started in
// once before, left 12 s to settle (a caret left alone stops blinking after
// 10 s), then watched for 10 s: the times its threads woke (their context
// switches) and the processor time they used (the scheduler's nanoseconds),
// against gretl's
// main window the same way where gretl is installed (skipped with a message
// elsewhere). Each round watches ours, then the peer; the figures are
// medians of the rounds. A program that ends while it is watched fails the
// benchmark.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/peer_timing.h"

extern char** environ;

namespace {

using tamrix::bench::median;

// Past the 10 s after which a caret no key or click has woken stops blinking.
constexpr auto kSettle = std::chrono::seconds(12);
constexpr auto kWatched = std::chrono::seconds(10);

struct Rest {
  double wakeups = 0;
  double cpuSeconds = 0;
};

// The threads' wakeups and processor time so far; empty when the process
// is gone.
std::optional<Rest> restSoFar(pid_t pid) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  std::filesystem::directory_iterator listed(tasks, error);
  if (error) return std::nullopt;
  Rest rest;
  for (const auto& task : listed) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      // voluntary_ctxt_switches and nonvoluntary_ctxt_switches
      constexpr std::string_view kSwitches = "ctxt_switches:";
      if (const size_t at = line.find(kSwitches); at != std::string::npos) {
        rest.wakeups += std::strtod(line.c_str() + at + kSwitches.size(), nullptr);
      }
    }
    std::ifstream schedule(task.path() / "schedstat");
    double nanoseconds = 0;
    if (schedule >> nanoseconds) rest.cpuSeconds += nanoseconds * 1e-9;
  }
  return rest;
}

std::filesystem::path scratch(const char* name) {
  const char* folder = std::getenv("TMPDIR");
  std::filesystem::path path = std::filesystem::path(folder != nullptr && *folder != '\0' ? folder : "/tmp") / name;
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path / "config");
  std::filesystem::create_directories(path / "tmp");
  return path;
}

// A virtual X server on a display of its own choosing, or none.
struct VirtualDisplay {
  pid_t pid = -1;
  std::string name;
  VirtualDisplay() {
    int ends[2];
    if (pipe(ends) != 0) return;
    const std::string fd = std::to_string(ends[1]);
    std::vector<std::string> words = {"Xvfb", "-displayfd", fd, "-noreset", "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
      pid = -1;
      close(ends[0]);
      return;
    }
    char number[32] = {};
    size_t got = 0;
    while (got + 1 < sizeof number) {
      const ssize_t n = read(ends[0], number + got, 1);
      if (n <= 0 || number[got] == '\n') break;
      ++got;
    }
    close(ends[0]);
    number[got] = '\0';
    if (got > 0) name = std::string(":") + number;
  }
  ~VirtualDisplay() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Starts the program with the home folder, watches it at rest (after the
// settling, for `watched`) and ends it.
std::optional<Rest> watchAtRest(const std::string& program, const VirtualDisplay& display,
                                const std::filesystem::path& folder, std::chrono::seconds watched = kWatched) {
  std::vector<std::string> variables;
  for (char** v = environ; *v != nullptr; ++v) {
    const std::string entry = *v;
    if (entry.starts_with("QT_QPA_PLATFORM=") || entry.starts_with("DISPLAY=") || entry.starts_with("HOME=") ||
        entry.starts_with("XDG_") || entry.starts_with("TMPDIR=") || entry.starts_with("WAYLAND_DISPLAY=")) {
      continue;
    }
    variables.push_back(entry);
  }
  variables.push_back(display.name.empty() ? "QT_QPA_PLATFORM=offscreen" : "DISPLAY=" + display.name);
  variables.push_back("HOME=" + folder.string());
  variables.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
  variables.push_back("XDG_DATA_HOME=" + (folder / "share").string());
  variables.push_back("TMPDIR=" + (folder / "tmp").string());
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string word = program;
  char* argv[] = {word.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  std::this_thread::sleep_for(kSettle);
  const std::optional<Rest> before = restSoFar(pid);
  std::this_thread::sleep_for(watched);
  const std::optional<Rest> after = restSoFar(pid);
  // Still running: not a zombie that already ended.
  const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (!before || !after || !running) return std::nullopt;
  return Rest{after->wakeups - before->wakeups, after->cpuSeconds - before->cpuSeconds};
}

bool onPath(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

void BM_IdleWindowAgainstGretl(benchmark::State& state) {
  const VirtualDisplay display;
  const bool peerInstalled = onPath("gretl");
  if (!peerInstalled) std::fprintf(stderr, "gretl skipped: it is not installed\n");
  // The first start of a fresh home shows the once-a-day dialogs; the
  // window at rest is the one of the starts after it.
  const std::filesystem::path home = scratch("tamrix_bench_idle");
  const std::filesystem::path peerHome = scratch("tamrix_bench_idle_peer");
  (void)watchAtRest(TAMRIX_PROGRAM_PATH, display, home, std::chrono::seconds(0));
  if (peerInstalled) (void)watchAtRest("gretl", display, peerHome, std::chrono::seconds(0));
  std::vector<double> wakeups, cpu, peerWakeups, peerCpu;
  for (auto _ : state) {
    const std::optional<Rest> ours = watchAtRest(TAMRIX_PROGRAM_PATH, display, home);
    if (!ours) {
      state.SkipWithError("the windowed program did not stay up");
      return;
    }
    wakeups.push_back(ours->wakeups);
    cpu.push_back(ours->cpuSeconds);
    state.SetIterationTime(std::chrono::duration<double>(kWatched).count());
    if (peerInstalled) {
      if (const std::optional<Rest> peer = watchAtRest("gretl", display, peerHome)) {
        peerWakeups.push_back(peer->wakeups);
        peerCpu.push_back(peer->cpuSeconds);
      }
    }
  }
  std::filesystem::remove_all(home);
  std::filesystem::remove_all(peerHome);
  state.counters["wakeups_10s"] = median(wakeups);
  state.counters["cpu_s_10s"] = median(cpu);
  state.counters["xvfb"] = display.name.empty() ? 0 : 1;
  if (!peerWakeups.empty()) {
    state.counters["gretl_wakeups_10s"] = median(peerWakeups);
    state.counters["gretl_cpu_s_10s"] = median(peerCpu);
    if (median(peerCpu) > 0) state.counters["cpu_over_gretl"] = median(cpu) / median(peerCpu);
  }
}
BENCHMARK(BM_IdleWindowAgainstGretl)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
