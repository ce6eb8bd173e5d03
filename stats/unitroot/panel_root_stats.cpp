// Tables and combinations of the panel unit-root statistics.

#include "stats/unitroot/panel_root_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

#include "stats/unitroot/ips_tables.inc"

// One sample size with its mean and standard-deviation adjustments, each indexed by the exogenous
// code 0..2. Keeping t as a double makes the interpolation weights floating-point divisions.
struct LlcRow {
  double t;
  double mu[3];
  double sigma[3];
};

// The last row is the asymptotic limit that the line beyond T = 250 is held to.
constexpr LlcRow kLlc[] = {
    {25, {0.004, -0.554, -0.703}, {1.049, 0.919, 1.003}},
    {30, {0.003, -0.546, -0.674}, {1.035, 0.889, 0.949}},
    {35, {0.002, -0.541, -0.653}, {1.027, 0.867, 0.906}},
    {40, {0.002, -0.537, -0.637}, {1.021, 0.850, 0.871}},
    {45, {0.001, -0.533, -0.624}, {1.017, 0.837, 0.842}},
    {50, {0.001, -0.531, -0.614}, {1.014, 0.826, 0.818}},
    {60, {0.001, -0.527, -0.598}, {1.011, 0.810, 0.780}},
    {70, {0, -0.524, -0.587}, {1.008, 0.798, 0.751}},
    {80, {0, -0.521, -0.578}, {1.007, 0.789, 0.728}},
    {90, {0, -0.520, -0.571}, {1.006, 0.782, 0.710}},
    {100, {0, -0.518, -0.566}, {1.005, 0.776, 0.695}},
    {250, {0, -0.509, -0.533}, {1.001, 0.742, 0.603}},
    {20000, {0, -0.5, -0.5}, {1, 0.707106781186548, 0.5}},
};
constexpr int32_t kLlcRows = static_cast<int32_t>(sizeof(kLlc) / sizeof(kLlc[0]));

// Both grids must stay ascending for the bracket search, and their positions are the T and N
// indices of the included tables.
constexpr int32_t kIpsT[11] = {5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 100};
constexpr int32_t kIpsN[8] = {5, 7, 10, 15, 20, 25, 50, 100};

// The bracketing index j and weight w of x in the ascending xs[0..n-1]
// (x clamped to the ends): value = (1 - w) v[j] + w v[j + 1].
void bracket(const int32_t* xs, int32_t n, double x, int32_t& j, double& w) {
  if (x <= xs[0]) {
    j = 0;
    w = 0.0;
    return;
  }
  // The top end uses the last interval with full weight on its upper point, so callers can read
  // entry j + 1 without a bounds check.
  if (x >= xs[n - 1]) {
    j = n - 2;
    w = 1.0;
    return;
  }
  // The search stops inside the grid because x is below the last point here. An x on a grid point
  // gets that point as j and weight 0.
  j = 0;
  while (xs[j + 1] <= x) ++j;
  w = (x - xs[j]) / static_cast<double>(xs[j + 1] - xs[j]);
}

}  // namespace

void llcAdjustments(int32_t c, int32_t t, bool match, double& mu, double& sigma) {
  c = std::clamp(c, 0, 2);
  if (t <= 25) {
    mu = kLlc[0].mu[c];
    sigma = kLlc[0].sigma[c];
    return;
  }
  if (t >= 250) {
    // These rows are picked by distance from the end of the table: 100, 250 and the limit. A row
    // added near the end would change the line being extended.
    const LlcRow& a = kLlc[kLlcRows - 3];
    const LlcRow& b = kLlc[kLlcRows - 2];
    const LlcRow& limit = kLlc[kLlcRows - 1];
    const double w = (t - a.t) / (b.t - a.t);
    // For c = 1 and T = 1000 the weight is 6, so the line gives -0.464 and 0.572; the limits hold
    // them at -0.5 and about 0.7071.
    mu = std::min(a.mu[c] + w * (b.mu[c] - a.mu[c]), limit.mu[c]);
    sigma = std::max(a.sigma[c] + w * (b.sigma[c] - a.sigma[c]), limit.sigma[c]);
    return;
  }
  // T lies strictly between 25 and 250 here, so the search ends by the 250 row and row i - 1
  // exists. For T = 55 and c = 1, matching takes sigma 0.810 from the 60 row, while interpolation
  // gives 0.818.
  int32_t i = 1;
  while (kLlc[i].t < t) ++i;
  if (match) {
    mu = kLlc[i].mu[c];
    sigma = kLlc[i].sigma[c];
    return;
  }
  const LlcRow& a = kLlc[i - 1];
  const LlcRow& b = kLlc[i];
  const double w = (t - a.t) / (b.t - a.t);
  mu = a.mu[c] + w * (b.mu[c] - a.mu[c]);
  sigma = a.sigma[c] + w * (b.sigma[c] - a.sigma[c]);
}

bool ipsMoments(int32_t t, int32_t p, bool trend, double& mean, double& variance) {
  mean = NA;
  variance = NA;
  if (threadErrorPending()) return false;
  if (t < 4) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  // Decided from the raw arguments, before the lag is clamped and bracket() moves T = 4 up to the
  // 5 row.
  const bool inside = t >= 5 && p <= 8;
  const int32_t column = std::clamp(p, 0, 8);
  const int32_t k = trend ? 1 : 0;
  int32_t j = 0;
  double w = 0.0;
  bracket(kIpsT, 11, t, j, w);
  // Interpolates in T alone; the lag picks a column directly. T = 35 falls halfway between the 30
  // and 40 rows, so j is 5 and w is 0.5.
  mean = (1.0 - w) * kIpsMean[k][j][column] + w * kIpsMean[k][j + 1][column];
  variance = (1.0 - w) * kIpsVariance[k][j][column] + w * kIpsVariance[k][j + 1][column];
  return inside;
}

double ipsTbarCriticalValue(int32_t tbar, int32_t n, bool trend, int32_t level, bool* outside) {
  int32_t li = 0;
  if (level == 1) li = 0;
  else if (level == 5) li = 1;
  else if (level == 10) li = 2;
  else return 0.0;
  // The flag is raised here but not cleared, so the caller must set it to false beforehand.
  if (outside != nullptr && (tbar < kIpsT[0] || n < kIpsN[0])) *outside = true;
  const double (&table)[8][11] = kIpsTbar[trend ? 1 : 0][li];
  int32_t ti = 0;
  int32_t ni = 0;
  double tw = 0.0;
  double nw = 0.0;
  bracket(kIpsT, 11, std::min(tbar, 100), ti, tw);
  bracket(kIpsN, 8, std::min(n, 100), ni, nw);
  // Blends along T in the two neighbouring N rows, then between those rows. T-bar 35 and N = 12
  // use a T weight of 0.5 between 30 and 40, and an N weight of 0.4 between 10 and 15.
  const double low = (1.0 - tw) * table[ni][ti] + tw * table[ni][ti + 1];
  const double high = (1.0 - tw) * table[ni + 1][ti] + tw * table[ni + 1][ti + 1];
  return (1.0 - nw) * low + nw * high;
}

FisherCombination fisherCombine(const std::vector<double>& pValues) {
  const double inf = std::numeric_limits<double>::infinity();
  double logSum = 0.0;
  double normalSum = 0.0;
  bool missing = false;
  for (double p : pValues) {
    if (std::isnan(p) || isNA(p)) {
      missing = true;
      continue;
    }
    logSum += p > 0.0 ? std::log(p) : -inf;
    // The first infinity is kept, since adding one of the opposite sign would give NaN.
    if (std::isinf(normalSum)) continue;
    if (p >= 1.0) normalSum = inf;
    else if (p < 2.2250738585072014e-308) normalSum = -inf;
    else normalSum += normalQuantile(p);
  }
  FisherCombination out;
  const double n = static_cast<double>(pValues.size());
  if (missing || pValues.empty()) {
    out.chiSquare = out.chiSquareProb = out.choiZ = out.choiProb = NA;
    return out;
  }
  out.chiSquare = -2.0 * logSum;
  out.chiSquareProb = std::isinf(out.chiSquare) ? NA : chiSquareUpperTail(out.chiSquare, 2.0 * n);
  out.choiZ = std::isinf(normalSum) ? NA : normalSum / std::sqrt(n);
  out.choiProb = isNA(out.choiZ) ? NA : normalCdf(out.choiZ, 0);
  // The infinite chi-square is kept so that the table can print it as NA with its note.
  return out;
}

// Any code other than 2 uses the intercept constants. With N = 20 and LM = 0.2 in that case, Z is
// sqrt(20 * 45) * (0.2 - 1/6) = 30 * 0.0333, about 1.
double hadriZ(double lm, int32_t n, int32_t exogenous) {
  const double xi = exogenous == 2 ? 1.0 / 15.0 : 1.0 / 6.0;
  const double invZeta2 = exogenous == 2 ? 6300.0 / 11.0 : 45.0;
  return std::sqrt(n * invZeta2) * (lm - xi);
}

}  // namespace tamrix
