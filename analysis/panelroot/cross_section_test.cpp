// The regressions of one cross-section that the panel unit-root statistics
// and the panel cointegration tests share. Data are the cross-section's
// rows in order; a lag is the row before, so lags never cross into another
// cross-section.

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/panelroot/panel_uroot.h"
#include "data/series/series.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/distributions/normal.h"
#include "stats/longrun/lag_selection.h"
#include "stats/unitroot/unit_root_statistics.h"
#include "stats/unitroot/unit_root_variance.h"
#include "stats/unitroot/urcval.h"

namespace tamrix {
namespace {

// The d-th difference at every row; NA where it needs a row before the first.
std::vector<double> differenced(const std::vector<double>& y, int32_t d) {
  // With d = 0 the series comes back unchanged.
  std::vector<double> w = y;
  for (int32_t k = 0; k < d; ++k) {
    // Each pass loses one more row at the start and after each gap, and the length stays the same
    // so that row numbers still match. For 1, 3, 6, 10 and d = 2 the passes give NA, 2, 3, 4 and
    // then NA, NA, 1, 1.
    std::vector<double> next(w.size(), NA);
    for (size_t t = 1; t < w.size(); ++t)
      if (!isNA(w[t]) && !isNA(w[t - 1])) next[t] = w[t] - w[t - 1];
    w.swap(next);
  }
  return w;
}

// Entry i of each vector belongs to the same observation. `rows` gives its row in the section and
// is filled just by the ADF design; the KPSS and detrending regressions leave it empty.
struct Design {
  std::vector<double> y;
  std::vector<std::vector<double>> x;  // one row of regressors per observation
  std::vector<int32_t> rows;
};

}  // namespace

// Needs at least one more observation than regressors, so that the residual variance has a
// positive divisor, and rows of x that are as long as the first. On failure the error is set and
// `fit` is left untouched.
bool sectionLeastSquares(const std::vector<std::vector<double>>& x, const std::vector<double>& y, SectionFit& fit) {
  const size_t n = y.size();
  const size_t k = x.empty() ? 0 : x[0].size();
  if (n < k + 1 || n == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  // The regressors column by column, and their cross products X'X.
  std::vector<double> columns(n * k);
  // Regressor i takes the n entries from i * n on.
  for (size_t t = 0; t < n; ++t)
    for (size_t i = 0; i < k; ++i) columns[i * n + t] = x[t][i];
  std::vector<double> a(k * k, 0.0);
  crossProductExact(a.data(), int32_t(k), columns.data(), int32_t(n), int32_t(k), columns.data(), int32_t(n), int32_t(k),
                    int32_t(n));
  // Column 0 of the right-hand sides X'y, then the identity: b and (X'X)^-1.
  std::vector<double> solved(k * (k + 1), 0.0);
  crossProductExact(solved.data(), int32_t(k), columns.data(), int32_t(n), int32_t(k), y.data(), int32_t(n), 1,
                    int32_t(n));
  // `solved` holds k + 1 columns of length k, one after another. With k = 2, entries 0 and 1 are
  // X'y and the ones go to entries 2 and 5; after the solve the same two entries are the diagonal
  // of the inverse, which the standard errors read.
  for (size_t i = 0; i < k; ++i) solved[(i + 1) * k + i] = 1.0;
  if (!solveSquare(a.data(), int32_t(k), solved.data(), int32_t(k + 1), 1e-11)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  fit.b.assign(solved.begin(), solved.begin() + ptrdiff_t(k));
  fit.resid.assign(n, 0.0);
  fit.ssr = 0.0;
  // Residuals come from the data and not from the cross products, which would lose digits when the
  // fit is close.
  for (size_t t = 0; t < n; ++t) {
    double e = y[t];
    for (size_t i = 0; i < k; ++i) e -= fit.b[i] * x[t][i];
    fit.resid[t] = e;
    fit.ssr += e * e;
  }
  // The divisor is the degrees of freedom: 30 observations and 3 regressors give 27.
  const double s2 = fit.ssr / static_cast<double>(n - k);
  fit.se.resize(k);
  for (size_t i = 0; i < k; ++i) fit.se[i] = std::sqrt(s2 * solved[(i + 1) * k + i]);
  return true;
}

// `bandwidth` carries the requested value in and the value used out. The tests in this class
// therefore pass a copy and report that copy, which keeps their own setting for the next run.
double residualLongRunVariance(std::vector<double>& u, double& bandwidth, int32_t kernel, int32_t method) {
  const int32_t n = static_cast<int32_t>(u.size());
  std::vector<int32_t> rows(static_cast<size_t>(n));
  // The residuals are numbered 0 to n - 1 without regard to their rows in the section, so
  // observations on either side of a dropped row count as neighbours.
  for (int32_t i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = i;
  const DblVector uv = DblVector::overData(u.data(), n);
  const IntVector iv = IntVector::overData(rows.data(), n);
  // A negative user bandwidth, such as the default of -1, is taken as 0.
  if (method == kUnitRootBandwidthUser && bandwidth < 0) bandwidth = 0;
  return longRunVarianceAuto(uv, iv, n, bandwidth, kernel, method);
}

// Returns the number of finite values of the series in the included rows, while `hasData` tells
// whether the section has included rows at all. Ten included rows that are all missing give 0 with
// `hasData` 1. `out` receives the section's part of the page sample.
int32_t crossSectionSample(const series& s, int32_t crossSection, const sample& pageSample, sample& out,
                           int32_t* hasData) {
  pageSample.copyCrossSection(out, crossSection);
  int32_t first = 0;
  int32_t last = -1;
  int32_t inSample = 0;
  int32_t count = 0;
  if (crossSection >= 0 && crossSection < pageSample.crossSectionCount() &&
      pageSample.crossSectionRange(crossSection, first, last)) {
    // The range includes `last` and is cut to the rows the series has.
    for (int32_t r = std::max(first, 0); r <= last && r < s.obsCount(); ++r) {
      if (!out.isIncluded(r)) continue;
      ++inSample;
      if (std::isfinite(s.valueAt(r))) ++count;
    }
  }
  if (hasData != nullptr) *hasData = inSample > 0 ? 1 : 0;
  return count;
}

// A section without observations counts as 0 and so sets the result: 40, 0 and 35 give 0. The
// result is -1 when the page has no cross-sections.
int32_t crossSectionMinObs(const series& s, const sample& pageSample) {
  int32_t smallest = -1;
  sample scratch(pageSample);
  for (int32_t k = 0; k < pageSample.crossSectionCount(); ++k) {
    const int32_t n = crossSectionSample(s, k, pageSample, scratch, nullptr);
    smallest = smallest < 0 ? n : std::min(smallest, n);
  }
  return smallest;
}

// Code 0 copies, 1 removes the mean and 2 a fitted line; other codes set an error. Missing values
// keep their places. Callers whose deterministic code can be 3 cap it at 2 first.
bool detrendByCode(int32_t code, const std::vector<double>& in, std::vector<double>& out) {
  out = in;
  if (code == 0) return true;
  std::vector<size_t> at;
  for (size_t t = 0; t < in.size(); ++t)
    if (!isNA(in[t])) at.push_back(t);
  if (code == 1) {
    double mean = 0.0;
    for (size_t t : at) mean += in[t];
    // The lower bound of 1 avoids dividing by zero when every value is missing.
    mean /= static_cast<double>(std::max<size_t>(at.size(), 1));
    for (size_t t : at) out[t] = in[t] - mean;
    return true;
  }
  if (code == 2) {
    Design d;
    for (size_t t : at) {
      d.y.push_back(in[t]);
      // The trend is the position in the input, so a gap keeps its width: values at 0, 1 and 3 get
      // the trend 0, 1, 3. With two regressors, at least three values are needed.
      d.x.push_back({1.0, static_cast<double>(t)});
    }
    SectionFit fit;
    if (!sectionLeastSquares(d.x, d.y, fit)) return false;
    for (size_t i = 0; i < at.size(); ++i) out[at[i]] = fit.resid[i];
    return true;
  }
  threadErrorSet(errorcode::kNotYetImplemented);
  return false;
}

// For x = 1, 2 and y = 2, 5 the slope is 12 / 5 = 2.4 and the sum of squares 0.16 + 0.04 = 0.2.
// `y` must be at least as long as `x`.
bool regressThroughOrigin(const std::vector<double>& x, const std::vector<double>& y, double& b, double& ssr) {
  double sxy = 0.0;
  double sxx = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
  }
  b = sxy / sxx;
  // An empty or all-zero x gives 0 / 0, which is caught here before the sum of squares is formed.
  if (!std::isfinite(b)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  ssr = 0.0;
  for (size_t i = 0; i < x.size(); ++i) ssr += (y[i] - b * x[i]) * (y[i] - b * x[i]);
  return true;
}

namespace {

// Rows of the regression of D^(d+1) y on D^d y(-1), the deterministic terms
// and `lags` lagged differences; with `firstRow` only rows from it on.
struct AdfRows {
  std::vector<double> w;   // D^d y
  std::vector<double> dw;  // D^(d+1) y
};

// Both series keep the section's row numbers, so w[t - 1] is the level before row t and dw[t] the
// change into it. The section must have been set by setup.
AdfRows adfSeries(const CrossSectionUnitRootTest& r) {
  AdfRows s;
  s.w = differenced(r.data->values, r.difference);
  s.dw = differenced(s.w, 1);
  return s;
}

// Just row t itself has to be in the sample; its lagged values may come from rows before the
// sample as long as they exist. With 2 lags the first candidate is row 3, which needs dw[3], w[2],
// dw[2] and dw[1].
bool rowUsable(const CrossSectionUnitRootTest& r, const AdfRows& s, int32_t t, int32_t lags) {
  if (t < 1 + lags || !r.data->included[static_cast<size_t>(t)]) return false;
  if (isNA(s.dw[static_cast<size_t>(t)]) || isNA(s.w[static_cast<size_t>(t - 1)])) return false;
  for (int32_t j = 1; j <= lags; ++j)
    if (isNA(s.dw[static_cast<size_t>(t - j)])) return false;
  return true;
}

// The codes are cumulative: for row 5, code 3 adds 1, 5 and 25, code 1 adds just the constant, and
// code 0 nothing. The square is formed in double, so large row numbers do not overflow.
void deterministicTerms(int32_t exogenous, int32_t t, std::vector<double>& x) {
  if (exogenous >= 1) x.push_back(1.0);
  if (exogenous >= 2) x.push_back(static_cast<double>(t));
  if (exogenous >= 3) x.push_back(static_cast<double>(t) * t);
}

// The ADF design with `lags` lags over the rows usable with `rowLags` lags.
Design adfDesign(const CrossSectionUnitRootTest& r, const AdfRows& s, int32_t lags, int32_t rowLags, bool level) {
  Design d;
  const int32_t n = static_cast<int32_t>(s.w.size());
  for (int32_t t = 0; t < n; ++t) {
    // `rowLags` must not be below `lags`, since this check is what guarantees that the lagged
    // differences read below exist.
    if (!rowUsable(r, s, t, rowLags)) continue;
    std::vector<double> x;
    // The column order is relied on elsewhere: the level is coefficient 0, the longest lag is the
    // last one, and the deterministic terms stand directly before the lags.
    if (level) x.push_back(s.w[static_cast<size_t>(t - 1)]);
    deterministicTerms(r.exogenous, t, x);
    for (int32_t j = 1; j <= lags; ++j) x.push_back(s.dw[static_cast<size_t>(t - j)]);
    d.y.push_back(s.dw[static_cast<size_t>(t)]);
    d.x.push_back(std::move(x));
    d.rows.push_back(t);
  }
  return d;
}

double criterionValue(int32_t criterion, double t, double k, double s2, double tau) {
  switch (criterion) {
    case 1: return lagCriterionAIC(t, k, s2, tau);
    case 2: return lagCriterionSIC(t, k, s2, tau);
    case 3: return lagCriterionHQ(t, k, s2, tau);
    case 4: return lagCriterionMAIC(t, k, s2, tau);
    case 5: return lagCriterionMSIC(t, k, s2, tau);
    // This is criterion 6: the caller has rejected codes outside 1 to 7 and handled 7 by itself.
    default: return lagCriterionMHQ(t, k, s2, tau);
  }
}

}  // namespace

// Starting values; setup replaces each of them except panelFlag.
CrossSectionUnitRootTest::CrossSectionUnitRootTest(const sample& smp) : UnitRootTest(smp) {
  lag = 0;
  maxLag = 0;
  lagCriterion = 2;
  spectralMethod = 2;
  bandwidthMethod = 1;
  bandwidth = -1.0;
  lagPValue = 0.1;
  panelFlag = 1;
}

// Keeps the pointer to the section's data without copying, so the data must outlive the runs.
// Calling it again moves the object on to another section. A negative lag asks runAdf to select
// one.
void CrossSectionUnitRootTest::setup(const CrossSectionData* section, int32_t differenceOrder, int32_t exogenousCode,
                                     int32_t lagUsed, int32_t maximumLag, int32_t criterion, int32_t kernel,
                                     int32_t method, double userBandwidth, double pValue) {
  data = section;
  difference = differenceOrder;
  exogenous = exogenousCode;
  lag = lagUsed;
  maxLag = maximumLag;
  lagCriterion = criterion;
  spectralMethod = kernel;
  bandwidthMethod = method;
  bandwidth = userBandwidth;
  lagPValue = pValue;
}

// Returns the lag if it leaves enough observations and -1 if not; lag 0 passes without a count.
// With a constant and 2 lags the regression has 4 coefficients and at least 6 usable rows are
// required, which leaves two degrees of freedom.
int32_t CrossSectionUnitRootTest::lagFits() const {
  if (lag == 0) return 0;
  const AdfRows s = adfSeries(*this);
  int32_t count = 0;
  for (int32_t t = 0; t < static_cast<int32_t>(s.w.size()); ++t)
    if (rowUsable(*this, s, t, lag)) ++count;
  return exogenous + lag + 2 < count ? lag : -1;
}

// Returns a lag from 0 to the maximum, or -1 with the error set. A negative maximum counts as 0.
int32_t CrossSectionUnitRootTest::selectLag() const {
  if (threadErrorPending()) return -1;
  if (lagCriterion < 1 || lagCriterion > 7) {
    threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                            vstring("of the lag length selection method"));
    return -1;
  }
  const AdfRows s = adfSeries(*this);
  const int32_t top = std::max(maxLag, 0);
  if (lagCriterion == 7) {
    // General to specific: the longest lag whose t-statistic is significant,
    // each step over every row that has its own lags.
    for (int32_t k = top; k >= 1; --k) {
      const Design d = adfDesign(*this, s, k, k, true);
      // A lag too long for the data is passed over in favour of the next shorter one, instead of
      // ending the search with an error.
      if (d.x.empty() || d.y.size() <= d.x[0].size()) continue;
      SectionFit fit;
      if (!sectionLeastSquares(d.x, d.y, fit)) return -1;
      const double tv = fit.b.back() / fit.se.back();
      // Two-sided normal p-value of the longest lag. At a limit of 0.1, a t-statistic of 1.80 (p
      // about 0.07) stops here, while 1.50 (p about 0.13) goes on to k - 1.
      if (2.0 * normalCdf(-std::fabs(tv), 0) <= lagPValue) return k;
    }
    return 0;
  }
  // The modified criteria weigh the lagged level detrended by the
  // deterministic terms over the sample widened back by the lags.
  std::vector<double> level;
  if (lagCriterion >= 4) {
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t t = 0; t < static_cast<int32_t>(s.w.size()); ++t)
      if (data->included[static_cast<size_t>(t)]) {
        if (first < 0) first = t;
        last = t;
      }
    // The regression uses the level one row before each observation, so the level must reach back
    // beyond the sample. With the first included row 10, no differencing and a maximum lag of 4,
    // it starts at row 5.
    const int32_t from = std::max(0, first - (difference + top + 1));
    std::vector<double> span(s.w.size(), NA);
    for (int32_t t = from; t <= last && t >= 0; ++t) span[static_cast<size_t>(t)] = s.w[static_cast<size_t>(t)];
    // The values are packed without gaps for detrending, and `at` remembers the row of each so
    // that the result can be put back where the regression rows look for it.
    std::vector<double> compact;
    std::vector<int32_t> at;
    for (int32_t t = 0; t < static_cast<int32_t>(span.size()); ++t)
      if (!isNA(span[static_cast<size_t>(t)])) {
        compact.push_back(span[static_cast<size_t>(t)]);
        at.push_back(t);
      }
    std::vector<double> detrended;
    if (!detrendByCode(std::min(exogenous, 2), compact, detrended)) return -1;
    level.assign(s.w.size(), NA);
    for (size_t i = 0; i < at.size(); ++i) level[static_cast<size_t>(at[i])] = detrended[i];
  }
  int32_t best = -1;
  double bestValue = 0.0;
  for (int32_t k = 0; k <= top; ++k) {
    // Each k is fitted over the rows usable with the maximum lag, because criteria are comparable
    // only over the same observations. With 30 complete rows and a maximum of 4, each fit has the
    // 25 rows 5 to 29.
    const Design d = adfDesign(*this, s, k, top, true);
    SectionFit fit;
    if (!sectionLeastSquares(d.x, d.y, fit)) return -1;
    const double t = static_cast<double>(d.y.size());
    const double s2 = fit.ssr / t;
    // A practically perfect fit stops the selection, as tau below divides by this variance.
    if (s2 < 1e-100) {
      threadErrorSet(errorcode::kZeroVariance);
      return -1;
    }
    double lagged = 0.0;
    if (lagCriterion >= 4) {
      for (int32_t row : d.rows) lagged += level[static_cast<size_t>(row - 1)] * level[static_cast<size_t>(row - 1)];
    }
    // For criteria 1 to 3 the sum stays 0 and so does tau. For the modified ones, a coefficient of
    // -0.1, a sum of 500 and a variance of 0.5 give 0.01 * 500 / 0.5 = 10.
    const double tau = fit.b[0] * fit.b[0] * lagged / s2;
    const double value = criterionValue(lagCriterion, t, static_cast<double>(d.x[0].size()), s2, tau);
    // The comparison is strict, so a tie keeps the shorter lag.
    if (best < 0 || value < bestValue) {
      best = k;
      bestValue = value;
    }
  }
  return best;
}

// The selected lag is reported in `out` and the object's own setting stays negative, so each run
// selects anew.
bool CrossSectionUnitRootTest::runAdf(CrossSectionResult& out, bool withPValue) const {
  if (threadErrorPending()) return false;
  int32_t p = lag;
  if (p < 0) p = selectLag();
  if (p < 0) return false;
  const AdfRows s = adfSeries(*this);
  const Design d = adfDesign(*this, s, p, p, true);
  SectionFit fit;
  if (!sectionLeastSquares(d.x, d.y, fit)) return false;
  out.lag = p;
  out.observations = static_cast<int32_t>(d.y.size());
  out.coefficient = fit.b[0];
  out.standardError = fit.se[0];
  out.ssr = fit.ssr;
  out.statistic = fit.b[0] / fit.se[0];
  out.pValue = NA;
  // A zero standard error shows up here as an infinite or undefined statistic.
  if (!std::isfinite(out.statistic)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  if (withPValue) out.pValue = unitRootPValue(out.statistic, out.observations, 1, exogenous, true, true, nullptr);
  // The p-value step may itself have set an error, so success depends on none being pending.
  return !threadErrorPending();
}

bool CrossSectionUnitRootTest::runPp(CrossSectionResult& out) const {
  if (threadErrorPending()) return false;
  const AdfRows s = adfSeries(*this);
  // The regression has no lagged differences; serial correlation is dealt with afterwards through
  // the long-run variance.
  const Design d = adfDesign(*this, s, 0, 0, true);
  SectionFit fit;
  if (!sectionLeastSquares(d.x, d.y, fit)) return false;
  const int32_t t = static_cast<int32_t>(d.y.size());
  const double k = static_cast<double>(d.x[0].size());
  // Two variances of the same residuals: with a sum of squares of 54, 30 observations and 3
  // regressors, gamma0 is 1.8 and s2 is 2.
  const double gamma0 = fit.ssr / t;
  const double s2 = fit.ssr / (t - k);
  double bw = bandwidth;
  const double f0 = residualLongRunVariance(fit.resid, bw, spectralMethod, bandwidthMethod);
  if (threadErrorPending()) return false;
  out.bandwidth = bw;
  out.longRunVariance = f0;
  out.observations = t;
  out.coefficient = fit.b[0];
  out.standardError = fit.se[0];
  double bias = 0.0;
  // Written as a negated comparison so that an undefined variance is refused along with zero and
  // negative ones.
  if (isNA(bw) || !(f0 > 0.0)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  if (!ppStatistics(fit.b[0], fit.se[0], t, s2, gamma0, f0, out.statistic, bias)) return false;
  out.pValue = unitRootPValue(out.statistic, t, 1, exogenous, true, true, nullptr);
  return !threadErrorPending();
}

bool CrossSectionUnitRootTest::runKpss(CrossSectionResult& out) const {
  if (threadErrorPending()) return false;
  const std::vector<double> w = differenced(data->values, difference);
  Design d;
  for (int32_t t = 0; t < static_cast<int32_t>(w.size()); ++t) {
    // No lag is needed here, so the section's first row can take part, unlike in the ADF design.
    if (!data->included[static_cast<size_t>(t)] || isNA(w[static_cast<size_t>(t)])) continue;
    std::vector<double> x;
    deterministicTerms(std::min(exogenous, 2), t, x);
    d.y.push_back(w[static_cast<size_t>(t)]);
    d.x.push_back(std::move(x));
  }
  SectionFit fit;
  // Without deterministic terms there is nothing to regress on, so exogenous code 0 ends here with
  // an error; the test needs at least a constant.
  if (d.x.empty() || d.x[0].empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  if (!sectionLeastSquares(d.x, d.y, fit)) return false;
  double bw = bandwidth;
  const double f0 = residualLongRunVariance(fit.resid, bw, spectralMethod, bandwidthMethod);
  if (threadErrorPending()) return false;
  out.bandwidth = bw;
  out.longRunVariance = f0;
  out.observations = static_cast<int32_t>(d.y.size());
  if (isNA(bw) || !(f0 > 0.0)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  if (!kpssStatistic(fit.resid, f0, out.statistic)) return false;
  // Multiplying by the long-run variance undoes the division in the statistic and leaves its
  // numerator.
  out.numerator = out.statistic * f0;
  return true;
}

// `e` is what remains of the difference and `v` of the lagged level after regressing both on the
// same terms. Regressing e on v then gives the level coefficient of the full ADF regression. The
// lag is used as it stands, so an automatic choice must be settled beforehand.
bool CrossSectionUnitRootTest::auxiliaryResiduals(std::vector<double>& e, std::vector<double>& v, double& ssr,
                                                  bool partial) const {
  if (threadErrorPending()) return false;
  const AdfRows s = adfSeries(*this);
  const Design d = adfDesign(*this, s, lag, lag, false);
  e.clear();
  v.clear();
  ssr = 0.0;
  const size_t n = d.y.size();
  if (n == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  std::vector<double> level(n);
  for (size_t i = 0; i < n; ++i) level[i] = s.w[static_cast<size_t>(d.rows[i] - 1)];
  if (d.x[0].empty()) {
    e = d.y;
    v = level;
    for (size_t i = 0; i < n; ++i) ssr += partial ? e[i] * v[i] : e[i] * e[i];
    return true;
  }
  SectionFit fe;
  SectionFit fv;
  // The second fit changes just the dependent variable, so e[i] and v[i] belong to the same row.
  Design dv = d;
  dv.y = level;
  if (!sectionLeastSquares(d.x, d.y, fe) || !sectionLeastSquares(dv.x, dv.y, fv)) return false;
  ssr = fe.ssr;
  e = fe.resid;
  v = fv.resid;
  if (partial) {
    // Only the lag part is removed: add the deterministic part back.
    const size_t terms = d.x[0].size() - static_cast<size_t>(lag);
    // With constant, trend and 3 lags there are 5 columns and 2 terms, so columns 0 and 1 are
    // added back.
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < terms; ++j) {
        e[i] += fe.b[j] * d.x[i][j];
        v[i] += fv.b[j] * d.x[i][j];
      }
  }
  return true;
}

bool CrossSectionUnitRootTest::differenceLongRunVariance(double& f0, double& bandwidthUsed) const {
  // Both outputs start as NA, so a failure before the estimate cannot pass for a result.
  f0 = NA;
  bandwidthUsed = NA;
  if (threadErrorPending()) return false;
  const std::vector<double> w = differenced(data->values, difference + 1);
  std::vector<double> in;
  for (size_t t = 0; t < w.size(); ++t)
    if (data->included[t] && !isNA(w[t])) in.push_back(w[t]);
  std::vector<double> out;
  if (!detrendByCode(std::min(exogenous, 2), in, out)) return false;
  double bw = bandwidth;
  f0 = residualLongRunVariance(out, bw, spectralMethod, bandwidthMethod);
  bandwidthUsed = bw;
  return !threadErrorPending();
}

// Adds to `acc` without clearing it, so calls for successive sections build pooled sums. The
// caller supplies zeroed storage and an index of 1 or more, as entry 0 holds the sum of v squared.
// For e = 1, 2 and v = 3, 4, entry `index` grows by 11 and entry 0 by 25.
bool CrossSectionUnitRootTest::accumulatePooledMoments(std::vector<double>& acc, int32_t index) const {
  if (threadErrorPending()) return false;
  CrossSectionUnitRootTest plain(*testSample);
  // The 0 drops the deterministic terms, so just the lagged differences are removed from the two
  // series.
  plain.setup(data, difference, 0, lag, maxLag, lagCriterion, spectralMethod, bandwidthMethod, bandwidth, lagPValue);
  std::vector<double> e;
  std::vector<double> v;
  double ssr = 0.0;
  if (!plain.auxiliaryResiduals(e, v, ssr, false)) return false;
  for (size_t i = 0; i < e.size(); ++i) {
    acc[static_cast<size_t>(index)] += e[i] * v[i];
    acc[0] += v[i] * v[i];
  }
  return true;
}

}  // namespace tamrix
