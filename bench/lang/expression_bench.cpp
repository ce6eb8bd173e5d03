// A series formula evaluated by the interpreter over ten million
// observations on one thread, against the same loop written directly in C++
// in the same run; the ratio of the two times is reported as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "data/series/series.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/sample_range.h"
#include "runtime/text/vstring.h"
#include "workfile/active_page.h"

namespace {

using namespace tamrix;

constexpr int32_t kObservations = 10000000;

double* makeSeries(const char* name, double first) {
  series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  double* v = s->elements();
  for (int32_t i = 0; i < kObservations; ++i) v[i] = first + 1e-6 * i;
  return v;
}

void BM_LogTimesPlusInterpretedAgainstDirect(benchmark::State& state) {
  workfile page;
  ActivePageScope scope(&page);
  page.setRange(vsample(kObservations));
  const double* x1 = makeSeries("X1", 1.5);
  const double* x2 = makeSeries("X2", 0.25);
  const double* x3 = makeSeries("X3", -2.0);
  double* y = makeSeries("Y", 0.0);

  RPNequation e;
  if (!compileExpression(e, vstring("y = log(x1) * x2 + x3"), rpncompile::kHasTarget) || !e.optimiseCode()) {
    state.SkipWithError("the formula does not compile");
    return;
  }
  e.bindData(false);
  e.setEvaluationMode(false);  // every lag lies inside the page: no range tests

  double interpretedSeconds = 0;
  double directSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t t = 0; t < kObservations; ++t) y[t] = e.evaluateAt(t);
    const auto middle = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    for (int32_t t = 0; t < kObservations; ++t) y[t] = std::log(x1[t]) * x2[t] + x3[t];
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    interpretedSeconds += std::chrono::duration<double>(middle - start).count();
    directSeconds += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["interpreted_ms"] = 1e3 * interpretedSeconds / static_cast<double>(state.iterations());
  state.counters["direct_ms"] = 1e3 * directSeconds / static_cast<double>(state.iterations());
  state.counters["ratio"] = interpretedSeconds / directSeconds;
}
BENCHMARK(BM_LogTimesPlusInterpretedAgainstDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
