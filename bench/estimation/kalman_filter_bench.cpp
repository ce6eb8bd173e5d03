// The state-space filter's log likelihood of a local level (signal variance
// 15099, level variance 1469.1, the Nile's estimates) on 10^4, 10^6 and
// 10^7 simulated observations, with the system matrices held once as the
// object builds them for fixed variances, against the same likelihood on
// the same data in R's KalmanLike (the first level's prior N(0, 1e7)) and
// statsmodels' UnobservedComponents (an exact diffuse level), each timed in
// its own process by the scripts beside this file. Before any timing our
// likelihood under each peer's prior must agree with the peer's to 1e-9
// (relative). Each of three rounds times ours (the best of three runs) and
// then each peer (its median of three); the figures are medians of the
// rounds. Memory: the bytes the model and a filter run hold (the model's
// own copy of the data included), per observation, for the likelihood
// alone (bytes_per_obs) and with the contributions by period that the
// estimation reads (ml_bytes_per_obs), beside what each peer's run adds to
// the peak of its process. The smoother and the
// filter keeping every period, as the members that read them run it, are
// timed alone at 10^4 and 10^6.
//
// Counters: ns_per_obs; vs_kalmanlike and vs_statsmodels (our time over the
// peer's); bytes_per_obs, ml_bytes_per_obs and the peers' r_bytes_per_obs,
// sm_bytes_per_obs.
// A peer that is not installed is skipped with a message.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "estimation/sspace/kalman_filter.h"

namespace {

using namespace tamrix;
using bench::median;

constexpr int kRounds = 3;

std::vector<double> simulatedLevel(int32_t n) {
  std::mt19937_64 rng(1871);
  std::normal_distribution<double> draw(0.0, 1.0);
  std::vector<double> y(static_cast<size_t>(n));
  double level = 1120.0;
  for (int32_t t = 0; t < n; ++t) {
    level += std::sqrt(1469.1) * draw(rng);
    y[static_cast<size_t>(t)] = level + std::sqrt(15099.0) * draw(rng);
  }
  return y;
}

// The local level with its matrices held once; diffuse or N(0, 1e7).
StateSpaceMatrices localLevel(const std::vector<double>& y, bool diffuse) {
  StateSpaceMatrices s;
  const uint32_t shared = StateSpaceMatrices::kSharedD | StateSpaceMatrices::kSharedZ |
                          StateSpaceMatrices::kSharedH | StateSpaceMatrices::kSharedC |
                          StateSpaceMatrices::kSharedT | StateSpaceMatrices::kSharedQ;
  s.resize(static_cast<int32_t>(y.size()), 1, 1, shared);
  std::copy(y.begin(), y.end(), s.y.begin());
  s.Z[0] = 1.0;
  s.H[0] = 15099.0;
  s.T[0] = 1.0;
  s.Q[0] = 1469.1;
  if (diffuse)
    s.Pinf0[0] = 1.0;
  else
    s.P0[0] = 1e7;
  return s;
}

// The log likelihood alone, as the likelihood member runs the filter.
double filteredLikelihood(const StateSpaceMatrices& s) {
  KalmanFilterResults f;
  if (!runKalmanFilter(s, f, KalmanKeep::kTotal)) std::abort();
  return f.logLikelihood;
}

template <typename T>
double bytesOf(const std::vector<T>& v) {
  return static_cast<double>(v.capacity() * sizeof(T));
}

// The bytes a run holds: the model's storage and the results'.
double filterRunBytes(const StateSpaceMatrices& s, KalmanKeep keep) {
  KalmanFilterResults f;
  if (!runKalmanFilter(s, f, keep)) std::abort();
  double bytes = 0.0;
  for (const std::vector<double>* v : std::initializer_list<const std::vector<double>*>{&s.y, &s.d, &s.Z, &s.H, &s.c, &s.T, &s.Q, &s.a0, &s.P0, &s.Pinf0, &f.aPred,
                                       &f.PPred, &f.PinfPred, &f.aFilt, &f.PFilt, &f.PinfFilt, &f.v, &f.F, &f.Finv,
                                       &f.gain, &f.FinfSignal, &f.logl, &f.stepVectors, &f.stepValues})
    bytes += bytesOf(*v);
  return bytes + bytesOf(f.diffusePeriod) + bytesOf(f.observedCount) + bytesOf(f.stepPeriod) + bytesOf(f.stepDiffuse);
}

struct PeerRun {
  double seconds = 0.0, logLikelihood = 0.0, bytes = 0.0;
  bool ran = false;
};

PeerRun runPeer(const std::string& command) {
  PeerRun run;
  const std::vector<double> printed = bench::printedNumbers(command, 3);
  if (printed.empty()) return run;
  run.seconds = printed[0];
  run.logLikelihood = printed[1];
  run.bytes = printed[2];
  run.ran = true;
  return run;
}

std::string peerCommand(const char* interpreter, const char* script, const std::string& file, int32_t n) {
  return std::string(interpreter) + " " + TAMRIX_BENCH_DIR "/estimation/" + script + " " + file + " " +
         std::to_string(n) + " 2>/dev/null";
}

bool agrees(double ours, double peer) { return std::fabs(ours - peer) <= 1e-9 * std::fabs(peer); }

void BM_KalmanLikelihoodAgainstPeers(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::vector<double> y = simulatedLevel(n);
  const std::string file = "/tmp/tamrix_kalman_bench_" + std::to_string(getpid()) + ".bin";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(y.data()), static_cast<std::streamsize>(y.size() * sizeof(double)));
  }
  const StateSpaceMatrices diffuse = localLevel(y, true);
  const StateSpaceMatrices finite = localLevel(y, false);
  // A peer's runs: its seconds and bytes by round, and whether it runs and
  // agrees with our likelihood under its prior.
  struct Peer {
    std::string command;
    const StateSpaceMatrices* model;
    const char* disagreement;
    std::vector<double> seconds{}, bytes{};
    bool ran = true;
  };
  Peer r{peerCommand("Rscript", "kalman_filter_r.R", file, n), &finite, "the likelihood differs from KalmanLike's"};
  Peer sm{peerCommand("/usr/bin/python3", "kalman_filter_statsmodels.py", file, n), &diffuse,
          "the likelihood differs from statsmodels'"};
  std::vector<double> ours;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      double best = 1e300;
      for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(filteredLikelihood(diffuse));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      }
      ours.push_back(best);
      for (Peer* peer : {&r, &sm}) {
        if (!peer->ran) continue;
        const PeerRun p = runPeer(peer->command);
        peer->ran = p.ran;
        if (p.ran && !agrees(filteredLikelihood(*peer->model), p.logLikelihood)) {
          std::remove(file.c_str());
          state.SkipWithError(peer->disagreement);
          return;
        }
        peer->seconds.push_back(p.seconds);
        peer->bytes.push_back(p.bytes);
      }
    }
    state.SetIterationTime(median(ours));
  }
  std::remove(file.c_str());
  const double mine = median(ours);
  state.counters["ns_per_obs"] = mine / n * 1e9;
  state.counters["bytes_per_obs"] = filterRunBytes(diffuse, KalmanKeep::kTotal) / n;
  // With the contributions by period, as the estimation runs it.
  state.counters["ml_bytes_per_obs"] = filterRunBytes(diffuse, KalmanKeep::kLikelihood) / n;
  if (r.ran) {
    state.counters["vs_kalmanlike"] = mine / median(r.seconds);
    state.counters["r_bytes_per_obs"] = median(r.bytes) / n;
  } else {
    std::fprintf(stderr, "KalmanLike skipped: Rscript is not installed or failed\n");
  }
  if (sm.ran) {
    state.counters["vs_statsmodels"] = mine / median(sm.seconds);
    state.counters["sm_bytes_per_obs"] = median(sm.bytes) / n;
  } else {
    std::fprintf(stderr, "statsmodels skipped: /usr/bin/python3 with statsmodels is not installed or failed\n");
  }
}
BENCHMARK(BM_KalmanLikelihoodAgainstPeers)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The filter keeping every period and the smoother after it, as the
// smoother's members run them.
void BM_KalmanSmoother(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const StateSpaceMatrices s = localLevel(simulatedLevel(n), true);
  for (auto _ : state) {
    KalmanFilterResults f;
    if (!runKalmanFilter(s, f)) std::abort();
    KalmanSmootherResults sm;
    runKalmanSmoother(s, f, sm);
    benchmark::DoNotOptimize(sm.alpha.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_KalmanSmoother)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
