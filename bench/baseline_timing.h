#pragma once
// Timing our code against a baseline that does the same work on the same
// data: both run in every iteration, one after the other, so that drift of
// the machine affects them alike.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace tamrix::bench {

// Times ours() and baseline() alternately and reports our time as the
// iteration time (the benchmark uses manual time); the counter ratioName is
// our total time over the baseline's, the number to keep near 1 or below.
template <typename Ours, typename Baseline>
void timeAgainstBaseline(benchmark::State& state, const char* ratioName, int64_t itemsPerIteration, Ours ours,
                         Baseline baseline) {
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0;
  double baselineSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    baseline();
    const auto t2 = Clock::now();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    oursSeconds += o;
    baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  state.counters[ratioName] = oursSeconds / baselineSeconds;
  state.SetItemsProcessed(state.iterations() * itemsPerIteration);
}

}  // namespace tamrix::bench
