// X'X for a million rows and 20 columns, the cross product under every
// least-squares estimate: the engine on the thread pool, the engine on one
// thread (a row range keeps a call on its thread), a bare dsyrk of the
// library on the same data, and the library's dsyrk split by rows over the
// pool's threads, the parts added at the end. Each iteration times all four
// and reports the pool's time. The counters: speed_up (one thread over the
// pool), vs_dsyrk (pool over the one-thread library call), one_vs_dsyrk (the
// engine on one thread over the library call) and vs_split_dsyrk (the pool
// over the library split on the same threads).

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include "bench/pool_start.h"
#include "matrix/products/cross_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

constexpr int32_t kRows = 1'000'000;
constexpr int32_t kColumns = 20;

// The columns one after the other: a column list over them and the
// library's column-major matrix see the same data.
const std::vector<double>& data() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> v(static_cast<size_t>(kRows) * kColumns);
    for (double& x : v) x = value(rng);
    return v;
  }();
  return values;
}

// dsyrk on each pool thread over its share of the rows, into its own
// result, added into the caller's under a lock.
class SplitDsyrk final : public ThreadedTask {
 public:
  SplitDsyrk(const double* x, double* c) : ThreadedTask(threadPool()), x_(x), c_(c) {}
  void run() {
    std::fill(c_, c_ + kColumns * kColumns, 0.0);
    beginParts();
    for (int32_t i = 0; i < parts(); ++i) postPart(i, 0);
    (void)waitParts(kWaitForever);
  }
  bool runPart(int32_t part, uintptr_t) override {
    const int32_t chunk = kRows / parts();
    const int32_t start = chunk * part;
    const int32_t rows = part == parts() - 1 ? kRows - start : chunk;
    std::vector<double> own(static_cast<size_t>(kColumns) * kColumns);
    cblas_dsyrk(CblasColMajor, CblasLower, CblasTrans, kColumns, rows, 1.0, x_ + start, kRows, 0.0,
                own.data(), kColumns);
    std::lock_guard guard(lock_);
    for (size_t i = 0; i < own.size(); ++i) c_[i] += own[i];
    return true;
  }

 private:
  int32_t parts() const { return threadPool()->threadCount(); }
  const double* x_;
  double* c_;
  std::mutex lock_;
};

void BM_CrossProductXtX(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  bench::startPoolOnce();
  const std::vector<double>& x = data();
  ColumnList list(kRows, kColumns);
  for (int32_t j = 0; j < kColumns; ++j) {
    list.columns[j] = const_cast<double*>(x.data()) + static_cast<size_t>(j) * kRows;
  }
  SymmMatrix s;
  s.allocate(kColumns);
  std::vector<double> c(static_cast<size_t>(kColumns) * kColumns);
  const RowRange all{0, kRows};
  double poolSeconds = 0.0;
  double oneThreadSeconds = 0.0;
  double librarySeconds = 0.0;
  double splitSeconds = 0.0;
  std::vector<double> split(static_cast<size_t>(kColumns) * kColumns);
  SplitDsyrk splitTask(x.data(), split.data());
  for (auto _ : state) {
    const auto t0 = Clock::now();
    crossProductSymmColumns(s, list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
    const auto t1 = Clock::now();
    crossProductSymmColumns(s, list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr, &all);
    const auto t2 = Clock::now();
    cblas_dsyrk(CblasColMajor, CblasLower, CblasTrans, kColumns, kRows, 1.0, x.data(), kRows, 0.0, c.data(),
                kColumns);
    const auto t3 = Clock::now();
    splitTask.run();
    const auto t4 = Clock::now();
    benchmark::DoNotOptimize(split.data());
    benchmark::DoNotOptimize(s.data);
    benchmark::DoNotOptimize(c.data());
    const double pool = std::chrono::duration<double>(t1 - t0).count();
    poolSeconds += pool;
    oneThreadSeconds += std::chrono::duration<double>(t2 - t1).count();
    librarySeconds += std::chrono::duration<double>(t3 - t2).count();
    splitSeconds += std::chrono::duration<double>(t4 - t3).count();
    state.SetIterationTime(pool);
  }
  state.counters["threads"] = threadPool()->threadCount();
  state.counters["speed_up"] = oneThreadSeconds / poolSeconds;
  state.counters["vs_dsyrk"] = poolSeconds / librarySeconds;
  state.counters["one_vs_dsyrk"] = oneThreadSeconds / librarySeconds;
  state.counters["vs_split_dsyrk"] = poolSeconds / splitSeconds;
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CrossProductXtX)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3);

}  // namespace
}  // namespace tamrix
