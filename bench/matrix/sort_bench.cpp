// Sorting and ranking ten million doubles through index arrays, against the
// standard library doing the same work. Each benchmark times ours and the
// baseline alternately on fresh copies of the same data and reports our
// time; the counter vs_std is our time over the baseline's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "bench/baseline_timing.h"
#include "matrix/ordering/ranking.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

constexpr int32_t kCount = 10'000'000;

// Values with ties (a tenth as many distinct values as entries) and 1% NA.
const std::vector<double>& benchValues() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(2024);
    std::uniform_int_distribution<int32_t> value(0, kCount / 10);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> v(static_cast<size_t>(kCount));
    for (double& x : v) x = u(rng) < 0.01 ? NA : 0.25 * value(rng);
    return v;
  }();
  return values;
}

std::vector<int32_t> freshIndices() {
  std::vector<int32_t> idx(static_cast<size_t>(kCount));
  std::iota(idx.begin(), idx.end(), 0);
  return idx;
}

template <typename Ours, typename Baseline>
void compare(benchmark::State& state, Ours ours, Baseline baseline) {
  bench::timeAgainstBaseline(state, "vs_std", kCount, ours, baseline);
}

// The standard library's form: NA to the back, the rest by std::sort.
int32_t stdSortSkippingNA(std::vector<int32_t>& idx, const std::vector<double>& v) {
  const auto present = std::partition(idx.begin(), idx.end(), [&](int32_t i) { return !std::isnan(v[static_cast<size_t>(i)]); });
  std::sort(idx.begin(), present, [&](int32_t i, int32_t j) { return v[static_cast<size_t>(i)] < v[static_cast<size_t>(j)]; });
  return static_cast<int32_t>(idx.end() - present);
}

void BM_SortIndicesSkippingNA(benchmark::State& state) {
  const std::vector<double>& v = benchValues();
  std::vector<int32_t> idx;
  compare(
      state,
      [&] {
        idx = freshIndices();
        benchmark::DoNotOptimize(sortIndicesSkippingNA(kCount, idx.data(), v.data(), 0));
      },
      [&] {
        idx = freshIndices();
        benchmark::DoNotOptimize(stdSortSkippingNA(idx, v));
      });
}
BENCHMARK(BM_SortIndicesSkippingNA)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Average ranks: our sort, refinement into tie groups and ranks, against
// std::sort followed by a pass over the runs of equal values.
void BM_AverageRanks(benchmark::State& state) {
  const std::vector<double>& v = benchValues();
  std::vector<int32_t> idx;
  std::vector<uint8_t> bounds(static_cast<size_t>(kCount));
  std::vector<double> ranks(static_cast<size_t>(kCount));
  ObjectDblVector key;
  key.data = const_cast<double*>(v.data());
  key.length = kCount;
  compare(
      state,
      [&] {
        idx = freshIndices();
        IntVector list = IntVector::overData(idx.data(), kCount);
        ByteVector groups = ByteVector::overData(bounds.data(), kCount);
        int32_t missing = 0;
        (void)refineIndexRunsByKey(list, groups, key, 0, &missing);
        list.length = kCount - missing;
        DblVector out = DblVector::overData(ranks.data(), kCount);
        assignRanks(out, nullptr, list, groups, kTieAverage, nullptr, nullptr);
        benchmark::DoNotOptimize(ranks.data());
      },
      [&] {
        idx = freshIndices();
        const int32_t missing = stdSortSkippingNA(idx, v);
        const int32_t n = kCount - missing;
        int32_t first = 0;
        while (first < n) {
          int32_t last = first;
          const double x = v[static_cast<size_t>(idx[static_cast<size_t>(first)])];
          while (last + 1 < n && v[static_cast<size_t>(idx[static_cast<size_t>(last + 1)])] == x) ++last;
          const double rank = 0.5 * (first + last) + 1.0;
          for (int32_t p = first; p <= last; ++p) ranks[static_cast<size_t>(idx[static_cast<size_t>(p)])] = rank;
          first = last + 1;
        }
        benchmark::DoNotOptimize(ranks.data());
      });
}
BENCHMARK(BM_AverageRanks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The k-th smallest of ten million values against std::nth_element.
void BM_SelectKthSmallest(benchmark::State& state) {
  std::vector<double> values;
  const std::vector<double>& source = benchValues();
  std::vector<double> present;
  std::copy_if(source.begin(), source.end(), std::back_inserter(present), [](double x) { return !std::isnan(x); });
  const auto n = static_cast<int32_t>(present.size());
  compare(
      state,
      [&] {
        values = present;
        selectKthSmallest(n, values.data(), n / 2);
        benchmark::DoNotOptimize(values[static_cast<size_t>(n / 2)]);
      },
      [&] {
        values = present;
        std::nth_element(values.begin(), values.begin() + n / 2, values.end());
        benchmark::DoNotOptimize(values[static_cast<size_t>(n / 2)]);
      });
}
BENCHMARK(BM_SelectKthSmallest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tamrix
