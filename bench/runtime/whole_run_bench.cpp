// Whole `tamrix -b` processes as a user starts them: an empty program (the
// headless start and exit, and the processor time it uses over its wall
// time, which stays near 1 when no thread spins idle), and a program loop of
// a million scalar updates against the same loop as a whole Python process.
// Each round runs ours and the peer one after the other; the figures are
// medians of the rounds.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 5;

struct ProcessCost {
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user and system, of the process and its threads
  double peakMegabytes = 0;
  bool succeeded = false;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

// Runs `arguments` (a program found on PATH) with its output discarded.
ProcessCost runProcess(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ProcessCost cost;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return cost;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return cost;
  cost.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  cost.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  cost.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return cost;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

std::filesystem::path writeScratch(const char* name, const std::string& text) {
  const char* folder = std::getenv("TMPDIR");
  const std::filesystem::path path =
      std::filesystem::path(folder != nullptr && *folder != '\0' ? folder : "/tmp") / name;
  std::ofstream(path) << text;
  return path;
}

// The system's Python, which starts without the launcher scripts of a
// per-user installation; else the first on PATH.
std::string pythonProgram() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::vector<std::string> batchRun(const std::filesystem::path& program) {
  return {TAMRIX_PROGRAM_PATH, "-b", program.string()};
}

const std::filesystem::path& emptyProgram() {
  static const std::filesystem::path path = writeScratch("tamrix_bench_empty.prg", "\n");
  return path;
}

void BM_EmptyBatchRun(benchmark::State& state) {
  std::vector<double> wall;
  std::vector<double> cpuOverWall;
  for (auto _ : state) {
    const ProcessCost run = runProcess(batchRun(emptyProgram()));
    if (!run.succeeded) {
      state.SkipWithError("the empty program failed");
      return;
    }
    wall.push_back(run.wallSeconds);
    cpuOverWall.push_back(run.cpuSeconds / run.wallSeconds);
    state.SetIterationTime(run.wallSeconds);
  }
  state.counters["wall_s"] = median(wall);
  state.counters["cpu_over_wall"] = median(cpuOverWall);
}
BENCHMARK(BM_EmptyBatchRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

constexpr const char* kLoopProgram =
    "!s = 0\n"
    "for !i = 1 to 1000000\n"
    "  !s = !s + !i\n"
    "next\n"
    "if !s <> 500000500000 then\n"
    "  seterr \"wrong sum\"\n"
    "endif\n";

constexpr const char* kLoopPython =
    "import sys\n"
    "s = 0\n"
    "for i in range(1, 1000001):\n"
    "    s = s + i\n"
    "sys.exit(0 if s == 500000500000 else 1)\n";

// The loop's own time (the run less an empty run) and the whole Python
// process; loop_over_python compares the whole processes.
void BM_ProgramLoopAgainstPython(benchmark::State& state) {
  const std::filesystem::path program = writeScratch("tamrix_bench_loop.prg", kLoopProgram);
  const std::filesystem::path script = writeScratch("tamrix_bench_loop.py", kLoopPython);
  std::vector<double> ours;
  std::vector<double> loopOnly;
  std::vector<double> cpuOverWall;
  std::vector<double> python;
  for (auto _ : state) {
    const ProcessCost empty = runProcess(batchRun(emptyProgram()));
    const ProcessCost run = runProcess(batchRun(program));
    if (!run.succeeded || !empty.succeeded) {
      state.SkipWithError("the loop program failed");
      return;
    }
    ours.push_back(run.wallSeconds);
    loopOnly.push_back(run.wallSeconds - empty.wallSeconds);
    cpuOverWall.push_back(run.cpuSeconds / run.wallSeconds);
    state.SetIterationTime(run.wallSeconds);
    const ProcessCost peer = runProcess({pythonProgram(), script.string()});
    if (peer.succeeded) python.push_back(peer.wallSeconds);
  }
  state.counters["wall_s"] = median(ours);
  state.counters["loop_s"] = median(loopOnly);
  state.counters["cpu_over_wall"] = median(cpuOverWall);
  if (!python.empty()) {
    state.counters["python_s"] = median(python);
    state.counters["over_python"] = median(ours) / median(python);
  }
}
BENCHMARK(BM_ProgramLoopAgainstPython)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

}  // namespace
