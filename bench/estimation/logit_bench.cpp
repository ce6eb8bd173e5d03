// The logit of a binary series on a constant and 9 series over 10^6
// observations, from the series of a page to the estimated equation,
// against statsmodels' Logit(...).fit() of data of the same shape timed in
// its own process (logit_statsmodels.py beside this file) when python3 with
// statsmodels is installed, else skipped with a message. Each of three
// rounds times ours and then the peer's median of three fits; vs_statsmodels
// is the median of ours over the median of the peer's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "bench/pool_start.h"
#include "data/series/series.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/method_codes.h"
#include "runtime/text/vstring.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace {

using namespace tamrix;

constexpr int32_t kObservations = 1'000'000;
constexpr int32_t kSeries = 9;  // with the constant, 10 coefficients
constexpr int kRounds = 3;

workbook* makeBook() {
  workbook* book = createPageFromSpec(nullptr, vstring(("u " + std::to_string(kObservations)).c_str()),
                                      vstring(), vstring(), false, 0, nullptr);
  if (book == nullptr) std::abort();
  ActivePageScope scope(book->currentPage());
  std::mt19937_64 rng(23);
  std::normal_distribution<double> draw(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<series*> x;
  for (int32_t j = 0; j < kSeries; ++j) {
    series* s = series::constructNamed(vstring(("X" + std::to_string(j + 1)).c_str()), false, true,
                                       serieskind::kNumeric);
    if (s == nullptr) std::abort();
    for (int32_t t = 0; t < kObservations; ++t) s->elements()[t] = draw(rng);
    x.push_back(s);
  }
  series* y = series::constructNamed(vstring("Y"), false, true, serieskind::kNumeric);
  for (int32_t t = 0; t < kObservations; ++t) {
    double index = 0.2;
    for (int32_t j = 0; j < kSeries; ++j) index += 0.1 * (j + 1) * (j % 2 == 0 ? 1.0 : -1.0) * x[j]->elements()[t];
    y->elements()[t] = uniform(rng) < 1.0 / (1.0 + std::exp(-index)) ? 1.0 : 0.0;
  }
  return book;
}

double statsmodelsSeconds() {
  return bench::printedSeconds("/usr/bin/python3 " TAMRIX_BENCH_DIR "/estimation/logit_statsmodels.py " +
                               std::to_string(kObservations) + " " + std::to_string(kSeries + 1) + " 2>/dev/null");
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_LogitAgainstStatsmodels(benchmark::State& state) {
  bench::startPoolOnce();
  workbook* book = makeBook();
  ActivePageScope scope(book->currentPage());
  std::string specification = "Y C";
  for (int32_t j = 0; j < kSeries; ++j) specification += " X" + std::to_string(j + 1);
  EquationOptions options{};
  options[0] = "D=L";
  const int32_t logit = methodCodeFromKeyword("BINARY", options);
  Equation equation;
  std::vector<double> ours, peer;
  bool peerRan = true;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const auto t0 = std::chrono::steady_clock::now();
      if (equation.specifyAndEstimate(logit, specification, &options, nullptr, nullptr, nullptr, 0) != 0)
        std::abort();
      ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      if (peerRan) {
        const double s = statsmodelsSeconds();
        peerRan = s > 0.0;
        peer.push_back(s);
      }
    }
    state.SetIterationTime(median(ours));
  }
  if (peerRan) {
    state.counters["vs_statsmodels"] = median(ours) / median(peer);
  } else {
    std::fprintf(stderr, "statsmodels skipped: /usr/bin/python3 with statsmodels is not installed or failed\n");
  }
  closeWorkbook(book);
}
BENCHMARK(BM_LogitAgainstStatsmodels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
