// The windowed program from the moment its main window is shown: started
// with no file under a virtual X server (Xvfb, else Qt's offscreen
// platform) in a home it has started in once before, then watched second
// by second for 22 s from the moment its main window is visible (found with
// xdotool; from the start when there is no X server or no xdotool): the
// times its threads woke (their context switches) and the processor time
// they used (the scheduler's nanoseconds), against gretl's main window the
// same way where gretl is installed (skipped with a message elsewhere).
// Once the window is shown, nothing of ours runs but the caret's blinking,
// which is the desktop's to ask for (its cursor flash time) and which stops
// after 10 s without a key or a click; so seconds 13 on are the window at
// rest. Each round watches ours, then the peer; the figures are medians of
// the rounds, and each second's wakeups are printed with the threads that
// woke. A program that ends while it is watched, or whose main window never
// shows, fails the benchmark.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/peer_timing.h"

extern char** environ;

namespace {

using tamrix::bench::median;

// Seconds watched from the showing of the main window: past the 10 s after
// which a caret no key or click has woken stops blinking, and 10 s more.
constexpr int kWatchedSeconds = 22;
constexpr int kFirstSeconds = 15;
constexpr int kRestFrom = 13;  // the first second of the window at rest
constexpr auto kShowLimit = std::chrono::seconds(30);

struct Rest {
  double wakeups = 0;
  double cpuSeconds = 0;
  std::map<std::string, double> wakeupsByThread;  // by the thread's name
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
    std::string name;
    double woke = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("Name:")) name = line.substr(line.find_first_not_of(" \t", 5));
      // voluntary_ctxt_switches and nonvoluntary_ctxt_switches
      constexpr std::string_view kSwitches = "ctxt_switches:";
      if (const size_t at = line.find(kSwitches); at != std::string::npos) {
        woke += std::strtod(line.c_str() + at + kSwitches.size(), nullptr);
      }
    }
    rest.wakeups += woke;
    rest.wakeupsByThread[task.path().filename().string() + " " + name] = woke;
    std::ifstream schedule(task.path() / "schedstat");
    double nanoseconds = 0;
    if (schedule >> nanoseconds) rest.cpuSeconds += nanoseconds * 1e-9;
  }
  return rest;
}

// What changed from `before` to `after`, with the threads that woke.
Rest restBetween(const Rest& before, const Rest& after) {
  Rest between{after.wakeups - before.wakeups, after.cpuSeconds - before.cpuSeconds, {}};
  for (const auto& [thread, woke] : after.wakeupsByThread) {
    const auto was = before.wakeupsByThread.find(thread);
    const double more = woke - (was == before.wakeupsByThread.end() ? 0.0 : was->second);
    // Named without the thread's number: the pool's threads add up.
    if (more > 0) between.wakeupsByThread[thread.substr(thread.find(' ') + 1)] += more;
  }
  return between;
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

// The words a shell command prints.
std::vector<std::string> printedWords(const std::string& command) {
  std::vector<std::string> words;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return words;
  char word[256];
  while (std::fscanf(pipe, "%255s", word) == 1) words.emplace_back(word);
  pclose(pipe);
  return words;
}

// The width of the widest window of the process that is shown on the
// display (0 for none). Asking the X server about windows wakes no client.
int widestShownWindow(const std::string& display, pid_t pid) {
  const std::string on = "DISPLAY=" + display + " xdotool ";
  int widest = 0;
  for (const std::string& window :
       printedWords(on + "search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null")) {
    // "Window N Position: X,Y (screen: S) Geometry: WxH"
    const std::vector<std::string> said = printedWords(on + "getwindowgeometry " + window + " 2>/dev/null");
    for (size_t i = 0; i + 1 < said.size(); ++i) {
      if (said[i] == "Geometry:") widest = std::max(widest, std::atoi(said[i + 1].c_str()));
    }
  }
  return widest;
}

struct Watch {
  std::vector<Rest> seconds;  // second by second from the showing
  double showSeconds = 0;     // from the start to the showing
};

// Starts the program with the home folder, waits for its main window (a
// shown window at least `frameWidth` wide), watches it second by second
// for `watched` seconds and ends it.
std::optional<Watch> watchFromShowing(const std::string& program, const VirtualDisplay& display,
                                      const std::filesystem::path& folder, int frameWidth, bool findWindow,
                                      int watched = kWatchedSeconds) {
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
  const auto started = std::chrono::steady_clock::now();
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  bool shown = !findWindow;
  while (!shown && std::chrono::steady_clock::now() - started < kShowLimit &&
         waitpid(pid, nullptr, WNOHANG) == 0) {
    shown = widestShownWindow(display.name, pid) >= frameWidth;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Watch watch;
  const auto showing = std::chrono::steady_clock::now();
  watch.showSeconds = std::chrono::duration<double>(showing - started).count();
  std::optional<Rest> last = restSoFar(pid);
  for (int second = 1; shown && last && second <= watched; ++second) {
    std::this_thread::sleep_until(showing + std::chrono::seconds(second));
    const std::optional<Rest> now = restSoFar(pid);
    if (!now) {
      last.reset();
      break;
    }
    watch.seconds.push_back(restBetween(*last, *now));
    last = now;
  }
  // Still running: not a zombie that already ended.
  const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (!shown || !last || !running) return std::nullopt;
  return watch;
}

bool onPath(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Seconds first..last (from 1) of a watch, added up.
Rest secondsOf(const Watch& watch, int first, int last) {
  Rest sum;
  for (int second = first; second <= last && second <= static_cast<int>(watch.seconds.size()); ++second) {
    const Rest& one = watch.seconds[second - 1];
    sum.wakeups += one.wakeups;
    sum.cpuSeconds += one.cpuSeconds;
  }
  return sum;
}

// Each second's wakeups, with the threads that woke.
void printSeconds(const char* who, int round, const Watch& watch) {
  std::fprintf(stderr, "%s, round %d: main window shown %.3f s after the start\n", who, round, watch.showSeconds);
  for (size_t second = 0; second < watch.seconds.size(); ++second) {
    const Rest& one = watch.seconds[second];
    std::string threads;
    for (const auto& [name, woke] : one.wakeupsByThread) threads += " " + name + ":" + std::to_string(std::lround(woke));
    std::fprintf(stderr, "  second %2zu: %5.0f wakeups, %.4f s cpu%s\n", second + 1, one.wakeups, one.cpuSeconds,
                 threads.c_str());
  }
}

// The rounds of one program: its wakeups and processor time in the first
// seconds and at rest, and when its window showed.
struct WatchTally {
  std::vector<double> first, rest, cpuFirst, cpuRest, shown;

  void add(const Watch& w, int firstSeconds, int restFrom, int watchedSeconds) {
    first.push_back(secondsOf(w, 1, firstSeconds).wakeups);
    cpuFirst.push_back(secondsOf(w, 1, firstSeconds).cpuSeconds);
    rest.push_back(secondsOf(w, restFrom, watchedSeconds).wakeups);
    cpuRest.push_back(secondsOf(w, restFrom, watchedSeconds).cpuSeconds);
    shown.push_back(w.showSeconds);
  }

  void count(benchmark::State& state, const std::string& prefix) const {
    state.counters[prefix + "shown_s"] = median(shown);
    state.counters[prefix + "wakeups_first_15s"] = median(first);
    state.counters[prefix + "cpu_s_first_15s"] = median(cpuFirst);
    state.counters[prefix + "wakeups_rest_10s"] = median(rest);
    state.counters[prefix + "cpu_s_rest_10s"] = median(cpuRest);
  }
};

void BM_IdleWindowAgainstGretl(benchmark::State& state) {
  const VirtualDisplay display;
  const bool findWindow = !display.name.empty() && onPath("xdotool");
  if (!findWindow) std::fprintf(stderr, "no X server or no xdotool: watched from the start, not from the showing\n");
  const bool peerInstalled = onPath("gretl");
  if (!peerInstalled) std::fprintf(stderr, "gretl skipped: it is not installed\n");
  // The first start of a fresh home shows the once-a-day dialogs; the
  // window at rest is the one of the starts after it.
  const std::filesystem::path home = scratch("tamrix_bench_idle");
  const std::filesystem::path peerHome = scratch("tamrix_bench_idle_peer");
  constexpr int kFrameWidth = 800;  // wider than the splash
  constexpr int kPeerFrameWidth = 300;
  (void)watchFromShowing(TAMRIX_PROGRAM_PATH, display, home, kFrameWidth, findWindow, 1);
  if (peerInstalled) (void)watchFromShowing("gretl", display, peerHome, kPeerFrameWidth, findWindow, 1);
  WatchTally ours_, peer_;
  int round = 0;
  for (auto _ : state) {
    ++round;
    const std::optional<Watch> ours = watchFromShowing(TAMRIX_PROGRAM_PATH, display, home, kFrameWidth, findWindow);
    if (!ours) {
      state.SkipWithError("the windowed program did not show its window or did not stay up");
      return;
    }
    printSeconds("tamrix", round, *ours);
    ours_.add(*ours, kFirstSeconds, kRestFrom, kWatchedSeconds);
    state.SetIterationTime(kWatchedSeconds);
    if (peerInstalled) {
      if (const std::optional<Watch> peer = watchFromShowing("gretl", display, peerHome, kPeerFrameWidth, findWindow)) {
        printSeconds("gretl", round, *peer);
        peer_.add(*peer, kFirstSeconds, kRestFrom, kWatchedSeconds);
      } else {
        std::fprintf(stderr, "gretl, round %d: its window did not show or did not stay up\n", round);
      }
    }
  }
  std::filesystem::remove_all(home);
  std::filesystem::remove_all(peerHome);
  ours_.count(state, "");
  state.counters["xvfb"] = display.name.empty() ? 0 : 1;
  if (!peer_.first.empty()) {
    peer_.count(state, "gretl_");
    if (median(peer_.cpuFirst) > 0)
      state.counters["cpu_first_15s_over_gretl"] = median(ours_.cpuFirst) / median(peer_.cpuFirst);
    if (median(peer_.first) > 0)
      state.counters["wakeups_first_15s_over_gretl"] = median(ours_.first) / median(peer_.first);
  }
}
BENCHMARK(BM_IdleWindowAgainstGretl)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
