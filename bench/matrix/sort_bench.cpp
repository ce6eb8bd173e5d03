// Sorting and ranking ten million doubles through index arrays, against the
// standard library doing the same work. Each benchmark times ours and the
// baseline alternately on fresh copies of the same data and reports our
// time; the counter vs_std is our time over the baseline's. The index sort
// is also timed against std::sort of (key, index) pairs (vs_pairs) and,
// when Python with numpy is installed, against numpy's argsort of the same
// values (vs_numpy; numpy reports its own sort time, so its start-up and
// reading the values count for nothing).

#include <benchmark/benchmark.h>

#include <chrono>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/baseline_timing.h"
#include "bench/peer_timing.h"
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

// Distinct values, uniform on (0, 1).
const std::vector<double>& distinctValues() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(85);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> v(static_cast<size_t>(kCount));
    for (double& x : v) x = u(rng);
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
  const auto present = std::partition(idx.begin(), idx.end(),
                                      [&](int32_t i) { return !std::isnan(v[static_cast<size_t>(i)]); });
  std::sort(idx.begin(), present,
            [&](int32_t i, int32_t j) { return v[static_cast<size_t>(i)] < v[static_cast<size_t>(j)]; });
  return static_cast<int32_t>(idx.end() - present);
}

// A Python able to import numpy; empty when there is none.
const std::string& numpyPython() {
  static const std::string python = [] {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
      const std::string command = std::string(candidate) + " -c 'import numpy' >/dev/null 2>&1";
      if (std::system(command.c_str()) == 0) return std::string(candidate);
    }
    return std::string();
  }();
  return python;
}

// numpy's argsort of the values in `file` timed by Python itself, in
// seconds; 0 when it could not run.
double numpyArgsortSeconds(const std::string& python, const std::string& file) {
  const std::string command = python +
                              " -c 'import sys, time, numpy as np\n"
                              "x = np.fromfile(sys.argv[1], dtype=np.float64)\n"
                              "t = time.perf_counter(); np.argsort(x); print(time.perf_counter() - t)' " +
                              file;
  return bench::printedSeconds(command);
}

// NA to the back, then std::sort of (key, index) pairs of the rest.
void stdSortPairs(std::vector<std::pair<double, int32_t>>& pairs, const std::vector<double>& v) {
  pairs.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) pairs[i] = {v[i], static_cast<int32_t>(i)};
  const auto present =
      std::partition(pairs.begin(), pairs.end(), [](const auto& p) { return !std::isnan(p.first); });
  std::sort(pairs.begin(), present, [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Index sort of the ten million values (argument 0: distinct; 1: with ties
// and 1% NA) against the pairs and numpy.
void BM_IndexSortAgainstPeers(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::vector<double>& v = state.range(0) == 0 ? distinctValues() : benchValues();
  const std::string& python = numpyPython();
  std::string file;
  if (!python.empty()) {
    char name[] = "/tmp/sort_bench_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      const auto bytes = static_cast<ssize_t>(v.size() * sizeof(double));
      if (write(fd, v.data(), static_cast<size_t>(bytes)) == bytes) file = name;
      close(fd);
    }
  }
  std::vector<int32_t> idx;
  std::vector<std::pair<double, int32_t>> pairs;
  double ours = 0.0, pairSeconds = 0.0, numpySeconds = 0.0;
  bool numpyRan = !file.empty();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    idx = freshIndices();
    benchmark::DoNotOptimize(sortIndicesSkippingNA(kCount, idx.data(), v.data(), 0));
    const auto t1 = Clock::now();
    stdSortPairs(pairs, v);
    benchmark::DoNotOptimize(pairs.data());
    const auto t2 = Clock::now();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    ours += o;
    pairSeconds += std::chrono::duration<double>(t2 - t1).count();
    if (numpyRan) {
      const double n = numpyArgsortSeconds(python, file);
      numpyRan = n > 0.0;
      numpySeconds += n;
    }
    state.SetIterationTime(o);
  }
  if (!file.empty()) std::remove(file.c_str());
  state.SetLabel(state.range(0) == 0 ? "distinct" : "ties and 1% NA");
  state.counters["vs_pairs"] = ours / pairSeconds;
  if (numpyRan) state.counters["vs_numpy"] = ours / numpySeconds;
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_IndexSortAgainstPeers)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
          for (int32_t p = first; p <= last; ++p)
            ranks[static_cast<size_t>(idx[static_cast<size_t>(p)])] = rank;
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
  std::copy_if(source.begin(), source.end(), std::back_inserter(present),
               [](double x) { return !std::isnan(x); });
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
