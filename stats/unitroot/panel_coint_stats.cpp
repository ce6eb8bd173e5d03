/*
 * Turns per-cross-section sums and pooled regression results into panel cointegration statistics.
 * The Pedroni part adds up the sections, forms seven raw statistics in an unweighted and a
 * weighted version, and centres and scales each with a tabulated mean and variance. The Kao part
 * first reduces two covariance matrices to conditional variances and corrects the pooled
 * coefficient and t-statistic with them. The Fisher part gathers log p-values one at a time and is
 * asked for its statistic and p-value afterwards. Failures are reported through the thread's error
 * state.
 */
#include "stats/unitroot/panel_coint_stats.h"

#include <cmath>
#include <limits>

#include "matrix/factorisations/dense_inverses.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"
#include "runtime/error_codes.h"

namespace tamrix {
namespace {

// Pedroni's simulated moments: 21 rows (7 per deterministic case, one per
// regressor count 1..7) of (mean, variance) for panel v, panel rho, panel
// PP, panel ADF, group rho, group PP, group ADF. The PP and ADF forms share
// their moments.
struct MomentRow {
  double v[2], rho[2], pp[2], grho[2], gpp[2];
};
constexpr MomentRow kMoments[21] = {
    {{4, 27.81}, {-2.77, 24.91}, {-1.01, 1.5}, {-6.84, 26.78}, {-1.39, 0.78}},
    {{6.982, 81.145}, {-6.388, 64.288}, {-1.662, 1.559}, {-9.889, 41.943}, {-1.992, 0.649}},
    {{10.402, 140.804}, {-10.191, 89.962}, {-2.156, 1.286}, {-13.865, 57.801}, {-2.44, 0.6}},
    {{14.254, 182.45}, {-14.136, 103.176}, {-2.571, 1.028}, {-17.834, 72.097}, {-2.819, 0.567}},
    {{18.198, 217.784}, {-18.042, 120.787}, {-2.926, 0.928}, {-21.805, 88.611}, {-3.151, 0.559}},
    {{22.169, 256.53}, {-21.985, 132.499}, {-3.244, 0.82}, {-25.75, 103.371}, {-3.45, 0.544}},
    {{26.12, 277.429}, {-25.889, 143.561}, {-3.533, 0.75}, {-29.627, 117.059}, {-3.723, 0.53}},
    {{8.62, 60.75}, {-6.02, 31.27}, {-1.73, 0.93}, {-9.05, 35.98}, {-2.03, 0.66}},
    {{11.754, 104.546}, {-9.495, 57.61}, {-2.177, 0.964}, {-12.938, 51.49}, {-2.453, 0.618}},
    {{15.197, 151.094}, {-13.256, 81.772}, {-2.576, 0.923}, {-16.888, 67.123}, {-2.827, 0.585}},
    {{18.91, 190.661}, {-17.163, 99.331}, {-2.93, 0.843}, {-20.841, 81.835}, {-3.157, 0.56}},
    {{22.715, 231.864}, {-21.013, 119.546}, {-3.241, 0.8}, {-24.775, 98.278}, {-3.452, 0.553}},
    {{26.603, 270.451}, {-24.944, 134.341}, {-3.531, 0.75}, {-28.72, 113.131}, {-3.726, 0.542}},
    {{30.457, 293.431}, {-28.795, 144.615}, {-3.795, 0.685}, {-32.538, 126.059}, {-3.976, 0.525}},
    {{17.86, 101.68}, {-10.54, 39.52}, {-2.29, 0.66}, {-13.65, 50.91}, {-2.53, 0.56}},
    {{21.162, 160.249}, {-14.011, 64.219}, {-2.648, 0.69}, {-17.359, 66.387}, {-2.872, 0.555}},
    {{24.556, 198.167}, {-17.6, 83.815}, {-2.967, 0.686}, {-21.116, 81.832}, {-3.179, 0.548}},
    {{28.046, 239.425}, {-21.287, 103.905}, {-3.262, 0.688}, {-24.93, 97.362}, {-3.464, 0.543}},
    {{31.738, 276.997}, {-25.13, 124.613}, {-3.545, 0.686}, {-28.849, 113.145}, {-3.737, 0.538}},
    {{35.537, 310.982}, {-28.981, 138.227}, {-3.806, 0.654}, {-32.716, 127.989}, {-3.986, 0.53}},
    {{39.231, 348.217}, {-32.756, 154.378}, {-4.047, 0.638}, {-36.494, 140.756}, {-4.217, 0.518}},
};

double standardNormalLower(double z) { return normalCdf(z, 0); }

}  // namespace

// Case 2 with 3 regressors gives 7 * 2 + 2 = 16, the row that starts with 24.556. The regressor
// count must stay within 1..7, since 8 in case 0 would land on row 7, the first row of case 1.
int32_t pedroniMomentRow(int32_t deterministicCase, int32_t regressors) {
  return 7 * deterministicCase + (regressors - 1);
}

PedroniMoment pedroniMoment(int32_t deterministicCase, int32_t regressors, int32_t column) {
  const int32_t row = pedroniMomentRow(deterministicCase, regressors);
  if (row < 0 || row >= 21 || column < 0 || column >= kPedroniStatisticCount) return {NA, NA};
  const MomentRow& m = kMoments[row];
  const double* pair = nullptr;
  switch (column) {
    case kPedroniPanelV: pair = m.v; break;
    case kPedroniPanelRho: pair = m.rho; break;
    case kPedroniPanelPP:
    case kPedroniPanelADF: pair = m.pp; break;
    case kPedroniGroupRho: pair = m.grho; break;
    // The range check above leaves just the two group rows, PP and ADF, for this branch.
    default: pair = m.gpp; break;
  }
  return {pair[0], pair[1]};
}

// Sums divided by each section's L feed the weighted column, and the undivided ones feed the
// unweighted column. If all sections share the same L, the two columns agree up to rounding, which
// makes a handy check after a change here.
bool pedroniStatistics(const std::vector<PedroniSection>& sections, int32_t deterministicCase, int32_t regressors,
                       PedroniResults& out) {
  out = PedroniResults();
  if (threadErrorPending()) return false;
  double a1 = 0, a2 = 0, sumL = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, c1 = 0, c2 = 0, g1 = 0, g2 = 0;
  double d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, g3 = 0;
  int32_t k = 0;
  int32_t w = 0;
  for (const PedroniSection& s : sections) {
    // A section without a valid PP part is dropped altogether, even if its ADF part is marked
    // valid, so adfCount cannot exceed ppCount.
    if (!s.ppValid) continue;
    ++k;
    const double t2 = s.T * s.T;
    const double a = s.S / s.L;
    // Half the gap between long-run and short-run variance corrects P for serial correlation. With
    // sigma2 = 1.5, s2 = 1, T = 100 and P = -40, lambda is 0.25 and b is -40 - 25 = -65.
    const double lambda = 0.5 * (s.sigma2 - s.s2);
    const double b = s.P - s.T * lambda;
    a1 += a / t2;
    a2 += s.S / t2;
    sumL += s.L;
    b1 += b / s.L;
    b2 += s.T * b / s.L;
    b3 += a;
    b4 += b;
    b5 += s.T * b;
    b6 += s.S;
    c1 += s.sigma2 / s.L;
    c2 += s.sigma2;
    g1 += s.T * b / s.S;
    g2 += b / std::sqrt(s.sigma2 * s.S);
    // The PP sums are complete by this point, so a section lacking an ADF part still counts in k
    // and in the other five statistics.
    if (!s.adfValid) continue;
    ++w;
    d1 += s.PStar / s.L;
    d2 += s.SStar / s.L;
    d3 += s.PStar;
    d4 += s.SStar;
    d5 += s.sStar2 / s.L;
    d6 += s.sStar2;
    g3 += s.PStar / std::sqrt(s.sStar2 * s.SStar);
  }
  out.ppCount = k;
  out.adfCount = w;
  if (k == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  const double kk = k;
  const double lbar = sumL / kk;
  // The variance sums become averages here, before the panel PP row uses them; the ADF variances
  // get the same treatment below, but divided by w.
  c1 /= kk;
  c2 /= kk;
  const double k32 = std::pow(kk, 1.5);
  const double rk = std::sqrt(kk);
  // Rows must follow the order of the kPedroni constants, since the row number also selects the
  // moments and the tail. Group statistics have no weighted version, so both columns hold the same
  // value.
  double raw[kPedroniStatisticCount][2] = {
      {lbar * k32 / a2, k32 / a1},
      {rk * b5 / b6, rk * b2 / b3},
      {b4 / std::sqrt(c2 * b6), b1 / std::sqrt(c1 * b3)},
      {NA, NA},
      {g1 / rk, g1 / rk},
      {g2 / rk, g2 / rk},
      {NA, NA},
  };
  // Without a valid ADF section, the averages would divide by zero; skipping the block leaves both
  // ADF rows at NA.
  if (w > 0) {
    d5 /= w;
    d6 /= w;
    raw[kPedroniPanelADF][0] = (d3 / std::sqrt(d4)) / std::sqrt(d6);
    raw[kPedroniPanelADF][1] = (d1 / std::sqrt(d2)) / std::sqrt(d5);
    raw[kPedroniGroupADF][0] = raw[kPedroniGroupADF][1] = g3 / std::sqrt(static_cast<double>(w));
  }
  // Every row centres by sqrt(K), the ADF rows too.
  for (int32_t row = 0; row < kPedroniStatisticCount; ++row) {
    const PedroniMoment m = pedroniMoment(deterministicCase, regressors, row);
    for (int32_t c = 0; c < 2; ++c) {
      const double x = raw[row][c];
      // For 4 sections, case 0 and one regressor, a raw panel rho of -20 becomes (-20 + 2.77 * 2)
      // / sqrt(24.91), about -2.90. An infinite or NaN raw value turns into NA instead of passing
      // through.
      const double z = std::isfinite(x) ? (x - m.mean * rk) / std::sqrt(m.variance) : NA;
      double p = NA;
      // Panel v speaks against the null when it is large and positive, so it takes the upper tail;
      // the other statistics do so when strongly negative.
      if (!isNA(z)) p = row == kPedroniPanelV ? 1.0 - standardNormalLower(z) : standardNormalLower(z);
      out.values[row][2 * c] = z;
      out.values[row][2 * c + 1] = p;
    }
  }
  return true;
}

double conditionalVariance(const std::vector<double>& packed, int32_t d) {
  // Maps a matrix position to the packed lower triangle stored by columns, swapping indices for
  // the upper half. For d = 3, element (2,1) is at 1 * 3 + 2 - 1 = 4, after the three entries of
  // column 0 and the diagonal (1,1).
  auto at = [&](int32_t i, int32_t j) {
    if (i < j) std::swap(i, j);
    return packed[static_cast<size_t>(j * d + i - j * (j + 1) / 2)];
  };
  const int32_t n = d - 1;
  // Solve Sxx b = s(x,0); a pivot below the scale times machine epsilon
  // counts as singular.
  std::vector<double> sxx(static_cast<size_t>(n) * n);
  std::vector<double> b(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) sxx[static_cast<size_t>(j * n + i)] = at(i + 1, j + 1);
    b[static_cast<size_t>(i)] = at(i + 1, 0);
  }
  if (!solveSquare(sxx.data(), n, b.data(), 1, std::numeric_limits<double>::epsilon())) {
    threadErrorSet(errorcode::kNearSingular);
    return NA;
  }
  // The solve has replaced b by the coefficients, so the covariances are read from the packed
  // matrix again. For d = 2 and packed {4, 2, 2}, b is 1, q is 2 and the result is 2.
  double q = 0.0;
  for (int32_t i = 0; i < n; ++i) q += at(i + 1, 0) * b[static_cast<size_t>(i)];
  return at(0, 0) - q;
}

bool kaoStatistics(const std::vector<double>& sigma, const std::vector<double>& omega, int32_t d, double a, double t,
                   int32_t n, int32_t T, KaoStatistics& out) {
  if (threadErrorPending()) return false;
  const double g = conditionalVariance(sigma, d);
  const double h = conditionalVariance(omega, d);
  if (threadErrorPending()) return false;
  // Written as a negated comparison so that a NaN variance is refused too. Both are divisors
  // below, and `out` is still untouched at this point.
  if (!(g > 0.0) || !(h > 0.0)) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  const double omega00 = omega[0];
  const double rn = std::sqrt(static_cast<double>(n));
  // Scales the t-based corrected statistics. When g equals h, w is sqrt(0.8) and dfStarT reduces
  // to dfT, just as dfStarRho reduces to dfRho because 3 + 7.2 = 10.2.
  const double w = std::sqrt(3.0 * g / (10.0 * h) + h / (2.0 * g));
  out.residualVariance = g;
  out.hacVariance = h;
  out.dfRho = (rn * T * a + 3.0 * rn) / std::sqrt(10.2);
  out.dfT = std::sqrt(1.25) * t + std::sqrt(1.875 * n);
  out.dfStarRho = (rn * T * a + 3.0 * rn * g / h) / std::sqrt(3.0 + 7.2 * g * g / (h * h));
  out.dfStarT = (t + 0.5 * std::sqrt(6.0 * n * g / h)) / w;
  out.adf = (t + 0.5 * std::sqrt(6.0 * n * g / omega00)) / w;
  return true;
}

void FisherSum::add(double p) {
  if (p == -9.0 || isNA(p)) return;
  // A p-value of 0 has no logarithm: the sum becomes minus infinity, and
  // only cross-sections with a logarithm count towards the degrees of freedom.
  if (!(p > 0.0)) {
    logSum = -std::numeric_limits<double>::infinity();
    return;
  }
  // Once the sum is minus infinity, later logarithms leave it there, although their p-values are
  // still counted.
  logSum += std::log(p);
  ++count;
}

// P-values 0.05 and 0.2 give a statistic of about 9.21; with df = 2 the tail is taken at 4 degrees
// of freedom, about 0.056. An infinite statistic returns 0 without calling the tail function.
double FisherSum::pValue(int32_t df) const {
  const double x = statistic();
  if (std::isinf(x)) return 0.0;
  return chiSquareUpperTail(x, 2.0 * df);
}

}  // namespace tamrix
