// A series assignment that mixes a lag polynomial and a whole-series item,
// y = @movav(x, 12) + @cumsum(x), over ten million observations through the
// evaluation driver, against the same formula in numpy or pandas (in a
// separate process, when python3 with numpy is installed). The ratio of the
// times is reported as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bench/peer_timing.h"
#include "bench/pool_start.h"
#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/sample_range.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace {

using namespace tamrix;

constexpr int32_t kObservations = 10000000;
constexpr const char* kFormula = "y = @movav(x, 12) + @cumsum(x)";

// Seconds per numpy/pandas evaluation of the formula; 0 without python3 and numpy.
double pythonSeconds() {
  static const double seconds = [] {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
      const std::string command = std::string("env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE ") + python +
                                  " " + TAMRIX_BENCH_DIR "/lang/window_functions_numpy.py " +
                                  std::to_string(kObservations) + " 2>/dev/null";
      if (const double value = bench::printedSeconds(command); value > 0.0) return value;
    }
    return 0.0;
  }();
  return seconds;
}

void BM_MovingAverageAndRunningSumAgainstNumpy(benchmark::State& state) {
  bench::startPoolOnce();
  workfile page;
  ActivePageScope scope(&page);
  page.setRange(vsample(kObservations));
  series* x = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
  for (int32_t i = 0; i < kObservations; ++i) x->elements()[i] = 1.5 + 1e-6 * i;
  (void)series::constructNamed(vstring("Y"), true, true, serieskind::kNumeric);

  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RPNequation e;
    e.runAssignment(vstring(kFormula), nullptr);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (threadErrorPending()) {
      state.SkipWithError("the assignment failed");
      return;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = 1e3 * total / n;
  const double python = pythonSeconds();
  if (python > 0) {
    state.counters["python_ms"] = 1e3 * python;
    state.counters["engine_over_python"] = total / n / python;
  }
}
BENCHMARK(BM_MovingAverageAndRunningSumAgainstNumpy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
