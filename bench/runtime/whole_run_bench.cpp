// Whole `tamrix -b` processes as a user starts them, against their peers in
// the same run:
//   - an empty program: the headless start and exit against `python3 -c
//     pass`, and the processor time it uses over its wall time, which stays
//     near 1 when no thread spins idle;
//   - a program loop of a million scalar updates against the same loop as a
//     whole Python process, and timed by the program's own clock against R's
//     loop timed in its process, with one statement in its body and with
//     two, as a WHILE loop, with the statement in an IF block, with a
//     function in it, reading the elements of a series, writing them, with
//     the sum in a scalar of the page, adding each term in a subroutine it
//     calls, and with every statement's status logged;
//   - LS of a constant and 19 series on 10^6 observations of a saved
//     workfile (the run less one that only opens it) against numpy's lstsq of
//     the same shape timed in its process, with the run's peak memory over the
//     160 MB of data;
//   - opening that 168 MB workfile, and one of 100 such series (800 MB),
//     against reading its bytes once (cat), also as whole processes, with
//     the time this machine takes to give a process as much fresh memory
//     (which cat never asks for) and an empty run's start and exit in the
//     same rounds; saving it against dd with conv=fsync; the
//     peak memory of opening and of saving a workfile of 10 series of 10^7
//     values against numpy holding the same numbers;
//   - FMOLS at 10^5 observations against the same estimator in numpy, and
//     one fit of two regressors at the default bandwidth in a fresh process;
//   - opening a CSV file of 10 numeric columns and 10^6 rows against pandas'
//     read_csv and data.table's fread of the same file, each timed in its
//     process; the peak memory of opening one of 4 columns and 10^7 rows,
//     over the bytes of its numbers and against pandas' peak;
//   - the peak memory of ARIMA(2,1,2) by least squares at 10^6 observations
//     (10^7 with TAMRIX_BENCH_LARGE set), over the bytes of its data;
//   - the log likelihood member of a state-space local level with fixed
//     variances on 4 x 10^6 observations, the most a page has without a
//     setting (the run less one that only makes the page): its time and the
//     memory it adds to the run's peak, by observation;
//   - the same member with the first level's prior N(0, 1e7) at 10^6 and
//     10^7 observations against R's KalmanLike on the same data;
//   - 100 maximum likelihood fits of the Nile's local level (the run less
//     one that only declares the object) against 100 fits of R's StructTS
//     timed in its process;
//   - UBREAK, the test of a break at an unknown date, on 10^4 and 10^5
//     observations of a constant and one series, both varying (7001 and
//     70001 candidate dates), and UBREAK(METHOD=GLOBAL), the search of up to
//     five breaks, at the 5000 observations it takes at most (its sums of
//     every segment grow with the square of the rows), each the run less one
//     that only makes the page and the equation, against strucchange's Fstats
//     and breakpoints on data of the same size timed in their process
//     (skipped with a message where R or the package is missing). Fstats
//     refits both regimes at every date, so its time grows with the square of
//     the sample (about 30 s at 10^4 and 90 s at 2 x 10^4 on the build
//     machine): it runs at 10^4 only.
//   - a STORE of 1,000 series into a native database and a FETCH of them
//     all, against Python's sqlite3 storing them in one transaction and
//     reading them back, and a STORE of 1,000 series over the 1,000 a
//     database holds against sqlite3 replacing them in one transaction;
//   - the same STORE of 1,000 new series, STORE over them and FETCH, in
//     banks already holding 10^3, 10^4 and 10^5 objects, the time per
//     object at the larger banks over the smallest;
//   - GARCH(1,1) at 10^5 observations with its covariance against scipy's
//     written-out fit with its Hessian, and the same model as a LOGL object
//     on 2,000 observations against maxLik;
//   - SORT of 10^6 rows by two keys against R's order();
//   - a group of four series of 10^6 rows sorted and its sheet frozen to a
//     table against pandas sorting the frame and writing it out as text;
//   - the first calls of the libraries loaded at their first call (LS, a PNG,
//     an ODBC read, a STORE), each and all four against an empty run;
//   - groups made, extended and cut by patterns, RENAME and DELETE of
//     patterns and the close of a page, at 10^4 and 5 x 10^4 series, the
//     time by object at the larger size over the smaller.
// Each round runs ours and the peer one after the other; the figures are
// medians of the rounds.

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <fstream>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bench/peer_timing.h"
#include "platform/sys/virtual_memory.h"
#include "runtime/settings/settings_keys.h"

extern char** environ;

namespace {

using tamrix::bench::median;

constexpr int kRounds = 5;
// The rows whose round takes a fraction of a second (the empty runs and the
// opens against cat) run more rounds. On a virtual machine whose system
// hands memory free for two seconds back to the host, a round whose fresh
// memory the host must back again takes several times as long, and five
// rounds' median swings with how many of them meet such memory.
constexpr int kShortRounds = 25;

struct ProcessCost {
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user and system, of the process and its threads
  double peakMegabytes = 0;
  bool succeeded = false;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

// Runs `arguments` (a program found on PATH) with its output discarded.
// `environment` holds NAME=VALUE entries added to (or set over) the
// benchmark's own environment for the process.
ProcessCost runProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry = *e;
    const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& set) {
      return entry.substr(0, entry.find('=') + 1) == std::string_view(set).substr(0, set.find('=') + 1);
    });
    if (!replaced) envp.push_back(*e);
  }
  for (const std::string& set : environment) envp.push_back(const_cast<char*>(set.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ProcessCost cost;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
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

// runProcess for the peak memory of the process alone. A process the
// benchmark spawns starts its peak at the benchmark's own (the count
// survives exec, and a spawned child shares the benchmark's memory until
// then), which the rows before raise: a full run of the benchmarks counted
// 1448 MB for an open that takes 862 MB. So a small helper forks the
// process and reports what waiting for it gives: the seconds from the fork,
// the peak in kilobytes, the exit status and the processor time.
ProcessCost runProcessForPeak(const std::vector<std::string>& arguments) {
  static const std::filesystem::path helper = writeScratch(
      "tamrix_bench_peak.py",
      "import os, sys, time\nstart = time.monotonic()\npid = os.fork()\nif pid == 0:\n"
      "    os.dup2(os.open(os.devnull, os.O_WRONLY), 1)\n    os.execvp(sys.argv[1], sys.argv[1:])\n"
      "_, status, usage = os.wait4(pid, 0)\n"
      "print(time.monotonic() - start, usage.ru_maxrss, os.waitstatus_to_exitcode(status),\n"
      "      usage.ru_utime + usage.ru_stime)\n");
  std::string command = pythonProgram() + " " + helper.string();
  for (const std::string& a : arguments) command += " '" + a + "'";
  const std::vector<double> printed = tamrix::bench::printedNumbers(command, 4);
  ProcessCost cost;
  if (printed.size() < 4) return cost;
  cost.wallSeconds = printed[0];
  cost.peakMegabytes = printed[1] / 1024.0;
  cost.succeeded = printed[2] == 0;
  cost.cpuSeconds = printed[3];
  return cost;
}

const std::filesystem::path& emptyProgram() {
  static const std::filesystem::path path = writeScratch("tamrix_bench_empty.prg", "\n");
  return path;
}

// Empty runs against `python3 -c pass`, each round ours then python's.
void measureEmptyRuns(benchmark::State& state) {
  std::vector<double> wall;
  std::vector<double> cpuOverWall;
  std::vector<double> python;
  for (auto _ : state) {
    const ProcessCost run = runProcess(batchRun(emptyProgram()));
    if (!run.succeeded) {
      state.SkipWithError("the empty program failed");
      return;
    }
    wall.push_back(run.wallSeconds);
    cpuOverWall.push_back(run.cpuSeconds / run.wallSeconds);
    state.SetIterationTime(run.wallSeconds);
    const ProcessCost peer = runProcess({pythonProgram(), "-c", "pass"});
    if (peer.succeeded) python.push_back(peer.wallSeconds);
  }
  state.counters["wall_s"] = median(wall);
  state.counters["cpu_over_wall"] = median(cpuOverWall);
  if (!python.empty()) {
    state.counters["python_s"] = median(python);
    state.counters["over_python"] = median(wall) / median(python);
  }
}

void BM_EmptyBatchRun(benchmark::State& state) { measureEmptyRuns(state); }
BENCHMARK(BM_EmptyBatchRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kShortRounds);

constexpr const char* kLoopPython =
    "import sys\n"
    "s = 0\n"
    "for i in range(1, 1000001):\n"
    "    s = s + i\n"
    "sys.exit(0 if s == 500000500000 else 1)\n";

// The scratch folder of these runs.
std::filesystem::path scratchFolder() {
  const char* folder = std::getenv("TMPDIR");
  return std::filesystem::path(folder != nullptr && *folder != '\0' ? folder : "/tmp");
}

// A settings folder holding `settingsText` as its settings file, in force
// for the runs while it lives.
class ScopedSettings {
 public:
  explicit ScopedSettings(const std::string& settingsText) : folder_(scratchFolder() / "tamrix_bench_config") {
    std::filesystem::create_directories(folder_ / "tamrix");
    std::ofstream(folder_ / "tamrix" / "Tamrix32.ini") << settingsText;
    const char* before = std::getenv("XDG_CONFIG_HOME");
    if (before != nullptr) before_ = before;
    hadBefore_ = before != nullptr;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  ~ScopedSettings() {
    if (hadBefore_) {
      setenv("XDG_CONFIG_HOME", before_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(folder_);
  }
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;

 private:
  std::filesystem::path folder_;
  std::string before_;
  bool hadBefore_ = false;
};

// Options that allow pages of up to 2 x 10^7 observations.
constexpr const char* kLargePageOptions = "[Options]\r\nMAT Max Obs=20000000\r\n";

// The empty run again with the settings file of a user who has set many
// options and opened files: a line for each key the program reads or
// writes, and ten recent files.
void BM_EmptyBatchRunWithUserSettings(benchmark::State& state) {
  std::string text = "[Options]\r\n";
  for (int32_t key = 0; key < tamrix::settingskey::kCount; ++key) {
    const std::string_view name = tamrix::settingsKeyName(key);
    if (!name.empty()) text += std::string(name) + "=\r\n";
  }
  text += "[History]\r\n";
  for (int i = 0; i < 10; ++i)
    text += "F" + std::to_string(i) + "=" +
            (scratchFolder() / ("project" + std::to_string(i) + ".wf1")).string() + "\r\n";
  const ScopedSettings settings(text);
  measureEmptyRuns(state);
}
BENCHMARK(BM_EmptyBatchRunWithUserSettings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kShortRounds);

// Removes a saved workfile and the backup its save kept of the file it
// replaced.
void removeSaved(const std::filesystem::path& file) {
  std::filesystem::remove(file);
  std::filesystem::path backup = file;
  std::filesystem::remove(backup.replace_extension(".~f1"));
}

// A batch run of a program that times its work by its own clock (TIC and
// @TOC) and writes the seconds, then what it computed, to `clock` through
// SHELL: the first `count` numbers written, or empty when the run failed or
// wrote fewer or no positive seconds.
std::vector<double> clockedRun(const std::filesystem::path& program, const std::filesystem::path& clock,
                               size_t count) {
  std::filesystem::remove(clock);
  if (!runProcess(batchRun(program)).succeeded) return {};
  std::ifstream in(clock);
  std::vector<double> values(count);
  for (double& v : values)
    if (!(in >> v)) return {};
  return values[0] > 0 ? values : std::vector<double>();
}

// The rounds of a clocked program against a peer's command that prints its
// seconds first: each round runs ours, then the peer. The seconds by round,
// and the numbers each printed last (the seconds first). Ours failing fails
// the benchmark (`failed` set); a peer that fails in any round has no
// seconds.
struct ClockedRounds {
  std::vector<double> ours, peer;
  std::vector<double> oursLast, peerLast;
  bool failed = false;
};

ClockedRounds clockedRounds(benchmark::State& state, const std::filesystem::path& program,
                            const std::filesystem::path& clock, size_t count, const std::string& peer,
                            size_t peerCount, const char* failure) {
  ClockedRounds rounds;
  bool peerRan = true;
  for (auto _ : state) {
    rounds.oursLast = clockedRun(program, clock, count);
    if (rounds.oursLast.empty()) {
      state.SkipWithError(failure);
      rounds.failed = true;
      return rounds;
    }
    rounds.ours.push_back(rounds.oursLast[0]);
    state.SetIterationTime(rounds.oursLast[0]);
    if (!peerRan) continue;
    rounds.peerLast = tamrix::bench::printedNumbers(peer, peerCount);
    peerRan = !rounds.peerLast.empty();
    if (peerRan) rounds.peer.push_back(rounds.peerLast[0]);
  }
  if (!peerRan) rounds.peer.clear();
  return rounds;
}

// A loop program timed by the program's own clock (TIC and @TOC around it,
// written out by SHELL) in a batch run, against R's loop timed in its
// process by a script beside this file, given the form of R's loop (the
// number of statements in its body, or "while"). The program fails on a
// wrong sum.
void loopAgainstR(benchmark::State& state, const std::string& loopProgram, const char* name, const char* form) {
  const std::filesystem::path clock = scratchFolder() / (std::string(name) + "_clock.txt");
  std::string text = loopProgram;
  const std::string loopStart = "!s = 0\n";
  text.insert(text.find(loopStart), "tic\n");
  text.insert(text.find("if !s"), "!t = @toc\n");
  text += "shell echo !t > " + clock.string() + "\n";
  const std::filesystem::path program = writeScratch((std::string(name) + "_clock.prg").c_str(), text);
  const std::string peer = std::string("Rscript --vanilla ") + TAMRIX_BENCH_DIR "/lang/program_loop_r.R 1000000 " +
                           form + " 2>/dev/null";
  const ClockedRounds rounds = clockedRounds(state, program, clock, 1, peer, 1, "the loop program failed");
  if (rounds.failed) return;
  state.counters["loop_s"] = median(rounds.ours);
  if (!rounds.peer.empty()) {
    state.counters["r_s"] = median(rounds.peer);
    state.counters["over_r"] = median(rounds.ours) / median(rounds.peer);
  } else {
    std::fprintf(stderr, "R's loop skipped: Rscript is not installed or failed\n");
  }
}

void BM_ProgramLoopAgainstR(benchmark::State& state) {
  loopAgainstR(state, tamrix::bench::kScalarLoopProgram, "tamrix_bench_loop", "1");
}
BENCHMARK(BM_ProgramLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The loop program with `from` in its text replaced by `to`, each pair in
// turn.
std::string loopProgramWith(std::initializer_list<std::pair<std::string_view, std::string_view>> replacements) {
  std::string text = tamrix::bench::kScalarLoopProgram;
  for (const auto& [from, to] : replacements) text.replace(text.find(from), from.size(), to);
  return text;
}

// The same loop with a second statement in its body, which subtracts what
// the first adds.
void BM_TwoStatementLoopAgainstR(benchmark::State& state) {
  const std::string text = loopProgramWith({{"!s = 0\n", "!s = 0\n!u = 0\n"},
                                            {"next\n", "  !u = !u - !i\nnext\n"},
                                            {"if !s <> 500000500000", "if !s <> 500000500000 or !u <> -500000500000"}});
  loopAgainstR(state, text, "tamrix_bench_loop2", "2");
}
BENCHMARK(BM_TwoStatementLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The same sum in a WHILE loop that steps its own counter.
void BM_WhileLoopAgainstR(benchmark::State& state) {
  const std::string text =
      loopProgramWith({{"for !i = 1 to 1000000\n", "!i = 0\nwhile !i < 1000000\n  !i = !i + 1\n"}, {"next\n", "wend\n"}});
  loopAgainstR(state, text, "tamrix_bench_while", "while");
}
BENCHMARK(BM_WhileLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The sum less its first five terms, the statement in an IF block.
void BM_IfLoopAgainstR(benchmark::State& state) {
  const std::string text = loopProgramWith({{"  !s = !s + !i\n", "  if !i > 5 then\n    !s = !s + !i\n  endif\n"},
                                            {"if !s <> 500000500000", "if !s <> 500000499985"}});
  loopAgainstR(state, text, "tamrix_bench_if", "if");
}
BENCHMARK(BM_IfLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The sum of the square roots, 2/3 n^(3/2) + n^(1/2)/2 + zeta(-1/2) within
// 10^-3.
void BM_FunctionLoopAgainstR(benchmark::State& state) {
  const std::string text = loopProgramWith({{"  !s = !s + !i\n", "  !s = !s + @sqrt(!i)\n"},
                                            {"if !s <> 500000500000", "if !s < 666667166.45782 or !s > 666667166.45982"}});
  loopAgainstR(state, text, "tamrix_bench_function", "sqrt");
}
BENCHMARK(BM_FunctionLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The same sum read from the elements of a series of 1 to 10^6.
void BM_ElementLoopAgainstR(benchmark::State& state) {
  const std::string text = loopProgramWith({{"u 1\n", "u 1000000\nseries x = @trend + 1\n"},
                                            {"  !s = !s + !i\n", "  !s = !s + x(!i)\n"}});
  loopAgainstR(state, text, "tamrix_bench_element", "element");
}
BENCHMARK(BM_ElementLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The same sum with each term written to an element of a series first.
void BM_ElementWriteLoopAgainstR(benchmark::State& state) {
  const std::string text = loopProgramWith({{"u 1\n", "u 1000000\nseries x = 0\n"},
                                            {"  !s = !s + !i\n", "  x(!i) = !i\n  !s = !s + !i\n"},
                                            {"if !s <> 500000500000", "if !s <> 500000500000 or @sum(x) <> 500000500000"}});
  loopAgainstR(state, text, "tamrix_bench_element_write", "elementwrite");
}
BENCHMARK(BM_ElementWriteLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The same sum kept in a scalar of the page.
void BM_PageScalarLoopAgainstR(benchmark::State& state) {
  const std::string text = loopProgramWith({{"!s = 0\n", "!s = 0\nscalar s = 0\n"},
                                            {"  !s = !s + !i\n", "  s = s + !i\n"},
                                            {"if !s <> 500000500000", "if !s <> 0 or s <> 500000500000"}});
  loopAgainstR(state, text, "tamrix_bench_page_scalar", "1");
}
BENCHMARK(BM_PageScalarLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The same sum added by a subroutine the loop calls with each term, as a
// scalar object (the parameter "scalar k") and as a program variable
// ("scalar !k").
void callLoopAgainstR(benchmark::State& state, std::string_view parameter, const char* scratch) {
  std::string text = loopProgramWith({{"  !s = !s + !i\n", "  call add(!i)\n"}});
  text += "subroutine add(scalar " + std::string(parameter) + ")\n  !s = !s + " + std::string(parameter) + "\nendsub\n";
  loopAgainstR(state, text, scratch, "call");
}
void BM_CallLoopAgainstR(benchmark::State& state) { callLoopAgainstR(state, "k", "tamrix_bench_call"); }
BENCHMARK(BM_CallLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
void BM_VariableCallLoopAgainstR(benchmark::State& state) {
  callLoopAgainstR(state, "!k", "tamrix_bench_call_variable");
}
BENCHMARK(BM_VariableCallLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The same with a LOCAL subroutine, which reaches the sum as its second
// argument.
void BM_LocalCallLoopAgainstR(benchmark::State& state) {
  std::string text = loopProgramWith({{"!s = 0\n", "!s = 0\nscalar total = 0\n"},
                                      {"  !s = !s + !i\n", "  call add(!i, total)\n"},
                                      {"if !s <> 500000500000", "if !s <> 0 or total <> 500000500000"}});
  text += "subroutine local add(scalar k, scalar sum)\n  sum = sum + k\nendsub\n";
  loopAgainstR(state, text, "tamrix_bench_call_local", "call");
}
BENCHMARK(BM_LocalCallLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The same sum with every statement's status logged (LOGMODE +S) and the
// log saved as text, against R writing the same line to a file at each pass.
// The saved log must hold the status of every pass, of the loop's first
// statement and the FOR line.
void BM_LoggedLoopAgainstR(benchmark::State& state) {
  const std::filesystem::path log = scratchFolder() / "tamrix_bench_logged_log.txt";
  std::filesystem::remove(log);
  const std::string save = "next\nlogsave(type=text) " + (scratchFolder() / "tamrix_bench_logged_log").string() + "\n";
  const std::string text = loopProgramWith({{"!s = 0\n", "logmode +s\n!s = 0\n"}, {"next\n", save}});
  loopAgainstR(state, text, "tamrix_bench_logged", "logged");
  std::ifstream in(log);
  int64_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  if (lines != 1000002) state.SkipWithError("the saved log does not hold every pass's status");
  std::filesystem::remove(log);
}
BENCHMARK(BM_LoggedLoopAgainstR)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// FMOLS of y on x and a constant at 10^5 observations (x a sum of sines,
// the Bartlett kernel at bandwidth 10), timed by the program's clock,
// against the same estimator in numpy on the same data (a script beside the
// estimation benchmarks), each round ours then numpy's. Each side times
// three estimations in its one process and gives the middle one, as the
// numpy script does (its import of numpy, which loads the numeric library,
// lies before its clock, as the program's first numeric call lies in the
// first of its three). The two coefficient vectors must agree.
// The rounds of an FMOLS program against numpy's fit of the same data,
// each printing its time and then its coefficients (`values` in all); the
// last round's coefficients must agree.
void fmolsAgainstNumpy(benchmark::State& state, const std::filesystem::path& program,
                       const std::filesystem::path& clock, int values, const std::string& peer) {
  const ClockedRounds rounds = clockedRounds(state, program, clock, values, peer, values, "the FMOLS program failed");
  if (rounds.failed) return;
  state.counters["fmols_s"] = median(rounds.ours);
  if (rounds.peer.empty()) {
    std::fprintf(stderr, "numpy's FMOLS skipped: python3 or numpy is not installed, or it failed\n");
    return;
  }
  for (size_t j = 1; j < static_cast<size_t>(values); ++j) {
    const double theirs = rounds.peerLast[j];
    if (!(std::abs(rounds.oursLast[j] - theirs) <= 1e-8 * std::max(1.0, std::abs(theirs)))) {
      state.SkipWithError("the FMOLS coefficients differ from numpy's");
      return;
    }
  }
  state.counters["numpy_s"] = median(rounds.peer);
  state.counters["over_numpy"] = median(rounds.ours) / median(rounds.peer);
}

void BM_FmolsAgainstNumpy(benchmark::State& state) {
  constexpr int kFmolsObservations = 100000;
  const std::filesystem::path clock = scratchFolder() / "tamrix_bench_fmols.txt";
  const std::string text = "wfcreate(wf=bench) u " + std::to_string(kFmolsObservations) +
                           "\nseries x = 0\nsmpl 2 @last\nx = x(-1) + @sin(1.234567 * @trend)\nsmpl @all\n"
                           "series y = 1 + 2 * x + @cos(0.7654321 * @trend)\n"
                           "vector(3) took\nfor !k = 1 to 3\n  tic\n"
                           "  equation e.cointreg(kern=bart, bw=10) y x\n  took(!k) = @toc\n"
                           "next\n!t = @median(took)\n"
                           "!b1 = e.@coefs(1)\n!b2 = e.@coefs(2)\nshell echo !t !b1 !b2 > " +
                           clock.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_fmols.prg", text);
  const std::string peer = "env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE " + pythonProgram() + " " +
                           TAMRIX_BENCH_DIR "/estimation/fmols_numpy.py " + std::to_string(kFmolsObservations) +
                           " 10 2>/dev/null";
  fmolsAgainstNumpy(state, program, clock, 3, peer);
}
BENCHMARK(BM_FmolsAgainstNumpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The loop's own time (the run less an empty run) and the whole Python
// process; loop_over_python compares the whole processes.
void BM_ProgramLoopAgainstPython(benchmark::State& state) {
  const std::filesystem::path program = writeScratch("tamrix_bench_loop.prg", tamrix::bench::kScalarLoopProgram);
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


// The seconds a Python snippet prints; 0 when it fails (no numpy or pandas).
double pythonPrintedSeconds(const std::string& snippet) {
  const std::filesystem::path script = writeScratch("tamrix_bench_peer.py", snippet);
  const std::string command = "env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE " + pythonProgram() + " " +
                              script.string() + " 2>/dev/null";
  return tamrix::bench::printedSeconds(command);
}

constexpr int kObservations = 1000000;
constexpr int kRegressors = 19;

// The saved workfile of Y and X1..X19 (Y linear in them plus noise), made
// once per benchmark run by the program itself.
const std::filesystem::path& lsWorkfile() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path file = scratchFolder() / "tamrix_bench_ls.wf1";
    std::string text = "wfcreate(wf=bench) u " + std::to_string(kObservations) + "\nrndseed 7\nseries y = nrnd\n";
    for (int j = 1; j <= kRegressors; ++j) {
      text += "series x" + std::to_string(j) + " = nrnd\n";
      text += "y = y + " + std::to_string(j) + " * x" + std::to_string(j) + "\n";
    }
    text += "wfsave " + file.string() + "\n";
    const ProcessCost made = runProcess(batchRun(writeScratch("tamrix_bench_ls_make.prg", text)));
    return made.succeeded ? file : std::filesystem::path();
  }();
  return path;
}

void BM_LsWholeRunAgainstNumpy(benchmark::State& state) {
  if (lsWorkfile().empty()) {
    state.SkipWithError("the workfile could not be made");
    return;
  }
  const std::filesystem::path open = writeScratch("tamrix_bench_open.prg", "wfopen " + lsWorkfile().string() + "\n");
  std::string equation = "wfopen " + lsWorkfile().string() + "\nequation e.ls y c";
  for (int j = 1; j <= kRegressors; ++j) equation += " x" + std::to_string(j);
  const std::filesystem::path ls = writeScratch("tamrix_bench_ls.prg", equation + "\n");
  std::vector<double> estimation;
  std::vector<double> peak;
  for (auto _ : state) {
    const ProcessCost opened = runProcessForPeak(batchRun(open));
    const ProcessCost estimated = runProcessForPeak(batchRun(ls));
    if (!opened.succeeded || !estimated.succeeded) {
      state.SkipWithError("the LS program failed");
      return;
    }
    estimation.push_back(std::max(estimated.wallSeconds - opened.wallSeconds, 1e-6));
    peak.push_back(estimated.peakMegabytes);
    state.SetIterationTime(estimation.back());
  }
  const double dataMegabytes = (kRegressors + 1.0) * kObservations * 8.0 / (1024.0 * 1024.0);
  state.counters["ls_s"] = median(estimation);
  state.counters["peak_MB"] = median(peak);
  state.counters["peak_over_data"] = median(peak) / dataMegabytes;
  const double numpy = pythonPrintedSeconds(
      "import time\nimport numpy as np\n"
      "rng = np.random.default_rng(17)\n"
      "x = np.asfortranarray(rng.standard_normal((" + std::to_string(kObservations) + ", " +
      std::to_string(kRegressors + 1) + ")))\n"
      "x[:, 0] = 1.0\ny = x @ np.arange(1.0, " + std::to_string(kRegressors + 2) + ".0) + rng.standard_normal(" +
      std::to_string(kObservations) + ")\n"
      "t = []\nfor _ in range(3):\n    s = time.perf_counter()\n    np.linalg.lstsq(x, y, rcond=None)\n"
      "    t.append(time.perf_counter() - s)\nprint(sorted(t)[1])\n");
  if (numpy > 0.0) {
    state.counters["numpy_lstsq_s"] = numpy;
    state.counters["over_numpy_lstsq"] = median(estimation) / numpy;
  }
}
BENCHMARK(BM_LsWholeRunAgainstNumpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// A group of four series of 10^6 rows sorted by its first (uniform draws)
// and its sheet frozen to a table (4 million cells and their labels), timed
// by the program's clock, against pandas sorting the same frame and
// writing it out whole with to_string and with to_csv (a script beside this
// file). The program checks the table against the sorted series (its
// headings, its row count and every 99,999th row's cells) and the series'
// order; pandas checks its order and the rows it wrote.
void BM_SortedGroupFreezeAgainstPandas(benchmark::State& state) {
  const std::filesystem::path clock = scratchFolder() / "tamrix_bench_sorted_freeze.txt";
  const std::string text =
      "wfcreate(wf=s) u 1000000\nrndseed 5\nseries k = rnd\nseries x1 = @trend\nseries x2 = 2 * k\n"
      "series x3 = -@trend\ngroup g k x1 x2 x3\ntic\nsort k\nfreeze(tb) g.sheet\n!t = @toc\n"
      "!bad = @sum(k < k(-1))\n"
      "if tb(1, 2) <> \"K\" or tb(1000001, 1) <> \"1000000\" or tb(1000002, 1) <> \"\" then\n"
      "  !bad = !bad + 1\nendif\n"
      "for !i = 1 to 1000000 step 99999\n"
      "  if @abs(@val(tb(!i + 1, 2)) - k(!i)) > 5e-7 or @val(tb(!i + 1, 3)) <> x1(!i) or "
      "@abs(@val(tb(!i + 1, 4)) - x2(!i)) > 5e-7 or @val(tb(!i + 1, 5)) <> x3(!i) then\n"
      "    !bad = !bad + 1\n  endif\nnext\n"
      "if !bad <> 0 then\n  seterr \"the frozen sheet differs from the sorted series\"\nendif\n"
      "shell echo !t > " + clock.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_sorted_freeze.prg", text);
  const std::string peer =
      pythonProgram() + " " TAMRIX_BENCH_DIR "/runtime/sorted_frame_pandas.py 1000000 2>/dev/null";
  const ClockedRounds rounds =
      clockedRounds(state, program, clock, 1, peer, 4, "the sorted group's frozen sheet is wrong or the run failed");
  if (rounds.failed) return;
  state.counters["sort_freeze_s"] = median(rounds.ours);
  if (rounds.peer.empty() || rounds.peerLast[2] != 1000000 || rounds.peerLast[3] != 1) {
    std::fprintf(stderr, "pandas skipped: it is not installed, failed or left its rows unsorted\n");
    return;
  }
  // The peer's to_csv seconds are its second number; only the last round's
  // are kept by the rounds, so the ratio to it is of that round.
  state.counters["pandas_to_string_s"] = median(rounds.peer);
  state.counters["over_pandas_to_string"] = median(rounds.ours) / median(rounds.peer);
  state.counters["pandas_to_csv_s"] = rounds.peerLast[1];
  state.counters["over_pandas_to_csv"] = median(rounds.ours) / rounds.peerLast[1];
}
BENCHMARK(BM_SortedGroupFreezeAgainstPandas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The seconds this process takes to have `bytes` of fresh memory written by
// eight threads, on large pages where the system has them, as an open fills
// its series: what the machine charges for the memory alone, which cat never
// asks for.
double freshMemorySeconds(int64_t bytes) {
  const auto length = static_cast<size_t>(bytes);
  void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return 0.0;
  (void)madvise(memory, length, MADV_HUGEPAGE);
  constexpr size_t kThreads = 8;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> writers;
  for (size_t k = 0; k < kThreads; ++k) {
    writers.emplace_back([memory, length, k] {
      const size_t from = length * k / kThreads;
      std::memset(static_cast<char*>(memory) + from, 1, length * (k + 1) / kThreads - from);
    });
  }
  for (std::thread& w : writers) w.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  munmap(memory, length);
  return seconds;
}

// The seconds from the moment a child process has `bytes` of fresh memory
// written (on small pages, or advised to take large ones) to the moment it
// is reaped: what the machine charges at exit for freeing the memory an open
// fills, which cat never holds. The child does only system calls between
// the fork and its exit.
double exitFreeingSeconds(int64_t bytes, bool large) {
  int ends[2];
  if (pipe(ends) != 0) return 0.0;
  const pid_t child = fork();
  if (child == 0) {
    const auto length = static_cast<size_t>(bytes);
    void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) _exit(1);
    if (large) (void)madvise(memory, length, MADV_HUGEPAGE);
    std::memset(memory, 1, length);
    const double written = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    (void)!write(ends[1], &written, sizeof written);
    _exit(0);
  }
  close(ends[1]);
  double written = 0.0;
  const bool told = child > 0 && read(ends[0], &written, sizeof written) == static_cast<ssize_t>(sizeof written);
  close(ends[0]);
  int status = 0;
  if (child > 0) (void)waitpid(child, &status, 0);
  const double reaped = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  return told && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? reaped - written : 0.0;
}

// The megabytes the system holds free in runs of a large page (2 MB) or
// more, which decide whether an open's series are backed by large pages;
// -1 where the system does not list its free runs.
double freeLargePageMegabytes() {
  std::ifstream in("/proc/buddyinfo");
  if (!in) return -1.0;
  const std::string listing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr int kLargePageOrder = 9;  // 2^9 pages of 4 KB
  return 2.0 * static_cast<double>(tamrix::platform::freeLargePagesInListing(listing.c_str(), kLargePageOrder));
}

// Opening the saved workfile against reading its bytes once with cat. The
// load average and the free large pages at the start and end of the rounds
// go beside the figures: under load, or with memory in small free runs, the
// same build reads several times slower.
void measureOpenAgainstCat(benchmark::State& state, const std::filesystem::path& workfile) {
  double loadAtStart = 0.0;
  (void)getloadavg(&loadAtStart, 1);
  const double largePagesAtStart = freeLargePageMegabytes();
  const std::filesystem::path open = writeScratch("tamrix_bench_open.prg", "wfopen " + workfile.string() + "\n");
  std::vector<double> opening;
  std::vector<double> whole;
  std::vector<double> reading;
  std::vector<double> fresh;
  std::vector<double> starting;
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(workfile));
  for (auto _ : state) {
    const ProcessCost empty = runProcess(batchRun(emptyProgram()));
    const ProcessCost opened = runProcess(batchRun(open));
    const ProcessCost cat = runProcess({"cat", workfile.string()});
    if (!empty.succeeded || !opened.succeeded || !cat.succeeded) {
      state.SkipWithError("the open program or cat failed");
      return;
    }
    opening.push_back(std::max(opened.wallSeconds - empty.wallSeconds, 1e-6));
    whole.push_back(opened.wallSeconds);
    starting.push_back(empty.wallSeconds);
    reading.push_back(cat.wallSeconds);
    state.SetIterationTime(opening.back());
  }
  // After the rounds, so that the memory it frees is none that an open of
  // the rounds is given.
  std::vector<double> freedSmall;
  std::vector<double> freedLarge;
  for (size_t k = 0; k < opening.size(); ++k) {
    fresh.push_back(freshMemorySeconds(bytes));
    freedSmall.push_back(exitFreeingSeconds(bytes, false));
    freedLarge.push_back(exitFreeingSeconds(bytes, true));
  }
  state.counters["open_s"] = median(opening);
  state.counters["whole_run_s"] = median(whole);
  state.counters["cat_s"] = median(reading);
  state.counters["over_cat"] = median(opening) / median(reading);
  // The whole process, its start and exit included, against cat's; the
  // start and exit alone are the empty run's.
  state.counters["whole_over_cat"] = median(whole) / median(reading);
  state.counters["empty_run_s"] = median(starting);
  state.counters["fresh_memory_s"] = median(fresh);
  // The exit of a process holding as much written memory, on small pages
  // (the open's when the system holds few large pages free) and on large.
  state.counters["exit_freeing_small_s"] = median(freedSmall);
  state.counters["exit_freeing_large_s"] = median(freedLarge);
  double loadAtEnd = 0.0;
  (void)getloadavg(&loadAtEnd, 1);
  state.counters["load_at_start"] = loadAtStart;
  state.counters["load_at_end"] = loadAtEnd;
  state.counters["free_large_pages_mb_at_start"] = largePagesAtStart;
  state.counters["free_large_pages_mb_at_end"] = freeLargePageMegabytes();
}

void BM_WorkfileOpenAgainstCat(benchmark::State& state) {
  if (lsWorkfile().empty()) {
    state.SkipWithError("the workfile could not be made");
    return;
  }
  measureOpenAgainstCat(state, lsWorkfile());
}
BENCHMARK(BM_WorkfileOpenAgainstCat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kShortRounds);

// The same for a workfile of 100 series of 10^6 values that do not pack
// (800 MB), made for the benchmark and removed after it.
void BM_WideWorkfileOpenAgainstCat(benchmark::State& state) {
  const std::filesystem::path file = scratchFolder() / "tamrix_bench_wide.wf1";
  const std::string text = "wfcreate(wf=wide) u " + std::to_string(kObservations) +
                           "\nfor !j = 1 to 100\n  series x{!j} = @sqrt(@trend + !j)\nnext\nwfsave " +
                           file.string() + "\n";
  if (!runProcess(batchRun(writeScratch("tamrix_bench_wide_make.prg", text))).succeeded) {
    state.SkipWithError("the workfile could not be made");
    return;
  }
  measureOpenAgainstCat(state, file);
  std::filesystem::remove(file);
}
BENCHMARK(BM_WideWorkfileOpenAgainstCat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kShortRounds);

// Saving the opened 168 MB workfile under another name, timed by the
// program's clock, against dd copying the same bytes with conv=fsync (a save
// syncs its file before it takes the name), each round ours then dd. The
// saved copy must hold the same series as the original.
void BM_WorkfileSaveAgainstDd(benchmark::State& state) {
  if (lsWorkfile().empty()) {
    state.SkipWithError("the workfile could not be made");
    return;
  }
  const std::filesystem::path copy = scratchFolder() / "tamrix_bench_saved.wf1";
  const std::filesystem::path copied = scratchFolder() / "tamrix_bench_dd.wf1";
  const std::filesystem::path clock = scratchFolder() / "tamrix_bench_save_clock.txt";
  const std::filesystem::path program = writeScratch(
      "tamrix_bench_save.prg", "wfopen " + lsWorkfile().string() + "\ntic\nwfsave " + copy.string() +
                                   "\n!t = @toc\nshell echo !t > " + clock.string() + "\n");
  std::vector<double> saving, syncing;
  for (auto _ : state) {
    const std::vector<double> run = clockedRun(program, clock, 1);
    const ProcessCost dd = runProcess({"dd", "if=" + lsWorkfile().string(), "of=" + copied.string(), "bs=1M",
                                       "conv=fsync", "status=none"});
    if (run.empty() || !dd.succeeded) {
      state.SkipWithError("the save program or dd failed");
      return;
    }
    saving.push_back(run[0]);
    syncing.push_back(dd.wallSeconds);
    state.SetIterationTime(run[0]);
  }
  std::string check = "wfopen " + lsWorkfile().string() + "\n!a = @sum(y)\n!b = @sum(x19)\n!n = @obs(x1)\n";
  check += "wfopen " + copy.string() + "\nif @sum(y) <> !a or @sum(x19) <> !b or @obs(x1) <> !n then\n"
           "  seterr \"the saved copy differs\"\nendif\n";
  const bool same = runProcess(batchRun(writeScratch("tamrix_bench_save_check.prg", check))).succeeded;
  removeSaved(copy);
  std::filesystem::remove(copied);
  if (!same) {
    state.SkipWithError("the saved copy differs from the original");
    return;
  }
  state.counters["save_s"] = median(saving);
  state.counters["dd_fsync_s"] = median(syncing);
  state.counters["over_dd"] = median(saving) / median(syncing);
}
BENCHMARK(BM_WorkfileSaveAgainstDd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// The peak memory of opening a workfile of 10 series of 10^7 values (800 MB
// of numbers), and of opening and saving it, against numpy's process holding
// the same 10 x 10^7 doubles, and over the bytes of the numbers; each round
// the open, the save, then numpy. The saved copy must hold the same series.
void BM_LargeWorkfilePeakAgainstNumpy(benchmark::State& state) {
  constexpr int kLargeObservations = 10000000;
  constexpr int kLargeSeries = 10;
  const ScopedSettings settings(kLargePageOptions);
  const std::filesystem::path file = scratchFolder() / "tamrix_bench_large.wf1";
  const std::filesystem::path copy = scratchFolder() / "tamrix_bench_large_saved.wf1";
  const std::string make = "wfcreate(wf=large) u " + std::to_string(kLargeObservations) + "\nfor !j = 1 to " +
                           std::to_string(kLargeSeries) + "\n  series x{!j} = @sqrt(@trend + !j)\nnext\nwfsave " +
                           file.string() + "\n";
  if (!runProcess(batchRun(writeScratch("tamrix_bench_large_make.prg", make))).succeeded) {
    state.SkipWithError("the workfile could not be made");
    return;
  }
  const std::filesystem::path open = writeScratch("tamrix_bench_large_open.prg", "wfopen " + file.string() + "\n");
  const std::filesystem::path save = writeScratch(
      "tamrix_bench_large_save.prg", "wfopen " + file.string() + "\nwfsave " + copy.string() + "\n");
  const std::filesystem::path holder = writeScratch(
      "tamrix_bench_large_numpy.py",
      "import resource\nimport numpy as np\na = np.empty((" + std::to_string(kLargeSeries) + ", " +
          std::to_string(kLargeObservations) + "))\nfor j in range(a.shape[0]):\n    a[j].fill(j + 1.0)\n"
          "print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0)\n");
  const std::string peer = "env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE " + pythonProgram() + " " +
                           holder.string() + " 2>/dev/null";
  std::vector<double> opened, saved, numpy;
  for (auto _ : state) {
    const ProcessCost o = runProcessForPeak(batchRun(open));
    const ProcessCost s = runProcessForPeak(batchRun(save));
    if (!o.succeeded || !s.succeeded) {
      state.SkipWithError("the open or save program failed");
      break;
    }
    opened.push_back(o.peakMegabytes);
    saved.push_back(s.peakMegabytes);
    state.SetIterationTime(s.wallSeconds);
    if (const double peak = tamrix::bench::printedSeconds(peer); peak > 0) numpy.push_back(peak);
  }
  std::string check = "wfopen " + file.string() + "\n!a = @sum(x1)\n!b = @sum(x10)\n";
  check += "wfopen " + copy.string() + "\nif @sum(x1) <> !a or @sum(x10) <> !b or @obs(x10) <> " +
           std::to_string(kLargeObservations) + " then\n  seterr \"the saved copy differs\"\nendif\n";
  const bool same = opened.size() == static_cast<size_t>(state.iterations()) &&
                    runProcess(batchRun(writeScratch("tamrix_bench_large_check.prg", check))).succeeded;
  std::filesystem::remove(file);
  removeSaved(copy);
  if (!same) {
    if (!state.error_occurred()) state.SkipWithError("the saved copy differs from the original");
    return;
  }
  const double numbers = 8.0 * kLargeSeries * kLargeObservations / (1024.0 * 1024.0);
  state.counters["open_peak_MB"] = median(opened);
  state.counters["save_peak_MB"] = median(saved);
  state.counters["open_peak_over_numbers"] = median(opened) / numbers;
  state.counters["save_peak_over_numbers"] = median(saved) / numbers;
  if (numpy.size() == opened.size()) {
    state.counters["numpy_peak_MB"] = median(numpy);
    state.counters["open_over_numpy"] = median(opened) / median(numpy);
    state.counters["save_over_numpy"] = median(saved) / median(numpy);
  } else {
    std::fprintf(stderr, "numpy's peak skipped: python3 or numpy is not installed, or it failed\n");
  }
}
BENCHMARK(BM_LargeWorkfilePeakAgainstNumpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A CSV file of a header and 10 numeric columns of 10^6 rows (about 100 MB):
// signed numbers with six decimals.
const std::filesystem::path& csvFile() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path file = scratchFolder() / "tamrix_bench_numbers.csv";
    std::FILE* out = std::fopen(file.string().c_str(), "w");
    if (out == nullptr) return std::filesystem::path();
    std::fputs("c0,c1,c2,c3,c4,c5,c6,c7,c8,c9\n", out);
    std::mt19937_64 rng(11);
    std::normal_distribution<double> draw(0.0, 100.0);
    char text[32];
    for (int row = 0; row < kObservations; ++row) {
      for (int column = 0; column < 10; ++column) {
        const auto done = std::to_chars(text, text + sizeof text, draw(rng), std::chars_format::fixed, 6);
        std::fwrite(text, 1, static_cast<size_t>(done.ptr - text), out);
        std::fputc(column == 9 ? '\n' : ',', out);
      }
    }
    return std::fclose(out) == 0 ? file : std::filesystem::path();
  }();
  return path;
}

void BM_CsvOpenAgainstPandas(benchmark::State& state) {
  if (csvFile().empty()) {
    state.SkipWithError("the CSV file could not be written");
    return;
  }
  const std::filesystem::path open = writeScratch("tamrix_bench_csv.prg", "wfopen " + csvFile().string() + "\n");
  std::vector<double> opening;
  for (auto _ : state) {
    const ProcessCost empty = runProcess(batchRun(emptyProgram()));
    const ProcessCost opened = runProcess(batchRun(open));
    if (!empty.succeeded || !opened.succeeded) {
      state.SkipWithError("the CSV program failed");
      return;
    }
    opening.push_back(std::max(opened.wallSeconds - empty.wallSeconds, 1e-6));
    state.SetIterationTime(opening.back());
  }
  state.counters["open_s"] = median(opening);
  const double pandas = pythonPrintedSeconds(
      "import time\nimport pandas\nt = []\nfor _ in range(3):\n    s = time.perf_counter()\n"
      "    pandas.read_csv(\"" + csvFile().string() + "\")\n    t.append(time.perf_counter() - s)\n"
      "print(sorted(t)[1])\n");
  if (pandas > 0.0) {
    state.counters["pandas_s"] = pandas;
    state.counters["over_pandas"] = median(opening) / pandas;
  }
  // data.table's fread with its own threads, where R has the package.
  const std::filesystem::path fread = writeScratch(
      "tamrix_bench_fread.R",
      "suppressMessages(library(data.table))\nt <- c()\nfor (i in 1:3) {\n  s <- proc.time()[[\"elapsed\"]]\n"
      "  d <- fread(\"" + csvFile().string() + "\")\n  t <- c(t, proc.time()[[\"elapsed\"]] - s)\n}\n"
      "writeLines(as.character(sort(t)[2]))\n");
  const double freadSeconds = tamrix::bench::printedSeconds("Rscript --vanilla " + fread.string() + " 2>/dev/null");
  if (freadSeconds > 0.0) {
    state.counters["fread_s"] = freadSeconds;
    state.counters["over_fread"] = median(opening) / freadSeconds;
  }
}
BENCHMARK(BM_CsvOpenAgainstPandas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// The peak memory of opening a CSV file of 10^7 rows of 4 numeric columns
// (about 430 MB of text, 320 MB of numbers), over the bytes of its numbers
// and against pandas' read_csv of the same file, each round ours then
// pandas. The run checks what it read: the rows, the sums of the columns
// against the sums of the values written, and the first and last rows'
// values exactly as the file writes them.
void BM_LargeCsvPeakAgainstPandas(benchmark::State& state) {
  constexpr int kRows = 10000000;
  constexpr int kColumns = 4;
  const ScopedSettings settings(kLargePageOptions);
  const std::filesystem::path file = scratchFolder() / "tamrix_bench_large.csv";
  std::FILE* out = std::fopen(file.string().c_str(), "w");
  if (out == nullptr) {
    state.SkipWithError("the CSV file could not be written");
    return;
  }
  std::fputs("x1,x2,x3,x4\n", out);
  std::mt19937_64 rng(23);
  std::normal_distribution<double> draw(0.0, 100.0);
  double sums[kColumns] = {};
  std::string first, last;
  char text[32];
  std::string row;
  for (int r = 0; r < kRows; ++r) {
    row.clear();
    for (int column = 0; column < kColumns; ++column) {
      const auto done = std::to_chars(text, text + sizeof text, draw(rng), std::chars_format::fixed, 6);
      double value = 0;
      std::from_chars(text, done.ptr, value);
      sums[column] += value;
      row.append(text, done.ptr);
      row += column + 1 == kColumns ? '\n' : ',';
    }
    std::fwrite(row.data(), 1, row.size(), out);
    if (r == 0) first = row;
    if (r + 1 == kRows) last = row;
  }
  const bool written = std::fclose(out) == 0;
  if (!written) {
    std::filesystem::remove(file);
    state.SkipWithError("the CSV file could not be written");
    return;
  }
  std::string check = "wfopen " + file.string() + "\nif @obs(x1) <> " + std::to_string(kRows) +
                      " then\n  seterr \"the rows read differ\"\nendif\n";
  const auto fieldsOf = [](std::string line) {
    line.pop_back();
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
      const size_t comma = line.find(',', at);
      fields.push_back(line.substr(at, comma - at));
      if (comma == std::string::npos) return fields;
      at = comma + 1;
    }
  };
  const std::vector<std::string> firstFields = fieldsOf(first), lastFields = fieldsOf(last);
  for (int column = 0; column < kColumns; ++column) {
    const std::string name = "x" + std::to_string(column + 1);
    char sum[64];
    const auto done = std::to_chars(sum, sum + sizeof sum, sums[column], std::chars_format::scientific, 17);
    check += "if @abs(@sum(" + name + ") - (" + std::string(sum, done.ptr) + ")) > 1e-6 * @sumsq(" + name +
             ") ^ 0.5 or @elem(" + name + ", \"1\") <> " + firstFields[column] + " or @elem(" + name + ", \"" +
             std::to_string(kRows) + "\") <> " + lastFields[column] + " then\n  seterr \"" + name +
             " was read wrong\"\nendif\n";
  }
  const std::filesystem::path open = writeScratch("tamrix_bench_large_csv.prg", "wfopen " + file.string() + "\n");
  const std::filesystem::path reader = writeScratch(
      "tamrix_bench_large_csv.py",
      "import resource\nimport pandas\nd = pandas.read_csv(\"" + file.string() +
          "\")\nprint(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0, len(d))\n");
  const std::string peer = "env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE " + pythonProgram() + " " +
                           reader.string() + " 2>/dev/null";
  std::vector<double> opened, pandas;
  for (auto _ : state) {
    const ProcessCost o = runProcessForPeak(batchRun(open));
    if (!o.succeeded) {
      state.SkipWithError("the CSV program failed");
      break;
    }
    opened.push_back(o.peakMegabytes);
    state.SetIterationTime(o.wallSeconds);
    const std::vector<double> peak = tamrix::bench::printedNumbers(peer, 2);
    if (peak.size() == 2 && peak[1] == kRows) pandas.push_back(peak[0]);
  }
  const bool right = opened.size() == static_cast<size_t>(state.iterations()) &&
                     runProcess(batchRun(writeScratch("tamrix_bench_large_csv_check.prg", check))).succeeded;
  std::filesystem::remove(file);
  if (!right) {
    if (!state.error_occurred()) state.SkipWithError("the values read differ from those written");
    return;
  }
  const double numbers = 8.0 * kColumns * kRows / (1024.0 * 1024.0);
  state.counters["open_peak_MB"] = median(opened);
  state.counters["open_peak_over_numbers"] = median(opened) / numbers;
  if (pandas.size() == opened.size()) {
    state.counters["pandas_peak_MB"] = median(pandas);
    state.counters["open_over_pandas"] = median(opened) / median(pandas);
  } else {
    std::fprintf(stderr, "pandas' peak skipped: python3 or pandas is not installed, or it failed\n");
  }
}
BENCHMARK(BM_LargeCsvPeakAgainstPandas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The peak memory of ARIMA(2,1,2) by least squares (LS D(Y) C AR(1) AR(2)
// MA(1) MA(2)) on 10^6 observations of a simulated series, 10^7 with
// TAMRIX_BENCH_LARGE set (two and a half minutes and 1.3 GB), by
// observation and over the 8 bytes an observation of the data: the run
// makes the page (the shocks, the differences, the series and the
// residuals), then estimates. The estimates must lie within five standard
// errors of the simulation's coefficients.
void BM_ArimaPeakAgainstItsData(benchmark::State& state) {
  const char* large = std::getenv("TAMRIX_BENCH_LARGE");
  const int n = large != nullptr && *large != '\0' ? 10000000 : 1000000;
  const ScopedSettings settings(kLargePageOptions);
  const std::filesystem::path out = scratchFolder() / "tamrix_bench_arima.txt";
  const std::string text =
      "wfcreate(wf=a) u " + std::to_string(n) +
      "\nrndseed 12\nseries e = nrnd\nseries dy = 0\nsmpl 3 @last\n"
      "dy = 0.5*dy(-1) - 0.2*dy(-2) + e + 0.3*e(-1) + 0.1*e(-2)\nsmpl @all\nseries y = @cumsum(dy)\n"
      "equation eq.ls d(y) c ar(1) ar(2) ma(1) ma(2)\n!far = 0\nvector(5) truth\ntruth(2) = 0.5\n"
      "truth(3) = -0.2\ntruth(4) = 0.3\ntruth(5) = 0.1\nfor !j = 1 to 5\n"
      "  !d = @abs(eq.@coefs(!j) - truth(!j)) / eq.@stderrs(!j)\n  if !d > !far then\n    !far = !d\n  endif\nnext\n"
      "shell echo !far > " + out.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_arima.prg", text);
  std::vector<double> peaks, seconds;
  for (auto _ : state) {
    std::filesystem::remove(out);
    const ProcessCost run = runProcessForPeak(batchRun(program));
    double far = -1;
    std::ifstream(out) >> far;
    if (!run.succeeded || far < 0) {
      state.SkipWithError("the ARIMA program failed");
      return;
    }
    if (far > 5) {
      state.SkipWithError("the ARIMA estimates are more than five standard errors from the simulation's");
      return;
    }
    peaks.push_back(run.peakMegabytes);
    seconds.push_back(run.wallSeconds);
    state.SetIterationTime(run.wallSeconds);
  }
  const double data = 8.0 * n / (1024.0 * 1024.0);
  state.counters["observations"] = n;
  state.counters["peak_MB"] = median(peaks);
  state.counters["peak_bytes_per_observation"] = median(peaks) * 1024.0 * 1024.0 / n;
  state.counters["peak_over_data"] = median(peaks) / data;
  state.counters["run_s"] = median(seconds);
}
BENCHMARK(BM_ArimaPeakAgainstItsData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A page of 4 x 10^6 observations holding one local level series.
std::string localLevelPage() {
  return "wfcreate(wf=bench) u 4000000\nrndseed 7\nseries w = 0\nsmpl 2 @last\n"
         "w = w(-1) + @sqrt(1469.1)*nrnd\nsmpl @all\nseries y = 1120 + w + @sqrt(15099)*nrnd\ndelete w\n";
}

void BM_SspaceLikelihoodWholeRun(benchmark::State& state) {
  constexpr double kLevelObservations = 4e6;
  const std::filesystem::path page = writeScratch("tamrix_bench_ss_page.prg", localLevelPage());
  const std::filesystem::path program =
      writeScratch("tamrix_bench_ss.prg", localLevelPage() +
                                              "sspace ss\nss.append @signal y = sv1 + [var = 15099]\n"
                                              "ss.append @state sv1 = sv1(-1) + [var = 1469.1]\n"
                                              "scalar ll = ss.@logl\n"
                                              "if ll = na or ll > 0 then\n  seterr \"no likelihood\"\nendif\n");
  std::vector<double> seconds, added, peak;
  for (auto _ : state) {
    const ProcessCost made = runProcessForPeak(batchRun(page));
    const ProcessCost run = runProcessForPeak(batchRun(program));
    if (!made.succeeded || !run.succeeded) {
      state.SkipWithError("the state-space program failed");
      return;
    }
    seconds.push_back(run.wallSeconds - made.wallSeconds);
    added.push_back((run.peakMegabytes - made.peakMegabytes) * 1048576.0);
    peak.push_back(run.peakMegabytes * 1048576.0);
    state.SetIterationTime(run.wallSeconds);
  }
  state.counters["ns_per_obs"] = median(seconds) / kLevelObservations * 1e9;
  state.counters["added_bytes_per_obs"] = median(added) / kLevelObservations;
  state.counters["peak_bytes_per_obs"] = median(peak) / kLevelObservations;
}
BENCHMARK(BM_SspaceLikelihoodWholeRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// The log likelihood member of the local level with fixed variances and the
// first level's prior N(0, 1e7) at n observations (a level moved by sines,
// a signal noise of cosines), timed by the program's clock, against R's
// KalmanLike on the same data made by the same formulas (a script beside
// the estimation benchmarks), each round ours then R's. The likelihoods
// must agree to 1e-9 (relative).
void BM_SspaceLikelihoodAgainstKalmanLike(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const ScopedSettings settings(kLargePageOptions);
  const std::filesystem::path clock = scratchFolder() / "tamrix_bench_sspace_clock.txt";
  const std::string text =
      "wfcreate(wf=bench) u " + std::to_string(n) +
      "\nseries w = 0\nsmpl 2 @last\nw = w(-1) + @sqrt(1469.1) * @sin(1.234567 * @trend)\nsmpl @all\n"
      "series y = 1120 + w + @sqrt(15099) * @cos(0.7654321 * @trend)\nsym(1) p0 = 1e7\nvector(1) m0 = 0\n"
      "sspace ss\nss.append @signal y = sv1 + [var = 15099]\nss.append @state sv1 = sv1(-1) + [var = 1469.1]\n"
      "ss.append @mprior m0\nss.append @vprior p0\ntic\nscalar ll = ss.@logl\n!t = @toc\n!ll = ll\n"
      "shell echo !t !ll > " + clock.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_sspace_r.prg", text);
  const std::string peer =
      std::string("Rscript --vanilla ") + TAMRIX_BENCH_DIR "/estimation/sspace_likelihood_r.R " + std::to_string(n) +
      " 2>/dev/null";
  const ClockedRounds rounds = clockedRounds(state, program, clock, 2, peer, 2, "the state-space program failed");
  if (rounds.failed) return;
  state.counters["logl_s"] = median(rounds.ours);
  state.counters["ns_per_obs"] = median(rounds.ours) / n * 1e9;
  if (!rounds.peer.empty()) {
    if (!(std::abs(rounds.oursLast[1] - rounds.peerLast[1]) <= 1e-9 * std::abs(rounds.peerLast[1]))) {
      state.SkipWithError("the likelihood differs from KalmanLike's");
      return;
    }
    state.counters["kalmanlike_s"] = median(rounds.peer);
    state.counters["over_kalmanlike"] = median(rounds.ours) / median(rounds.peer);
  } else {
    std::fprintf(stderr, "KalmanLike skipped: Rscript is not installed or failed\n");
  }
}
BENCHMARK(BM_SspaceLikelihoodAgainstKalmanLike)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The Nile's local level in log variances from the start values of the
// published example, declared and fitted `fits` times.
std::string nileFits(int fits) {
  return "wfcreate a 1871 1970\nvector(100) v\nv.fill 1120.000, 1160.000, 963.000, 1210.000, 1160.000, 1160.000, 813.000, 1230.000, 1370.000, 1140.000, 995.000, 935.000, 1110.000, 994.000, 1020.000, 960.000, 1180.000, 799.000, 958.000, 1140.000, 1100.000, 1210.000, 1150.000, 1250.000, 1260.000, 1220.000, 1030.000, 1100.000, 774.000, 840.000, 874.000, 694.000, 940.000, 833.000, 701.000, 916.000, 692.000, 1020.000, 1050.000, 969.000, 831.000, 726.000, 456.000, 824.000, 702.000, 1120.000, 1100.000, 832.000, 764.000, 821.000, 768.000, 845.000, 864.000, 862.000, 698.000, 845.000, 744.000, 796.000, 1040.000, 759.000, 781.000, 865.000, 845.000, 944.000, 984.000, 897.000, 822.000, 1010.000, 771.000, 676.000, 649.000, 846.000, 812.000, 742.000, 801.000, 1040.000, 860.000, 874.000, 848.000, 890.000, 744.000, 749.000, 838.000, 1050.000, 918.000, 986.000, 797.000, 923.000, 975.000, 815.000, 1020.000, 906.000, 901.000, 1170.000, 912.000, 746.000, 919.000, 718.000, 714.000, 740.000\nmtos(v, nile)\n"
         "sspace ss1\nss1.append @signal nile = sv1 + [var = exp(c(1))]\n"
         "ss1.append @state sv1 = sv1(-1) + [var = exp(c(2))]\nss1.append @param c(1) 9 c(2) 7\n"
         "for !i = 1 to " + std::to_string(fits) + "\n  ss1.ml\nnext\n";
}

void BM_NileFitsAgainstStructTS(benchmark::State& state) {
  const std::filesystem::path declared = writeScratch("tamrix_bench_nile0.prg", nileFits(0));
  const std::filesystem::path fitted = writeScratch("tamrix_bench_nile100.prg", nileFits(100));
  std::vector<double> ours, peer;
  for (auto _ : state) {
    const ProcessCost none = runProcess(batchRun(declared));
    const ProcessCost run = runProcess(batchRun(fitted));
    if (!none.succeeded || !run.succeeded) {
      state.SkipWithError("the Nile program failed");
      return;
    }
    ours.push_back(run.wallSeconds - none.wallSeconds);
    state.SetIterationTime(run.wallSeconds - none.wallSeconds);
    const double r = tamrix::bench::printedSeconds(
        "Rscript -e 'cat(system.time(for (i in 1:100) StructTS(Nile, \"level\"))[[\"elapsed\"]], \"\\n\")' "
        "2>/dev/null");
    if (r > 0.0) peer.push_back(r);
  }
  state.counters["fits_s"] = median(ours);
  if (!peer.empty()) {
    state.counters["structts_s"] = median(peer);
    state.counters["over_structts"] = median(ours) / median(peer);
  } else {
    std::fprintf(stderr, "StructTS skipped: Rscript is not installed or failed\n");
  }
}
BENCHMARK(BM_NileFitsAgainstStructTS)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// A page of n observations whose constant shifts by 0.3 at 60 per cent of
// the sample, and its equation; the test's table is frozen, and its number
// of candidate dates or of breaks checked, by the timed program only.
std::string breakPage(int n) {
  return "wfcreate(wf=bench) u " + std::to_string(n) + "\nrndseed 11\nseries x = nrnd\n" +
         "series y = 1 + 0.5 * x + nrnd + (@trend >= " + std::to_string(n * 3 / 5) + ") * 0.3\n" +
         "equation eq.ls y c x\n";
}

// The same data in R, and the seconds of the peer's test on it alone; the
// peer runs once, after our rounds.
constexpr const char* kBreakR =
    "args <- commandArgs(trailingOnly = TRUE)\n"
    "n <- as.integer(args[2])\n"
    "suppressMessages(library(strucchange))\n"
    "set.seed(11)\n"
    "x <- rnorm(n)\n"
    "y <- 1 + 0.5 * x + rnorm(n) + (seq_len(n) >= n * 3 %/% 5) * 0.3\n"
    "s <- if (args[1] == \"Fstats\") system.time(Fstats(y ~ x, from = 0.15)) else\n"
    "  system.time(breakpoints(y ~ x, h = 0.15, breaks = 5))\n"
    "cat(s[[\"elapsed\"]], \"\\n\")\n";

// Without a peer's test only ours is timed.
void timeBreakTest(benchmark::State& state, int n, const std::string& test, const char* peerTest) {
  const std::filesystem::path page = writeScratch("tamrix_bench_break_page.prg", breakPage(n));
  const std::filesystem::path program = writeScratch("tamrix_bench_break.prg", breakPage(n) + test);
  std::vector<double> ours, peak;
  for (auto _ : state) {
    const ProcessCost made = runProcessForPeak(batchRun(page));
    const ProcessCost run = runProcessForPeak(batchRun(program));
    if (!made.succeeded || !run.succeeded) {
      state.SkipWithError("the UBREAK program failed");
      return;
    }
    ours.push_back(run.wallSeconds - made.wallSeconds);
    peak.push_back(run.peakMegabytes);
    state.SetIterationTime(run.wallSeconds - made.wallSeconds);
  }
  state.counters["test_s"] = median(ours);
  state.counters["peak_mb"] = median(peak);
  if (peerTest == nullptr) return;
  const std::filesystem::path script = writeScratch("tamrix_bench_break.R", kBreakR);
  const double r = tamrix::bench::printedSeconds("Rscript " + script.string() + " " + peerTest + " " +
                                                 std::to_string(n) + " 2>/dev/null");
  if (r > 0.0) {
    state.counters["strucchange_s"] = r;
    state.counters["over_strucchange"] = median(ours) / r;
  } else {
    std::fprintf(stderr, "strucchange's %s skipped: Rscript or the package is not installed, or it failed\n",
                 peerTest);
  }
}

void BM_SingleBreakAgainstFstats(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const std::string dates = std::to_string(n - 2 * (n * 15 / 100) + 1);
  timeBreakTest(state, n,
                "freeze(t) eq.ubreak\n"
                "if t(7, 1) <> \"Number of breaks compared: " + dates + "\" then\n  seterr \"wrong dates\"\nendif\n",
                n <= 10000 ? "Fstats" : nullptr);
}
BENCHMARK(BM_SingleBreakAgainstFstats)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_GlobalBreaksAgainstBreakpoints(benchmark::State& state) {
  timeBreakTest(state, 5000,
                "freeze(t) eq.ubreak(method=global)\n"
                "if t(20, 1) <> \"UDmax determined breaks: 1\" then\n  seterr \"wrong breaks\"\nendif\n",
                "breakpoints");
}
BENCHMARK(BM_GlobalBreaksAgainstBreakpoints)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The files of a native database named by its path without extension,
// its journal among them: a round starts without the last round's bank.
void removeBank(const std::string& bank) {
  for (const char* suffix : {".tdb", ".e0", ".e1a", ".e1b", ".tdb~journal"}) std::filesystem::remove(bank + suffix);
}

// Two sums of the same values read by two programs agree to rounding.
bool sameSum(double a, double b) { return std::abs(a - b) <= 1e-9 * std::abs(b); }

}  // namespace

// A STORE of 1,000 series of 100 observations into a new native database
// and a FETCH of them all into a fresh page, each timed by the program's
// clock, against Python's sqlite3 storing the same values as blobs in one
// transaction and reading them back one by one, in the same folder (a
// script beside this file). The program fails when a fetched series differs
// from the one stored; both sides give the sum of every value read, which
// must agree.
void BM_DatabaseStoreFetchAgainstSqlite(benchmark::State& state) {
  constexpr int kSeries = 1000;
  constexpr int kObservations = 100;
  const std::filesystem::path folder = scratchFolder() / "tamrix_bench_bank";
  std::filesystem::create_directories(folder);
  const std::filesystem::path clock = folder / "clock.txt";
  const std::string bank = (folder / "bank").string();
  const std::string text =
      "wfcreate(wf=z) u " + std::to_string(kObservations) + "\nfor !i = 1 to " + std::to_string(kSeries) +
      "\n  series s!i = !i * 1000 + @trend\nnext\ndbcreate " + bank + "\ntic\nstore(d=" + bank +
      ") s*\n!store = @toc\nwfcreate(wf=y) u " + std::to_string(kObservations) + "\ntic\nfetch(d=" + bank +
      ") s*\n!fetch = @toc\n!total = 0\nfor !i = 1 to " + std::to_string(kSeries) +
      "\n  series dif = s!i - (!i * 1000 + @trend)\n  if @sum(@abs(dif)) <> 0 or @obs(s!i) <> " +
      std::to_string(kObservations) + " then\n    seterr \"S\" + @str(!i) + \" came back changed\"\n  endif\n"
      "  !total = !total + @sum(s!i)\nnext\nshell echo !store !fetch !total > " + clock.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_store_fetch.prg", text);
  const std::string peer = pythonProgram() + " " TAMRIX_BENCH_DIR "/runtime/store_fetch_sqlite.py " +
                           folder.string() + " " + std::to_string(kSeries) + " " + std::to_string(kObservations) +
                           " 2>/dev/null";
  std::vector<double> store, fetch, peerStore, peerFetch;
  bool peerRan = true;
  for (auto _ : state) {
    removeBank(bank);
    const std::vector<double> ours = clockedRun(program, clock, 3);
    if (ours.empty()) {
      state.SkipWithError("the store and fetch program failed");
      return;
    }
    store.push_back(ours[0]);
    fetch.push_back(ours[1]);
    state.SetIterationTime(ours[0] + ours[1]);
    if (!peerRan) continue;
    const std::vector<double> theirs = tamrix::bench::printedNumbers(peer, 3);
    peerRan = !theirs.empty() && theirs[1] > 0;
    if (!peerRan) continue;
    if (!sameSum(ours[2], theirs[2])) {
      state.SkipWithError("the fetched values' sum differs from sqlite3's");
      return;
    }
    peerStore.push_back(theirs[0]);
    peerFetch.push_back(theirs[1]);
  }
  state.counters["store_s"] = median(store);
  state.counters["fetch_s"] = median(fetch);
  if (!peerRan || peerStore.empty()) {
    std::fprintf(stderr, "sqlite3's store and fetch skipped: python3 is not installed or failed\n");
    return;
  }
  state.counters["sqlite_store_s"] = median(peerStore);
  state.counters["sqlite_fetch_s"] = median(peerFetch);
  state.counters["store_over_sqlite"] = median(store) / median(peerStore);
  state.counters["fetch_over_sqlite"] = median(fetch) / median(peerFetch);
}
BENCHMARK(BM_DatabaseStoreFetchAgainstSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// A FETCH of 1,000 annual series of 20 values into an annual page, by the
// pattern S* and by the names listed, each timed by the program's clock,
// against Python's sqlite3 reading the same blobs one query a name and in
// one query of the pattern (the script beside this file). The store that
// makes the bank is not timed. The program fails when a fetched series is
// not the one stored; both sides give the sum of every value read, which
// must agree.
void BM_AnnualFetchAgainstSqlite(benchmark::State& state) {
  constexpr int kSeries = 1000;
  const std::filesystem::path folder = scratchFolder() / "tamrix_bench_bank";
  std::filesystem::create_directories(folder);
  const std::filesystem::path clock = folder / "clock.txt";
  const std::string bank = (folder / "bank").string();
  const std::string series = std::to_string(kSeries);
  std::string listed;
  for (int i = 1; i <= kSeries; ++i) listed += " s" + std::to_string(i);
  const std::string check = "!total = 0\nfor !i = 1 to " + series +
                            "\n  series dif = s!i - (!i * 1000 + @trend)\n"
                            "  if @sum(@abs(dif)) <> 0 or @obs(s!i) <> 20 then\n"
                            "    seterr \"S\" + @str(!i) + \" came back changed\"\n  endif\n"
                            "  !total = !total + @sum(s!i)\nnext\n";
  const std::string text = "wfcreate(wf=z) a 2001 2020\nfor !i = 1 to " + series +
                           "\n  series s!i = !i * 1000 + @trend\nnext\ndbcreate " + bank + "\nstore(d=" + bank +
                           ") s*\nwfcreate(wf=y) a 2001 2020\ntic\nfetch(d=" + bank + ") s*\n!pattern = @toc\n" +
                           check + "wfcreate(wf=x) a 2001 2020\ntic\nfetch(d=" + bank + ")" + listed +
                           "\n!listed = @toc\n" + check + "shell echo !pattern !listed !total > " + clock.string() +
                           "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_annual_fetch.prg", text);
  const std::string peer = pythonProgram() + " " TAMRIX_BENCH_DIR "/runtime/store_fetch_sqlite.py " +
                           folder.string() + " " + series + " 20";
  std::vector<double> pattern, names, peerNames, peerPattern;
  bool peerRan = true;
  for (auto _ : state) {
    removeBank(bank);
    const std::vector<double> ours = clockedRun(program, clock, 3);
    if (ours.empty()) {
      state.SkipWithError("the annual fetch program failed");
      return;
    }
    pattern.push_back(ours[0]);
    names.push_back(ours[1]);
    state.SetIterationTime(ours[0]);
    if (!peerRan) continue;
    const std::vector<double> byName = tamrix::bench::printedNumbers(peer + " 2>/dev/null", 3);
    const std::vector<double> byPattern = tamrix::bench::printedNumbers(peer + " pattern 2>/dev/null", 3);
    peerRan = !byName.empty() && !byPattern.empty() && byName[1] > 0 && byPattern[1] > 0;
    if (!peerRan) continue;
    if (!sameSum(ours[2], byName[2]) || !sameSum(ours[2], byPattern[2])) {
      state.SkipWithError("the fetched values' sum differs from sqlite3's");
      return;
    }
    peerNames.push_back(byName[1]);
    peerPattern.push_back(byPattern[1]);
  }
  state.counters["fetch_pattern_s"] = median(pattern);
  state.counters["fetch_listed_s"] = median(names);
  if (!peerRan || peerNames.empty()) {
    std::fprintf(stderr, "sqlite3's annual fetch skipped: python3 is not installed or failed\n");
    return;
  }
  state.counters["sqlite_by_name_s"] = median(peerNames);
  state.counters["sqlite_pattern_s"] = median(peerPattern);
  state.counters["listed_over_sqlite_by_name"] = median(names) / median(peerNames);
  state.counters["pattern_over_sqlite_pattern"] = median(pattern) / median(peerPattern);
}
BENCHMARK(BM_AnnualFetchAgainstSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// A STORE of 1,000 monthly series of 100 observations over the 1,000 a
// native database already holds under their names (the day's series stored
// again into yesterday's bank: each merges into its stored copy), timed by
// the program's clock, against Python's sqlite3 replacing the 1,000 blobs
// in one transaction of INSERT OR REPLACE (the same script). The program
// then fetches the series back into a monthly page, timed as the FETCH of
// dated series against sqlite3's read of the blobs, and fails when one is
// not the new one; both sides give the sum of every value read after the
// store, which must agree.
void BM_DatabaseStoreOverStoredAgainstSqlite(benchmark::State& state) {
  constexpr int kSeries = 1000;
  const std::filesystem::path folder = scratchFolder() / "tamrix_bench_bank";
  std::filesystem::create_directories(folder);
  const std::filesystem::path clock = folder / "clock.txt";
  const std::string bank = (folder / "bank").string();
  const std::string series = std::to_string(kSeries);
  const std::string text =
      "wfcreate(wf=z) m 2000 2008:04\nfor !i = 1 to " + series + "\n  series s!i = !i * 1000 + @trend\nnext\n"
      "dbcreate " + bank + "\nstore(d=" + bank + ") s*\nfor !i = 1 to " + series +
      "\n  s!i = !i * 2000 + @trend\nnext\ntic\nstore(d=" + bank + ") s*\n!store = @toc\n"
      "wfcreate(wf=y) m 2000 2008:04\ntic\nfetch(d=" + bank + ") s*\n!fetch = @toc\n!total = 0\nfor !i = 1 to " + series +
      "\n  series dif = s!i - (!i * 2000 + @trend)\n  if @sum(@abs(dif)) <> 0 or @obs(s!i) <> 100 then\n"
      "    seterr \"S\" + @str(!i) + \" is not the new one\"\n  endif\n  !total = !total + @sum(s!i)\nnext\n"
      "shell echo !store !fetch !total > " + clock.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_store_over.prg", text);
  const std::string peer = pythonProgram() + " " TAMRIX_BENCH_DIR "/runtime/store_fetch_sqlite.py " +
                           folder.string() + " " + series + " 100 replace 2>/dev/null";
  std::vector<double> ours, theirs, fetched, peerFetched;
  bool peerRan = true;
  for (auto _ : state) {
    removeBank(bank);
    const std::vector<double> run = clockedRun(program, clock, 3);
    if (run.empty()) {
      state.SkipWithError("the store over stored series failed");
      return;
    }
    ours.push_back(run[0]);
    fetched.push_back(run[1]);
    state.SetIterationTime(run[0]);
    if (!peerRan) continue;
    const std::vector<double> peerRun = tamrix::bench::printedNumbers(peer, 3);
    peerRan = !peerRun.empty();
    if (!peerRan) continue;
    if (!sameSum(run[2], peerRun[2])) {
      state.SkipWithError("the values read after the store differ from sqlite3's");
      return;
    }
    theirs.push_back(peerRun[0]);
    peerFetched.push_back(peerRun[1]);
  }
  state.counters["store_s"] = median(ours);
  state.counters["fetch_monthly_s"] = median(fetched);
  if (!peerRan || theirs.empty()) {
    std::fprintf(stderr, "sqlite3's replacing store skipped: python3 is not installed or failed\n");
    return;
  }
  state.counters["sqlite_replace_s"] = median(theirs);
  state.counters["store_over_sqlite"] = median(ours) / median(theirs);
  state.counters["sqlite_fetch_s"] = median(peerFetched);
  state.counters["fetch_monthly_over_sqlite"] = median(fetched) / median(peerFetched);
}
BENCHMARK(BM_DatabaseStoreOverStoredAgainstSqlite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);

// The cost per object of a STORE of 1,000 new monthly series, of a STORE of
// the same 1,000 over their stored copies, and of a FETCH of them, in a
// native database that already holds n objects. One process makes the bank
// (stored in batches of 1,000 while the database is open, so that its
// listing holds every entry, as a program's does) and then times the three
// commands; it fails when a fetched series is not the one stored last. At
// 10^4 and 10^5 objects each time per object is also given over the one at
// 10^3 from the same run: a cost independent of the bank gives 1. The bank
// of 10^5 is made once per run.
static std::map<int, std::array<double, 3>>& bankSizeCosts() {
  static std::map<int, std::array<double, 3>> costs;
  return costs;
}

static void BM_DatabaseCostPerObjectByBankSize(benchmark::State& state) {
  const auto held = static_cast<int>(state.range(0));
  const std::filesystem::path folder = scratchFolder() / "tamrix_bench_big_bank";
  std::filesystem::create_directories(folder);
  const std::filesystem::path clock = folder / "clock.txt";
  const std::string bank = (folder / "bank").string();
  const std::string text =
      "wfcreate(wf=z) m 2000 2008:04\ndbcreate " + bank + "\nfor !b = 1 to " + std::to_string(held / 1000) +
      "\n  for !i = 1 to 1000\n    series p{!b}x{!i} = !b + !i + @trend\n  next\n  store(d=" + bank +
      ") p*\n  delete p*\nnext\nfor !i = 1 to 1000\n  series t!i = !i * 1000 + @trend\nnext\ntic\nstore(d=" +
      bank + ") t*\n!new = @toc\nfor !i = 1 to 1000\n  t!i = !i * 2000 + @trend\nnext\ntic\nstore(d=" + bank +
      ") t*\n!replace = @toc\nwfcreate(wf=y) m 2000 2008:04\ntic\nfetch(d=" + bank +
      ") t*\n!fetch = @toc\nfor !i = 1 to 1000\n  series dif = t!i - (!i * 2000 + @trend)\n"
      "  if @sum(@abs(dif)) <> 0 or @obs(t!i) <> 100 then\n    seterr \"T\" + @str(!i) + \" is not the one stored\"\n"
      "  endif\nnext\nshell echo !new !replace !fetch > " + clock.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_big_bank.prg", text);
  std::vector<double> added, replaced, fetched;
  for (auto _ : state) {
    removeBank(bank);
    const std::vector<double> run = clockedRun(program, clock, 3);
    if (run.empty()) {
      state.SkipWithError("the store and fetch in a large bank failed");
      return;
    }
    added.push_back(run[0] / 1000);
    replaced.push_back(run[1] / 1000);
    fetched.push_back(run[2] / 1000);
    state.SetIterationTime(run[0] + run[1] + run[2]);
  }
  removeBank(bank);
  const std::array<double, 3> costs = {median(added), median(replaced), median(fetched)};
  state.counters["new_us_per_object"] = costs[0] * 1e6;
  state.counters["replace_us_per_object"] = costs[1] * 1e6;
  state.counters["fetch_us_per_object"] = costs[2] * 1e6;
  bankSizeCosts()[held] = costs;
  const auto smallest = bankSizeCosts().find(1000);
  if (held != 1000 && smallest != bankSizeCosts().end()) {
    state.counters["new_over_1k"] = costs[0] / smallest->second[0];
    state.counters["replace_over_1k"] = costs[1] / smallest->second[1];
    state.counters["fetch_over_1k"] = costs[2] / smallest->second[2];
  }
}
BENCHMARK(BM_DatabaseCostPerObjectByBankSize)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);
BENCHMARK(BM_DatabaseCostPerObjectByBankSize)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A GARCH(1,1) series of n observations (mean 0.05, constant 0.1, ARCH 0.08,
// GARCH 0.9, normal innovations from a fixed seed) written as a CSV file of
// one column "y".
std::filesystem::path garchData(int n) {
  const std::filesystem::path path = scratchFolder() / ("tamrix_bench_garch_" + std::to_string(n) + ".csv");
  std::mt19937_64 random(20270101);
  const auto uniform = [&random] { return (static_cast<double>(random() >> 11) + 0.5) * 0x1.0p-53; };
  std::ofstream out(path);
  out << "y\n";
  double h = 0.1 / (1.0 - 0.08 - 0.9);
  double e = 0.0;
  char text[32];
  for (int t = 0; t < n; ++t) {
    h = 0.1 + 0.08 * e * e + 0.9 * h;
    const double z = std::sqrt(-2.0 * std::log(uniform())) * std::cos(2.0 * 3.141592653589793 * uniform());
    e = std::sqrt(h) * z;
    std::snprintf(text, sizeof text, "%.17g\n", 0.05 + e);
    out << text;
  }
  return path;
}

// GARCH(1,1) with a constant mean at 10^5 observations, the estimation with
// its covariance timed by the program's clock, against the same likelihood
// (the backcast presample variance included) written out with numpy and
// maximised by scipy with its Hessian for the covariance (a script beside
// the estimation benchmarks). The log likelihoods must agree to 1e-9 and the
// coefficients within a hundredth of a standard error.
void BM_GarchAgainstScipy(benchmark::State& state) {
  const std::filesystem::path data = garchData(100000);
  const std::filesystem::path clock = scratchFolder() / "tamrix_bench_garch.txt";
  const std::string text = "wfopen " + data.string() +
                           "\ntic\nequation e.arch(1,1) y c\n!t = @toc\n!ll = e.@logl\n"
                           "!c1 = e.@coefs(1)\n!c2 = e.@coefs(2)\n!c3 = e.@coefs(3)\n!c4 = e.@coefs(4)\n"
                           "!s1 = e.@stderrs(1)\n!s2 = e.@stderrs(2)\n!s3 = e.@stderrs(3)\n!s4 = e.@stderrs(4)\n"
                           "shell echo !t !ll !c1 !c2 !c3 !c4 !s1 !s2 !s3 !s4 > " + clock.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_garch.prg", text);
  const std::string peer = "env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE " + pythonProgram() + " " +
                           TAMRIX_BENCH_DIR "/estimation/garch_scipy.py " + data.string() + " 2>/dev/null";
  const ClockedRounds rounds = clockedRounds(state, program, clock, 10, peer, 10, "the GARCH program failed");
  if (rounds.failed) return;
  state.counters["garch_s"] = median(rounds.ours);
  if (rounds.peer.empty()) {
    std::fprintf(stderr, "scipy's GARCH skipped: python3 or scipy is not installed, or it failed\n");
    return;
  }
  const std::vector<double>& ours = rounds.oursLast;
  const std::vector<double>& theirs = rounds.peerLast;
  bool agree = std::abs(ours[1] - theirs[1]) <= 1e-9 * std::abs(theirs[1]);
  for (size_t j = 2; j < 6; ++j) agree = agree && std::abs(ours[j] - theirs[j]) <= 0.01 * ours[j + 4];
  if (!agree) {
    state.SkipWithError("the GARCH likelihood or coefficients differ from scipy's");
    return;
  }
  state.counters["scipy_s"] = median(rounds.peer);
  state.counters["over_scipy"] = median(rounds.ours) / median(rounds.peer);
}
BENCHMARK(BM_GarchAgainstScipy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// The same model written as a LOGL object on 2,000 observations (e(1) = 0
// and h(1) = 1 given, as the peer takes them), its ML estimation timed by
// the program's clock, against maxLik's default Newton-Raphson on the same
// likelihood from the same start (a script beside the estimation
// benchmarks; skipped where R or maxLik is missing). The log likelihoods
// must agree to 1e-8 and the coefficients to 1e-4.
void BM_LoglGarchAgainstMaxLik(benchmark::State& state) {
  const std::filesystem::path data = garchData(2000);
  const std::filesystem::path clock = scratchFolder() / "tamrix_bench_logl_garch.txt";
  const std::string text =
      "wfopen " + data.string() +
      "\nseries e = 0\nseries h = 1\nsmpl 2 @last\nlogl gll\ngll.append @logl lf\ngll.append e = y - c(1)\n"
      "gll.append h = c(2) + c(3)*e(-1)^2 + c(4)*h(-1)\n"
      "gll.append lf = -0.5*log(2*3.141592653589793) - 0.5*log(h) - 0.5*e^2/h\n"
      "c(1) = 0.05\nc(2) = 0.1\nc(3) = 0.05\nc(4) = 0.85\ntic\ngll.ml\n!t = @toc\n!ll = gll.@logl\n"
      "!c1 = gll.@coefs(1)\n!c2 = gll.@coefs(2)\n!c3 = gll.@coefs(3)\n!c4 = gll.@coefs(4)\n"
      "shell echo !t !ll !c1 !c2 !c3 !c4 > " + clock.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_logl_garch.prg", text);
  const std::string peer = "Rscript --vanilla " TAMRIX_BENCH_DIR "/estimation/logl_garch_maxlik.R " + data.string() +
                           " 1 0.05 0.1 0.05 0.85 2>/dev/null";
  const ClockedRounds rounds = clockedRounds(state, program, clock, 6, peer, 6, "the LOGL GARCH program failed");
  if (rounds.failed) return;
  state.counters["logl_s"] = median(rounds.ours);
  if (rounds.peer.empty()) {
    std::fprintf(stderr, "maxLik's GARCH skipped: R or maxLik is not installed, or it failed\n");
    return;
  }
  const std::vector<double>& ours = rounds.oursLast;
  const std::vector<double>& theirs = rounds.peerLast;
  bool agree = std::abs(ours[1] - theirs[1]) <= 1e-8 * std::abs(theirs[1]);
  for (size_t j = 2; j < 6; ++j) agree = agree && std::abs(ours[j] - theirs[j]) <= 1e-4 * std::abs(theirs[j]);
  if (!agree) {
    state.SkipWithError("the LOGL GARCH likelihood or coefficients differ from maxLik's");
    return;
  }
  state.counters["maxlik_s"] = median(rounds.peer);
  state.counters["over_maxlik"] = median(rounds.ours) / median(rounds.peer);
}
BENCHMARK(BM_LoglGarchAgainstMaxLik)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// Runs whose first calls load the libraries kept for their first call, each
// against an empty run in the same rounds: LS (the numeric library), a graph
// saved as PNG (the drawing, picture and font libraries), an ODBC read of an
// SQLite file (the driver manager and SQLite's driver), a STORE into a new
// database (the database library) and all four in one run, which must cost
// no more than the four apart. Each counter is the run's median less the
// empty run's; the whole run is also given over the empty run, and the
// empty run over a process that does nothing (true) in the same rounds;
// beside them, the machine's load (its one-minute average) as
// the rounds began and ended, since a STORE's and a PNG's syncs wait on the
// disk as much as on this run. The PNG is drawn twice: with the font
// matches the first round kept in the cache folder, and with no cache
// folder (a file holds its name), where every font is matched by
// Fontconfig after its start ("png_fontconfig"). LS is also run after the
// PNG, as a program that draws before it estimates: its first call then
// comes after the drawing library's ("ls_after_png_over_png_ms", against
// "ls_over_empty_ms").
void BM_FirstCallsOfEachLibrary(benchmark::State& state) {
  double loadAtStart = 0.0;
  (void)getloadavg(&loadAtStart, 1);
  const std::filesystem::path folder = scratchFolder() / "tamrix_bench_libraries";
  std::filesystem::create_directories(folder);
  const std::filesystem::path sqlite = folder / "days.db";
  std::filesystem::copy_file(TAMRIX_BENCH_DIR "/../import/tests/programs/data/independent/first_days.db", sqlite,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string page = "wfcreate u 100\nseries x = @trend\n";
  const std::string ls = "series y = 2*x + @sin(@trend)\nequation e.ls y c x\n";
  const std::string png = "graph g.line x\ng.save(t=png) " + (folder / "g.png").string() + "\n";
  const std::string odbc = "wfopen(type=odbc) \"DRIVER=libsqlite3odbc.so;Database=" + sqlite.string() + "\" days\n";
  const std::string store = "dbcreate " + (folder / "bank").string() + "\nstore(d=" + (folder / "bank").string() + ") x\n";
  const std::vector<std::pair<const char*, std::string>> runs = {
      {"empty", "wfcreate u 100\n"}, {"ls", page + ls},        {"png", page + png},
      {"odbc", page + odbc},         {"store", page + store}, {"all", page + ls + png + store + odbc}};
  const std::string noCacheFolder = (folder / "not-a-folder").string();
  std::ofstream(noCacheFolder) << "a file where the cache folder would be\n";
  const std::filesystem::path pngProgram = writeScratch("tamrix_bench_library_png_fontconfig.prg", page + png);
  const std::filesystem::path pngLsProgram = writeScratch("tamrix_bench_library_png_ls.prg", page + png + ls);
  std::vector<double> fontconfigSeconds;
  std::vector<double> pngLsSeconds;
  std::vector<std::filesystem::path> programs;
  for (const auto& [name, text] : runs)
    programs.push_back(writeScratch((std::string("tamrix_bench_library_") + name + ".prg").c_str(), text));
  std::vector<std::vector<double>> seconds(runs.size());
  std::vector<double> trueSeconds;
  for (auto _ : state) {
    const ProcessCost nothing = runProcess({"true"});
    if (nothing.succeeded) trueSeconds.push_back(nothing.wallSeconds);
    for (size_t i = 0; i < runs.size(); ++i) {
      removeBank((folder / "bank").string());
      const ProcessCost run = runProcess(batchRun(programs[i]));
      if (!run.succeeded) {
        state.SkipWithError((std::string("the ") + runs[i].first + " run failed").c_str());
        return;
      }
      seconds[i].push_back(run.wallSeconds);
    }
    const ProcessCost fontconfig = runProcess(batchRun(pngProgram), {"XDG_CACHE_HOME=" + noCacheFolder});
    if (fontconfig.succeeded) fontconfigSeconds.push_back(fontconfig.wallSeconds);
    const ProcessCost pngLs = runProcess(batchRun(pngLsProgram));
    if (pngLs.succeeded) pngLsSeconds.push_back(pngLs.wallSeconds);
    state.SetIterationTime(seconds.back().back());
  }
  const double empty = median(seconds[0]);
  state.counters["empty_ms"] = 1000.0 * empty;
  double parts = 0.0;
  for (size_t i = 1; i < runs.size(); ++i) {
    const double over = median(seconds[i]) - empty;
    state.counters[std::string(runs[i].first) + "_over_empty_ms"] = 1000.0 * over;
    if (i + 1 < runs.size()) parts += over;
  }
  state.counters["all_over_parts"] = (median(seconds.back()) - empty) / parts;
  if (!fontconfigSeconds.empty()) state.counters["png_fontconfig_over_empty_ms"] = 1000.0 * (median(fontconfigSeconds) - empty);
  if (!pngLsSeconds.empty()) state.counters["ls_after_png_over_png_ms"] = 1000.0 * (median(pngLsSeconds) - median(seconds[2]));
  state.counters["all_over_empty"] = median(seconds.back()) / empty;
  if (!trueSeconds.empty()) {
    state.counters["true_ms"] = 1000.0 * median(trueSeconds);
    state.counters["empty_over_true"] = empty / median(trueSeconds);
  }
  double loadAtEnd = 0.0;
  (void)getloadavg(&loadAtEnd, 1);
  state.counters["load_at_start"] = loadAtStart;
  state.counters["load_at_end"] = loadAtEnd;
}
BENCHMARK(BM_FirstCallsOfEachLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kShortRounds);

// FMOLS as a user runs it: one fit, in a fresh process, of y on two
// regressors (sums of sines) and a constant at 10^5 observations at the
// default bandwidth (Newey-West's fixed rule, 19 here), its numeric library
// loaded by the fit, against the same fit once in numpy at that bandwidth
// (its import before its clock). The coefficients must agree.
void BM_FmolsTwoRegressorsAgainstNumpy(benchmark::State& state) {
  constexpr int kObservations = 100000;
  const std::filesystem::path clock = scratchFolder() / "tamrix_bench_fmols2.txt";
  const std::string text = "wfcreate(wf=bench) u " + std::to_string(kObservations) +
                           "\nseries x1 = 0\nseries x2 = 0\nsmpl 2 @last\nx1 = x1(-1) + @sin(1.234567 * @trend)\n"
                           "x2 = x2(-1) + @cos(0.4321 * @trend) + 0.3 * @sin(2.1 * @trend)\nsmpl @all\n"
                           "series y = 1 + 2 * x1 - x2 + @cos(0.7654321 * @trend)\n"
                           "tic\nequation e.cointreg y x1 x2\n!t = @toc\n"
                           "!b1 = e.@coefs(1)\n!b2 = e.@coefs(2)\n!b3 = e.@coefs(3)\nshell echo !t !b1 !b2 !b3 > " +
                           clock.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_fmols2.prg", text);
  const std::string peer = "env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE " + pythonProgram() + " " +
                           TAMRIX_BENCH_DIR "/estimation/fmols_numpy.py " + std::to_string(kObservations) +
                           " 19 2 2>/dev/null";
  fmolsAgainstNumpy(state, program, clock, 4, peer);
}
BENCHMARK(BM_FmolsTwoRegressorsAgainstNumpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// SORT of a page of 10^6 rows by two keys (1,000 values with ties, then a
// uniform draw), timed by the program's clock, against R's order() on keys
// of the same kind, alone and with both columns taken in its order (a
// script beside this file). Each side checks that its rows came out in
// order; a page left out of order fails the benchmark.
void BM_TwoKeySortAgainstROrder(benchmark::State& state) {
  const std::filesystem::path clock = scratchFolder() / "tamrix_bench_sort.txt";
  const std::string text =
      "wfcreate(wf=s) u 1000000\nrndseed 5\nseries a = @floor(rnd * 1000)\nseries b = rnd\ntic\nsort a b\n"
      "!t = @toc\nseries bad = (a < a(-1)) or (a = a(-1) and b < b(-1))\n!bad = @sum(bad)\n"
      "if !bad <> 0 then\n  seterr \"the page is out of order\"\nendif\nshell echo !t > " + clock.string() + "\n";
  const std::filesystem::path program = writeScratch("tamrix_bench_sort.prg", text);
  const std::string peer = "Rscript --vanilla " TAMRIX_BENCH_DIR "/runtime/sort_order_r.R 2>/dev/null";
  const ClockedRounds rounds = clockedRounds(state, program, clock, 1, peer, 3, "the SORT program failed");
  if (rounds.failed) return;
  state.counters["sort_s"] = median(rounds.ours);
  if (rounds.peer.empty() || rounds.peerLast[2] != 1) {
    std::fprintf(stderr, "R's order() skipped: Rscript is not installed, failed or left its rows unsorted\n");
    return;
  }
  state.counters["r_order_s"] = median(rounds.peer);
  state.counters["over_r_order"] = median(rounds.ours) / median(rounds.peer);
  state.counters["r_order_and_reorder_s"] = rounds.peerLast[1];
}
BENCHMARK(BM_TwoKeySortAgainstROrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// Rounds of a clocked program of rows, written by `program` for 10^4 and for
// 5 x 10^4 objects: each round runs both, and the counters give each row's
// time by object at either size and the second over the first. A run that
// fails or finds a wrong result fails the benchmark with `failure`.
template <size_t N>
void countRowsAtTwoSizes(benchmark::State& state, const char* const (&rows)[N], const char* clockName,
                         std::filesystem::path (*program)(int, const std::filesystem::path&), const char* failure) {
  const std::filesystem::path clock = scratchFolder() / clockName;
  const std::pair<std::filesystem::path, int> programs[2] = {{program(10000, clock), 10000},
                                                             {program(50000, clock), 50000}};
  std::vector<double> perObject[2][N];
  for (auto _ : state) {
    double total = 0;
    for (size_t size = 0; size < 2; ++size) {
      const auto& [text, n] = programs[size];
      const std::vector<double> times = clockedRun(text, clock, N);
      if (times.empty()) {
        state.SkipWithError(failure);
        return;
      }
      for (size_t row = 0; row < N; ++row) {
        perObject[size][row].push_back(1e6 * times[row] / n);
        total += times[row];
      }
    }
    state.SetIterationTime(total);
  }
  tamrix::bench::countPerObjectAtTwoSizes(state, rows, perObject);
}

// The commands an analyst gives over many objects at once, each timed by
// the program's clock at 10^4 and at 5 x 10^4 series, their time by object
// printed at both sizes with the second over the first: near 1 for a cost
// that grows with the count, near 5 for one that grows with its square.
// The rows: a group made by a pattern (`group g x*`), extended by one
// (`g.add y*`) and cut by one (`g.drop x*`), a group made one member at a
// time in a loop (`h.add x!i`) and deleted, RENAME and DELETE of a pattern,
// DELETE of a pattern whose objects a group holds (their names wait in
// it), the close of a page of that many series and a group of them, and
// in a new page RENAME of a group's members, COPY of a pattern to names
// that sort before all others, COPY of a pattern to another page, COPY of
// groups, of formula series and of series onto existing names, DELETE of a
// pattern whose groups come before their members, COPY of a pattern to
// a page of as many series whose names sort after the copies, and COPY of
// formula series, of groups and of samples to such a page, and in a page
// of value maps the loop that makes each map and the series it labels,
// RENAME of the maps by a pattern, COPY of them back to the names their
// series give and DELETE of the copies (as many maps as series, the time
// by map).
// The program checks each step's result (member counts, the first and
// last member by listing order, the objects left) and fails when one is
// wrong, which fails the benchmark.
namespace {

constexpr const char* kManyObjectsRows[] = {"group_make", "group_add", "group_drop",
                                            "loop_add",   "group_delete", "rename",
                                            "delete",     "delete_members", "page_close",
                                            "rename_members", "copy",      "copy_page",
                                            "copy_groups",    "copy_formulas", "copy_over",
                                            "delete_groups_first", "copy_page_after",
                                            "copy_page_formulas", "copy_page_groups", "copy_page_samples",
                                            "make_valmaps", "rename_valmaps", "copy_valmaps",
                                            "delete_valmaps"};

std::filesystem::path manyObjectsProgram(int n, const std::filesystem::path& clock) {
  const std::string count = std::to_string(n);
  // In listing order X1 comes first and X9999 last at both sizes.
  const std::string text =
      "wfcreate(wf=many) u 10\nfor !i = 1 to " + count + "\n  series x!i = !i\n  series y!i = -!i\nnext\n"
      "subroutine want(string %what, scalar got, scalar wanted)\n  if got <> wanted then\n"
      "    %message = %what + \" is \" + @str(got) + \", not \" + @str(wanted)\n    seterr %message\n"
      "  endif\nendsub\n"
      "tic\ngroup g x*\n!t1 = @toc\ncall want(\"members of G\", g.@count, " + count + ")\n"
      "call want(\"G's first\", @sum(g(1)), 10)\ncall want(\"G's last\", @sum(g(" + count + ")), 99990)\n"
      "tic\ng.add y*\n!t2 = @toc\ncall want(\"members of G after ADD\", g.@count, 2 * " + count + ")\n"
      "call want(\"G's first added\", @sum(g(" + count + " + 1)), -10)\n"
      "tic\ng.drop x*\n!t3 = @toc\ncall want(\"members of G after DROP\", g.@count, " + count + ")\n"
      "call want(\"G's first after DROP\", @sum(g(1)), -10)\n"
      "group h\ntic\nfor !i = 1 to " + count + "\n  h.add x!i\nnext\n!t4 = @toc\n"
      "call want(\"members of H\", h.@count, " + count + ")\ncall want(\"H's last\", @sum(h(" + count +
      ")), 10 * " + count + ")\n"
      "tic\ndelete h\n!t5 = @toc\ncall want(\"H after DELETE\", @isobject(\"h\"), 0)\n"
      "tic\nrename x* w*\n!t6 = @toc\ncall want(\"X1 after RENAME\", @isobject(\"x1\"), 0)\n"
      "call want(\"W" + count + " after RENAME\", @sum(w" + count + "), 10 * " + count + ")\n"
      "tic\ndelete w*\n!t7 = @toc\ncall want(\"W1 after DELETE\", @isobject(\"w1\") + @isobject(\"w" + count +
      "\"), 0)\n"
      "tic\ndelete y*\n!t8 = @toc\ncall want(\"Y" + count + " after DELETE\", @isobject(\"y" + count + "\"), 0)\n"
      "call want(\"members of G waiting\", g.@count, " + count + ")\n"
      "delete g\nfor !i = 1 to " + count + "\n  series x!i = !i\nnext\ngroup g x*\n"
      "tic\nwfclose many\n!t9 = @toc\n"
      "wfcreate(wf=more, page=here) a 1901 1910\nfor !i = 1 to " + count + "\n  series x!i = !i\nnext\ngroup g x*\n"
      "tic\nrename x* z*\n!t10 = @toc\ncall want(\"X1 after RENAME\", @isobject(\"x1\"), 0)\n"
      "call want(\"members of G waiting\", g.@count, " + count + ")\n"
      "call want(\"Z" + count + " after RENAME\", @sum(z" + count + "), 10 * " + count + ")\n"
      "tic\ncopy z* a*\n!t11 = @toc\ncall want(\"A" + count + " after COPY\", @sum(a" + count + "), 10 * " + count + ")\n"
      "call want(\"series after COPY\", @wcount(@wlookup(\"a*\")), " + count + ")\n"
      "pagecreate(page=other) a 1901 1910\npageselect here\n"
      "tic\ncopy z* other\\\n!t12 = @toc\npageselect other\n"
      "call want(\"Z" + count + " after COPY to OTHER\", @sum(z" + count + "), 10 * " + count + ")\n"
      "call want(\"series of OTHER\", @wcount(@wlookup(\"z*\")), " + count + ")\n"
      "pageselect here\ndelete a* g\nfor !i = 1 to " + count + "\n  group g!i z!i\nnext\n"
      "tic\ncopy g* h*\n!t13 = @toc\ncall want(\"members of H" + count + "\", h" + count + ".@count, 1)\n"
      "call want(\"H" + count + "'s member\", @sum(h" + count + "(1)), 10 * " + count + ")\n"
      "delete g* h*\nfor !i = 1 to " + count + "\n  frml f!i = z!i + 1\nnext\n"
      "tic\ncopy f* b*\n!t14 = @toc\ncall want(\"B" + count + " after COPY\", @sum(b" + count + "), 10 * " + count +
      " + 10)\nz1 = 2\ncall want(\"F1, a formula\", @sum(f1), 30)\ncall want(\"B1, its values copied\", @sum(b1), 20)\nz1 = 1\ndelete f* b*\n"
      "for !i = 1 to " + count + "\n  series b!i = 0\nnext\n"
      "tic\ncopy z* b*\n!t15 = @toc\ncall want(\"B" + count + " after COPY onto it\", @sum(b" + count + "), 10 * " +
      count + ")\ncall want(\"series named B\", @wcount(@wlookup(\"b*\")), " + count + ")\n"
      "delete b*\nfor !i = 1 to " + count + "\n  series m!i_s = !i\n  group m!i m!i_s\nnext\ngroup keep m*_s\n"
      "tic\ndelete m*\n!t16 = @toc\ncall want(\"objects named M\", @wcount(@wlookup(\"m*\")), 0)\n"
      "call want(\"members of KEEP waiting\", keep.@count, " + count + ")\n"
      "pagecreate(page=third) a 1901 1910\nfor !i = 1 to " + count + "\n  series zz!i = !i\nnext\npageselect here\n"
      "tic\ncopy z* third\\\n!t17 = @toc\npageselect third\n"
      "call want(\"Z" + count + " after COPY to THIRD\", @sum(z" + count + "), 10 * " + count + ")\n"
      "call want(\"series of THIRD\", @wcount(@wlookup(\"z*\")), 2 * " + count + ")\n"
      "pagecreate(page=fourth) a 1901 1910\nfor !i = 1 to " + count + "\n  series zz!i = 2 * !i\nnext\n"
      "pageselect here\nfor !i = 1 to " + count + "\n  frml f!i = z!i + 1\n  group g!i z!i\n  sample s!i 1901 1905\nnext\n"
      "tic\ncopy f* fourth\\\n!t18 = @toc\ntic\ncopy g* fourth\\\n!t19 = @toc\ntic\ncopy s* fourth\\\n!t20 = @toc\n"
      "pageselect fourth\ncall want(\"F" + count + " in FOURTH\", @sum(f" + count + "), 10 * " + count + " + 10)\n"
      "call want(\"members of G" + count + " in FOURTH\", g" + count + ".@count, 1)\n"
      "smpl s" + count + "\ncall want(\"observations of S" + count + " in FOURTH\", @obssmpl, 5)\nsmpl @all\n"
      "call want(\"objects of FOURTH\", @wcount(@wlookup(\"*\")), 4 * " + count + ")\n"
      "pagecreate(page=maps) u 5\ntic\nfor !i = 1 to " + count + "\n  valmap m!i\n  m!i.append 1 one\n"
      "  series s!i = 1\n  s!i.map m!i\nnext\n!t21 = @toc\n"
      "freeze(shown) s" + count + ".sheet\n"
      "call want(\"length of S" + count + "'s label, its map made\", @len(shown(2,2)), 3)\ndelete shown\n"
      "tic\nrename m* n*\n!t22 = @toc\ncall want(\"M1 after RENAME\", @isobject(\"m1\"), 0)\n"
      "freeze(shown) s" + count + ".sheet\n"
      "call want(\"length of S" + count + "'s text, its map renamed away\", @len(shown(2,2)), 8)\ndelete shown\n"
      "tic\ncopy n* m*\n!t23 = @toc\ncall want(\"maps after COPY\", @wcount(@wlookup(\"m*\")), " + count + ")\n"
      "freeze(shown) s" + count + ".sheet\n"
      "call want(\"length of S" + count + "'s label, its map's name copied to\", @len(shown(2,2)), 3)\ndelete shown\n"
      "tic\ndelete m*\n!t24 = @toc\ncall want(\"maps after DELETE\", @wcount(@wlookup(\"m*\")), 0)\n"
      "freeze(shown) s" + count + ".sheet\n"
      "call want(\"length of S" + count + "'s text, its map deleted\", @len(shown(2,2)), 8)\n"
      "shell echo !t1 !t2 !t3 !t4 !t5 !t6 !t7 !t8 !t9 !t10 !t11 !t12 !t13 !t14 !t15 !t16 !t17 !t18 !t19 !t20 !t21 "
      "!t22 !t23 !t24 > " +
      clock.string() + "\n";
  return writeScratch(("tamrix_bench_many_" + count + ".prg").c_str(), text);
}

}  // namespace

void BM_ManyObjectsAtTwoSizes(benchmark::State& state) {
  countRowsAtTwoSizes(state, kManyObjectsRows, "tamrix_bench_many.txt", manyObjectsProgram,
                      "the program of many objects failed or found a wrong result");
}
BENCHMARK(BM_ManyObjectsAtTwoSizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same commands inside a LOCAL subroutine, over its own objects, each
// timed by the program's clock at 10^4 and at 5 x 10^4 series, their time
// by object printed at both sizes with the second over the first (near 1
// for a cost that grows with the count, near 5 for one that grows with its
// square). The rows: n series made in a loop, a group made by a pattern,
// RENAME, COPY and DELETE of a pattern, and the subroutine's return, which
// frees what it made. The page holds series of the same names, which the
// subroutine must not see or change. The subroutine checks each step's
// result (member counts, the first and last member by listing order, sums,
// the objects left: W*, G, and the names C, RESID and T that reach the
// page's objects) and fails when one is wrong, which fails the benchmark.
namespace {

constexpr const char* kLocalObjectsRows[] = {"make", "group_make", "rename", "copy", "delete", "return"};

std::filesystem::path localObjectsProgram(int n, const std::filesystem::path& clock) {
  const std::string count = std::to_string(n);
  // Made in the loop's order, which their listing keeps: X1 comes first
  // and the last made last.
  const std::string text =
      "wfcreate(wf=locals) u 10\nfor !i = 1 to 100\n  series x!i = -1\n  series w!i = -2\nnext\n"
      "vector(6) times = 0\n"
      "subroutine want(string %what, scalar got, scalar wanted)\n  if got <> wanted then\n"
      "    %message = %what + \" is \" + @str(got) + \", not \" + @str(wanted)\n    seterr %message\n"
      "  endif\nendsub\n"
      "subroutine local work(vector t)\n"
      "  tic\n  for !i = 1 to " + count + "\n    series x!i = !i\n  next\n  t(1) = @toc\n"
      "  call want(\"sum of X" + count + "\", @sum(x" + count + "), 10 * " + count + ")\n"
      "  tic\n  group g x*\n  t(2) = @toc\n  call want(\"members of G\", g.@count, " + count + ")\n"
      "  call want(\"G's first\", @sum(g(1)), 10)\n"
      "  call want(\"G's last\", @sum(g(" + count + ")), 10 * " + count + ")\n"
      "  tic\n  rename x* w*\n  t(3) = @toc\n  call want(\"X1 after RENAME\", @isobject(\"x1\"), 0)\n"
      "  call want(\"W" + count + " after RENAME\", @sum(w" + count + "), 10 * " + count + ")\n"
      "  call want(\"members of G waiting\", g.@count, " + count + ")\n"
      "  tic\n  copy w* v*\n  t(4) = @toc\n"
      "  call want(\"V" + count + " after COPY\", @sum(v" + count + "), 10 * " + count + ")\n"
      "  call want(\"series named V\", @wcount(@wlookup(\"v*\")), " + count + ")\n"
      "  tic\n  delete v*\n  t(5) = @toc\n"
      "  call want(\"V1 after DELETE\", @isobject(\"v1\") + @isobject(\"v" + count + "\"), 0)\n"
      "  call want(\"objects left\", @wcount(@wlookup(\"*\")), " + count + " + 4)\n"
      "  tic\nendsub\n"
      "call work(times)\n!t6 = @toc\n"
      "call want(\"W" + count + " after the return\", @isobject(\"w" + count + "\"), 0)\n"
      "call want(\"the page's objects after the return\", @wcount(@wlookup(\"*\")), 200 + 1)\n"
      "call want(\"the page's X100\", @sum(x100) + @sum(w100), -30)\n"
      "!t1 = times(1)\n!t2 = times(2)\n!t3 = times(3)\n!t4 = times(4)\n!t5 = times(5)\n"
      "shell echo !t1 !t2 !t3 !t4 !t5 !t6 > " + clock.string() + "\n";
  return writeScratch(("tamrix_bench_local_" + count + ".prg").c_str(), text);
}

}  // namespace

void BM_LocalObjectsAtTwoSizes(benchmark::State& state) {
  countRowsAtTwoSizes(state, kLocalObjectsRows, "tamrix_bench_local.txt", localObjectsProgram,
                      "the program of a LOCAL subroutine's objects failed or found a wrong result");
}
BENCHMARK(BM_LocalObjectsAtTwoSizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
