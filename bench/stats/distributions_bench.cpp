// One million evaluations each of the normal and t distribution functions,
// the t quantile and the chi-square distribution function: the calls behind
// every p-value and critical value the program reports. When R's standalone
// math library was found at configure time, each benchmark also reports its
// time as a ratio to the same calls into it ("vs_Rmath").

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <functional>
#include <random>
#include <vector>

#include "bench/baseline_timing.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

#ifdef TAMRIX_HAVE_RMATH
#define MATHLIB_STANDALONE
#include <Rmath.h>
#endif

namespace {

constexpr std::size_t kEvaluations = 1000000;

struct Arguments {
  std::vector<double> first;
  std::vector<double> second;
};

// Arguments spread over the region where test statistics fall: degrees of
// freedom from 1 to 60 and a few large ones.
const Arguments& arguments(int kind) {
  static const std::array<Arguments, 4> sets = [] {
    std::array<Arguments, 4> made;
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (Arguments& a : made) {
      a.first.resize(kEvaluations);
      a.second.resize(kEvaluations);
    }
    for (std::size_t i = 0; i < kEvaluations; ++i) {
      const double df = i % 50 == 0 ? 1e3 + 1e5 * unit(random) : 1 + std::floor(60 * unit(random));
      made[0].first[i] = -10 + 20 * unit(random);
      made[1].first[i] = -6 + 12 * unit(random);
      made[1].second[i] = df;
      made[2].first[i] = 1e-6 + (1 - 2e-6) * unit(random);
      made[2].second[i] = df;
      made[3].first[i] = 3 * df * unit(random);
      made[3].second[i] = df;
    }
    return made;
  }();
  return sets[kind];
}

using Call = std::function<double(double, double)>;

double runAll(const Call& call, const Arguments& a) {
  double sum = 0;
  for (std::size_t i = 0; i < kEvaluations; ++i) sum += call(a.first[i], a.second[i]);
  return sum;
}

#ifdef TAMRIX_HAVE_RMATH
double secondsFor(const Call& call, const Arguments& a) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(runAll(call, a));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
#endif

void measure(benchmark::State& state, int kind, const Call& ours, [[maybe_unused]] const Call& reference) {
  const Arguments& a = arguments(kind);
  for (auto _ : state) benchmark::DoNotOptimize(runAll(ours, a));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kEvaluations));
#ifdef TAMRIX_HAVE_RMATH
  state.counters["vs_Rmath"] = secondsFor(ours, a) / secondsFor(reference, a);
#endif
}

#ifdef TAMRIX_HAVE_RMATH
const Call rNorm = [](double x, double) { return pnorm(x, 0.0, 1.0, 1, 0); };
const Call rT = [](double t, double df) { return pt(t, df, 1, 0); };
const Call rQt = [](double p, double df) { return qt(p, df, 1, 0); };
const Call rChi = [](double x, double df) { return pchisq(x, df, 0, 0); };
#else
const Call rNorm, rT, rQt, rChi;
#endif

void normalDistributionFunction(benchmark::State& state) {
  measure(
      state, 0, [](double x, double) { return tamrix::normalCdf(x, 0); }, rNorm);
}
void tDistributionFunction(benchmark::State& state) {
  measure(
      state, 1, [](double t, double df) { return tamrix::tCdf(t, df, 0); }, rT);
}
void tQuantile(benchmark::State& state) {
  measure(
      state, 2, [](double p, double df) { return tamrix::studentTQuantile(p, df); }, rQt);
}
void chiSquareUpperTail(benchmark::State& state) {
  measure(
      state, 3, [](double x, double df) { return tamrix::chiSquareUpperTail(x, df); }, rChi);
}

BENCHMARK(normalDistributionFunction)->Unit(benchmark::kMillisecond);

// The normal distribution function against a plain loop over the C
// library's erfc on the same arguments, alternately; vs_erfc is our time
// over the loop's.
void normalCdfAgainstErfc(benchmark::State& state) {
  const std::vector<double>& x = arguments(0).first;
  std::vector<double> out(x.size());
  tamrix::bench::timeAgainstBaseline(
      state, "vs_erfc", static_cast<int64_t>(x.size()),
      [&] {
        for (std::size_t i = 0; i < x.size(); ++i) out[i] = tamrix::normalCdf(x[i], 0);
        benchmark::DoNotOptimize(out.data());
      },
      [&] {
        for (std::size_t i = 0; i < x.size(); ++i) out[i] = 0.5 * std::erfc(-x[i] * M_SQRT1_2);
        benchmark::DoNotOptimize(out.data());
      });
}
BENCHMARK(normalCdfAgainstErfc)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3);
BENCHMARK(tDistributionFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(tQuantile)->Unit(benchmark::kMillisecond);
BENCHMARK(chiSquareUpperTail)->Unit(benchmark::kMillisecond);

}  // namespace
