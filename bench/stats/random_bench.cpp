// Ten million uniform and ten million normal draws from each generator
// kind: the inner step of simulations and bootstraps.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/baseline_timing.h"
#include "stats/random/rnd_gen.h"

namespace {

constexpr int64_t kDraws = 10000000;

const char* kindName(int32_t kind) {
  static const char* const names[] = {"kn4", "mt4", "le", "kn", "mt"};
  return names[kind];
}

// kDraws draws of the kind state.range(0) names, summed so that none is
// optimised away.
template <typename Draw>
void drawFromKind(benchmark::State& state, Draw draw) {
  const auto kind = static_cast<int32_t>(state.range(0));
  std::unique_ptr<tamrix::RndGen> g = tamrix::createRndGen(kind);
  g->seed(12345);
  state.SetLabel(kindName(kind));
  for (auto _ : state) {
    double sum = 0.0;
    for (int64_t i = 0; i < kDraws; ++i) sum += draw(*g);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}

void uniformDraws(benchmark::State& state) {
  drawFromKind(state, [](tamrix::RndGen& g) { return g.nextUniform(); });
}

void normalDraws(benchmark::State& state) {
  drawFromKind(state, [](tamrix::RndGen& g) { return g.nextNormal(); });
}

// L'Ecuyer's uniforms against the Mersenne Twister's, alternately in every
// iteration; vs_mt is our L'Ecuyer time over the Twister's.
void lecuyerAgainstTwister(benchmark::State& state) {
  std::unique_ptr<tamrix::RndGen> le = tamrix::createRndGen(2);
  std::unique_ptr<tamrix::RndGen> mt = tamrix::createRndGen(4);
  le->seed(12345);
  mt->seed(12345);
  const auto run = [](tamrix::RndGen& g) {
    double sum = 0.0;
    for (int64_t i = 0; i < kDraws; ++i) sum += g.nextUniform();
    benchmark::DoNotOptimize(sum);
  };
  tamrix::bench::timeAgainstBaseline(
      state, "vs_mt", kDraws, [&] { run(*le); }, [&] { run(*mt); });
}
BENCHMARK(lecuyerAgainstTwister)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3);

BENCHMARK(uniformDraws)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(normalDraws)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
