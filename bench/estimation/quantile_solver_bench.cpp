// The L1 simplex of quantile regression on 20,000 observations and 6
// regressors at three quantiles, from zero starting values, against the
// least-squares cross product of the same columns as a yardstick of one
// pass over the data.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "estimation/quantile/l1_simplex.h"

namespace {

using namespace tamrix;

// Both benchmarks read one shared data set that is built on first use and stays constant
// afterwards. The solver benchmark copies it in every iteration, while the cross-product benchmark
// reads it in place.
constexpr size_t kObservations = 20'000;
constexpr size_t kRegressors = 6;

struct Problem {
  std::vector<double> y;
  std::vector<double> x;
};

const Problem& problem() {
  static const Problem p = [] {
    Problem made;
    std::mt19937 generator(2027);
    std::normal_distribution<double> normal(0.0, 1.0);
    // Columns lie one after another, so regressor j of observation i is x[j * kObservations + i].
    // Column 0 keeps the fill value 1 as the constant, and the loop below starts at j = 1.
    made.x.assign(kObservations * kRegressors, 1.0);
    made.y.resize(kObservations);
    for (size_t i = 0; i < kObservations; ++i) {
      double fitted = 1.0;
      for (size_t j = 1; j < kRegressors; ++j) {
        const double v = normal(generator);
        made.x[j * kObservations + i] = v;
        fitted += 0.5 * static_cast<double>(j) * v;
      }
      // The noise widens with the first drawn regressor, so the outer quantiles are not parallel
      // shifts of the median: a value of 2 doubles the noise scale, 0 leaves it at 1.
      made.y[i] = fitted + normal(generator) * (1.0 + 0.5 * std::abs(made.x[kObservations + i]));
    }
    return made;
  }();
  return p;
}

void BM_QuantileSolve(benchmark::State& state) {
  // The argument is a percentage: 10 becomes 0.1.
  const double tau = static_cast<double>(state.range(0)) / 100.0;
  const Problem& p = problem();
  for (auto _ : state) {
    // Fresh copies and zero coefficients give each solve the same start; the copying counts in the
    // measured time.
    std::vector<double> y = p.y;
    std::vector<double> x = p.x;
    std::vector<double> b(kRegressors, 0.0);
    int32_t rank = 0;
    double objective = 0.0;
    const int32_t status = l1SimplexSolve(b, y, x, tau, 1'000'000, false, &rank, &objective, {});
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(objective);
  }
}
BENCHMARK(BM_QuantileSolve)->Arg(10)->Arg(50)->Arg(90)->Unit(benchmark::kMillisecond);

void BM_CrossProductPass(benchmark::State& state) {
  const Problem& p = problem();
  for (auto _ : state) {
    std::vector<double> s(kRegressors * kRegressors, 0.0);
    for (size_t a = 0; a < kRegressors; ++a)
      for (size_t c = 0; c <= a; ++c) {
        double sum = 0.0;
        for (size_t i = 0; i < kObservations; ++i) sum += p.x[a * kObservations + i] * p.x[c * kObservations + i];
        s[a * kRegressors + c] = sum;
      }
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_CrossProductPass)->Unit(benchmark::kMillisecond);

}  // namespace
