// SUR of 20 linear equations on 100,000 observations, from the series of a
// page to the stored estimates (compiling the equations, the samples, two
// weighting passes of GLS moments, the covariance and the statistics), on
// one thread and on the program's pool.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/shell/processor_count.h"
#include "data/series/series.h"
#include "estimation/system/system.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace {

using namespace tamrix;

constexpr int32_t kObservations = 100'000;
constexpr int32_t kEquations = 20;

workbook* makeBook() {
  workbook* book = createPageFromSpec(nullptr, vstring(("u " + std::to_string(kObservations)).c_str()),
                                      vstring(), vstring(), false, 0, nullptr);
  if (book == nullptr) std::abort();
  ActivePageScope scope(book->currentPage());
  std::mt19937_64 rng(23);
  std::normal_distribution<double> draw(0.0, 1.0);
  std::vector<double> common(kObservations);
  for (double& v : common) v = draw(rng);
  for (int32_t k = 0; k < kEquations; ++k) {
    const std::string n = std::to_string(k + 1);
    series* x = series::constructNamed(vstring(("X" + n).c_str()), false, true, serieskind::kNumeric);
    series* y = series::constructNamed(vstring(("Y" + n).c_str()), false, true, serieskind::kNumeric);
    if (x == nullptr || y == nullptr) std::abort();
    for (int32_t t = 0; t < kObservations; ++t) {
      x->elements()[t] = draw(rng);
      // Errors share a common part, so the weighting matters.
      y->elements()[t] = 1.0 + (k + 1) * x->elements()[t] + 0.5 * common[static_cast<size_t>(t)] + draw(rng);
    }
  }
  return book;
}

void BM_SurTwentyEquations(benchmark::State& state) {
  static bool registered = [] {
    registerSystemCommands();
    return true;
  }();
  (void)registered;
  const auto threads = static_cast<int32_t>(state.range(0));
  stopThreadPool();
  startThreadPool(threads == 0 ? configuredPoolSize() : threads);
  workbook* book = makeBook();
  {
    // The page is active, and the System lives, only while the book does.
    ActivePageScope scope(book->currentPage());
    System system;
    for (int32_t k = 0; k < kEquations; ++k) {
      const std::string n = std::to_string(k + 1);
      const std::string line =
          "Y" + n + " = C(" + std::to_string(2 * k + 1) + ") + C(" + std::to_string(2 * k + 2) + ") * X" + n;
      system.appendLine(vstring(line.c_str()), true, false);
    }
    system.method = sysmethod::kSUR;
    for (auto _ : state) {
      system.estimate("", {});
      if (threadErrorPending() || !system.isEstimated()) std::abort();
    }
    state.counters["threads"] = threadPool() != nullptr ? threadPool()->threadCount() : 1;
  }
  closeWorkbook(book);
}
// 1: one thread; 0: the pool as the program sizes it.
BENCHMARK(BM_SurTwentyEquations)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
