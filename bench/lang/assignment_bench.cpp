// A series assignment over ten million observations through the evaluation
// driver: generated code split over the program's thread pool and on one
// thread, the interpreter on one thread, and the same formula in numpy (in a
// separate process, when python3 with numpy is installed). The ratios of the
// times are reported as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/peer_timing.h"
#include "bench/pool_start.h"
#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/sample_range.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "workfile/active_page.h"

namespace {

using namespace tamrix;

constexpr int32_t kObservations = 10000000;
constexpr const char* kFormula = "y = log(x1) * x2 + @movav(x3, 12)";

void makeSeries(const char* name, double first) {
  series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  double* v = s->elements();
  for (int32_t i = 0; i < kObservations; ++i) v[i] = first + 1e-6 * i;
}

// Seconds per numpy evaluation of the formula; 0 without python3 and numpy.
double numpySeconds() {
  static const double seconds = [] {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
      const std::string command = std::string("env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE ") + python +
                                  " " + TAMRIX_BENCH_DIR "/lang/assignment_numpy.py " +
                                  std::to_string(kObservations) + " 2>/dev/null";
      if (const double value = bench::printedSeconds(command); value > 0.0) return value;
    }
    return 0.0;
  }();
  return seconds;
}

double assignmentSeconds() {
  const auto start = std::chrono::steady_clock::now();
  RPNequation e;
  e.runAssignment(vstring(kFormula), nullptr);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

void BM_SeriesAssignmentPoolAgainstOneThreadAndNumpy(benchmark::State& state) {
  bench::startPoolOnce();
  workfile page;
  ActivePageScope scope(&page);
  page.setRange(vsample(kObservations));
  makeSeries("X1", 1.5);
  makeSeries("X2", 0.25);
  makeSeries("X3", -2.0);
  makeSeries("Y", 0.0);

  double pooled = 0;
  double single = 0;
  double interpreted = 0;
  for (auto _ : state) {
    pooled += assignmentSeconds();
    std::unique_ptr<ThreadPool> pool = installThreadPool(nullptr);
    single += assignmentSeconds();
    {
      SettingsScope settings;
      globalSettings().nativeCodeExpressions = 0;
      interpreted += assignmentSeconds();
    }
    (void)installThreadPool(std::move(pool));
    if (threadErrorPending()) {
      state.SkipWithError("the assignment failed");
      return;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pool_ms"] = 1e3 * pooled / n;
  state.counters["one_thread_ms"] = 1e3 * single / n;
  state.counters["interpreter_one_thread_ms"] = 1e3 * interpreted / n;
  state.counters["one_thread_over_interpreter"] = single / interpreted;
  const double numpy = numpySeconds();
  if (numpy > 0) {
    state.counters["numpy_ms"] = 1e3 * numpy;
    state.counters["one_thread_over_numpy"] = single / n / numpy;
    state.counters["pool_over_numpy"] = pooled / n / numpy;
  }
}
BENCHMARK(BM_SeriesAssignmentPoolAgainstOneThreadAndNumpy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
