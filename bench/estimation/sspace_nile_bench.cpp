// The maximum likelihood of the Nile's local level as users write it (the
// log variances as coefficients) through the state-space object: 100 fits
// from the same start values, run by the program interpreter, against 100
// fits of StructTS(Nile, "level") in R (nile_structts.R beside this file,
// timed in its own process) when Rscript is installed, else skipped with a
// message. Before the timing the estimated variances must agree with R's to
// 1% (StructTS starts its level from the first observation instead of an
// exact diffuse prior). Each of seven rounds times our 100 fits and then R's
// median of three rounds of 100; vs_structts is the median of ours over the
// median of R's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "bench/pool_start.h"
#include "lang/program/program.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace {

using namespace tamrix;
using bench::median;

constexpr int kRounds = 7;

constexpr const char* kSetup =
    "wfcreate(wf=nilebench) a 1871 1970\n"
    "vector(100) v_nile\n"
    "v_nile.fill 1120, 1160, 963, 1210, 1160, 1160, 813, 1230, 1370, 1140, 995, 935, 1110, 994, 1020, 960, "
    "1180, 799, 958, 1140, 1100, 1210, 1150, 1250, 1260, 1220, 1030, 1100, 774, 840, 874, 694, 940, 833, 701, "
    "916, 692, 1020, 1050, 969, 831, 726, 456, 824, 702, 1120, 1100, 832, 764, 821, 768, 845, 864, 862, 698, "
    "845, 744, 796, 1040, 759, 781, 865, 845, 944, 984, 897, 822, 1010, 771, 676, 649, 846, 812, 742, 801, "
    "1040, 860, 874, 848, 890, 744, 749, 838, 1050, 918, 986, 797, 923, 975, 815, 1020, 906, 901, 1170, 912, "
    "746, 919, 718, 714, 740\n"
    "mtos(v_nile, nile)\n"
    "sspace ss1\n"
    "ss1.append @signal nile = sv1 + [var = exp(c(1))]\n"
    "ss1.append @state sv1 = sv1(-1) + [var = exp(c(2))]\n"
    "ss1.append @param c(1) 9 c(2) 7\n";

constexpr const char* kFits =
    "for !i = 1 to 100\n"
    "  ss1.ml\n"
    "next\n";

bool run(const char* name, const std::string& text, double* seconds) {
  Program program(name, text.c_str());
  const auto start = std::chrono::steady_clock::now();
  program.run(vstring());
  if (seconds != nullptr) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool failed = threadErrorPending();
  threadErrorClear();
  return !failed;
}

// R's seconds for 100 fits and its two variances; 0 seconds when it cannot
// be run.
double structTsSeconds(double& signal, double& level) {
  const std::vector<double> printed =
      bench::printedNumbers("Rscript " TAMRIX_BENCH_DIR "/estimation/nile_structts.R 2>/dev/null", 3);
  if (printed.empty()) return 0.0;
  signal = printed[1];
  level = printed[2];
  return printed[0];
}

void BM_NileLocalLevelAgainstStructTS(benchmark::State& state) {
  bench::startPoolOnce();
  if (!run("NILESETUP", kSetup, nullptr)) {
    state.SkipWithError("the Nile page could not be made");
    return;
  }
  double signal = 0.0, level = 0.0;
  bool peerRan = structTsSeconds(signal, level) > 0.0;
  if (peerRan) {
    const std::string check = "ss1.ml\nif @abs(exp(c(1)) / " + std::to_string(signal) + " - 1) > 0.01 or @abs(exp(c(2)) / " +
                              std::to_string(level) + " - 1) > 0.01 then\n  seterr \"the variances differ from R's\"\nendif\n";
    if (!run("NILECHECK", check, nullptr)) {
      state.SkipWithError("the estimated variances differ from StructTS's by more than 1%");
      return;
    }
  } else {
    std::fprintf(stderr, "StructTS skipped: Rscript is not installed or failed\n");
  }
  std::vector<double> ours, peer;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      double seconds = 0.0;
      if (!run("NILEFITS", kFits, &seconds)) {
        state.SkipWithError("a fit failed");
        return;
      }
      ours.push_back(seconds);
      if (peerRan) {
        // A round whose peer fails (a busy machine) leaves the others.
        if (const double s = structTsSeconds(signal, level); s > 0.0) peer.push_back(s);
      }
    }
    state.SetIterationTime(median(ours));
  }
  state.counters["fits_s"] = median(ours);
  if (!peer.empty()) {
    state.counters["vs_structts"] = median(ours) / median(peer);
  } else if (peerRan) {
    std::fprintf(stderr, "StructTS failed in every round\n");
  }
  (void)run("NILECLOSE", "wfclose nilebench\n", nullptr);
}
BENCHMARK(BM_NileLocalLevelAgainstStructTS)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
