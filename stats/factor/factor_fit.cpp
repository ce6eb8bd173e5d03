// The fit measures of a factor model by statistic id.

#include "stats/factor/factor_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/factor/factor_linear.h"
#include "stats/factor/factor_matrices.h"
#include "stats/factor/factor_member_codes.h"

namespace tamrix {
namespace {

namespace fm = factormember;

// Infinities and NaNs that come out of unguarded divisions count as NA.
double checked(double x) { return isNA(x) ? NA : x; }

// Returns NA so that a function can raise the error and leave in one statement.
double fail() {
  threadErrorSet(errorcode::kInternal);
  return NA;
}

// A model without degrees of freedom has no probability: p = 3 and m = 1 give 6 distinct elements
// and 6 parameters, so df is 0 and the result NA.
double upperTail(double x, double df) {
  if (isNA(x) || isNA(df) || df <= 0 || x < 0) return NA;
  return checked(chiSquareCdf(x, df, 1));
}

std::vector<double> diagonalMatrix(const std::vector<double>& d, int32_t p) {
  std::vector<double> a(static_cast<size_t>(p) * p, 0.0);
  for (int32_t i = 0; i < p; ++i) a[static_cast<size_t>(i) * p + i] = d[static_cast<size_t>(i)];
  return a;
}

}  // namespace

FactorFitStatistics::FactorFitStatistics(FactorFitInputs inputs) : in_(std::move(inputs)) {}

double FactorFitStatistics::effectiveSize() const { return isNA(in_.n) ? NA : in_.n - in_.c; }

double FactorFitStatistics::distinctElements() const { return in_.p * (in_.p + 1.0) / 2.0; }

double FactorFitStatistics::pseudoLogLikelihood(bool independence) const {
  const double f = independence ? in_.f0 : in_.f;
  const double n = effectiveSize();
  if (isNA(f) || isNA(n)) return NA;
  return -n * f / 2.0;
}

double FactorFitStatistics::fitParameterCount(int32_t id) const {
  if (threadErrorPending()) return -1;
  const double p = in_.p, m = in_.m;
  switch (id) {
    // The p m loadings and p uniquenesses, less the m (m - 1) / 2 constraints that fix the
    // rotation. With p = 6 and m = 2 this is 18 - 1 = 17, which leaves 21 - 17 = 4 degrees of
    // freedom.
    case fm::kParameters: return p * (m + 1) - m * (m - 1) / 2;
    case fm::kIndependenceParameters: return p;
    case fm::kSaturatedParameters: return distinctElements();
    default: threadErrorSet(errorcode::kInternal); return -1;
  }
}

double FactorFitStatistics::chiSquareStatistic(int32_t id) const {
  if (threadErrorPending()) return NA;
  const double s = distinctElements(), p = in_.p;
  const double dfModel = s - fitParameterCount(fm::kParameters), dfIndependence = s - p;
  // Handled ahead of the range checks because it needs both degrees of freedom. For p = 6 and m =
  // 2 it is 4 / 15; a model with 0 degrees of freedom gives 0, a negative count NA.
  if (id == fm::kParsimonyRatio) {
    if (isNA(dfModel) || dfModel < 0 || isNA(dfIndependence) || dfIndependence <= 0) return NA;
    return dfModel / dfIndependence;
  }
  const bool independence = id >= fm::kIndependenceChiSquare && id <= fm::kIndependenceBartlettProbability;
  if (!independence && (id < fm::kChiSquare || id > fm::kBartlettProbability)) return fail();
  // Independence ids are the model ids moved up by a constant, so one switch serves both. This
  // relies on the two id ranges in factormember having the same order.
  const int32_t base = independence ? id - fm::kIndependenceShift : id;
  const double f = independence ? in_.f0 : in_.f;
  const double m = independence ? 0.0 : in_.m;
  const double df = independence ? dfIndependence : dfModel;
  const double n = effectiveSize();
  const auto chiSquare = [&] { return isNA(f) || isNA(n) ? NA : n * f; };
  // The multiplier takes the raw n and c, and n' serves here just to detect a missing count. The
  // independence model enters with m = 0.
  const auto bartlett = [&] { return isNA(f) || isNA(n) ? NA : bartlettMultiplier(in_.n, in_.c, in_.p, static_cast<int32_t>(m)) * f; };
  switch (base) {
    case fm::kChiSquare: return chiSquare();
    case fm::kChiSquareDf: return df;
    case fm::kChiSquareProbability: return upperTail(chiSquare(), df);
    case fm::kBartlett: return bartlett();
    case fm::kBartlettProbability: return upperTail(bartlett(), df);
    default: return fail();
  }
}

double FactorFitStatistics::residualRoot(int32_t id) const {
  if (threadErrorPending()) return NA;
  const bool model = id == fm::kRmsr || id == fm::kStandardizedRmsr;
  const bool standardized = id == fm::kStandardizedRmsr || id == fm::kIndependenceStandardizedRmsr;
  if (!model && id != fm::kIndependenceRmsr && id != fm::kIndependenceStandardizedRmsr) return fail();
  const int32_t p = in_.p;
  std::vector<double> r;
  if (model) {
    r = in_.residual;
  } else {
    r = in_.observed;
    // The independence model fits no covariances, so its residual differs from S on the diagonal
    // alone.
    for (int32_t i = 0; i < p; ++i) r[static_cast<size_t>(i) * p + i] -= in_.independenceVariances[static_cast<size_t>(i)];
  }
  // The divisors come from the observed matrix and not from r, whose diagonal no longer holds
  // variances. A residual of 0.3 between variables with variances 4 and 9 becomes 0.3 / 6 = 0.05.
  if (standardized) {
    for (int32_t j = 0; j < p; ++j)
      for (int32_t i = 0; i < p; ++i)
        r[static_cast<size_t>(j) * p + i] /= std::sqrt(in_.observed[static_cast<size_t>(i) * p + i] *
                                                       in_.observed[static_cast<size_t>(j) * p + j]);
  }
  return offDiagonalRms(r, p);
}

double FactorFitStatistics::gfi(int32_t id, int32_t method) const {
  if (threadErrorPending()) return NA;
  if (id != fm::kGfi && id != fm::kIndependenceGfi && id != fm::kIndependenceAdjustedGfi) return fail();
  const int32_t p = in_.p;
  if (p <= 0) return NA;
  const std::vector<double> fitted =
      id == fm::kGfi ? in_.fitted : diagonalMatrix(in_.independenceVariances, p);
  std::vector<double> w;
  // The weight matrix follows the estimation method: the inverse of the fitted matrix for ML, the
  // inverse of S for GLS, the identity for ULS. Other methods have no index here.
  switch (method) {
    case 0: w = factorlinear::symmetricInverse(fitted, p); break;
    case 1: w = factorlinear::symmetricInverse(in_.observed, p); break;
    case 2: w = diagonalMatrix(std::vector<double>(static_cast<size_t>(p), 1.0), p); break;
    default: return NA;
  }
  // symmetricInverse returns an empty matrix on failure. Since p is positive by now, empty cannot
  // mean a matrix of order 0.
  if (w.empty()) return NA;
  return relativeFitIndex(in_.observed, fitted, w, p);
}

double FactorFitStatistics::adjustedGfi(double g) const {
  if (threadErrorPending() || isNA(g)) return NA;
  const double s = distinctElements();
  // These are the model's degrees of freedom, so g should be the model's index. With 21 distinct
  // elements, df = 4 and g = 0.95 the result is 1 - 5.25 * 0.05 = 0.7375.
  const double df = chiSquareStatistic(fm::kChiSquareDf);
  if (s <= 0 || isNA(df) || df <= 0) return NA;
  return checked(1.0 - (s / df) * (1.0 - g));
}

double FactorFitStatistics::noncentralityStatistic(int32_t id) const {
  if (threadErrorPending()) return NA;
  const bool independence = id >= fm::kIndependenceNoncentrality && id <= fm::kIndependenceRmsea;
  if (!independence && (id < fm::kNoncentrality || id > fm::kRmsea)) return fail();
  const double chi = chiSquareStatistic(independence ? fm::kIndependenceChiSquare : fm::kChiSquare);
  const double df = chiSquareStatistic(independence ? fm::kIndependenceChiSquareDf : fm::kChiSquareDf);
  // The difference keeps its sign and is negative when chi-square is below df; RMSEA and the
  // comparative fit cut it at 0 themselves. Chi-square 10 with df 4 and n' = 100 gives d = 6 and r
  // = 0.06, hence an RMSEA of sqrt(0.06 / 4), about 0.122.
  const double d = isNA(chi) || isNA(df) ? NA : chi - df;
  const double r = isNA(d) ? NA : checked(d / effectiveSize());
  switch (independence ? id - fm::kIndependenceShift : id) {
    case fm::kNoncentrality: return d;
    // Gamma Hat weighs the non-centrality by the number of variables.
    case fm::kGammaHat: return isNA(r) ? NA : checked(in_.p / (in_.p + 2 * r));
    case fm::kMcDonaldNoncentrality: return isNA(r) ? NA : checked(std::exp(-r / 2));
    case fm::kRmsea: {
      if (isNA(df) || df <= 0) return NA;
      return checked(std::sqrt(std::max(isNA(r) ? 0.0 : r, 0.0) / df));
    }
    default: return fail();
  }
}

double FactorFitStatistics::incrementalIndex(int32_t id) const {
  if (threadErrorPending()) return NA;
  if (id < fm::kTuckerLewis || id > fm::kComparativeFit) return fail();
  const double c = chiSquareStatistic(fm::kChiSquare), d = chiSquareStatistic(fm::kChiSquareDf);
  const double c0 = chiSquareStatistic(fm::kIndependenceChiSquare);
  const double d0 = chiSquareStatistic(fm::kIndependenceChiSquareDf);
  if (id == fm::kComparativeFit) {
    const double dm = noncentralityStatistic(fm::kNoncentrality);
    const double di = noncentralityStatistic(fm::kIndependenceNoncentrality);
    // Both non-centralities are cut at 0 before they are compared. With 6 for the model and 300
    // for independence the index is 1 - 6 / 300 = 0.98.
    const double g = std::max(isNA(dm) ? 0.0 : dm, 0.0), h = std::max(isNA(di) ? 0.0 : di, 0.0);
    if (g < h) return checked(1.0 - g / h);
    return checked(1.0 - g / g);
  }
  if (isNA(c) || isNA(d) || isNA(c0) || isNA(d0)) return NA;
  // Chi-square per degree of freedom. With c = 10, d = 4, c0 = 315 and d0 = 15 these are 2.5 and
  // 21, so Tucker-Lewis is 18.5 / 20 = 0.925. With d = 0, f is not finite and the two indices
  // built on it come out NA; normed and incremental fit do not use it.
  const double f = c / d, f0 = c0 / d0;
  switch (id) {
    case fm::kTuckerLewis: return checked((f0 - f) / (f0 - 1));
    case fm::kRelativeFit: return checked(1 - f / f0);
    case fm::kNormedFit: return checked(1 - c / c0);
    case fm::kIncrementalFit: return checked((c0 - c) / (c0 - d));
    default: return fail();
  }
}

}  // namespace tamrix
