// LS of a million observations on a constant and 19 series, from the series
// of a page to the estimated equation (the handler's lists, the estimation
// sample, the solve with its residuals, the statistics and the coefficient
// update), against the least-squares solver alone on the same columns and
// rows, timed in the same iterations. The counter vs_solver is our time over
// the solver's (the goal is at most 2). vs_r_lm_fit is our time over R's
// lm.fit on data of the same size, timed once in a separate process when
// Rscript is installed (ls_equation_r.R beside this file).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/baseline_timing.h"
#include "bench/peer_timing.h"
#include "bench/pool_start.h"
#include "data/series/series.h"
#include "estimation/equation/equation.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace {

using namespace tamrix;

constexpr int32_t kObservations = 1'000'000;
constexpr int32_t kSeries = 19;  // with the constant, 20 regressors

std::string seriesName(int32_t j) { return "X" + std::to_string(j + 1); }

workbook* makeBook(std::vector<series*>& columns) {
  workbook* book = createPageFromSpec(nullptr, vstring(("u " + std::to_string(kObservations)).c_str()),
                                      vstring(), vstring(), false, 0, nullptr);
  if (book == nullptr) std::abort();
  ActivePageScope scope(book->currentPage());
  std::mt19937_64 rng(17);
  std::normal_distribution<double> draw(0.0, 1.0);
  series* y = series::constructNamed(vstring("Y"), false, true, serieskind::kNumeric);
  columns.push_back(y);
  for (int32_t j = 0; j < kSeries; ++j) {
    series* s = series::constructNamed(vstring(seriesName(j).c_str()), false, true, serieskind::kNumeric);
    if (s == nullptr) std::abort();
    for (int32_t t = 0; t < kObservations; ++t) s->elements()[t] = draw(rng);
    columns.push_back(s);
  }
  for (int32_t t = 0; t < kObservations; ++t) {
    double fit = 1.0;
    for (int32_t j = 0; j < kSeries; ++j) fit += (j + 2) * columns[static_cast<size_t>(j + 1)]->elements()[t];
    y->elements()[t] = fit + draw(rng);
  }
  return book;
}

double rSeconds() {
  const std::string command = std::string("Rscript ") + TAMRIX_BENCH_DIR "/estimation/ls_equation_r.R " +
                              std::to_string(kObservations) + " " + std::to_string(kSeries + 1) +
                              " 2>/dev/null";
  return bench::printedSeconds(command);
}

void BM_LsEquationAgainstSolver(benchmark::State& state) {
  bench::startPoolOnce();
  std::vector<series*> columns;
  workbook* book = makeBook(columns);
  {
    // The scope ends before the book closes: ending after, it would make
    // the closed page current again.
    ActivePageScope scope(book->currentPage());
    std::string specification = "Y C";
    for (int32_t j = 0; j < kSeries; ++j) specification += " " + seriesName(j);
    // The solver's own problem: the same series and a column of ones.
    std::vector<double> ones(kObservations, 1.0);
    ColumnList x(kObservations, kSeries + 1);
    ColumnList y(kObservations, 1);
    x.columns[0] = ones.data();
    for (int32_t j = 0; j < kSeries; ++j) x.columns[j + 1] = columns[static_cast<size_t>(j + 1)]->elements();
    y.columns[0] = columns[0]->elements();
    IntVector rows;
    rows.allocate(kObservations);
    for (int32_t t = 0; t < kObservations; ++t) rows[t] = t;
    Equation equation;
    const EquationOptions none;
    bench::timeAgainstBaseline(
        state, "vs_solver", kObservations,
        [&] {
          if (equation.specifyAndEstimate(1, specification, &none, nullptr, nullptr, nullptr, 0) != 0)
            std::abort();
        },
        [&] {
          LeastSquaresFit fit;
          if (!solveLeastSquares(fit, x, &rows, nullptr, y)) std::abort();
        });
    const double r = rSeconds();
    if (r > 0.0) {
      double ours = 0.0;
      for (int32_t i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (equation.specifyAndEstimate(1, specification, &none, nullptr, nullptr, nullptr, 0) != 0)
          std::abort();
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      }
      state.counters["vs_r_lm_fit"] = ours / 3.0 / r;
    }
  }
  closeWorkbook(book);
}
BENCHMARK(BM_LsEquationAgainstSolver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
