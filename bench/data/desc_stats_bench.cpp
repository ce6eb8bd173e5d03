// Descriptive statistics of ten million values: every statistic of the
// record at once (mask 0x1ffff), the count/mean fast path, the two-pass
// variance alone and the median alone. desc_stats_numpy.py beside this file
// times numpy's mean, var and median on the same values for comparison.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "data/matrix/vector.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {
namespace {

constexpr int32_t kValues = 10'000'000;

// The values desc_stats_numpy.py makes: a 64-bit LCG mapped to [0, 1000).
std::unique_ptr<Vector> makeValues() {
  auto v = std::make_unique<Vector>(kValues, true, true);
  uint64_t state = 12345;
  double* x = v->elements();
  for (int32_t i = 0; i < kValues; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    x[i] = static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0) * 1000.0;
  }
  return v;
}

void runStats(benchmark::State& state, int32_t flags) {
  static std::unique_ptr<Vector> values = makeValues();
  for (auto _ : state) {
    DescStats s;
    values->computeStats(flags, s, nullptr, 0, -1, false);
    benchmark::DoNotOptimize(s.mean);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_AllStatistics(benchmark::State& state) { runStats(state, 0x1ffff); }
void BM_CountAndMean(benchmark::State& state) { runStats(state, 0x11); }
void BM_Variance(benchmark::State& state) { runStats(state, 0x20); }
void BM_Median(benchmark::State& state) { runStats(state, 0x10000); }

BENCHMARK(BM_AllStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndMean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Variance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamrix
