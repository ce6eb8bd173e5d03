/*
 * Turns regression results and long-run variances into test statistics, and detrends a series by a
 * quasi-differenced regression. Each statistic, like the detrending, returns false at once if the
 * thread already carries an error, so a chain of calls keeps its first failure. Results go out
 * through reference parameters and count only after a true return, since some are written before
 * the last check. The tests are mostly phrased as a negated "greater than", so that a NaN fails
 * them too.
 */
#include "stats/unitroot/unit_root_statistics.h"

#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Infinities are refused along with NaN, so a sum that overflowed is handled like a missing value.
bool usable(double x) { return std::isfinite(x); }

bool fail(int32_t code) {
  threadErrorSet(code);
  return false;
}

}  // namespace

double defaultCBar(int32_t k) { return k == 1 ? -7.0 : -13.5; }

bool ppStatistics(double rho, double se, int32_t t, double s2, double gamma0, double f0, double& adjustedT,
                  double& adjustedBias) {
  if (threadErrorPending()) return false;
  if (!(usable(s2) && usable(gamma0) && usable(f0)) || s2 < 0.0 || gamma0 < 0.0 || f0 < 0.0) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring());
    return false;
  }
  // A zero variance of the coefficient would have divided by zero.
  if (!(se > 0.0) || !(f0 > 0.0)) return fail(errorcode::kNearSingular);
  const double s = std::sqrt(s2);
  // If f0 equals gamma0 the correction vanishes and rho / se remains. With rho = -0.1, se = 0.05,
  // t = 100, s2 = gamma0 = 1 and f0 = 4, this gives -2 * 0.5 - 15 / 4 = -4.75, and the bias below
  // gives -10 - 25 * 3 / 2 = -47.5.
  adjustedT = rho / se * std::sqrt(gamma0 / f0) - (f0 - gamma0) * t * se / (2.0 * std::sqrt(f0) * s);
  const double tse = t * se;
  adjustedBias = t * rho - tse * tse * (f0 - gamma0) / (2.0 * s2);
  return true;
}

bool kpssStatistic(const std::vector<double>& residuals, double f0, double& lm) {
  if (threadErrorPending()) return false;
  double partial = 0.0;
  double sum = 0.0;
  // The order of the residuals matters: 1, -1, 2 has partial sums 1, 0, 2 and so a sum of 5. One
  // non-finite residual spoils the sum, so a single check after the loop is enough.
  for (double u : residuals) {
    partial += u;
    sum += partial * partial;
  }
  const double t = static_cast<double>(residuals.size());
  if (residuals.empty() || !usable(sum) || !usable(f0) || !(f0 > 0.0)) return fail(errorcode::kInsufficientObservations);
  lm = sum / (t * t) / f0;
  return true;
}

bool ngPerronStatistics(double sumBeforeLast, double lastValue, int32_t t, double f0, double cBar,
                        int32_t exogenous, NgPerronStatistics& out) {
  if (threadErrorPending()) return false;
  // Requiring t of at least 2 keeps n at 1 or more, so the divisions by n below are defined.
  if (!usable(sumBeforeLast) || !usable(lastValue) || !usable(f0) || !(f0 > 0.0) || t < 2) {
    return fail(errorcode::kInsufficientObservations);
  }
  // One sample size N = T - 1, the terms of the kappa sum, in kappa, MZa and
  // MPT alike: Ng and Perron's statistics normalise every term by the same N.
  const double n = t - 1.0;
  const double kappa = sumBeforeLast / (n * n);
  const double y2 = lastValue * lastValue;
  out.mpt = exogenous == 1 ? (cBar * cBar * kappa - cBar * y2 / n) / f0
                           : (cBar * cBar * kappa + (1.0 - cBar) * y2 / n) / f0;
  out.mza = (y2 / n - f0) / (2.0 * kappa);
  out.msb = std::sqrt(kappa / f0);
  out.mzt = out.msb * out.mza;
  // A kappa of 0 makes mza infinite or NaN and is caught here, after all four fields of out have
  // been written.
  if (!usable(out.mza) || !usable(out.msb)) return fail(errorcode::kInsufficientObservations);
  return true;
}

bool ersStatistic(double ssrAlpha, double alpha, double ssrOne, double f0, double& p) {
  if (threadErrorPending()) return false;
  if (!usable(ssrAlpha) || !usable(alpha) || !usable(ssrOne) || !usable(f0) || !(f0 > 0.0)) {
    return fail(errorcode::kInsufficientObservations);
  }
  p = (ssrAlpha - alpha * ssrOne) / f0;
  return true;
}

bool glsDetrendValues(const std::vector<double>& y, int32_t first, int32_t last, int32_t k, double cBar,
                      double& alpha, std::vector<double>& detrended, double& ssr) {
  if (threadErrorPending()) return false;
  // Starting from NA leaves missing rows and rows outside first..last as NA. The output must not
  // be the same vector as y, which would be wiped before it is read.
  detrended.assign(y.size(), NA);
  int32_t count = 0;
  int32_t start = -1;
  for (int32_t t = first; t <= last; ++t) {
    if (usable(y[t])) {
      ++count;
      if (start < 0) start = t;
    }
  }
  if (count <= 0 || count < k || k < 1 || k > 2) return fail(errorcode::kInsufficientObservations);
  // With cBar = -7 and 100 usable rows alpha is 0.93. Missing rows do not count, so gaps move
  // alpha further from 1.
  alpha = 1.0 + cBar / count;
  // The quasi-differenced rows: (y_a, 1 - a, (e + 1) - a e) after the first
  // row, which keeps (y, 1, 1); rows whose y or y(-1) is missing drop out.
  double xx[2][2] = {};
  double xy[2] = {};
  double yy = 0.0;
  for (int32_t t = start; t <= last; ++t) {
    double ya;
    double z[2];
    if (t == start) {
      ya = y[t];
      z[0] = 1.0;
      z[1] = 1.0;
    } else {
      // One gap costs two rows, the missing one and its successor, because the difference needs
      // both values.
      if (!usable(y[t]) || !usable(y[t - 1])) continue;
      const double e = t - start;
      ya = y[t] - alpha * y[t - 1];
      z[0] = 1.0 - alpha;
      z[1] = (e + 1.0) - alpha * e;
    }
    for (int32_t i = 0; i < k; ++i) {
      xy[i] += z[i] * ya;
      for (int32_t j = 0; j < k; ++j) xx[i][j] += z[i] * z[j];
    }
    yy += ya * ya;
  }
  double delta[2] = {};
  if (k == 1) {
    if (!(xx[0][0] > 1e-11)) return fail(errorcode::kNearSingular);
    delta[0] = xy[0] / xx[0][0];
  } else {
    const double det = xx[0][0] * xx[1][1] - xx[0][1] * xx[1][0];
    // The tolerance is relative to the diagonal, so it does not depend on the scale of the terms.
    // Usable values at rows 0 and 2 only pass the count check for k = 2, but leave just the first
    // regression row; the determinant is then 0 and the call fails here.
    if (!(std::fabs(det) > 1e-11 * xx[0][0] * xx[1][1])) return fail(errorcode::kNearSingular);
    delta[0] = (xy[0] * xx[1][1] - xy[1] * xx[0][1]) / det;
    delta[1] = (xx[0][0] * xy[1] - xx[1][0] * xy[0]) / det;
  }
  // y'y - 2 d'X'y + d'X'X d.
  double fit = 0.0;
  double quad = 0.0;
  for (int32_t i = 0; i < k; ++i) {
    fit += delta[i] * xy[i];
    for (int32_t j = 0; j < k; ++j) quad += delta[i] * xx[i][j] * delta[j];
  }
  ssr = yy - 2.0 * fit + quad;
  for (int32_t t = start; t <= last; ++t) {
    if (!usable(y[t])) continue;
    // h starts at 1 to match the trend term e + 1 of the regression. Rows dropped there because
    // their predecessor was missing are still detrended here.
    const double h = t - start + 1.0;
    detrended[t] = y[t] - delta[0] - (k > 1 ? h * delta[1] : 0.0);
  }
  return true;
}

}  // namespace tamrix
