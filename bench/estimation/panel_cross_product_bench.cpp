// X'X of a within-transformed panel of 100,000 cross-sections x 10 periods
// x 10 common columns, accumulated cross-section by cross-section from the
// adjusted blocks (one scratch block of 10 x 10), against forming the
// demeaned stacked design (10^6 x 10) and one dsyrk over it.

#include <benchmark/benchmark.h>

#include <cblas.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/baseline_timing.h"
#include "bench/pool_start.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/tscx/panel_index.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace {

using namespace tamrix;

// Times two ways to the same cross product over one synthetic panel and hands both to
// bench::timeAgainstBaseline as callables. The setup builds a page, structures it as a panel
// through a dispatched command, and computes the section means once, outside both callables. The
// grouped callable and the stacked callable then read the same data and the same means, so neither
// is charged for computing them. The page scope, the index and the matrices live in an inner block
// that ends before the workbook is closed.
constexpr int32_t kSections = 100000;
constexpr int32_t kPeriods = 10;
constexpr int32_t kColumns = 10;
constexpr int32_t kObservations = kSections * kPeriods;

// Writes from element 0 on, so values must hold no more entries than the active page has
// observations.
void fill(const char* name, const std::vector<double>& values) {
  series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  if (s == nullptr) std::abort();
  for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
}

void BM_WithinCrossProductAgainstStackedDsyrk(benchmark::State& state) {
  bench::startPoolOnce();
  // The literal range must equal kObservations, 100000 * 10, because fill writes that many
  // elements.
  workbook* book = createPageFromSpec(nullptr, vstring("u 1000000"), vstring(), vstring(), false, 0, nullptr);
  if (book == nullptr) std::abort();
  workfile* page = book->currentPage();
  {
    // The page stays active while the work runs, and no longer than the book.
    ActivePageScope scope(page);
    std::vector<double> cs(kObservations);
    std::vector<double> per(kObservations);
    for (int32_t o = 0; o < kObservations; ++o) {
      // Sections run in consecutive blocks of ten rows: o = 23 gives section 3, period 4. The
      // stacked callable relies on this order when it addresses row i * kPeriods + t.
      cs[size_t(o)] = o / kPeriods + 1;
      per[size_t(o)] = o % kPeriods + 1;
    }
    fill("CS", cs);
    fill("PER", per);
    vstring command;
    command.assignView("pagestruct cs per");
    theCommandProcessor().dispatch(command, nullptr, false);
    // The sample is fetched after the command has restructured the page, and the index below needs
    // both.
    auto* smp = dynamic_cast<sample*>(page->currentSample());
    if (threadErrorPending() || smp == nullptr) std::abort();
    const PanelIndex index(page->structure(), *smp);

    std::mt19937 rng(146);
    std::normal_distribution<double> normal;
    Matrix data(kColumns, kObservations, false);
    for (int32_t c = 0; c < kColumns; ++c)
      for (int32_t o = 0; o < kObservations; ++o) *data.elementAddress(c, o) = normal(rng);
    PanelEstMatrix x(data, index);
    x.prepare(0);
    x.allocateGroupMeans(1);
    x.computeMeans(1);
    PanelWorkRecord record;
    // A borrowed pointer: x keeps ownership of the means and must outlive record.
    record.sectionMeans = x.means.sectionMeans.get();
    TriangularMatrix result(kColumns);

    std::vector<double> stacked;
    std::vector<double> c(size_t(kColumns) * kColumns);
    bench::timeAgainstBaseline(
        state, "grouped/stacked", kObservations,
        [&] {
          x.crossProduct(result, record);
          benchmark::DoNotOptimize(result.elements());
        },
        [&] {
          // Refilling with zeros is part of the baseline's time; after the first call the 10^7
          // doubles reuse the same storage.
          stacked.assign(size_t(kObservations) * kColumns, 0.0);
          for (int32_t j = 0; j < kColumns; ++j) {
            const double* col = data.elements() + size_t(j) * kObservations;
            double* out = stacked.data() + size_t(j) * kObservations;
            for (int32_t i = 0; i < kSections; ++i) {
              const double mean = *x.means.sectionMeans->elementAddress(j, i);
              for (int32_t t = 0; t < kPeriods; ++t) out[i * kPeriods + t] = col[i * kPeriods + t] - mean;
            }
          }
          // With beta 0 each call overwrites c instead of adding to it, and only the lower
          // triangle is written.
          cblas_dsyrk(CblasColMajor, CblasLower, CblasTrans, kColumns, kObservations, 1.0, stacked.data(),
                      kObservations, 0.0, c.data(), kColumns);
          benchmark::DoNotOptimize(c.data());
        });
    // Errors are left pending on the thread, so one check after the timing covers all the runs.
    if (threadErrorPending()) std::abort();
  }
  closeWorkbook(book);
}
BENCHMARK(BM_WithinCrossProductAgainstStackedDsyrk)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
