// The moving-average route of the seasonal-adjustment procedure: factors
// from the numeric core, the adjusted and factor series, and the table of
// factors that becomes the series' view.

#include "analysis/seasonal/seasonal_adjust.h"

#include "analysis/seasonal/x11_adjuster.h"
#include "analysis/seasonal/x12_adjuster.h"

#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_support.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "sets/samples/sample.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample_result_header.h"
#include "stats/filters/seasonal_factors.h"

namespace tamrix {
namespace {

constexpr int32_t kNotPositive = 404;
constexpr int32_t kTooShort = 405;

// The calendar period (1..P) of an observation of the page.
int32_t calendarPeriod(const vsample& range, int32_t obs) {
  int32_t parts[3] = {0, 0, 0};
  // An observation that cannot be placed in the calendar counts as period 1, so the "period - 1"
  // index in seasonalMovingAverage stays at 0 and does not fall below the first factor.
  if (!range.obsToCalendar(obs, parts)) return 1;
  return parts[1];
}

viewObject* movingAverageEntry(const ViewEntryCall& call) {
  auto* input = dynamic_cast<series*>(call.object);
  if (input == nullptr || call.arguments == nullptr) return nullptr;
  const std::string text(call.arguments->view());
  const std::string adjustedName = firstToken(text);
  // With "sa sf" the first name is "sa" and the rest searched for the second is " sf".
  const std::string factorName = firstToken(std::string_view(text).substr(adjustedName.size()));
  series* adjusted = pageSeriesNamed(adjustedName);
  series* factor = factorName.empty() ? nullptr : pageSeriesNamed(factorName);
  // A factor name that was given but not found leaves `factor` null with an error pending and
  // stops here; a factor name left out is null without an error and goes on.
  if (adjusted == nullptr || threadErrorPending()) return nullptr;
  std::unique_ptr<sample> range = currentSampleCopy();
  if (range == nullptr) return nullptr;
  range->adjustForMatrixNAs(*input);
  if (threadErrorPending()) return nullptr;
  return seasonalMovingAverage(*input, *adjusted, factor, (call.mode & seasonalmode::kAdditive) != 0, *range);
}

}  // namespace

series* pageSeriesNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  nobject* found = page->findObject(vstring(name.c_str()), typecode::kSeries, false);
  if (found == nullptr) {
    // Whatever error the lookup left is dropped, so the one reported names the series.
    threadErrorClear();
    threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(name.c_str()), vstring());
    return nullptr;
  }
  return dynamic_cast<series*>(found);
}

// Reads the input whole into `values` before it writes anything, so `adjusted` may be the same
// series as `input`. The status of the factor computation is checked before the first write as
// well.
Table* seasonalMovingAverage(series& input, series& adjusted, series* factor, bool additive, sample& range) {
  if (threadErrorPending()) return nullptr;
  const int32_t cycle = range.cycleLength();
  const int32_t s = range.firstObservation();
  const int32_t e = range.lastObservation();
  std::vector<double> values;
  std::vector<int32_t> periods;
  for (int32_t u = s; u <= e && e >= s; ++u) {
    values.push_back(input.valueAt(u));
    periods.push_back(calendarPeriod(range, u));
  }
  const SeasonalFactorResult result = seasonalMovingAverageFactors(values, periods, cycle, additive);
  switch (result.status) {
    case SeasonalFactorStatus::ok: break;
    case SeasonalFactorStatus::tooShort: threadErrorSet(kTooShort); return nullptr;
    case SeasonalFactorStatus::notPositive: threadErrorSet(kNotPositive); return nullptr;
  }
  // Periods count from 1 and factors from 0: a third-quarter observation takes factors[2]. The
  // result depends on the period alone, not on the sample.
  auto factorOf = [&](int32_t u) {
    return result.factors[static_cast<size_t>(calendarPeriod(range, u) - 1)];
  };
  for (int32_t u = s; u <= e; ++u) {
    // Multiplicative: 120 with factor 1.2 gives 100. Additive: 120 with factor 20 gives 100.
    const double x = values[static_cast<size_t>(u - s)];
    (void)adjusted.setValueAt(u, additive ? x - factorOf(u) : x / factorOf(u));
  }
  if (factor != nullptr) {
    // Runs past the sample on purpose: factorOf needs no input value, so observations outside the
    // sample get their period's factor too.
    for (int32_t u = 0; u < factor->obsCount(); ++u) (void)factor->setValueAt(u, factorOf(u));
  }

  auto table = std::make_unique<DenseTable>();
  // Below the estimation header the code takes cycle + 7 rows, which is 11 of these 16 for
  // quarterly data. Lines added to the layout must still fit this size.
  table->constructSized(3, cycle + 12, 80, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 90);
  int32_t row = 0;
  SampleResultHeader header(range, false);
  writeEstimationHeader(*table, header, row, false);
  auto text = [&](int32_t r, const std::string& t) {
    table->setText(0, r, vstring(t.c_str()), cellformat::kLeft);
  };
  text(row++, additive ? "Difference from Moving Average" : "Ratio to Moving Average");
  text(row++, "Original Series: " + std::string(input.nameTempString().view()));
  text(row++, "Adjusted Series: " + std::string(adjusted.nameTempString().view()));
  table->showRow(row++);
  text(row++, "Scaling Factors:");
  table->showRow(row++);
  for (int32_t k = 0; k < cycle; ++k, ++row) {
    table->setNumberWidthSpec(0, row, k + 1, 5);
    table->setNumberJustified(2, row, result.factors[static_cast<size_t>(k)], -9, cellformat::kCentre);
  }
  table->showRow(row++);
  // `row` now stands at the first row not filled, so the surplus of the size chosen above is
  // hidden.
  table->hideRowsFrom(row);
  // The caller owns the table from here; until now an early return would have freed it.
  return table.release();
}

void registerSeasonalAdjustEntries() {
  (void)installViewEntry(ViewEntry::kSeasonalMovingAverage, movingAverageEntry);
  registerX11Entry();
  registerX12Entry();
}

}  // namespace tamrix
