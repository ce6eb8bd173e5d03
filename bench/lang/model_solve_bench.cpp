// Solving a generated sparse model of 10,000 equations over 100 periods
// with the Newton and the Broyden solvers. The equations form 1,000
// simultaneous rings of ten, each also reading its own lag and an exogenous
// series, so that the block analysis, the sparse Jacobian and the per-block
// solves all take part. The block analysis and the analytic Jacobian are
// made before the timing starts; each iteration solves every period.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/solve/model_solve_source.h"
#include "lang/solve/rpn_equation_list.h"
#include "lang/solve/rpn_solver.h"
#include "objects/sample_range.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace {

using namespace tamrix;

constexpr int32_t kEquations = 10000;
constexpr int32_t kRing = 10;
constexpr int32_t kPeriods = 100;

std::string name(int32_t i) { return "Y" + std::to_string(i); }

void BM_SparseModelSolve(benchmark::State& state) {
  const int32_t type = static_cast<int32_t>(state.range(0));
  workfile page;
  ActivePageScope scope(&page);
  page.setRange(vsample(kPeriods));
  std::vector<series*> variables;
  series* x = series::constructNamed(vstring("XG"), true, true, serieskind::kNumeric);
  for (int32_t t = 0; t < kPeriods; ++t) x->elements()[t] = 1.0 + 0.01 * t;
  for (int32_t i = 0; i < kEquations; ++i) {
    variables.push_back(series::constructNamed(vstring(name(i).c_str()), true, true, serieskind::kNumeric));
  }
  RPNEquationList list;
  for (int32_t i = 0; i < kEquations; ++i) {
    const int32_t next = (i / kRing) * kRing + (i + 1) % kRing;
    const std::string text = name(i) + " = 0.4*" + name(next) + " + 0.2*" + name(i) + "(-1) + XG";
    if (!list.addText(vstring(text.c_str()), rpncompile::kHasTarget)) {
      state.SkipWithError("an equation did not compile");
      return;
    }
  }
  EquationListModel model(list);
  model.options().solverType = type;
  if (!model.buildAnalyticJacobian()) {
    state.SkipWithError("the analysis failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (series* s : variables) {
      for (int32_t t = 0; t < kPeriods; ++t) s->elements()[t] = 1.0;
    }
    std::unique_ptr<RPNsolver> solver = createModelSolver(type, model);
    state.ResumeTiming();
    for (int32_t t = 1; t < kPeriods; ++t) solver->solveObservation(t, true, 0);
    if (threadErrorPending()) {
      state.SkipWithError("the solve failed");
      return;
    }
  }
  state.counters["seconds_per_period"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * (kPeriods - 1),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SparseModelSolve)->ArgName("solver")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
