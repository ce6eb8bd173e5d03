/*
 * Builds a correlogram table from raw values. Both factory methods check their object and then
 * hand its values to one shared builder, which differences them under the requested sample and
 * calls computeFrom. That method narrows the sample to the observations with a value, settles the
 * lag count, computes the statistics and lays out the header, the titles and one row per lag. When
 * it fails, the factory returns null and the unfinished table is freed.
 */
#include "analysis/filters/ident_table.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_support.h"
#include "data/series/series.h"
#include "output/table/table_text.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "stats/filters/correlogram.h"
#include "stats/filters/correlogram_lags.h"

namespace tamrix {
namespace {

// Positions on the graph cells' scale of 0 to 253; conversions truncate,
// and a band wider than the scale (a very short sample) stops at its ends.
uint8_t scalePosition(double r) {
  // A value of 0 lands on 127, 1 on 249 and -1 on 5. Clamping comes before the cast because a
  // double outside the byte's range must not be converted.
  return static_cast<uint8_t>(std::clamp(std::trunc((r + 1.0) * 122.0 + 5.0), 0.0, 253.0));
}

// The difference of the order, observation t less t - 1 wherever the lag
// rule lets t read t - 1 (inside the page and the cross-section).
std::vector<double> differenced(std::vector<double> x, int32_t order, const sample& rule) {
  for (int32_t d = 0; d < order; ++d) {
    // Runs backwards so that x[t - 1] still holds the value of the previous order when x[t] is
    // overwritten. The values 1, 4, 9 become NA, 3, 5 after one pass and NA, NA, 2 after two. The
    // lag rule is tested first, ahead of any read of x[t - 1].
    for (int32_t t = static_cast<int32_t>(x.size()) - 1; t >= 0; --t) {
      x[t] = rule.obsInRange(t, -1) && !isNA(x[t]) && !isNA(x[t - 1]) ? x[t] - x[t - 1] : NA;
    }
  }
  return x;
}

// For a member X the text is X at order 0, D(X) at order 1 and D(X,2) at order 2.
std::string differenceText(const std::string& member, int32_t order) {
  if (order <= 0) return member;
  std::string text = "D(" + member;
  if (order > 1) text += "," + std::to_string(order);
  return text + ")";
}

IdentTable* build(const double* data, int32_t count, const std::string& member, int32_t lags, int32_t order,
                  const vsample& range, int32_t armaTerms) {
  // Differencing follows the sample as requested; the narrowing to observations with a value
  // happens later, in computeFrom, and so also drops the NAs that differencing made.
  const sample rule(range);
  std::vector<double> values(data, data + count);
  values = differenced(std::move(values), order, rule);
  auto table = std::make_unique<IdentTable>();
  if (!table->computeFrom(values, differenceText(member, order), lags, range, armaTerms)) return nullptr;
  // Ownership passes to the caller here; until then the unique_ptr frees the table on a failure.
  return table.release();
}

}  // namespace

bool IdentTable::computeFrom(const std::vector<double>& values, const std::string& memberText, int32_t lags,
                             const vsample& range, int32_t armaTerms) {
  // The sample narrows to the observations with a value.
  auto narrowed = std::make_unique<sample>(range);
  // The values are put into a temporary series because the narrowing step takes a series, not a
  // vector.
  auto holder = series::constructEmpty();
  if (holder == nullptr) return false;
  const int32_t n = std::min<int32_t>(holder->obsCount(), static_cast<int32_t>(values.size()));
  for (int32_t t = 0; t < n; ++t) holder->elements()[t] = values[t];
  narrowed->adjustForMatrixNAs(*holder);
  // The header names the observations used, not the sample asked for.
  (void)narrowed->reportAdjustedSample(nullptr, false);
  // Neither of the two calls above has a result that is looked at, so their failure shows only in
  // the thread's error.
  if (threadErrorPending()) return false;
  const CorrelogramLags count =
      correlogramLagCountFor(lags, narrowed->includedCount(), narrowed->maxIncludedPerCrossSection());
  lags_ = count.lags;
  // The table is sized before the shortage test, so a false return can leave it partly built, and
  // the caller must discard it.
  constructSized(7, lags_ + 10, 80, false);
  if (count.insufficient) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  setTitle(vstring(("Correlogram of " + memberText).c_str()));
  setColumnWidth(0, 165);
  setColumnWidth(1, 165);
  setColumnWidth(2, 30);
  setColumnWidth(5, 70);

  // The values over the narrowed sample, NA elsewhere; cross-sections apart.
  std::vector<double> inSample(n, NA);
  // Section numbers rise by one wherever the lag rule refuses t - 1. Two cross-sections of three
  // observations give 0, 0, 0, 1, 1, 1, which lets the computation keep them apart.
  std::vector<int32_t> sections(n, 0);
  for (int32_t t = 0; t < n; ++t) {
    if (t >= narrowed->firstObservation() && t <= narrowed->lastObservation() && narrowed->isIncluded(t))
      inSample[t] = values[t];
    if (t > 0) sections[t] = sections[t - 1] + (narrowed->obsInRange(t, -1) ? 0 : 1);
  }
  const CorrelogramValues c = computeCorrelogram(inSample, lags_, armaTerms, sections);
  if (c.status == CorrelogramStatus::noVariation) {
    threadErrorSet(errorcode::kNoVariation);
    return false;
  }
  if (c.status == CorrelogramStatus::nearSingular) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }

  int32_t row = 0;
  SampleResultHeader header(*narrowed, false);
  writeEstimationHeader(header, row, false);
  if (armaTerms > 0) {
    setText(0, row,
            vstring(("Q-statistic probabilities adjusted for " + std::to_string(armaTerms) + " ARMA term(s)")
                        .c_str()),
            cellformat::kLeft);
    setRowFlags(row, 0);
    showRow(row + 1);
    row += 2;
  }
  ++row;
  // Titles go in row r0 - 1, row r0 itself gets no text, and lag k is written in row r0 + k.
  const int32_t r0 = row;
  const char* titles[] = {"Autocorrelation", "Partial Correlation", "", "AC ", " PAC", " Q-Stat", " Prob"};
  for (int32_t col = 0; col < 7; ++col) {
    if (*titles[col] != 0) setText(col, r0 - 1, vstring(titles[col]), cellformat::kCentre);
  }

  // One prototype cell serves all the bars, so drawBar resets it and sets every position again
  // before storing it.
  graphCell& chart = chartPrototype();
  // With 100 observations the band is 0.2, which puts its two lines at positions 102 and 151.
  const double band = 2.0 / std::sqrt(static_cast<double>(c.observations));
  auto drawBar = [&](int32_t col, int32_t r, double value) {
    chart.reset(0);
    chart.setPosition(graphCell::kMajor1, 127);
    chart.setPosition(graphCell::kMajor2, 253);
    chart.setPosition(graphCell::kMinor1, scalePosition(-band));
    chart.setPosition(graphCell::kMinor2, scalePosition(band));
    const uint8_t at = scalePosition(value);
    // Bars run from the lower to the higher position with 127 as the zero end: 0.5 is drawn from
    // 127 to 188, and -0.5 from 66 to 127.
    chart.setPosition(graphCell::kBarFrom, value > 0 ? 127 : at);
    chart.setPosition(graphCell::kBarTo, value > 0 ? at : 127);
    storeCell(col, r, chart);
  };
  for (int32_t k = 1; k <= lags_; ++k) {
    const int32_t r = r0 + k;
    setNumberJustified(2, r, k, 2, cellformat::kRight);
    setNumberJustified(3, r, c.ac[k - 1], 6.3, cellformat::kRight);
    setNumberJustified(4, r, c.pac[k - 1], 6.3, cellformat::kRight);
    setNumberJustified(5, r, c.q[k - 1], -7, cellformat::kRight);
    // The first armaTerms lags have no degrees of freedom left for a probability, so their cell
    // stays blank; with two terms the first one appears at lag 3.
    if (k > armaTerms) setNumberJustified(6, r, c.prob[k - 1], 6.3, cellformat::kRight);
    drawBar(0, r, c.ac[k - 1]);
    drawBar(1, r, c.pac[k - 1]);
  }
  showRow(r0);
  showRow(r0 + lags_ + 1);
  // The table was sized with more rows than the lags need, and the rest are hidden.
  hideRowsFrom(r0 + lags_ + 2);
  return !threadErrorPending();
}

IdentTable* IdentTable::fromSeries(nobject& object, int32_t lags, int32_t differenceOrder,
                                   const vsample& range, int32_t armaTerms) {
  if (threadErrorPending()) return nullptr;
  if (requireNumericSeries(&object, true, false) == 0) return nullptr;
  auto& s = static_cast<series&>(object);
  return build(s.elements(), s.obsCount(), std::string(s.nameForDisplay().view()), lags, differenceOrder,
               range, armaTerms);
}

IdentTable* IdentTable::fromGroup(var_list& group, int32_t lags, int32_t differenceOrder,
                                  const vsample& range, int32_t armaTerms) {
  if (threadErrorPending()) return nullptr;
  nobject* first = group.count() > 0 ? group.memberAt(0) : nullptr;
  if (first == nullptr || requireNumericSeries(first, true, false) == 0) return nullptr;
  // The data pointer is checked separately, since a member that passes the type check may still
  // yield no values.
  const double* data = group.memberData(0);
  if (data == nullptr) return nullptr;
  return build(data, group.memberRows(0), std::string(group.memberText(0).view()), lags, differenceOrder,
               range, armaTerms);
}

}  // namespace tamrix
