/*
 * Estimates autocovariances, long-run variances and kernel bandwidths for one series or several
 * columns. Apart from the AR(1) fit, the sums over the data are expressed as a vector K of lag
 * weights, which the shared long-run covariance routines apply to the included rows; the functions
 * differ mainly in how they fill K and what they divide by. longRunVarianceAuto joins the two
 * halves, choosing a bandwidth when none is given and then computing the variance with it.
 * Failures come back as NA, in some cases without a thread error, so callers check both.
 */
#include "stats/unitroot/unit_root_variance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "matrix/products/long_run_covariance.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/longrun/hac_kernels.h"

namespace tamrix {
namespace {

void internalError(const char* text) {
  threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring(text));
}

// Codes 5 to 7 have names in kernelName but are autoregressive spectral methods without lag
// weights, so they are refused here.
bool isKernelCode(int32_t code) { return code >= 0 && code <= 4; }

// The farthest apart two included rows are: a weight of a longer lag meets
// no pair.
int32_t largestLag(const IntVector& included) {
  // Fewer than two rows form no pair. The scan takes the minimum and maximum, so the list need not
  // be sorted for this.
  if (included.length < 2) return 0;
  int32_t low = included[0];
  int32_t high = included[0];
  for (int32_t i = 1; i < included.length; ++i) {
    low = std::min(low, included[i]);
    high = std::max(high, included[i]);
  }
  return high - low;
}

// The lag-weight vector K[0..m] of the landed kernel sum: K[0] = 1 and the
// tests' weights after it; m = trunc(b), or T - 1 for quadratic spectral,
// but no longer than the largest lag of the included rows (the weights
// after it would weigh nothing, and a bandwidth near the largest integer
// would overflow the count).
bool kernelWeights(DblVector& k, int32_t code, double bandwidth, int32_t divisor, const IntVector& included) {
  const int32_t longest = largestLag(included);
  int32_t m = 0;
  if (code == kUnitRootKernelQuadraticSpectral) {
    m = bandwidth > 0.0 ? divisor - 1 : 0;
  } else if (bandwidth >= 1.0) {
    // The comparison comes before the cast because converting a double beyond the int32_t range is
    // undefined. With longest = 99, a bandwidth of 4.7 gives m = 4 and one of 1e12 gives 99.
    m = bandwidth >= static_cast<double>(longest) ? longest : static_cast<int32_t>(bandwidth);
  }
  // This also trims the quadratic spectral count, where divisor - 1 can exceed the span of the
  // included rows or be negative for a divisor of 0.
  m = std::clamp(m, 0, longest);
  k.allocate(m + 1);
  // A failed allocation shows only in the length, so it is compared before any element is written.
  if (k.length != m + 1) return false;
  k[0] = 1.0;
  for (int32_t j = 1; j <= m; ++j) k[j] = unitRootKernelWeight(code, bandwidth, j);
  return true;
}

// One column over u's data.
ColumnList columnOf(const DblVector& u) {
  ColumnList list;
  list.initFromVector(u);
  return list;
}

// Omega of one column with the weights K over the included rows (their rows
// are also their positions, so a pair's lag is its distance in the range).
double weightedSum(const DblVector& u, const IntVector& included, const DblVector& k) {
  SymmMatrix s;
  s.allocate(1);
  if (s.order != 1) return NA;
  // The scale is 1 because the callers of this function divide the result themselves; the matrix
  // versions below pass 1 / divisor instead.
  longRunCovarianceSymm(s, columnOf(u), &included, k, &included, nullptr, nullptr, 1.0, 0.0);
  return threadErrorPending() ? NA : *s.data;
}

// sigma_j = sum of u(t) u(t - j) for j = 0..n with no divisor, j^q-weighted
// and plain: the inputs of the Newey-West rule; false when a vector failed.
bool neweyWestSums(const ColumnList& x, const IntVector& included, int32_t n, bool firstOrder, double& s0,
                   double& sq) {
  DblVector w;
  w.initSequence(n + 1, 0.0, 1.0);
  SymmMatrix s;
  s.allocate(x.count);
  if (w.length != n + 1 || s.order != x.count) return false;
  // The sequence 0, 1, 2, ... is j itself, which serves the Bartlett kernel (q = 1); the other
  // kernels square it. For n = 2 the weights are 0, 1, 2 or 0, 1, 4, so lag 0 adds nothing to sq.
  if (!firstOrder) w.multiplyElementwise(w);
  // K[j] weighs Gamma_j + Gamma_j': sq = 2 sum j^q sigma_j; the row sums
  // come from adding every element of the n x n result.
  longRunCovarianceSymm(s, x, &included, w, &included, nullptr, nullptr, 1.0, 0.0);
  sq = s.sumOfElements();
  // The same vector is reused with equal weights, so s0 does include lag 0. This must follow the
  // reading of sq, since s is overwritten.
  w.fill(1.0);
  longRunCovarianceSymm(s, x, &included, w, &included, nullptr, nullptr, 1.0, 0.0);
  s0 = s.sumOfElements();
  return !threadErrorPending();
}

double neweyWestFromSums(const ColumnList& x, const IntVector& included, int32_t t, int32_t code) {
  if (threadErrorPending()) return NA;
  if (t <= 0) return NA;
  if (code != kUnitRootKernelBartlett && code != kUnitRootKernelParzen &&
      code != kUnitRootKernelQuadraticSpectral) {
    internalError("unknown kernel type in NeweyWestLagSelectionParameter()");
    return NA;
  }
  const int32_t hac = hacKernelFromUnitRootKernel(code);
  // At t = 100 the power is 1 whatever the exponent, so n is 4; it grows slowly from there.
  const double n = std::floor(4.0 * std::pow(t / 100.0, neweyWestLagExponent(hac)));
  if (!(n >= 0.0)) return NA;
  double s0 = NA;
  double sq = NA;
  if (!neweyWestSums(x, included, static_cast<int32_t>(n), code == kUnitRootKernelBartlett, s0, sq)) return NA;
  // Neither sum has been divided by a sample size, since any common divisor cancels in the ratio.
  // If both sums are 0 the ratio is NaN, and NA is returned below without a thread error.
  const double ratio = sq / s0;
  const double gamma = ratio * ratio;
  if (std::isnan(gamma)) return NA;
  const double exponent = andrewsBandwidthExponent(hac);
  double b = andrewsBandwidthConstant(hac) * std::pow(gamma * t, exponent);
  // Quadratic spectral weights vary smoothly with the bandwidth, so its fraction is kept; the
  // other two kernels get a whole number of lags. The cap at t - 1 follows because t observations
  // have no longer lag.
  if (code != kUnitRootKernelQuadraticSpectral) b = std::floor(b);
  if (b >= t) b = t - 1;
  return b;
}

}  // namespace

const char* kernelName(int32_t code) {
  // The position in the array is the kernel code, so the order must match the kUnitRootKernel
  // constants.
  static constexpr const char* kNames[] = {
      "Truncated kernel",     "Tukey-Hanning kernel",        "Bartlett kernel",
      "Parzen kernel",        "Quadratic Spectral kernel",   "Spectral OLS autoregression",
      "Spectral OLS-detrended AR", "Spectral GLS-detrended AR"};
  return code >= 0 && code <= 7 ? kNames[code] : "unknown";
}

// The shared weight functions weigh lag/bandwidth: k(x) is lag 1 under
// bandwidth 1/x.
namespace {
double weightAt(int32_t code, double x) {
  // Lag 0 has weight 1 by definition, and returning early avoids the division 1 / x.
  if (x == 0.0) return 1.0;
  return hacKernelWeight(hacKernelFromUnitRootKernel(code), 1.0 / x, 1);
}
}  // namespace

double kernelTruncated(double x) { return weightAt(kUnitRootKernelTruncated, x); }
double kernelBartlett(double x) { return weightAt(kUnitRootKernelBartlett, x); }
double kernelTukeyHanning(double x) { return weightAt(kUnitRootKernelTukeyHanning, x); }
double kernelParzen(double x) { return weightAt(kUnitRootKernelParzen, x); }
double kernelQuadraticSpectral(double x) { return weightAt(kUnitRootKernelQuadraticSpectral, x); }

double unitRootKernelWeight(int32_t code, double bandwidth, int32_t lag) {
  if (!isKernelCode(code)) return NA;
  const int32_t hac = hacKernelFromUnitRootKernel(code);
  // These three kernels reach zero when the lag equals the bandwidth, so one is added to keep the
  // last lag in use. For Bartlett with bandwidth 4, lag 4 then weighs 1 - 4/5 = 0.2 instead of 0.
  // The truncated and quadratic spectral kernels take the bandwidth as it is.
  const bool shifted = code == kUnitRootKernelTukeyHanning || code == kUnitRootKernelBartlett ||
                       code == kUnitRootKernelParzen;
  return hacKernelWeight(hac, shifted ? bandwidth + 1.0 : bandwidth, lag);
}

double autocovariance(const DblVector& u, const IntVector& included, double divisor, int32_t lag) {
  if (threadErrorPending()) return NA;
  // The autocovariance of a single series is the same at lag j and -j, so the sign is dropped.
  const int32_t j = lag < 0 ? -lag : lag;
  DblVector k;
  k.allocate(j + 1);
  if (k.length != j + 1) return NA;
  k.fill(0.0);
  // The sum doubles a lag above 0 (Gamma_j + Gamma_j').
  k[j] = j == 0 ? 1.0 : 0.5;
  return weightedSum(u, included, k) / divisor;
}

double kernelLongRunVariance(const DblVector& u, const IntVector& included, int32_t divisor, double bandwidth,
                             int32_t code) {
  if (threadErrorPending()) return NA;
  if (!isKernelCode(code)) {
    internalError("unknown kernel type");
    return NA;
  }
  DblVector k;
  // The divisor has two roles: it sets the number of lags for the quadratic spectral kernel here,
  // and it scales the sum below.
  if (!kernelWeights(k, code, bandwidth, divisor, included)) return NA;
  return weightedSum(u, included, k) / divisor;
}

double neweyWestBandwidth(const DblVector& u, const IntVector& included, int32_t t, int32_t code) {
  return neweyWestFromSums(columnOf(u), included, t, code);
}

// Several columns enter through the sum of all elements of their covariance matrix, which amounts
// to adding the columns row by row and treating the total as one series.
double neweyWestBandwidthMulti(const ColumnList& x, const IntVector& included, int32_t t, int32_t code) {
  return neweyWestFromSums(x, included, t, code);
}

// Fits an autoregression of order one without a constant. On failure rho is NA and sigma2 keeps
// its old value, so rho must be tested first.
void ar1ForAndrews(const DblVector& u, const IntVector& included, int32_t t, double& rho, double& sigma2) {
  if (threadErrorPending()) {
    rho = NA;
    return;
  }
  // Consecutive included pairs: rows r and r + 1 both in the list.
  double cross = 0.0;
  double square = 0.0;
  for (int32_t i = 0; i + 1 < included.length; ++i) {
    // Included rows 3, 4, 6, 7 give the pairs (3, 4) and (6, 7); the jump from 4 to 6 is skipped.
    // The list must be ascending for neighbours to be recognised.
    if (included[i + 1] != included[i] + 1) continue;
    const double a = u[included[i]];
    cross += a * u[included[i + 1]];
    square += a * a;
  }
  // If every leading value is 0 this is 0 / 0, which the next test turns into NA.
  rho = cross / square;
  if (std::isnan(rho) || std::isinf(rho)) {
    rho = NA;
    return;
  }
  double e2 = 0.0;
  for (int32_t i = 1; i < included.length; ++i) {
    if (included[i] != included[i - 1] + 1) continue;
    const double e = u[included[i]] - rho * u[included[i - 1]];
    e2 += e * e;
  }
  sigma2 = e2 / (t - 1);
}

double andrewsBandwidth(double rho, double sigma2, int32_t t, int32_t code) {
  if (threadErrorPending()) return NA;
  if (!isKernelCode(code)) {
    internalError("unknown kernel type");
    return NA;
  }
  const double s4 = sigma2 * sigma2;
  const double d = 1.0 - rho;
  const double base = s4 / std::pow(d, 4.0);
  const int32_t hac = hacKernelFromUnitRootKernel(code);
  if (code == kUnitRootKernelBartlett) {
    // sigma2 cancels against base, leaving 4 rho^2 / ((1 - rho)^2 (1 + rho)^2); rho = 0.5 gives 1
    // / 0.5625, about 1.78. The other kernels below get 4 rho^2 / (1 - rho)^4, which is 16 for the
    // same rho. A sigma2 of 0 still yields NaN through 0 / 0.
    const double a = 4.0 * rho * rho * s4 / (std::pow(d, 6.0) * (1.0 + rho) * (1.0 + rho)) / base;
    return andrewsBandwidthConstant(hac) * std::cbrt(a * t);
  }
  const double a = 4.0 * rho * rho * s4 / std::pow(d, 8.0) / base;
  return andrewsBandwidthConstant(hac) * std::pow(a * t, 0.2);
}

// Depends on the sample size alone, not on the data: t = 100 gives 4 and t = 500 gives 5.
int32_t neweyWestFixedBandwidth(int32_t t) {
  return static_cast<int32_t>(std::floor(4.0 * std::pow(t / 100.0, 2.0 / 9.0)));
}

double selectBandwidth(const DblVector& u, const IntVector& included, int32_t t, int32_t code, int32_t method) {
  if (threadErrorPending()) return NA;
  switch (method) {
    case kUnitRootBandwidthNeweyWest:
      return neweyWestBandwidth(u, included, t, code);
    case kUnitRootBandwidthAndrews: {
      double rho = NA;
      double sigma2 = NA;
      ar1ForAndrews(u, included, t, rho, sigma2);
      // No thread error is set for this NA; longRunVarianceAuto supplies one.
      if (std::isnan(rho)) return NA;
      return andrewsBandwidth(rho, sigma2, t, code);
    }
    case kUnitRootBandwidthNeweyWestFixed:
      return neweyWestFixedBandwidth(t);
    // The user method has no rule to apply, so asking for a selection under it also ends here.
    default: threadErrorSet(errorcode::kNotYetImplemented); return NA;
  }
}

bool userBandwidthFitsSample(double bandwidth, const IntVector& included) {
  if (threadErrorPending()) return false;
  const int32_t longest = largestLag(included);
  // A bandwidth equal to the largest lag still passes. Rows 10 to 59 allow up to 49, so 49.5 is
  // refused.
  if (!(bandwidth > static_cast<double>(longest))) return true;
  vstring detail("for the bandwidth ");
  detail.append(formatWithDisplayFormat(bandwidth, "g.12"));
  detail.appendChars(": the largest the sample allows is ");
  detail.append(formatWithDisplayFormat(longest, "g.12"));
  threadErrorSetWithTexts(errorcode::kRange, vstring(), detail);
  return false;
}

// The bandwidth is both input and output: a negative value asks for automatic selection and is
// replaced by the chosen one, while zero or more is used as given. After a failed selection it
// keeps its negative value.
double longRunVarianceAuto(const DblVector& u, const IntVector& included, int32_t t, double& bandwidth,
                           int32_t code, int32_t method) {
  if (threadErrorPending()) return NA;
  if (method == kUnitRootBandwidthUser && !userBandwidthFitsSample(bandwidth, included)) return NA;
  if (bandwidth < 0.0) {
    const double b = selectBandwidth(u, included, t, code, method);
    // An error raised during selection is more specific than the general one below, so it is left
    // in place.
    if (threadErrorPending()) return NA;
    // An NA bandwidth would only give an NA variance and a table of NAs.
    if (std::isnan(b)) {
      threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(),
                              vstring("for automatic bandwidth selection procedure."));
      return NA;
    }
    bandwidth = b;
  }
  return kernelLongRunVariance(u, included, t, bandwidth, code);
}

void autocovarianceMatrix(DblMatrix& out, const ColumnList& x, const IntVector& included, double divisor,
                          int32_t lag) {
  out.allocate(x.count, x.count);
  if (out.rows != x.count || out.cols != x.count || threadErrorPending()) {
    // The NA fill is done only if the matrix got its full size; otherwise just the failed
    // allocation is left for the caller to see.
    if (out.rows == x.count && out.cols == x.count) out.fill(NA);
    return;
  }
  const int32_t j = lag < 0 ? -lag : lag;
  DblVector k;
  k.allocate(j + 1);
  if (k.length != j + 1) return;
  k.fill(0.0);
  // The weight is 1, not the 0.5 of autocovariance, because this sum takes the lag in one
  // direction only and nothing is doubled. A negative lag gives the same matrix as the positive
  // one, not its transpose.
  k[j] = 1.0;
  // Type 1 is the transpose of sum of x(t) x(t + j)', that is sum of x(t + j) x(t)'.
  longRunCovarianceMatrix(out, x, &included, k, 1, nullptr, 0, &included, nullptr, nullptr, 1.0 / divisor, 0.0);
}

void bartlettLongRunCovariance(SymmMatrix& out, const ColumnList& x, const IntVector& included, double divisor,
                               int32_t truncationLag) {
  out.allocate(x.count);
  if (out.order != x.count) return;
  const int32_t m = truncationLag > 0 ? truncationLag : 0;
  DblVector k;
  k.allocate(m + 1);
  if (k.length != m + 1 || threadErrorPending()) {
    out.fill(NA);
    return;
  }
  // A truncation lag of 3 gives the weights 1, 0.75, 0.5, 0.25. Zero or a negative lag leaves only
  // K[0] = 1, the covariance without lag terms.
  for (int32_t i = 0; i <= m; ++i) k[i] = 1.0 - static_cast<double>(i) / (m + 1);
  longRunCovarianceSymm(out, x, &included, k, &included, nullptr, nullptr, 1.0 / divisor, 0.0);
}

void kernelLongRunCovariance(SymmMatrix& out, const ColumnList& x, const IntVector& included, int32_t divisor,
                             double bandwidth, int32_t code) {
  out.allocate(x.count);
  if (out.order != x.count) return;
  // Filling with NA first means that each early return below leaves NA in the matrix rather than
  // unset elements.
  out.fill(NA);
  if (threadErrorPending()) return;
  if (!isKernelCode(code)) {
    internalError("unknown kernel type");
    return;
  }
  DblVector k;
  if (!kernelWeights(k, code, bandwidth, divisor, included)) return;
  longRunCovarianceSymm(out, x, &included, k, &included, nullptr, nullptr, 1.0 / divisor, 0.0);
}

}  // namespace tamrix
