/*
 * Turns EDF statistics into probabilities, by closed formulas for the one-sided Kolmogorov and
 * Lilliefors cases and by infinite series for the other statistics. The series run through
 * sumSeries(), which calls a term function with rising indices and decides when to stop. The
 * public functions settle limits such as zero first, where a series would divide by zero or not
 * shrink, then scale and clamp the sum. The finite-sample versions add a correction of order 1/n
 * to the asymptotic value.
 */
#include "stats/fitting/edf_distributions.h"

#include <cmath>

#include "matrix/views/dbl_vector.h"
#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/bessel.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/normal.h"
#include "stats/fitting/gauss_hermite.h"

namespace tamrix {
namespace {

constexpr int32_t kMaxTerms = 1000;
constexpr double kNegligibleTerm = 1e-32;
constexpr double kPiSquared = kPi * kPi;
constexpr double kSqrtTwoPi = 2.5066282746310002;
constexpr double kPiToOnePointFive = 5.568327996831708;  // pi^1.5

double raise(int32_t code) {
  threadErrorSet(code);
  return NA;
}

double clampProbability(double p) {
  if (isNA(p)) return NA;
  if (p < 0.0) return 0.0;
  if (p > 1.0) return 1.0;
  return p;
}

// The sum of term(first), term(first + 1), ... under the series rules: stop
// before a term that is NA or negligible; 603 and NA after 1000 terms. An
// error that a term left pending makes the sum NA. `bound` gives a bound of
// the term's magnitude by which negligibility is judged, for the series
// whose polynomial factor can vanish at a single term (Kuiper, the Watson
// correction): an exact zero there must not end the series early.
template <class Term, class Bound>
double sumSeries(int32_t first, Term term, Bound bound) {
  double sum = 0.0;
  for (int32_t i = 0; i < kMaxTerms; ++i) {
    const double t = term(first + i);
    // The test comes before the addition, so a stopping term is left out. An NA term with no error
    // pending ends the series with the sum so far, not with NA.
    if (isNA(t) || bound(first + i, t) <= kNegligibleTerm) {
      return threadErrorPending() ? NA : sum;
    }
    sum += t;
  }
  return raise(errorcode::kPositiveArgument);
}

template <class Term>
double sumSeries(int32_t first, Term term) {
  return sumSeries(first, term, [](int32_t, double t) { return std::fabs(t); });
}

// NA, or 603 and NA, for an argument the one-argument tails cannot take.
bool isRefusedArgument(double x) { return checkArgNonNegative(x, 0) != 0; }

// K_nu(z) and K_(nu+1)(z), unscaled, for nu in [0, 1); NA beyond the range
// where the unscaled function is representable.
void besselKPair(double nu, double z, double& k0, double& k1) {
  double pair[2];
  DblVector v = DblVector::overData(pair, 2);
  (void)besselKSequence(nu, z, 0, v);
  k0 = pair[0];
  k1 = pair[1];
}

double besselK(double nu, double z) {
  double k0 = NA;
  double k1 = NA;
  besselKPair(nu, z, k0, k1);
  return k0;
}

}  // namespace

double ksOneSidedUpperTail(double x) {
  if (threadErrorPending() || isRefusedArgument(x)) return NA;
  return clampProbability(std::exp(-2.0 * x * x));
}

double kolmogorovCdfSeries(double x) {
  if (threadErrorPending() || isRefusedArgument(x)) return NA;
  if (x == 0.0) return 0.0;
  const double c = kPiSquared / (8.0 * x * x);
  // For x = 0.5, c is 4.93 and the terms are 0.0072, 5e-20 and one below 1e-53, so two are added
  // and the result is about 0.036.
  const double sum = sumSeries(1, [c](int32_t k) {
    const double m = 2.0 * k - 1.0;
    return std::exp(-m * m * c);
  });
  if (isNA(sum)) return NA;
  return clampProbability(kSqrtTwoPi / x * sum);
}

double kolmogorovUpperTailSeries(double x) {
  if (threadErrorPending() || isRefusedArgument(x)) return NA;
  // At 0 every term is 1 or -1 and the series would never shrink; small x in general needs many
  // terms.
  if (x == 0.0) return 1.0;
  const double sum = sumSeries(1, [x](int32_t k) {
    const double sign = (k % 2 == 1) ? 1.0 : -1.0;
    return sign * std::exp(-2.0 * k * k * x * x);
  });
  if (isNA(sum)) return NA;
  return clampProbability(2.0 * sum);
}

double kolmogorovUpperTail(double x) {
  if (threadErrorPending() || isRefusedArgument(x)) return NA;
  // Each series is used where it converges quickly. At 1.15 the first two upper-tail terms, 0.071
  // and 0.000025, already give 0.142; for large x the direct sum also keeps the digits of a small
  // tail that 1 - cdf would lose.
  if (x >= 1.15) return kolmogorovUpperTailSeries(x);
  const double cdf = kolmogorovCdfSeries(x);
  if (isNA(cdf)) return NA;
  return clampProbability(1.0 - cdf);
}

double kuiperUpperTail(double x) {
  if (threadErrorPending() || isRefusedArgument(x)) return NA;
  if (x < 0.4) return 1.0;
  if (x > 5.0) return 0.0;
  const auto exponent = [x](int32_t k) { return 2.0 * k * k * x * x; };
  // For x = 0.5 the first term is exactly zero, since 2 * 0.5 - 1 = 0, while its bound is 2 *
  // exp(-0.5) = 1.21 and lets the sum go on to k = 2.
  const double sum = sumSeries(
      1, [&](int32_t k) { return (2.0 * exponent(k) - 1.0) * std::exp(-exponent(k)); },
      [&](int32_t k, double) { return (2.0 * exponent(k) + 1.0) * std::exp(-exponent(k)); });
  if (isNA(sum)) return NA;
  return clampProbability(2.0 * sum);
}

double watsonUpperTail(double u) {
  if (threadErrorPending() || isRefusedArgument(u)) return NA;
  if (u == 0.0) return 1.0;
  return kolmogorovUpperTail(kPi * std::sqrt(u));
}

double watsonUpperTailFinite(double u, int32_t n) {
  if (threadErrorPending() || isRefusedArgument(u)) return NA;
  if (n < 1) return raise(errorcode::kPositiveArgument);
  if (u == 0.0) return 1.0;
  const double r = watsonUpperTail(u);
  // Below 0.001 the 1/n correction is left out and the asymptotic tail is the answer; the
  // correction's exponentials fall ever more slowly as u nears 0.
  if (u < 0.001 || isNA(r)) return r;
  const auto factor = [u](int32_t k) {
    const double kk = static_cast<double>(k) * k;
    return kk * std::exp(-2.0 * kPiSquared * kk * u);
  };
  const auto polynomial = [u](int32_t k) {
    const double kk = static_cast<double>(k) * k;
    return 5.0 * u - 4.0 * kPiSquared * kk * u * u - 1.0 / 12.0;
  };
  const double t = sumSeries(
      1, [&](int32_t k) { return ((k % 2 == 1) ? -1.0 : 1.0) * factor(k) * polynomial(k); },
      [&](int32_t k, double) {
        const double kk = static_cast<double>(k) * k;
        return factor(k) * (5.0 * u + 4.0 * kPiSquared * kk * u * u + 1.0 / 12.0);
      });
  if (isNA(t)) return NA;
  return clampProbability(r - kPiSquared * t / (3.0 * n));
}

double cramerVonMisesCdf(double w) {
  if (threadErrorPending()) return NA;
  if (isNA(w)) return raise(errorcode::kPositiveArgument);
  if (w <= 0.0) return 0.0;
  // c_j = Gamma(j + 1/2)/j!, kept by its recurrence from c_0 = sqrt(pi).
  double c = std::sqrt(kPi);
  // The term function keeps c and cIndex between calls, which works because sumSeries() asks for
  // rising j. Going from 0 to 1 multiplies by 1 - 0.5/1, so c falls from 1.772 to 0.886, which is
  // Gamma(1.5)/1!.
  int32_t cIndex = 0;
  const double sum = sumSeries(0, [&](int32_t j) {
    for (; cIndex < j; ++cIndex) c *= 1.0 - 0.5 / (cIndex + 1);
    const double m = 4.0 * j + 1.0;
    const double z = m * m / (16.0 * w);
    return c * std::sqrt(m) * std::exp(-z) * besselK(0.25, z);
  });
  if (isNA(sum)) return NA;
  return clampProbability(sum / (kPiToOnePointFive * std::sqrt(w)));
}

double cramerVonMisesCorrectionTerm(int32_t j, double w) {
  if (threadErrorPending() || isNA(w)) return NA;
  if (j < 0 || w <= 0.0) return raise(errorcode::kPositiveArgument);
  // exp(-z)(K_3/4 + K_1/4) and exp(-z)(K_5/4 - 3 K_3/4 - 2 K_1/4) at z.
  const auto kernels = [](double z, double& sumPair, double& combination) {
    double k14 = NA;
    double k54 = NA;
    // One call yields orders 1/4 and 5/4; order 3/4 is not a whole step away and needs its own.
    besselKPair(0.25, z, k14, k54);
    const double k34 = besselK(0.75, z);
    const double e = std::exp(-z);
    sumPair = e * (k34 + k14);
    combination = e * (k54 - 3.0 * k34 - 2.0 * k14);
  };
  const double jj = j;
  const double a1 = 4.0 * jj + 1.0;
  const double a3 = 4.0 * jj + 3.0;
  const double a5 = 4.0 * jj + 5.0;
  double s1 = NA, q1 = NA, s3 = NA, q3 = NA, s5 = NA, q5 = NA;
  kernels(a1 * a1 / (16.0 * w), s1, q1);
  kernels(a3 * a3 / (16.0 * w), s3, q3);
  kernels(a5 * a5 / (16.0 * w), s5, q5);
  const double t1 = std::sqrt(a1) * (-28.0 * jj - 7.0) * s1;
  const double t3 = std::sqrt(a3) * (-64.0 * jj - 48.0) * s3;
  const double t5 = std::sqrt(a5) * (-28.0 * jj - 35.0) * s5;
  const double bigQ1 = std::sqrt(a1) * a1 * a1 * q1;
  const double bigQ5 = std::sqrt(a5) * 24.0 * (jj + 1.5) * (jj + 0.5) * a5 * a5 * q5;
  // The 1/j! of the series is not in this term; cramerVonMisesCdfFinite() divides by it.
  const double term = gammaFunction(jj + 0.5) * ((bigQ5 + bigQ1) / (4.0 * w) + (jj + 0.5) * (t1 + t3 + t5)) /
                      (576.0 * std::pow(w, 1.5));
  return threadErrorPending() ? NA : term;
}

double cramerVonMisesCdfFinite(double w, int32_t n) {
  if (threadErrorPending()) return NA;
  if (n <= 0 || isNA(w)) return raise(errorcode::kPositiveArgument);
  // The statistic cannot lie below 1/(12n) or above n/3: for n = 10 the answer is 0 up to 0.00833
  // and 1 from 3.33.
  if (12.0 * n * w <= 1.0) return 0.0;
  if (3.0 * w >= n) return 1.0;
  double factorialJ = 1.0;
  const double s = sumSeries(0, [&](int32_t j) {
    if (j > 0) factorialJ *= j;
    return cramerVonMisesCorrectionTerm(j, w) / factorialJ;
  });
  const double v = cramerVonMisesCdf(w);
  if (isNA(s) || isNA(v)) return NA;
  return clampProbability(v + (v / 12.0 + s / kPiToOnePointFive) / n);
}

double andersonDarlingIntegrand(double t, double z, int32_t j) {
  if (threadErrorPending()) return NA;
  if (j < 0) return raise(errorcode::kPositiveArgument);
  if (isNA(t) || isNA(z) || t < 0.0 || z < 0.0) return NA;
  const double m = 4.0 * j + 1.0;
  const double r = m * m * kPiSquared / 8.0;
  // For positive z this is largest at t = 0 with exp(z/8), 1.28 for z = 2, and falls towards 1 as
  // t grows. r is at least pi^2/8, so the denominator cannot be 0.
  return std::exp(r * z / (8.0 * (r + z * t * t)));
}

double andersonDarlingInnerIntegral(double z, int32_t j) {
  if (threadErrorPending()) return NA;
  const HalfHermiteRule& rule = hermiteRule100Positive();
  if (!rule.valid) return NA;
  double sum = 0.0;
  for (int32_t i = 0; i < HalfHermiteRule::kCount; ++i) {
    // The weights already contain the factor e^(-t^2), so the integrand is given without it.
    sum += rule.weights[static_cast<size_t>(i)] *
           andersonDarlingIntegrand(rule.nodes[static_cast<size_t>(i)], z, j);
  }
  return threadErrorPending() ? NA : sum;
}

double andersonDarlingCdf(double z) {
  if (threadErrorPending() || isRefusedArgument(z)) return NA;
  if (z == 0.0) return 0.0;
  if (z > 8.0) return 1.0;
  const double sum = sumSeries(0, [z](int32_t j) {
    const double m = 4.0 * j + 1.0;
    const double r = m * m * kPiSquared / 8.0;
    const double sign = (j % 2 == 0) ? 1.0 : -1.0;
    // The ratio Gamma(j + 1/2)/j! is formed from logarithms, because both parts would overflow for
    // large j. For z = 1 the factor exp(-r/z) is 0.29 at j = 0 and 4e-14 at j = 1, so few terms
    // matter.
    return sign * std::exp(logGamma(j + 0.5) - logFactorial(j)) * m / std::sqrt(r) * std::exp(-r / z) *
           andersonDarlingInnerIntegral(z, j);
  });
  if (isNA(sum)) return NA;
  return clampProbability(std::sqrt(2.0 / z) * sum);
}

double lillieforsProbability(double d, int32_t n) {
  if (threadErrorPending() || isNA(d) || n < 1) return NA;
  double dn = n;
  if (n > 100) {
    // For n = 400, D is multiplied by 4^0.49 = 1.97 and the formula runs with 100. D is scaled
    // before dn is overwritten, since the factor needs the true count.
    d *= std::pow(dn / 100.0, 0.49);
    dn = 100.0;
  }
  const double m = dn + 2.78019;
  return std::exp(-7.01256 * d * d * m + 2.99587 * d * std::sqrt(m) - 0.122119 + 0.974598 / std::sqrt(dn) +
                  1.67997 / dn);
}

}  // namespace tamrix
