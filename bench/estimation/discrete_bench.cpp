// The discrete-choice fits of 10^6 observations on a constant and 9 series
// (the ordered model on the 9 series and its 3 limits), from the series of
// a page to the estimated equation: the logit, the probit, the ordered
// probit, the Poisson count model and the censored normal (at zero).
// Each is set against statsmodels' fit of data of the same shape timed in
// its own process (discrete_statsmodels.py beside this file: Logit, Probit,
// OrderedModel by BFGS, Poisson) when python3 with statsmodels is
// installed, else skipped with a message; statsmodels has no censored
// model, so that row has no peer. Each of three rounds times ours and then
// the peer's median of three fits; vs_statsmodels is the median of ours
// over the median of the peer's, and loglik_gap the relative difference of
// the two log likelihoods (the same model on other draws: a few in a
// thousand at most).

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
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "runtime/text/vstring.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace {

using namespace tamrix;
using bench::median;

constexpr int32_t kObservations = 1'000'000;
constexpr int32_t kSeries = 9;  // with the constant, 10 coefficients
constexpr int kRounds = 3;

struct DiscreteRow {
  const char* peer;      // the model word of the peer's script; null: none
  const char* keyword;   // the estimation method
  const char* option;    // its option word, or empty
  bool constant;         // whether the specification has C
};

constexpr DiscreteRow kRows[] = {
    {"logit", "BINARY", "D=L", true},
    {"probit", "BINARY", "D=N", true},
    {"ordered", "ORDERED", "", false},
    {"poisson", "COUNT", "", true},
    {nullptr, "CENSORED", "", true},
};

// The page of X1..X9 and the dependent of the row's model.
workbook* makeBook(int row) {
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
  const double scale = row == 3 ? 0.03 : 0.1;
  for (int32_t t = 0; t < kObservations; ++t) {
    double index = 0.2;
    for (int32_t j = 0; j < kSeries; ++j)
      index += scale * (j + 1) * (j % 2 == 0 ? 1.0 : -1.0) * x[j]->elements()[t];
    double value = 0.0;
    switch (row) {
      case 0: value = uniform(rng) < 1.0 / (1.0 + std::exp(-index)) ? 1.0 : 0.0; break;
      case 1: value = index + draw(rng) > 0.0 ? 1.0 : 0.0; break;
      case 2: {
        const double latent = index + draw(rng);
        value = latent < -1.0 ? 0.0 : latent < 0.0 ? 1.0 : latent < 1.0 ? 2.0 : 3.0;
        break;
      }
      case 3: value = std::poisson_distribution<int>(std::exp(index))(rng); break;
      default: value = std::max(index + draw(rng), 0.0); break;
    }
    y->elements()[t] = value;
  }
  return book;
}

// The seconds and the log likelihood the peer's script prints; 0 seconds
// when it cannot be run.
double statsmodelsSeconds(const char* model, double& logl) {
  const std::vector<double> printed =
      bench::printedNumbers("/usr/bin/python3 " TAMRIX_BENCH_DIR "/estimation/discrete_statsmodels.py " +
                                std::string(model) + " " + std::to_string(kObservations) + " " +
                                std::to_string(kSeries + 1) + " 2>/dev/null",
                            2);
  if (printed.empty()) return 0.0;
  logl = printed[1];
  return printed[0];
}

void BM_DiscreteAgainstStatsmodels(benchmark::State& state) {
  bench::startPoolOnce();
  const int row = static_cast<int>(state.range(0));
  const DiscreteRow& r = kRows[row];
  state.SetLabel(r.peer != nullptr ? r.peer : "censored");
  workbook* book = makeBook(row);
  // The equation and the page's scope end before the page does.
  {
    ActivePageScope scope(book->currentPage());
    std::string specification = r.constant ? "Y C" : "Y";
    for (int32_t j = 0; j < kSeries; ++j) specification += " X" + std::to_string(j + 1);
    EquationOptions options{};
    options[0] = r.option;
    const int32_t method = methodCodeFromKeyword(r.keyword, options);
    Equation equation;
    std::vector<double> ours, peer;
    double peerLogl = 0.0;
    for (auto _ : state) {
      for (int round = 0; round < kRounds; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        if (equation.specifyAndEstimate(method, specification, &options, nullptr, nullptr, nullptr, 0) != 0)
          std::abort();
        ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        // A round whose peer fails (a busy machine) leaves the others.
        if (r.peer != nullptr) {
          if (const double s = statsmodelsSeconds(r.peer, peerLogl); s > 0.0) peer.push_back(s);
        }
      }
      state.SetIterationTime(median(ours));
    }
    if (!peer.empty()) {
      state.counters["vs_statsmodels"] = median(ours) / median(peer);
      const double logl = equation.estimates()->statistics().getValue(summarystat::kLogLikelihood);
      state.counters["loglik_gap"] = std::fabs(logl - peerLogl) / std::fabs(peerLogl);
    } else if (r.peer != nullptr) {
      std::fprintf(stderr, "statsmodels skipped: /usr/bin/python3 with statsmodels is not installed or failed\n");
    }
  }
  closeWorkbook(book);
}
BENCHMARK(BM_DiscreteAgainstStatsmodels)
    ->DenseRange(0, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
