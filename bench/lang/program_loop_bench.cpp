// The simulation loop users write, run by the program interpreter from the
// text of a program: a FOR loop of a million scalar updates of program
// variables, and a loop over series. Reported per line run and against the
// same loop in Python on the same machine (in a separate process, when
// python3 is installed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/peer_timing.h"
#include "lang/program/program.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace {

using namespace tamrix;

constexpr int32_t kIterations = 1000000;
// The loop's two lines (the assignment and NEXT) run once per iteration.
constexpr int32_t kLinesPerIteration = 2;

constexpr const char* kScalarLoop = bench::kScalarLoopProgram;

constexpr const char* kSeriesLoop =
    "wfcreate(wf=z) u 100\n"
    "series x = @trend\n"
    "scalar s = 0\n"
    "for !i = 1 to 10000\n"
    "  series y = x * !i\n"
    "  s = s + @mean(y)\n"
    "next\n";

// Seconds of the Python loop; 0 without python3.
double pythonSeconds() {
  static const double seconds = [] {
    const std::string command =
        std::string("python3 ") + TAMRIX_BENCH_DIR "/lang/program_loop_python.py " + std::to_string(kIterations) +
        " 2>/dev/null";
    return bench::printedSeconds(command);
  }();
  return seconds;
}

// Runs a program's text; false when it failed.
bool runProgramText(const char* name, const char* text, double& seconds) {
  Program program(name, text);
  const auto start = std::chrono::steady_clock::now();
  program.run(vstring());
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool failed = threadErrorPending();
  threadErrorClear();
  return !failed;
}

void BM_ScalarLoopAgainstPython(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    if (!runProgramText("SCALARLOOP", kScalarLoop, seconds)) {
      state.SkipWithError("the program failed");
      return;
    }
  }
  const double perRun = seconds / static_cast<double>(state.iterations());
  state.counters["run_s"] = perRun;
  state.counters["ns_per_line"] = 1e9 * perRun / (static_cast<double>(kIterations) * kLinesPerIteration);
  if (const double python = pythonSeconds(); python > 0) {
    state.counters["python_s"] = python;
    state.counters["over_python"] = perRun / python;
  }
}
BENCHMARK(BM_ScalarLoopAgainstPython)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SeriesLoop(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    if (!runProgramText("SERIESLOOP", kSeriesLoop, seconds)) {
      state.SkipWithError("the program failed");
      return;
    }
  }
  const double perRun = seconds / static_cast<double>(state.iterations());
  state.counters["run_s"] = perRun;
  state.counters["ns_per_line"] = 1e9 * perRun / (10000.0 * 3);
}
BENCHMARK(BM_SeriesLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
