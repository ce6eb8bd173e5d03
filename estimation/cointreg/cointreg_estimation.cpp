// The cointegrating regression as an equation method (main code 20): the
// specification read as the stochastic list with the deterministic terms
// of the trend choice and of "@DETERM" behind it, the rows of the chosen
// estimator (the regressors' differences for FMOLS and CCR, their leads
// and lags for DOLS, the lag count chosen by a criterion when asked), the
// driver with its output lines and statistics, the record of the long-run
// results, the residuals, the forecast and the derivative hooks.

#include "estimation/cointreg/cointreg_estimation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "estimation/cointreg/cointreg_fit.h"
#include "estimation/equation/nsreg_results.h"
#include "estimation/equation/nsreg_transfer.h"
#include "estimation/equation/weighting_vocabulary.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/estimate_text.h"
#include "estimation/handlers/forecast_handler.h"
#include "lang/keywords/summary_stats.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/longrun/lag_selection.h"

namespace tamrix {
namespace {

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
  return out;
}

// The terms of the trend choice: C, @TREND, @TREND^2.
std::vector<std::string> trendTerms(int32_t trend) {
  std::vector<std::string> terms;
  if (trend >= kCointTrendConstant) terms.emplace_back("C");
  if (trend >= kCointTrendLinear) terms.emplace_back("@TREND");
  if (trend >= kCointTrendQuadratic) terms.emplace_back("@TREND^2");
  return terms;
}

std::string listText(const NsregTransfer& options) {
  std::vector<std::string> terms = trendTerms(options.trend);
  for (const std::string& term : cointegratingItems(options.normalizedTrend())) terms.push_back(term);
  return terms.empty() ? options.normalizedSpecification() : options.normalizedSpecification() + " " + joined(terms);
}

// The list of an estimation: the stochastic part, then the deterministic
// terms; k the stochastic regressors among the handler's coefficients.
bool prepareLists(EqHandler& handler, const NsregTransfer& options, int32_t& k) {
  handler.specificationOverride = options.normalizedSpecification();
  handler.methodCode = method::kCointreg;
  if (!handler.prepareEstimation()) return false;
  if (handler.variables() == nullptr) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            vstring("(a cointegrating regression takes a list of series, not an expression)"));
    return false;
  }
  k = handler.coefficientCount();
  for (const std::string& label : handler.labels()) {
    if (label == "C") {
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                              vstring("for the stochastic regressors (C)"));
      return false;
    }
  }
  handler.specificationOverride = listText(options);
  if (!handler.prepareEstimation()) return false;
  return handler.setUpSample(nullptr);
}

// Page observations in increasing order: first, first + 1, ... while
// they follow each other, listed one by one from the first gap on.
struct RowSet {
  int32_t first = 0;
  int32_t count = 0;
  std::vector<int32_t> list;

  bool unbroken() const { return list.empty(); }
  int32_t at(int32_t r) const { return list.empty() ? first + r : list[static_cast<size_t>(r)]; }
  // The next row of a stretch here, the rest apart.
  void add(int32_t t) {
    if (count > 0 && list.empty() && t == first + count) {
      ++count;
      return;
    }
    addApart(t);
  }
  [[gnu::noinline]] void addApart(int32_t t) {
    if (count == 0) {
      first = t;
      count = 1;
      return;
    }
    if (list.empty())
      for (int32_t r = 0; r < count; ++r) list.push_back(first + r);
    list.push_back(t);
    ++count;
  }
};

// The list's columns by page observation, read within the page.
struct PageColumns {
  int32_t observations = 0;
  // Dependent, k stochastic, d deterministic: an item without a lag or
  // lead is read where the page keeps it; the others from a shifted copy.
  std::vector<const double*> columns;
  std::vector<std::vector<double>> copies;
  RowSet sampleRows;
  int32_t k = 0;
  int32_t d = 0;

  double difference(int32_t i, int32_t t) const {
    if (t < 1 || t >= observations) return NA;
    const double a = columns[static_cast<size_t>(1 + i)][t];
    const double b = columns[static_cast<size_t>(1 + i)][t - 1];
    return isNA(a) || isNA(b) ? NA : a - b;
  }
};

bool readColumns(EqHandler& handler, int32_t k, PageColumns& out) {
  var_list& list = *handler.variables();
  Page* page = currentPage();
  double* const* pointers = list.columnPointers(0);
  if (page == nullptr || pointers == nullptr) return false;
  out.observations = page->obsCount();
  out.k = k;
  out.d = list.count() - 1 - k;
  out.columns.resize(static_cast<size_t>(list.count()));
  // The copies stay where they are made while the columns point at them.
  out.copies.reserve(static_cast<size_t>(list.count()));
  for (int32_t i = 0; i < list.count(); ++i) {
    // Observations past the page's ends (by the item's lag or lead) are NA.
    const int32_t selector = list.record(i).selector;
    if (pointers[i] != nullptr && selector == 0) {
      out.columns[static_cast<size_t>(i)] = pointers[i];
      continue;
    }
    std::vector<double>& column = out.copies.emplace_back();
    if (pointers[i] == nullptr) {
      column.assign(static_cast<size_t>(out.observations), NA);
      out.columns[static_cast<size_t>(i)] = column.data();
      continue;
    }
    const int32_t first = std::clamp(-selector, 0, out.observations);
    const int32_t last = std::clamp(out.observations - selector, first, out.observations);
    column.reserve(static_cast<size_t>(out.observations));
    column.assign(static_cast<size_t>(first), NA);
    column.insert(column.end(), pointers[i] + first, pointers[i] + last);
    column.resize(static_cast<size_t>(out.observations), NA);
    out.columns[static_cast<size_t>(i)] = column.data();
  }
  const sample& smpl = *handler.estimationSample();
  const uint8_t* flags = smpl.flagBytes();
  const int32_t first = smpl.firstObservation();
  const int32_t last = smpl.lastObservation();
  if (first >= 0 && last < out.observations && smpl.includedCount() == last - first + 1) {
    // Every observation from the first to the last.
    out.sampleRows.first = first;
    out.sampleRows.count = last - first + 1;
    return !threadErrorPending();
  }
  for (int32_t t = std::max(first, 0); t <= last && t < out.observations; ++t)
    if (flags[t] != 0) out.sampleRows.add(t);
  return !threadErrorPending();
}

// The rows over the given page observations: X and D, then for DOLS the
// differences from lag `lags` to lead `leads` regressor by regressor, or
// for FMOLS and CCR the differences at t (centred with deterministic terms).
// Over one stretch of the page y, X and D are read where `data` has them.
CointRows buildRows(const PageColumns& data, const RowSet& rows, bool dols, int32_t lags, int32_t leads,
                    bool centre) {
  CointRows out;
  out.n = rows.count;
  out.k = data.k;
  out.d = data.d;
  out.extra = dols ? data.k * (lags + leads + 1) : 0;
  const auto n = static_cast<size_t>(out.n);
  const bool unbroken = rows.unbroken();
  out.first = rows.first;
  out.positions = rows.list;
  // Reserved whole, so that the columns placed in it stay where they are.
  out.held.reserve(n * static_cast<size_t>((unbroken ? 0 : 1 + data.k + data.d) + out.extra));
  const auto place = [&out, &rows, unbroken](const double* column) -> const double* {
    if (unbroken) return column + rows.first;
    const double* start = out.held.data() + out.held.size();
    for (const int32_t t : rows.list) out.held.push_back(column[t]);
    return start;
  };
  out.y = place(data.columns[0]);
  out.z.reserve(static_cast<size_t>(data.k + data.d + out.extra));
  for (int32_t j = 0; j < data.k + data.d; ++j) out.z.push_back(place(data.columns[static_cast<size_t>(1 + j)]));
  if (dols) {
    for (int32_t i = 0; i < data.k; ++i)
      for (int32_t s = -lags; s <= leads; ++s) {
        out.z.push_back(out.held.data() + out.held.size());
        for (int32_t r = 0; r < rows.count; ++r) out.held.push_back(data.difference(i, rows.at(r) + s));
      }
    return out;
  }
  // The differences at the rows once, then centred in place. The rows
  // have every difference, so over one stretch they are those of
  // neighbouring values.
  out.v.resize(n * static_cast<size_t>(data.k));
  for (int32_t i = 0; i < data.k; ++i) {
    double* v = out.v.data() + static_cast<size_t>(i) * n;
    if (unbroken) {
      // The first row is at least 1: the row before it exists.
      const double* x = data.columns[static_cast<size_t>(1 + i)] + rows.first;
      for (ptrdiff_t r = 0; r < static_cast<ptrdiff_t>(n); ++r) v[r] = x[r] - x[r - 1];
    } else {
      for (int32_t r = 0; r < rows.count; ++r) v[r] = data.difference(i, rows.at(r));
    }
    if (!centre || n == 0) continue;
    // Summed apart from the filling, so that the sums stay in registers:
    // two of them, each waiting on the other's adds less.
    long double even = 0.0L, odd = 0.0L;
    size_t r = 0;
    for (; r + 2 <= n; r += 2) {
      even += v[r];
      odd += v[r + 1];
    }
    if (r < n) even += v[r];
    const long double mean = (even + odd) / static_cast<long double>(n);
    for (r = 0; r < n; ++r) v[r] = static_cast<double>(v[r] - mean);
  }
  return out;
}

// The sample's rows at which every difference from t - lags to t + leads
// has a value. Without lags or leads each row is tested at once; with
// them, a count of the observations whose differences all have values, up
// to each observation, tells it for every window.
RowSet rowsWithDifferences(const PageColumns& data, int32_t lags, int32_t leads) {
  const int32_t n = data.observations;
  const double* const* x = data.columns.data() + 1;
  const auto completeAt = [x, n, k = data.k](int32_t t) {
    if (t < 1 || t >= n) return false;
    for (int32_t i = 0; i < k; ++i) {
      const double a = x[i][t];
      const double b = x[i][t - 1];
      if (isNA(a) || isNA(b) || isNA(a - b)) return false;
    }
    return true;
  };
  const RowSet& sample = data.sampleRows;
  RowSet rows;
  if (lags == 0 && leads == 0 && sample.unbroken() && sample.count > 0) {
    // A stretch of the sample from its second observation on (the first
    // of the page has no difference) whose differences all have values is
    // the stretch of rows: tested without a branch a row.
    const int32_t from = std::max(sample.first, 1);
    const int32_t to = sample.first + sample.count;
    bool missing = false;
    for (int32_t i = 0; i < data.k; ++i) {
      const double* column = x[i];
      for (int32_t t = from; t < to; ++t) {
        const double a = column[t];
        const double b = column[t - 1];
        missing = missing | isNA(a) | isNA(b) | isNA(a - b);
      }
    }
    if (!missing) {
      rows.first = from;
      rows.count = std::max(to - from, 0);
      return rows;
    }
  }
  if (lags == 0 && leads == 0) {
    for (int32_t r = 0; r < sample.count; ++r)
      if (completeAt(sample.at(r))) rows.add(sample.at(r));
    return rows;
  }
  std::vector<int32_t> complete(static_cast<size_t>(n) + 1, 0);
  for (int32_t t = 0; t < n; ++t)
    complete[static_cast<size_t>(t) + 1] = complete[static_cast<size_t>(t)] + (completeAt(t) ? 1 : 0);
  const int64_t width = static_cast<int64_t>(lags) + leads + 1;
  for (int32_t r = 0; r < sample.count; ++r) {
    const int32_t t = sample.at(r);
    const int64_t from = static_cast<int64_t>(t) - lags;
    const int64_t to = static_cast<int64_t>(t) + leads + 1;
    if (from >= 0 && to <= n && complete[static_cast<size_t>(to)] - complete[static_cast<size_t>(from)] == width)
      rows.add(t);
  }
  return rows;
}

// Whether a regression with `lags` lags and `leads` leads of the
// differences can have a row in the sample (error 29 when not): refused at
// once, before any loop over the lags.
bool differencesFit(const PageColumns& data, int64_t lags, int64_t leads) {
  if (lags + leads + 1 <= static_cast<int64_t>(data.sampleRows.count)) return true;
  threadErrorSet(errorcode::kInsufficientObservations);
  return false;
}

// The largest lag "*" gives: the cube root of the observations, no more
// than the rows of the largest regression allow.
int32_t defaultDolsMaxLag(const PageColumns& data) {
  const int32_t t = data.sampleRows.count;
  int32_t q = std::max(defaultMaxLag(t), 0);
  while (q > 0 && t - 2 * q - 1 <= data.k + data.d + data.k * (2 * q + 1)) --q;
  return q;
}

double criterionValue(int32_t method, double ssr, int32_t n, int32_t p) {
  const double t = n;
  const double s2 = ssr / t;
  switch (method) {
    case 1: return lagCriterionAIC(t, p, s2, 0.0);
    case 3: return lagCriterionHQ(t, p, s2, 0.0);
    default: return lagCriterionSIC(t, p, s2, 0.0);
  }
}

// The DOLS lags: fixed, or the p in min..max (leads equal to lags) whose
// regression over the rows of the largest one has the smallest criterion,
// the shorter on ties.
bool chooseDolsLags(const PageColumns& data, const NsregTransfer& options, int32_t& lags, int32_t& leads,
                    int32_t& maxLag) {
  maxLag = -1;
  if (options.lags.method == kAutoLagFixed) {
    lags = options.lags.fixedLagValue();
    leads = options.leadCount(lags);
    return true;
  }
  const int32_t method = options.lags.method;
  if (method != 1 && method != 2 && method != 3) {
    threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                            vstring("for the lag length selection method (DOLS takes AIC, SIC or HQC)"));
    return false;
  }
  const int32_t given = options.lags.maxLagValue();
  maxLag = given < 0 ? defaultDolsMaxLag(data) : given;
  const int32_t minLag = std::max(options.lags.minLagValue(), 0);
  if (maxLag < minLag) {
    threadErrorSetWithTexts(
        errorcode::kInvalidSpecification, vstring(),
        vstring("for the maximum lag-length (must be greater than or equal to the minimum)"));
    return false;
  }
  if (!differencesFit(data, maxLag, maxLag)) return false;
  const RowSet common = rowsWithDifferences(data, maxLag, maxLag);
  double best = NA;
  lags = minLag;
  for (int32_t p = minLag; p <= maxLag; ++p) {
    const CointRows rows = buildRows(data, common, true, p, p, false);
    const int32_t columns = rows.k + rows.d + rows.extra;
    if (rows.n <= columns) {
      threadErrorSet(errorcode::kInsufficientObservations);
      return false;
    }
    std::vector<double> b;
    std::vector<double> e;
    std::vector<double> inverse;
    if (!leastSquaresRows(rows.y, rows.z, rows.n, columns, b, e, inverse)) return false;
    long double ssr = 0.0L;
    for (const double v : e) ssr += static_cast<long double>(v) * v;
    const double c = criterionValue(method, static_cast<double>(ssr), rows.n, columns);
    if (!isNA(c) && (isNA(best) || c < best)) {
      best = c;
      lags = p;
    }
  }
  leads = lags;
  return true;
}

LongRunCovOptions longRunOptions(const NsregTransfer& options) {
  LongRunCovOptions o;
  o.lrcov.assign(options.lrcov);
  // The differences are centred here when the equation has deterministic
  // terms; the whitening regression takes no constant of its own.
  o.lrcov.constant = 0;
  o.hac.assign(options.hac);
  o.dfAdjust = false;
  return o;
}

std::string longRunText(const NsregTransfer& options, const CointFit& fit) {
  std::string text;
  if (options.lrcov.lagMethod != kLagMethodNone) {
    LRCovOptions shown;
    shown.assign(options.lrcov);
    shown.chosenLag = fit.prewhiteningLag;
    text += std::string(shown.describePrewhitening().view()) + ", ";
  }
  text += std::string(hacDescriptionText(options.hac.bandwidthMethod, options.hac.kernel, fit.bandwidth,
                                         fit.neweyWestLag, options.hac.integerBandwidth, options.hac.userKernelName)
                          .view());
  return "(" + text + ")";
}

void addHeaderLines(EqHandler& handler, const NsregTransfer& options, const CointFit& fit, int32_t lags,
                    int32_t leads, int32_t maxLag) {
  const std::string trend = joined(trendTerms(options.trend));
  if (!trend.empty()) handler.message("Cointegrating equation deterministics: " + trend);
  const std::string extra = options.normalizedTrend();
  if (!extra.empty()) handler.message("Additional regressor deterministics: " + extra);
  if (options.estimator != kCointDols) {
    handler.message("Long-run covariance estimate " + longRunText(options, fit));
    return;
  }
  std::string line = "Lags and leads: lag=" + std::to_string(lags) + ", lead=" + std::to_string(leads);
  if (options.lags.method == kAutoLagFixed) {
    line += " (fixed)";
  } else {
    line += std::string(" (automatic, ") + AutoLagOptions::methodName(options.lags.method) +
            " criterion, max=" + std::to_string(maxLag) + ")";
  }
  handler.message(line);
  if (options.covariance == kWeightingHac) {
    handler.message("HAC standard errors & covariance " + longRunText(options, fit));
  } else {
    handler.message(std::string("Standard errors & covariance: ") + weightingTypeName(options.covariance));
    handler.message("Long-run variance estimate " + longRunText(options, fit));
  }
}

// The sums of the statistics, each in the order of the values: the sum of
// x and of the squares of e in one loop (two sums apart, each waiting on
// its own adds only), the squared deviations about a centre in another.
// Kept out of line: inlined in a long function, the compiler stores the
// extended sums to memory and reads them back at every step.
[[gnu::noinline]] void sumAndSquares(const double* x, const double* e, int32_t n, long double& sum,
                                     long double& squares) {
  long double s = 0.0L;
  long double q = 0.0L;
  for (int32_t t = 0; t < n; ++t) {
    s += x[t];
    const long double v = e[t];
    q += v * v;
  }
  sum = s;
  squares = q;
}

[[gnu::noinline]] long double squaredDeviations(const double* x, int32_t n, long double centre) {
  long double sum = 0.0L;
  for (int32_t t = 0; t < n; ++t) {
    const long double dev = x[t] - centre;
    sum += dev * dev;
  }
  return sum;
}

// The sums of the statistics, taken before the estimates are stored: the
// rows may read the page's residual series, which storing them rewrites.
struct RowSums {
  long double mean = 0.0L;
  long double tss = 0.0L;
  long double ssr = 0.0L;
};

RowSums rowSums(const CointRows& rows, const CointFit& fit) {
  RowSums out;
  sumAndSquares(rows.y, fit.residuals.data(), rows.n, out.mean, out.ssr);
  out.mean /= rows.n;
  out.tss = squaredDeviations(rows.y, rows.n, out.mean);
  return out;
}

void storeStatistics(EqHandler& handler, const CointRows& rows, const CointFit& fit, const RowSums& sums) {
  SummaryStatList& stats = handler.equation().estimates()->statistics();
  const int32_t n = rows.n;
  const int32_t p = rows.k + rows.d + rows.extra;
  const long double mean = sums.mean;
  const long double tss = sums.tss;
  const long double ssr = sums.ssr;
  const double r2 = tss > 0.0L ? static_cast<double>(1.0L - ssr / tss) : NA;
  for (int32_t key = 0; key < kDirectSummaryStatKeys; ++key) stats.setValue(NA, key);
  stats.setValue(r2, summarystat::kRSquared);
  stats.setValue(static_cast<double>(mean), summarystat::kMeanDependent);
  stats.setValue(isNA(r2) || n <= p ? NA : 1.0 - (1.0 - r2) * (n - 1.0) / (n - p),
                 summarystat::kAdjustedRSquared);
  stats.setValue(n > 1 ? std::sqrt(static_cast<double>(tss) / (n - 1.0)) : NA, summarystat::kSdDependent);
  stats.setValue(n > p ? std::sqrt(static_cast<double>(ssr) / (n - p)) : NA, summarystat::kStandardError);
  stats.setValue(static_cast<double>(ssr), summarystat::kSsr);
  stats.setValue(rows.k + rows.d, summarystat::kCoefficientCount);
  stats.setValue(n, summarystat::kObservations);
  stats.setValue(fit.longRunVariance, summarystat::kLongRunVariance);
  stats.normalizeOrder();
}

// The cointegrating equation in its coefficients C(1) ... C(k + d).
std::string indexText(const std::vector<std::string>& labels) {
  std::string right;
  for (size_t j = 0; j < labels.size(); ++j) {
    const std::string coefficient = "C(" + std::to_string(j + 1) + ")";
    right += (j == 0 ? "" : " + ") + (labels[j] == "C" ? coefficient : coefficient + "*" + labels[j]);
  }
  return right;
}

// The rows and fit of an equation's estimation; also what the residuals
// and the derivative hooks rebuild at the estimates.
// The rows point into the columns of `data`, which lives as long.
struct CointRun {
  NsregTransfer options;
  PageColumns data;
  CointRows rows;
  CointFit fit;
  int32_t k = 0;
  int32_t lags = 0;
  int32_t leads = 0;
  int32_t maxLag = -1;
};

bool prepareRun(EqHandler& handler, CointRun& run, const NsregResults* stored) {
  Equation& equation = handler.equation();
  run.options = NsregTransfer(equation);
  if (threadErrorPending() || !run.options.validate()) return false;
  if (!prepareLists(handler, run.options, run.k) || !readColumns(handler, run.k, run.data)) return false;
  const bool dols = run.options.estimator == kCointDols;
  if (dols && stored != nullptr) {
    run.lags = stored->lags;
    run.leads = stored->leads;
  } else if (dols && !chooseDolsLags(run.data, run.options, run.lags, run.leads, run.maxLag)) {
    return false;
  }
  if (dols && !differencesFit(run.data, run.lags, run.leads)) return false;
  const RowSet used = dols ? rowsWithDifferences(run.data, run.lags, run.leads)
                                         : rowsWithDifferences(run.data, 0, 0);
  run.rows = buildRows(run.data, used, dols, run.lags, run.leads, run.options.trend != kCointTrendNone);
  const int32_t columns = run.rows.k + run.rows.d + run.rows.extra;
  if (run.rows.n <= columns + (dols ? 0 : 1)) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  return true;
}

bool runFit(CointRun& run) {
  const LongRunCovOptions o = longRunOptions(run.options);
  switch (run.options.estimator) {
    case kCointCcr: return fitCcr(run.rows, o, run.fit);
    case kCointDols: return fitDols(run.rows, o, run.options.covariance, run.fit);
    default: return fitFmols(run.rows, o, run.fit);
  }
}

// The handler's sample becomes the rows the fit used.
void narrowSample(EqHandler& handler, const CointRows& rows) {
  sample& smpl = *handler.estimationSample();
  uint8_t* flags = smpl.flagBytes();
  const int32_t from = std::max(smpl.firstObservation(), 0);
  if (rows.positions.empty()) {
    for (int32_t t = from; t <= smpl.lastObservation(); ++t)
      if (t < rows.first || t >= rows.first + rows.n) flags[t] = 0;
  } else {
    std::vector<uint8_t> keep(static_cast<size_t>(std::max(smpl.lastObservation() + 1, 0)), 0);
    for (const int32_t t : rows.positions) keep[static_cast<size_t>(t)] = 1;
    for (int32_t t = from; t <= smpl.lastObservation(); ++t)
      if (keep[static_cast<size_t>(t)] == 0) flags[t] = 0;
  }
  smpl.recompute(true);
  handler.setTotalObservations(rows.n);
}

int32_t estimateCointreg(EqHandler& handler) {
  Equation& equation = handler.equation();
  CointRun run;
  if (!prepareRun(handler, run, nullptr) || !runFit(run)) return 1;
  narrowSample(handler, run.rows);
  addHeaderLines(handler, run.options, run.fit, run.lags, run.leads, run.maxLag);
  const int32_t shown = run.rows.k + run.rows.d;
  const int32_t all = shown + run.rows.extra;
  std::vector<double> b(run.fit.b.begin(), run.fit.b.begin() + shown);
  std::vector<double> covariance(static_cast<size_t>(shown) * shown);
  for (int32_t i = 0; i < shown; ++i)
    for (int32_t j = 0; j < shown; ++j)
      covariance[static_cast<size_t>(i) * shown + j] = run.fit.covariance[static_cast<size_t>(i) * all + j];
  const RowSums sums = rowSums(run.rows, run.fit);
  handler.storeMethodEstimates(b, covariance, run.fit.residuals);
  if (threadErrorPending()) return 1;
  storeStatistics(handler, run.rows, run.fit, sums);
  auto results = std::make_shared<NsregResults>();
  results->estimator = run.options.estimator;
  results->trend = run.options.trend;
  results->regressorCount = run.k;
  results->order = run.options.estimator == kCointDols ? 0 : run.k + 1;
  if (results->order > 0) {
    results->omega = run.fit.omega;
    results->lambda = run.fit.lambda;
  }
  results->bandwidth = run.fit.bandwidth;
  results->prewhiteningLag = std::max(run.fit.prewhiteningLag, -1);
  results->lags = run.options.estimator == kCointDols ? run.lags : -1;
  results->leads = run.options.estimator == kCointDols ? run.leads : -1;
  results->longRunVariance = run.fit.longRunVariance;
  results->differenceCoefficients.assign(run.fit.b.begin() + shown, run.fit.b.end());
  equation.estimates()->cointegration = results;
  // The representations: the dependent on the cointegrating terms; DOLS
  // forecasts without its difference terms.
  const std::string left = asciiUpperCopy(cointegratingItems(run.options.normalizedSpecification()).front());
  const std::string text = left + " = " + indexText(handler.labels());
  equation.setRepresentation(false, text, text);
  return threadErrorPending() ? 1 : 0;
}

// The residuals at the estimates over the equation's sample, by page
// observation.
bool cointegratingResiduals(EqHandler& handler, std::vector<double>& byObservation, int32_t kind) {
  const EqEstimates* results = handler.equation().estimates();
  if (results == nullptr || results->cointegration == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  CointRun run;
  if (!prepareRun(handler, run, results->cointegration.get())) return false;
  narrowSample(handler, run.rows);
  std::vector<double> b = results->values();
  b.insert(b.end(), results->cointegration->differenceCoefficients.begin(),
           results->cointegration->differenceCoefficients.end());
  const int32_t p = run.rows.k + run.rows.d + run.rows.extra;
  if (static_cast<int32_t>(b.size()) != p) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  byObservation.assign(static_cast<size_t>(run.data.observations), NA);
  const double s = results->statistics().getValue(summarystat::kStandardError);
  for (int32_t r = 0; r < run.rows.n; ++r) {
    long double fitted = 0.0L;
    for (int32_t j = 0; j < p; ++j)
      fitted += static_cast<long double>(run.rows.z[static_cast<size_t>(j)][r]) * b[static_cast<size_t>(j)];
    double e = static_cast<double>(run.rows.y[r] - fitted);
    if (kind == 3) e = isNA(s) || s <= 0.0 ? NA : e / s;
    byObservation[static_cast<size_t>(run.rows.position(r))] = e;
  }
  return true;
}

// FIT and FORECAST: the cointegrating terms at the estimates, with the
// standard error sqrt(s^2 + x'Vx) of a static linear forecast.
bool cointegratingForecast(ForecastHandler& handler, const sample& smpl, bool, double* values, double* errors) {
  Equation& equation = handler.equation();
  const EqEstimates* results = equation.estimates();
  if (results == nullptr || !equation.coefficientLabels()) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  const std::vector<std::string> labels = cointegratingItems(*equation.coefficientLabels());
  const int32_t k = results->coefficientCount();
  if (static_cast<int32_t>(labels.size()) != k) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  std::vector<std::unique_ptr<RPNequation>> terms;
  for (const std::string& label : labels) {
    if (label == "C") {
      terms.emplace_back();
      continue;
    }
    auto term = std::make_unique<RPNequation>();
    if (!compileExpression(*term, vstring(label.c_str()), rpncompile::kNamesMustExist)) return false;
    term->bindData(false);
    terms.push_back(std::move(term));
  }
  const double s = results->statistics().getValue(summarystat::kStandardError);
  std::vector<double> x(static_cast<size_t>(k));
  for (int32_t t = std::max(smpl.firstObservation(), 0); t <= smpl.lastObservation(); ++t) {
    if (!smpl.isIncluded(t)) continue;
    bool missing = false;
    long double value = 0.0L;
    for (int32_t j = 0; j < k; ++j) {
      threadBlock().stringStackTop = -1;
      x[static_cast<size_t>(j)] = terms[static_cast<size_t>(j)] == nullptr ? 1.0 : terms[static_cast<size_t>(j)]->evaluateAt(t);
      if (threadErrorPending()) return false;
      missing = missing || isNA(x[static_cast<size_t>(j)]);
      value += static_cast<long double>(results->values()[static_cast<size_t>(j)]) * x[static_cast<size_t>(j)];
    }
    values[t] = missing ? NA : static_cast<double>(value);
    if (errors == nullptr) continue;
    long double quadratic = 0.0L;
    for (int32_t i = 0; i < k && !missing; ++i)
      for (int32_t j = 0; j < k; ++j)
        quadratic += static_cast<long double>(x[static_cast<size_t>(i)]) * results->covariance(i, j) * x[static_cast<size_t>(j)];
    errors[t] = missing || isNA(s) ? NA : std::sqrt(s * s + static_cast<double>(quadratic));
  }
  return true;
}

// The rows of the fit at the estimates for the derivative operations: the
// scores, the transformed and the plain regressors of the coefficients the
// output shows, over the handler's sample narrowed to the fit's rows.
bool cointegratingRows(EqHandler& handler, DblMatrix& scores, DblMatrix& transformed, DblMatrix& regressors) {
  const EqEstimates* results = handler.equation().estimates();
  if (!handler.equation().estimated() || results == nullptr || results->cointegration == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  CointRun run;
  run.fit.scores = true;
  if (!prepareRun(handler, run, results->cointegration.get()) || !runFit(run)) return false;
  narrowSample(handler, run.rows);
  const int32_t n = run.rows.n;
  const int32_t shown = run.rows.k + run.rows.d;
  scores.allocate(n, shown);
  transformed.allocate(n, shown);
  regressors.allocate(n, shown);
  if (threadErrorPending()) return false;
  for (int32_t j = 0; j < shown; ++j) {
    const double* plain = run.rows.z[static_cast<size_t>(j)];
    const double* z = run.fit.transformed.empty() ? plain : run.fit.transformed.data() + static_cast<size_t>(j) * n;
    for (int32_t r = 0; r < n; ++r) {
      transformed.at(r, j) = z[r];
      regressors.at(r, j) = plain[r];
      scores.at(r, j) = z[r] * run.fit.transformedResiduals[static_cast<size_t>(r)] -
                        run.fit.correction[static_cast<size_t>(j)];
    }
  }
  return true;
}

}  // namespace

bool cointegratingScoreRows(Equation& equation, DblMatrix& scores, DblMatrix& transformed) {
  if (threadErrorPending()) return false;
  auto* handler = dynamic_cast<EqHandler*>(equation.handlerOfEstimates());
  DblMatrix regressors;
  const bool ok = handler != nullptr && cointegratingRows(*handler, scores, transformed, regressors);
  equation.discardEstimationState();
  return ok && !threadErrorPending();
}

std::string cointegratingListText(const Equation& equation) {
  const ThreadErrorScope aside;
  NsregTransfer options(equation);
  if (threadErrorPending()) {
    threadErrorClear();
    options.trend = kCointTrendNone;
    options.trendText.clear();
  }
  return listText(options);
}

void installCointegratingRegression() {
  (void)installCointegratingRows(cointegratingRows);
  (void)installMethodEstimator(method::kCointreg, estimateCointreg);
  (void)installMethodResiduals(method::kCointreg, cointegratingResiduals);
  (void)installIndexForecaster(method::kCointreg, cointegratingForecast);
  registerNsregResultsRecord();
}

}  // namespace tamrix
