// A sum over 10 million observations split over the thread pool, against the
// same loop on one thread.

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "bench/pool_start.h"
#include "runtime/break_check.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

constexpr int32_t kObservations = 10'000'000;
// Rows summed between two break checks: the whole range takes 153 blocks, the last one short.
constexpr int32_t kBreakCheckBlock = 65536;

// Describes a sample without gaps: both bounds are inclusive, hence the - 1, and there is no index
// array to go through.
class WholeRange final : public SampleObservations {
 public:
  int32_t firstObservation() const override { return 0; }
  int32_t lastObservation() const override { return kObservations - 1; }
  bool hasObservationIndex() const override { return false; }
  int32_t includedCount() const override { return kObservations; }
  const int32_t* observationIndex() override { return nullptr; }
};

const std::vector<double>& values() {
  static const std::vector<double> data = [] {
    std::vector<double> v(kObservations);
    // Cycles through 1.000 to 1.999, so the full sum is about 14,995,000.
    for (int32_t i = 0; i < kObservations; ++i) v[i] = 1.0 + (i % 1000) * 1e-3;
    return v;
  }();
  return data;
}

// Sums the half-open range [from, to); an empty range gives 0. A nonzero break check ends it early
// with the sum of the blocks done so far.
double sumRange(const std::vector<double>& v, int32_t from, int32_t to) {
  double sum = 0.0;
  for (int32_t block = from; block < to; block += kBreakCheckBlock) {
    if (pumpMessagesAndCheckBreak() != 0) break;
    const int32_t end = std::min(to, block + kBreakCheckBlock);
    for (int32_t i = block; i < end; ++i) sum += v[i];
  }
  return sum;
}

class SumTask final : public SampleDivideThreadedTask {
 public:
  explicit SumTask(SampleObservations* sample) : SampleDivideThreadedTask(sample, 0, 0) {}
  bool runPart(int32_t part, uintptr_t) override {
    // A part ends where the next one starts, so neighbours share no row, and each part writes only
    // its own result slot.
    partResults[part] = sumRange(values(), partStart[part], partStart[part + 1]);
    return true;
  }
};

void BM_SumOneThread(benchmark::State& state) {
  // Called here too, though sumRange runs on the calling thread, so that both benchmarks measure
  // under the same setup.
  bench::startPoolOnce();
  const std::vector<double>& v = values();
  for (auto _ : state) benchmark::DoNotOptimize(sumRange(v, 0, kObservations));
  state.SetItemsProcessed(state.iterations() * kObservations);
}
BENCHMARK(BM_SumOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SumOverPool(benchmark::State& state) {
  // This and the values() call stay ahead of the loop; otherwise the first runPart would fill the
  // data inside the timed region.
  bench::startPoolOnce();
  (void)values();
  WholeRange sample;
  for (auto _ : state) {
    SumTask task(&sample);
    benchmark::DoNotOptimize(task.runPartsAndSum());
  }
  state.counters["threads"] = threadPool()->threadCount();
  state.SetItemsProcessed(state.iterations() * kObservations);
}
// Wall time matters here: the default CPU time covers the benchmark's own thread and would miss
// work done on others.
BENCHMARK(BM_SumOverPool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tamrix
