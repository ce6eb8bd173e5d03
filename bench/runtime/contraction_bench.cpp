// Group means of ten million values in 100,000 groups, through a sort of the
// group codes and the contraction of its runs, against a plain loop that
// sums and counts per group code. The counter vs_loop is our time over the
// loop's; the figure that matters is the one with the sort built beforehand
// (statistics by group reuse one sort for many series).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/baseline_timing.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "tabulation/contraction.h"
#include "tabulation/multi_key_sort.h"

namespace tamrix {
namespace {

constexpr int32_t kValues = 10'000'000;
constexpr int32_t kGroups = 100'000;

struct Data {
  std::vector<double> values;  // 1% NA
  std::vector<int32_t> codes;  // uniform over the groups
};

const Data& benchData() {
  static const Data data = [] {
    Data d;
    std::mt19937_64 rng(52);
    std::uniform_int_distribution<int32_t> group(0, kGroups - 1);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    d.values.resize(kValues);
    d.codes.resize(kValues);
    for (int32_t i = 0; i < kValues; ++i) {
      d.values[static_cast<size_t>(i)] = u(rng) < 0.01 ? NA : 100.0 * u(rng);
      d.codes[static_cast<size_t>(i)] = group(rng);
    }
    return d;
  }();
  return data;
}

// The plain loop: sums and counts by code, then the mean (NA for a group
// without values).
void loopMeans(const Data& d, std::vector<double>& sums, std::vector<int32_t>& counts) {
  std::fill(sums.begin(), sums.end(), 0.0);
  std::fill(counts.begin(), counts.end(), 0);
  for (int32_t i = 0; i < kValues; ++i) {
    const double x = d.values[static_cast<size_t>(i)];
    if (isNA(x)) continue;
    const auto g = static_cast<size_t>(d.codes[static_cast<size_t>(i)]);
    sums[g] += x;
    ++counts[g];
  }
  for (size_t g = 0; g < sums.size(); ++g) sums[g] = counts[g] > 0 ? sums[g] / counts[g] : NA;
}

MultiKeySort sortByCode(const Data& d) {
  return MultiKeySort::fromGroupCodes(IntVector::overData(const_cast<int32_t*>(d.codes.data()), kValues),
                                      kGroups, true);
}

void BM_GroupMeans(benchmark::State& state) {
  const Data& d = benchData();
  const bool includeSort = state.range(0) != 0;
  std::vector<double> ours(kGroups);
  std::vector<double> sums(kGroups);
  std::vector<int32_t> counts(kGroups);
  std::vector<int32_t> scratch(kValues);
  const MultiKeySort prebuilt = sortByCode(d);
  bench::timeAgainstBaseline(
      state, "vs_loop", kValues,
      [&] {
        if (includeSort) {
          const MultiKeySort sort = sortByCode(d);
          sort.contractRuns(ours, d.values.data(), kContractMean, false, 0, scratch.data());
        } else {
          prebuilt.contractRuns(ours, d.values.data(), kContractMean, false, 0, scratch.data());
        }
        benchmark::DoNotOptimize(ours.data());
      },
      [&] {
        loopMeans(d, sums, counts);
        benchmark::DoNotOptimize(sums.data());
      });
  // Both ways must agree.
  for (size_t g = 0; g < ours.size(); ++g) {
    const bool same = isNA(ours[g]) ? isNA(sums[g]) : std::abs(ours[g] - sums[g]) <= 1e-9 * std::abs(sums[g]);
    if (!same) {
      state.SkipWithError("the group means differ");
      return;
    }
  }
}
BENCHMARK(BM_GroupMeans)
    ->ArgName("with_sort")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamrix
