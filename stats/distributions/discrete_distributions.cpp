#include "stats/distributions/discrete_distributions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/incomplete_beta.h"
#include "stats/distributions/incomplete_gamma.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/distributions/special_internal.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

constexpr int32_t kSearchSteps = 100;
// The most uniforms a negative binomial draw counts one by one.
constexpr double kMostCountedTrials = 100000.0;
// 2^53: the largest count up to which every whole number is a double.
constexpr double kLargestExactCount = 9007199254740992.0;
constexpr double kPoissonLimitProbability = 1.0 / 67108864.0;

double raise(int32_t code) {
  threadErrorSet(code);
  return NA;
}

bool isWhole(double x) { return std::floor(x) == x; }

double uniformDraw() { return currentRandomGenerator().nextUniform(); }

// A whole count drawn from the normal limit of the given mean and variance,
// never below 0: past 2^53 the counts are no longer exact doubles, and the
// exact methods' acceptance ratios, which compare neighbouring counts, lose
// every digit (a rejection loop would then never end). There the normal is
// as close to the count's law as doubles can tell.
double normalLimitDraw(double mean, double variance) {
  double u = uniformDraw();
  while (!(u > 0.0 && u < 1.0)) u = uniformDraw();
  const double x = std::floor(mean + std::sqrt(variance) * normalQuantile(u) + 0.5);
  return x > 0.0 ? x : 0.0;
}

// A binomial draw of more than 2^53 trials at success probability p <= 0.5:
// the Poisson limit where p is so small that the two laws differ by less
// than p (at most 2^-26), else the normal limit, whose variance is then
// above 10^8 and its skewness below 10^-4.
double largeBinomialDraw(double n, double p) {
  const double mean = n * p;
  const double count = p <= kPoissonLimitProbability ? poissonRandom(mean) : normalLimitDraw(mean, mean * (1.0 - p));
  return std::min(count, n);
}

// x log(x / m) + m - x for x > 0: the deviance term of Loader's saddle-point
// form, kept accurate when x is near m.
double deviance(double x, double m) { return x * special::xMinusLog1p((m - x) / x); }

// The binomial term C(n, k) p^k q^(n - k) for 0 < k < n, k and n not
// necessarily whole, by Loader's saddle-point form: the sum of log-gamma
// values that the direct form needs loses digits in proportion to n log n.
double binomialTerm(double k, double n, double p, double q) {
  const double lc = special::stirlingError(n) - special::stirlingError(k) - special::stirlingError(n - k) -
                    deviance(k, n * p) - deviance(n - k, n * q);
  const double lf = kExactLogTwoPi + std::log(k) + std::log1p(-k / n);
  const double r = std::exp(lc - 0.5 * lf);
  return isNA(r) ? NA : r;
}

}  // namespace

double discreteQuantileSearch(DiscreteCdf f, double q, double hi, double lo, double theta1, double theta2) {
  if (threadErrorPending()) return NA;
  if (isNA(q) || isNA(hi) || isNA(lo) || isNA(theta1) || isNA(theta2)) return NA;
  // The answer is a count: starts between counts move out to the counts
  // around them, so that the bracket closes on whole numbers.
  hi = std::ceil(hi);
  lo = std::floor(lo);
  double fh = f(hi, theta1, theta2);
  double fl = f(lo, theta1, theta2);
  if (isNA(fh) || isNA(fl)) return NA;
  if (fh == q) return hi;
  if (fl == q) return lo;
  if (fh < q) {
    int32_t step = 0;
    for (; step < kSearchSteps && fh < q; ++step) {
      lo = hi;
      fl = fh;
      hi = std::floor(hi + std::fabs(hi));
      fh = f(hi, theta1, theta2);
      if (isNA(fh)) return NA;
    }
    if (fh == q) return hi;
    if (fh < q) return raise(errorcode::kLossOfPrecision);
  }
  if (q < fl) {
    if (lo == 0.0) return 0.0;
    int32_t step = 0;
    for (; step < kSearchSteps && q < fl; ++step) {
      hi = lo;
      fh = fl;
      lo = std::floor(lo - std::max(std::fabs(lo), 1.0));
      fl = f(lo, theta1, theta2);
      if (isNA(fl)) return NA;
    }
    if (fl == q) return lo;
    if (q < fl) return raise(errorcode::kLossOfPrecision);
  }
  if (threadErrorPending()) return NA;
  for (int32_t step = 0; step < kSearchSteps && std::floor((hi - lo) / 2.0) > 0.0; ++step) {
    const double mid = lo + std::floor((hi - lo) / 2.0);
    const double fm = f(mid, theta1, theta2);
    if (isNA(fm)) return NA;
    if (fm == q) return mid;
    if (q < fm) {
      hi = mid;
      fh = fm;
    } else {
      lo = mid;
      fl = fm;
    }
  }
  if (hi - lo == 1.0 && fl < q && q < fh) return hi;
  return raise(errorcode::kLossOfPrecision);
}

// Binomial.

double binomialProbability(double x, double n, double p) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgNonNegative(n, 1) != 0 || checkArgProbability(p) != 0) return NA;
  if (!isWhole(x) || x < 0.0 || x > n) return 0.0;
  // All the mass at one end; the general form would multiply 0 by log 0.
  if (p == 0.0) return x == 0.0 ? 1.0 : 0.0;
  if (p == 1.0) return x == n ? 1.0 : 0.0;
  if (x == 0.0) return std::exp(n * std::log1p(-p));
  if (x == n) return std::exp(n * std::log(p));
  return binomialTerm(x, n, p, 1.0 - p);
}

double binomialCdf(double x, double n, double p) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgNonNegative(n, 1) != 0 || checkArgProbability(p) != 0) return NA;
  if (x < 0.0) return 0.0;
  if (x >= n || p == 0.0) return 1.0;
  if (p == 1.0) return 0.0;
  const double k = std::floor(x);
  // I_{1-p}(n - k, k + 1), taken as the complement of I_p(k + 1, n - k) so
  // that p itself, not 1 - p rounded, is the argument.
  return incompleteBetaRatio(p, k + 1.0, n - k, 1);
}

double binomialQuantile(double q, double n, double p) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(q) != 0 || checkArgNonNegative(n, 1) != 0 || checkArgProbability(p) != 0) return NA;
  if (p == 0.0) return 0.0;
  if (p == 1.0) return n;
  if (q == 0.0) return 0.0;
  if (q == 1.0) return n;
  if (q < binomialProbability(0.0, n, p)) return 0.0;
  if (1.0 - q < binomialProbability(n, n, p)) return n;
  const double m = n * p;
  const double s = std::sqrt(m * (1.0 - p));
  double k = std::floor(normalQuantile(q) * s + 0.5 + m);
  if (isNA(k)) return NA;
  k = std::max(k - 1.0, 0.0);
  return discreteQuantileSearch(binomialCdf, q, std::min(k + 1.0, n), k, n, p);
}

double binomialRandom(double n, double p) {
  if (threadErrorPending()) return NA;
  if (checkArgNonNegative(n, 1) != 0 || checkArgProbability(p) != 0) return NA;
  RndGen& g = currentRandomGenerator();
  const double pp = std::min(p, 1.0 - p);
  const double mean = n * pp;
  double count = 0.0;
  if (n < 25.0) {
    for (double j = 0; j < n; ++j) {
      if (g.nextUniform() < pp) ++count;
    }
  } else if (mean < 1.0) {
    const double limit = std::exp(-mean);
    double t = 1.0;
    double j = 0.0;
    for (; j <= n; ++j) {
      t *= g.nextUniform();
      if (t < limit) break;
    }
    count = std::min(j, n);
  } else if (n > kLargestExactCount) {
    count = largeBinomialDraw(n, pp);
  } else {
    // The envelope's ratio takes the probability of e in Loader's form: the
    // sum of log-gamma values loses its digits as n grows (all of them past
    // about 1e15 trials, where no draw would ever be accepted).
    const double s = std::sqrt(2.0 * mean * (1.0 - pp));
    for (;;) {
      const double y = std::tan(kPi * g.nextUniform());
      double e = s * y + mean;
      if (e < 0.0 || e >= n + 1.0) continue;
      e = std::floor(e);
      const double t = 1.2 * s * (1.0 + y * y) * binomialProbability(e, n, pp);
      if (g.nextUniform() <= t) {
        count = e;
        break;
      }
    }
  }
  return p <= 0.5 ? count : n - count;
}

// Poisson.

double poissonProbability(double x, double lambda) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(lambda) != 0) return NA;
  if (x < 0.0 || !isWhole(x)) return 0.0;
  if (x == 0.0) return std::exp(-lambda);
  if (x == 1.0) return std::exp(std::log(lambda) - lambda);
  // lambda^x e^-lambda / x! in Loader's saddle-point form (see binomialTerm).
  const double r = std::exp(-special::stirlingError(x) - deviance(x, lambda) - 0.5 * (kExactLogTwoPi + std::log(x)));
  return isNA(r) ? NA : r;
}

double poissonCdf(double x, double lambda) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(lambda) != 0) return NA;
  if (x <= 0.0) return poissonProbability(x, lambda);
  // 1 - P(k + 1, lambda), as the complement itself so that the lower tail
  // keeps its digits.
  return incompleteGammaComplement(std::floor(x + 1.0), lambda);
}

double poissonQuantile(double q, double lambda) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(q) != 0 || checkArgPositive(lambda) != 0) return NA;
  if (q == 0.0) return 0.0;
  if (q == 1.0) return NA;
  double k = std::floor(lambda + std::sqrt(lambda) * normalQuantile(q));
  if (isNA(k)) return NA;
  k = std::max(k - 1.0, 0.0);
  return discreteQuantileSearch([](double x, double l, double) { return poissonCdf(x, l); }, q, k + 1.0, k,
                                lambda, 0.0);
}

double poissonRandom(double lambda) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(lambda) != 0) return NA;
  RndGen& g = currentRandomGenerator();
  if (lambda < 12.0) {
    const double limit = std::exp(-lambda);
    double t = g.nextUniform();
    double count = 0.0;
    while (t > limit) {
      t *= g.nextUniform();
      ++count;
    }
    return count;
  }
  // The envelope's ratio exp(e log L - log e! - (L log L - log L!)) is the
  // probability of e over L^L e^-L / L!, both in Loader's form: the log-gamma
  // sums lose their digits as L grows.
  if (lambda > kLargestExactCount) return normalLimitDraw(lambda, lambda);
  const double s = std::sqrt(2.0 * lambda);
  const double atMean = std::sqrt(2.0 * kPi * lambda) * std::exp(special::stirlingError(lambda));
  for (;;) {
    const double y = std::tan(kPi * g.nextUniform());
    double e = lambda + s * y;
    if (!(e >= 0.0) || e > std::numeric_limits<double>::max()) continue;
    e = std::floor(e);
    const double t = 0.9 * (1.0 + y * y) * poissonProbability(e, lambda) * atMean;
    if (g.nextUniform() <= t) return e;
  }
}

// Negative binomial.

double negBinomialProbability(double x, double n, double p) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(n) != 0 || checkArgProbability(p) != 0) return NA;
  if (p == 0.0) return raise(errorcode::kNotProbability);
  if (x < 0.0 || !isWhole(x)) return 0.0;
  // Every trial succeeds; the general form would multiply 0 by log 0.
  if (p == 1.0) return x == 0.0 ? 1.0 : 0.0;
  if (x == 0.0) return std::exp(n * std::log(p));
  // Gamma(n + x) / (Gamma(n) x!) p^n (1 - p)^x is n / (n + x) times the
  // binomial term of n successes in n + x trials.
  const double r = n / (n + x) * binomialTerm(n, n + x, p, 1.0 - p);
  return isNA(r) ? NA : r;
}

double negBinomialCdf(double x, double n, double p) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(n) != 0 || checkArgProbability(p) != 0) return NA;
  if (p == 0.0) return raise(errorcode::kNotProbability);
  if (x < 0.0) return 0.0;
  return incompleteBetaRatio(p, n, std::floor(x) + 1.0, 0);
}

double negBinomialQuantile(double q, double n, double p) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(q) != 0 || checkArgPositive(n) != 0 || checkArgProbability(p) != 0) return NA;
  if (p == 0.0) return raise(errorcode::kOverflow);
  if (p == 1.0 || q == 0.0) return 0.0;
  if (q == 1.0) return NA;
  const double m = n * (1.0 - p) / p;
  const double s = std::sqrt(m / p);
  double k = std::floor(normalQuantile(q) * s + m);
  if (isNA(k)) return NA;
  k = std::max(k - 1.0, 0.0);
  return discreteQuantileSearch(negBinomialCdf, q, k + m, k, n, p);
}

double negBinomialRandom(double n, double p) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(n) != 0 || checkArgProbability(p) != 0) return NA;
  // No trial could ever succeed.
  if (p == 0.0) return raise(errorcode::kNotProbability);
  if (p == 1.0) return 0.0;
  // The trials are counted while they are few; past that the count comes
  // from its gamma-Poisson mixture, in time that does not grow with n / p.
  const double successesWanted = std::ceil(n);
  if (successesWanted / p > kMostCountedTrials) {
    const double rate = gammaRandom((1.0 - p) / p, successesWanted);
    if (isNA(rate)) return NA;
    if (!(rate <= std::numeric_limits<double>::max())) return raise(errorcode::kOverflow);
    return rate > 0.0 ? poissonRandom(rate) : 0.0;
  }
  RndGen& g = currentRandomGenerator();
  double failures = 0.0;
  for (double successes = 0.0; successes < n;) {
    if (p < g.nextUniform()) {
      ++failures;
    } else {
      ++successes;
    }
  }
  return failures;
}

double randomIntegerUpTo(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgNonNegative(x, 0) != 0) return NA;
  if (x == 0.0) return 0.0;
  // Whole counts 0 ... floor(x), each as likely; rounding of u (x + 1) can
  // reach the count past the end, which is drawn again.
  const double count = std::floor(x) + 1.0;
  for (;;) {
    const double r = std::floor(uniformDraw() * count);
    if (r != count) return r;
  }
}

}  // namespace tamrix
