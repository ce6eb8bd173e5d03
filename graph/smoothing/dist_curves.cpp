/*
 * Turns one data column into the points of a distribution plot. Each compute function starts with
 * presentSortedValues, which narrows the caller's observations in place and yields a sorted copy
 * that the rest works on. The histogram path chooses a width and an anchor and then fills a bin
 * table; the theoretical path fits a distribution and samples its density; the empirical path
 * makes one point per distinct value and, on request, a band through wilsonInterval. Failures
 * travel in the thread error, which these functions also test on entry, so a caller must check it
 * before using a curve.
 */
#include "graph/smoothing/dist_curves.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/dist_factory.h"
#include "graph/smoothing/layer_options.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/binned_samples.h"
#include "tabulation/quantiles.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/descriptive/bin_widths.h"
#include "stats/distributions/normal.h"
#include "stats/fitting/basic_dist.h"

namespace tamrix {

namespace {

// Must match the code for which makeTheoreticalDistribution builds uniform_dist.
constexpr int32_t kUniformCode = 3;

// The sorted values of the rows where the column is present; observations
// is narrowed to those rows. Error 29 when none is left.
bool presentSortedValues(std::span<const double> column, std::vector<int32_t>& observations,
                         std::vector<double>& sorted) {
  // Row numbers outside the column are dropped along with missing values, so the indexing below
  // stays in range. A row listed twice counts twice.
  std::erase_if(observations, [&](int32_t row) {
    return row < 0 || static_cast<size_t>(row) >= column.size() || isNA(column[static_cast<size_t>(row)]);
  });
  if (observations.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  sorted.clear();
  for (int32_t row : observations) sorted.push_back(column[static_cast<size_t>(row)]);
  std::sort(sorted.begin(), sorted.end());
  return true;
}

// Factor and exponent of the width rule c·s·n^(-e), one row per histogram kind. For kind 0, a
// spread of 10 and n = 1000 give 3.49 · 10 · 0.1 = 3.49.
struct RuleConstants {
  double c;
  double e;
};
constexpr RuleConstants kRuleConstants[4] = {{3.49, 1.0 / 3.0}, {2.15, 0.2}, {1.5, 0.2}, {2.15, 0.2}};

double quartileRange(std::vector<double>& sorted) {
  const auto n = static_cast<int32_t>(sorted.size());
  return quantileOfValues(n, sorted.data(), 0.75, 1, true) - quantileOfValues(n, sorted.data(), 0.25, 1, true);
}

double sampleSigma(const std::vector<double>& v) {
  // One value has no spread. The NA width that follows raises no error in computeHistogramCurve,
  // because a single value takes the branch for constant data there.
  if (v.size() < 2) return NA;
  double mean = 0.0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  double ss = 0.0;
  for (double x : v) ss += (x - mean) * (x - mean);
  return std::sqrt(ss / static_cast<double>(v.size() - 1));
}

// c·s·n^(-e), NA where s is.
double normalReference(double s, double c, double n, double e) {
  return isNA(s) ? NA : c * s * std::pow(n, -e);
}

}  // namespace

// Solves for the proportions whose normal score test lies exactly at z, so the interval is not
// centred on x/n. For x = 0, n = 10 and z = 2 both centre and half are 2/14, giving about 0 to
// 0.286. The caller passes z2 as z squared, computed once for all points. Both bounds stay NA when
// an error is already pending.
void wilsonInterval(double x, double n, double z, double z2, double& lower, double& upper) {
  lower = NA;
  upper = NA;
  if (threadErrorPending()) return;
  const double centre = (x + z2 / 2.0) / (n + z2);
  const double half = z * std::sqrt(x * (1.0 - x / n) + z2 / 4.0) / (n + z2);
  lower = centre - half;
  upper = centre + half;
}

void computeHistogramCurve(CurveTable& curve, std::vector<double>& anchorStep, std::span<const double> column,
                           std::vector<int32_t>& observations, const HistogramOptions& options) {
  if (threadErrorPending()) return;
  std::vector<double> x;
  if (!presentSortedValues(column, observations, x)) return;
  const auto n = static_cast<double>(x.size());
  const double lowest = x.front();
  const double highest = x.back();
  double start = NA;
  int32_t count = 0;
  const double firstWidth = niceBinWidth(highest, lowest, n, start, count);
  (void)firstWidth;  // only its anchor is wanted here
  // An anchor from the options wins over the one niceBinWidth proposed.
  double anchor = options.histOptionB == 1 ? options.anchor : start;
  const RuleConstants k = kRuleConstants[std::min<int32_t>(options.kind, 3)];
  double s = NA;
  switch (options.binRule) {
    case 0: s = niceBinWidth(highest, lowest, n, anchor, count); break;
    case 1: s = normalReference(sampleSigma(x), k.c, n, k.e); break;
    // For normal data the quartile range is about 1.34 standard deviations, so the division puts
    // it on the scale of sigma.
    case 2: s = normalReference(quartileRange(x) / 1.34, k.c, n, k.e); break;
    case 3: {
      const double sigma = sampleSigma(x);
      const double r = quartileRange(x) / 1.34;
      // The smaller spread keeps outliers from widening the bins: sigma 5 and a quartile range of
      // 5.36 use 4. When half the data are tied the quartile range can be 0, which would give a
      // zero width, so sigma stands in.
      s = normalReference(isNA(r) || r <= 0.0 ? sigma : std::min(sigma, r), k.c, n, k.e);
      break;
    }
    // For kind 0 the factor comes to 2, the Freedman-Diaconis width 2·IQR·n^(-1/3). The other
    // kinds scale their own constant in the same ratio.
    case 4: s = normalReference(quartileRange(x), 2.0 * k.c / 3.49, n, k.e); break;
    case 5: s = options.binWidth; break;
    case 6: s = niceBinWidthCovering(highest, lowest, n, anchor, count); break;
    default: threadErrorSet(errorcode::kInternal); return;
  }
  if (threadErrorPending()) return;
  // Recorded before the steps below, so the caller sees the chosen anchor and width, not the
  // shifted anchor or the substitutes for constant data.
  anchorStep = {anchor, s};
  // A width that is not positive must be stopped here, since the loops below would never end with
  // it. Constant data skip the test because they get a width of their own.
  if (highest != lowest) {
    if (isNA(s) || s <= 0.0) {
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring("for step size"));
      return;
    }
    // Whole steps keep the grid's phase; far anchors take one division.
    if (std::abs(anchor - lowest) > 1e6 * s) anchor -= std::floor((anchor - lowest) / s) * s;
    while (anchor > lowest + s) anchor -= s;
    while (anchor < lowest + s) anchor += s;
  } else {
    // One bin is centred on the single value: 20 gives width 2 and anchor 19. The floor of 0.05
    // keeps the width positive when the value is 0.
    s = std::max(0.1 * std::abs(lowest), 0.05);
    anchor = lowest - s / 2.0;
  }
  // The bin builders fit their grid from a start at or below the data: the
  // anchor's phase moved down by whole steps.
  const double gridStart = anchor - std::ceil((anchor - lowest) / s) * s;
  BinTable bins;
  int32_t heightColumn = 1;
  switch (options.kind) {
    case 0:
      bins = histogramBins(x, gridStart, s, lowest, highest, options.rightClosed != 0, false);
      // Histogram rows hold two edges before the height; the other kinds hold one x. Only the
      // height column is scaled below.
      heightColumn = 2;
      break;
    case 1:
    case 2: bins = polygonBins(x, gridStart, s, lowest, highest, options.rightClosed != 0, options.kind == 2, false); break;
    case 3: bins = ashBins(x, gridStart, s, lowest, highest, options.shifts, options.rightClosed != 0, false); break;
    default: threadErrorSet(errorcode::kInternal); return;
  }
  if (threadErrorPending()) return;
  curve.reset(bins.rows(), bins.columns, NA);
  // With n = 50 and s = 2, a count of 10 becomes the density 0.1, the relative frequency 0.2, or
  // stays 10.
  const double scale = options.scale == 1 ? 1.0 / (n * s) : options.scale == 2 ? 1.0 / n : 1.0;
  for (int32_t r = 0; r < bins.rows(); ++r) {
    for (int32_t c = 0; c < bins.columns; ++c) {
      const double v = bins.at(r, c);
      curve.columns[static_cast<size_t>(c)][static_cast<size_t>(r)] = c == heightColumn ? v * scale : v;
    }
  }
}

void computeTheoreticalDensity(CurveTable& curve, std::vector<double>& parameterValues,
                               std::vector<std::string>& parameterNames, std::span<const double> column,
                               std::vector<int32_t>& observations, const TheoryDistOptions& options) {
  if (threadErrorPending()) return;
  std::vector<double> x;
  if (!presentSortedValues(column, observations, x)) return;
  std::unique_ptr<basic_dist> d = makeTheoreticalDistribution(options.distribution, options.parameters[0],
                                                              options.parameters[1], options.parameters[2]);
  if (d == nullptr) return;
  // The options have to be in place before fitData runs.
  writeFitOptions(*d, options.estimation);
  // x is already compacted and sorted, so the fit gets positions 0 to n - 1; the row numbers in
  // observations refer to the original column.
  std::vector<int32_t> positions(x.size());
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int32_t>(i);
  d->fitData(DblVector::overData(x.data(), static_cast<int32_t>(x.size())),
             IntVector::overData(positions.data(), static_cast<int32_t>(positions.size())));
  // Code 1 is passed on as it is; any other error of the fit is replaced by one that names the
  // distribution.
  if (currentThreadErrorCode() == 1) return;
  if (threadErrorPending() || d->parametersValidFlag != 1) {
    threadErrorSetWithTexts(errorcode::kUnableToEstimate, vstring(), d->displayName());
    return;
  }
  if (options.distribution != kUniformCode) {
    // Each bound takes its own end of the data first, so the two calls pass the extremes in
    // opposite order.
    const double lo = d->plotLowerBound(x.front(), x.back());
    const double hi = d->plotUpperBound(x.back(), x.front());
    const int32_t points = 201;
    curve.reset(points, 2, NA);
    const double step = (hi - lo) / (points - 1);
    for (int32_t k = 0; k < points; ++k) {
      // The last point is hi itself, so rounding in the step cannot move the end of the curve.
      const double g = k == points - 1 ? hi : lo + k * step;
      curve.columns[0][static_cast<size_t>(k)] = g;
      curve.columns[1][static_cast<size_t>(k)] = d->density(g);
    }
  } else {
    // The corners trace the box in drawing order: a = 0 and b = 4 give (0, 0), (0, 0.25), (4,
    // 0.25), (4, 0). A width that is not positive leaves the height NA.
    const double a = d->parameterValue(0);
    const double b = d->parameterValue(1);
    const double h = b - a > 0.0 ? 1.0 / (b - a) : NA;
    curve.reset(4, 2, NA);
    curve.columns[0] = {a, a, b, b};
    curve.columns[1] = {0.0, h, h, 0.0};
  }
  const int32_t k = d->parameterCount();
  parameterValues.assign(static_cast<size_t>(k), NA);
  parameterNames.assign(static_cast<size_t>(k), std::string());
  for (int32_t i = 0; i < k; ++i) {
    parameterValues[static_cast<size_t>(i)] = d->parameterValue(i);
    parameterNames[static_cast<size_t>(i)] = std::string(d->parameterName(i, 0).view());
  }
}

void computeEmpiricalDistribution(CurveTable& curve, std::span<const double> column,
                                  std::vector<int32_t>& observations, const EmpiricalDistOptions& options,
                                  CurveTable* band) {
  if (threadErrorPending()) return;
  std::vector<double> x;
  if (!presentSortedValues(column, observations, x)) return;
  const auto n = static_cast<double>(x.size());
  double a = NA;
  double b = NA;
  plottingPositionConstants(options.quantileMethod, n, a, b);
  // Distinct values and the proportion at or below each, by the method's
  // plotting positions: rank k (the last of a tie) gives (k - a)/b.
  std::vector<double> values;
  std::vector<double> f;
  for (size_t i = 0; i < x.size(); ++i) {
    // Skips to the last of a tie. With a = 0 and b = 4, the data 1, 2, 2, 5 give 0.25, 0.75 and 1
    // for the values 1, 2 and 5.
    if (i + 1 < x.size() && x[i + 1] == x[i]) continue;
    values.push_back(x[i]);
    f.push_back((static_cast<double>(i + 1) - a) / b);
  }
  const auto m = static_cast<int32_t>(values.size());
  curve.reset(m, 2, NA);
  // f keeps the plain proportions, which the quantile kind and its band need; plotted becomes 1 -
  // F or its logarithm.
  std::vector<double> plotted(f);
  if (options.kind == 1 || options.kind == 2) {
    for (double& p : plotted) {
      p = 1.0 - p;
      // A survivor probability of 0 has no logarithm and is plotted as NA.
      if (options.kind == 2) p = !isNA(p) && p > 0.0 ? std::log(p) : NA;
    }
  }
  if (options.kind == 3) {
    curve.columns[0] = f;
    curve.columns[1] = values;
  } else {
    curve.columns[0] = values;
    curve.columns[1] = plotted;
  }
  if (band == nullptr || options.confidenceBands == 0) return;
  // The curve is complete by now. Starting from NA means that a bad level or a break leaves the
  // band with its points but without bounds.
  band->reset(m, 3, NA);
  band->columns[0] = curve.columns[0];
  // The check raises nothing for NA, which is no probability here either.
  if (isNA(options.confidenceLevel) || checkArgProbability(options.confidenceLevel) != 0) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kNotProbability);
    return;
  }
  // The error is split between both tails: a level of 0.95 takes the 0.975 quantile, about 1.96.
  const double z = normalQuantile(1.0 - (1.0 - options.confidenceLevel) / 2.0);
  const double z2 = z * z;
  std::vector<double> lower(static_cast<size_t>(m));
  std::vector<double> upper(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i) {
    if (i % 250 == 0 && pumpMessagesAndCheckBreak() != 0) return;
    double p = options.kind == 3 ? f[static_cast<size_t>(i)] : plotted[static_cast<size_t>(i)];
    // Back from the log scale, since the interval is computed on probabilities; its bounds are
    // logged again afterwards.
    if (options.kind == 2) p = std::exp(p);
    // The survivor kinds count the plotted probability 1 - F.
    const double count = quantilePosition(options.quantileMethod, n, p);
    wilsonInterval(count, n, z, z2, lower[static_cast<size_t>(i)], upper[static_cast<size_t>(i)]);
  }
  if (options.kind != 3) {
    for (int32_t i = 0; i < m; ++i) {
      double lo = lower[static_cast<size_t>(i)];
      double hi = upper[static_cast<size_t>(i)];
      if (options.kind == 2) {
        // A lower bound of 0 has no logarithm, so that side of the band is left open as NA.
        lo = lo > 0.0 ? std::log(lo) : NA;
        hi = hi > 0.0 ? std::log(hi) : NA;
      }
      band->columns[1][static_cast<size_t>(i)] = lo;
      band->columns[2][static_cast<size_t>(i)] = hi;
    }
    return;
  }
  // The quantile band inverts the probability band: the value bounds of
  // F_i are the values where the upper and the lower probability bounds
  // reach it.
  const double hiFirst = upper.front(), hiLast = upper.back();
  // The upper probability bound gives the lower value bound. The ranks behind f rise with i, so j
  // only moves forward and the pass is linear. With upper bounds 0.5, 0.8 and 0.95, a probability
  // of 0.85 stops at the second value. Probabilities outside the range of the bounds keep NA.
  for (int32_t i = 0, j = 0; i < m; ++i) {
    if (i % 250 == 0 && pumpMessagesAndCheckBreak() != 0) return;
    const double fi = f[static_cast<size_t>(i)];
    if (fi < hiFirst || fi > hiLast) continue;
    while (j < m - 1 && upper[static_cast<size_t>(j) + 1] < fi) ++j;
    band->columns[1][static_cast<size_t>(i)] = values[static_cast<size_t>(j)];
  }
  const double loFirst = lower.front(), loLast = lower.back();
  // The mirror of the pass above, run from the top: c only moves down, to the smallest value whose
  // lower bound still exceeds the probability, or stays at the last one.
  for (int32_t i = m - 1, c = m - 1; i >= 0; --i) {
    if (i % 250 == 0 && pumpMessagesAndCheckBreak() != 0) return;
    const double fi = f[static_cast<size_t>(i)];
    if (fi < loFirst || fi > loLast) continue;
    while (c > 0 && lower[static_cast<size_t>(c) - 1] > fi) --c;
    band->columns[2][static_cast<size_t>(i)] = values[static_cast<size_t>(c)];
  }
}

}  // namespace tamrix
