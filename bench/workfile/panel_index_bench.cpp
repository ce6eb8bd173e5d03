// Building the panel index of a page of 1,000,000 observations: 1,000
// cross-sections of 1,000 days each, identified by a cross-section number
// and a daily date identifier, the observations in scrambled order. Against
// a std::stable_sort of the same (cross-section, date) key pairs: the index
// sorts each identifier once and maps every observation to its cell.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/baseline_timing.h"
#include "data/series/series.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace {

using namespace tamrix;

constexpr int32_t kSections = 1000;
constexpr int32_t kDays = 1000;
constexpr int32_t kObservations = kSections * kDays;
// 1 January 2000 as a day number (0001-01-01 = 0).
constexpr int32_t k20000101 = 730119;

series* filledSeries(const char* name, const std::vector<double>& values) {
  series* s = series::constructNamed(vstring(name), false, true, serieskind::kNumeric);
  if (s == nullptr) std::abort();
  for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
  return s;
}

void BM_PanelIndexAgainstStableSort(benchmark::State& state) {
  // A seven-day daily page of 10^6 days, so that its calendar places the dates.
  workbook* book =
      createPageFromSpec(nullptr, vstring("d7 1/1/2000 11/27/4737"), vstring(), vstring(), false, 0, nullptr);
  if (book == nullptr || book->currentPage()->structure().obsCount() != kObservations) std::abort();
  workfile* page = book->currentPage();
  {
    // The scope ends before the book closes: ending after, it would make
    // the closed page current again.
    ActivePageScope scope(page);

    // Cross-section c holds kDays consecutive days from its own start; the
    // observations are scrambled by a fixed permutation.
    std::mt19937 rng(20001);
    std::vector<int32_t> start(kSections);
    for (int32_t& s : start) s = k20000101 + static_cast<int32_t>(rng() % 100);
    std::vector<int32_t> order(kObservations);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<double> cross(kObservations), dates(kObservations);
    std::vector<std::pair<double, double>> keys(kObservations);
    for (int32_t i = 0; i < kObservations; ++i) {
      const int32_t k = order[static_cast<size_t>(i)];
      cross[static_cast<size_t>(i)] = k / kDays + 1;
      dates[static_cast<size_t>(i)] = start[static_cast<size_t>(k / kDays)] + k % kDays;
      keys[static_cast<size_t>(i)] = {cross[static_cast<size_t>(i)], dates[static_cast<size_t>(i)]};
    }
    nobject* list[] = {filledSeries("CROSSID", cross), filledSeries("DATEID", dates)};
    WFIrregular& ids = page->structure().ensureIrregular();
    if (!ids.setIdentifiers(list, 0)) std::abort();
    page->structure().setIndexed(true);

    std::vector<std::pair<double, double>> sorted;
    bench::timeAgainstBaseline(
        state, "index/stable_sort", kObservations,
        [&] {
          if (!ids.buildPanelIndex() || ids.crossSectionCount() != kSections) std::abort();
        },
        [&] {
          sorted = keys;
          std::stable_sort(sorted.begin(), sorted.end());
          benchmark::DoNotOptimize(sorted.data());
        });
    if (threadErrorPending()) std::abort();
  }
  closeWorkbook(book);
}
BENCHMARK(BM_PanelIndexAgainstStableSort)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
