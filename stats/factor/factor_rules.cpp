// The number-of-factors rules: counts over the eigenvalues of S, Velicer's
// minimum average partial, the broken stick, the standard-error scree and
// parallel analysis over simulated normal data.

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>

#include "matrix/products/dense_products.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/covariance/covar_data.h"
#include "stats/factor/factor_estimation.h"
#include "stats/factor/factor_linear.h"
#include "stats/random/random_seed.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {

using factorlinear::at;

namespace {

// Reads the lower triangle alone and doubles the sum, so C has to be symmetric. With p = 3 and
// elements 0.5, 0.5 and 0 the sum is 0.5 and the result 2 * 0.5 / 6 = 0.167. Below two variables
// there is no pair and the divisor would be 0, hence the early return.
double meanSquaredOffDiagonal(const FactorMatrix& c, int32_t p) {
  if (p < 2) return 0.0;
  double sum = 0;
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = j + 1; i < p; ++i) sum += at(c, p, i, j) * at(c, p, i, j);
  return 2.0 * sum / (static_cast<double>(p) * (p - 1));
}

// The eigenvalues (descending) of the covariance or correlation of the n x p
// data through the covariance engine.
bool simulatedEigenvalues(const std::vector<double>& data, int32_t n, int32_t p, bool correlation, bool dfCorrected,
                          std::vector<double>& values) {
  // The spans point into data instead of copying it, so data must stay alive and keep its size
  // until the engine has finished.
  std::vector<std::span<const double>> columns;
  for (int32_t j = 0; j < p; ++j) columns.emplace_back(data.data() + static_cast<size_t>(j) * n, static_cast<size_t>(n));
  std::vector<int32_t> rows(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = i;
  CovarData holder(std::move(columns), {}, std::move(rows), {}, 0);
  if (!holder.usable()) return false;
  CovarResults results;
  const uint32_t code = correlation ? covarcode::kCorr : covarcode::kCov;
  if (!holder.compute(code, false, results)) return false;
  const SymmMatrix block = results.analysisBlockByCode(code, dfCorrected ? covarcode::kDfCorrected : 0u);
  // A block of another order would not line up with the caller's arrays of length p, so it counts
  // as a failure. No error is set here; numberOfFactors sets one when none is pending.
  if (threadErrorPending() || block.order != p) return false;
  FactorMatrix full(static_cast<size_t>(p) * p);
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = j; i < p; ++i) {
      at(full, p, i, j) = *block.elementAddress(i, j);
      at(full, p, j, i) = at(full, p, i, j);
    }
  FactorMatrix vectors;
  return factorlinear::symmetricEigen(full, p, true, values, vectors);
}

}  // namespace

// Expects descending values and stops at the first one below the bound; a value equal to it still
// counts. For 2, 1, 0.5, 0.5 and the Kaiser bound, their mean 1, the count is 2. The negated
// comparison lets a NaN eigenvalue count as well.
int32_t countLeadingAtLeast(const std::vector<double>& eigenvalues, double bound) {
  int32_t k = 0;
  while (k < static_cast<int32_t>(eigenvalues.size()) && !(eigenvalues[static_cast<size_t>(k)] < bound)) ++k;
  return k;
}

// For 2, 1, 0.5, 0.5 and a fraction of 0.75 the target is 3, reached by the first two values. The
// test follows the addition, so a list with values never gives 0; a target that is not reached
// gives the full count.
int32_t countForVarianceFraction(const std::vector<double>& eigenvalues, double fraction) {
  double total = 0;
  for (const double l : eigenvalues) total += l;
  const double target = fraction * total;
  double cumulative = 0;
  for (size_t m = 0; m < eigenvalues.size(); ++m) {
    cumulative += eigenvalues[m];
    if (cumulative >= target) return static_cast<int32_t>(m + 1);
  }
  return static_cast<int32_t>(eigenvalues.size());
}

// Entry m of map is the mean squared partial correlation after m components are removed, entry 0
// that of the plain correlations. The index of the smallest entry is the answer; the strict
// comparison leaves a tie with the fewer factors.
int32_t minimumAveragePartial(const FactorMatrix& s, int32_t p, const std::vector<double>& eigenvalues,
                              const FactorMatrix& eigenvectors, std::vector<double>* values) {
  const FactorMatrix r = factorlinear::toCorrelation(s, p);
  std::vector<double> map(static_cast<size_t>(std::max(p, 1)), NA);
  map[0] = meanSquaredOffDiagonal(r, p);
  FactorMatrix c = r;
  std::vector<double> a(static_cast<size_t>(p));
  FactorMatrix aa(static_cast<size_t>(p) * p);
  for (int32_t m = 1; m < p; ++m) {
    // C := R - A_m A_m': add one scaled eigenvector a of S at a time.
    const double root = std::sqrt(std::max(eigenvalues[static_cast<size_t>(m - 1)], 0.0));
    for (int32_t i = 0; i < p; ++i) a[static_cast<size_t>(i)] = root * at(eigenvectors, p, i, m - 1);
    multiplyDense(aa.data(), a.data(), false, a.data(), true, p, 1, p);
    // C carries over from one m to the next, so each pass removes one more component. The
    // rescaling to correlations goes to a separate matrix and never back into C.
    for (size_t e = 0; e < c.size(); ++e) c[e] -= aa[e];
    map[static_cast<size_t>(m)] = meanSquaredOffDiagonal(factorlinear::toCorrelation(c, p), p);
  }
  int32_t best = 0;
  for (int32_t m = 1; m < p; ++m)
    if (map[static_cast<size_t>(m)] < map[static_cast<size_t>(best)]) best = m;
  if (values != nullptr) *values = map;
  return best;
}

// Compares each eigenvalue's share of the total with the expected length of the i-th longest piece
// of a stick broken at random into p pieces. For p = 4 these are 0.521, 0.271, 0.146 and 0.063, so
// shares of 0.6, 0.25, 0.1 and 0.05 give 1.
int32_t brokenStick(const std::vector<double>& eigenvalues) {
  const auto p = static_cast<int32_t>(eigenvalues.size());
  double total = 0;
  for (const double l : eigenvalues) total += l;
  double harmonic = 0;
  for (int32_t i = 1; i <= p; ++i) harmonic += 1.0 / i;
  double b = harmonic / p;
  int32_t k = 0;
  for (int32_t i = 1; i <= p; ++i) {
    if (eigenvalues[static_cast<size_t>(i - 1)] / total > b) ++k;
    // The expected length is (1/i + ... + 1/p) / p; dropping the term 1/i moves it on to the next
    // piece without summing again.
    b -= 1.0 / (static_cast<double>(i) * p);
  }
  return k;
}

// Fits a line to the eigenvalues left after the first i and returns the first i whose residual
// standard error is at most 1/p, which takes the rest as scree.
int32_t standardErrorScree(const std::vector<double>& eigenvalues) {
  const auto p = static_cast<int32_t>(eigenvalues.size());
  // No line has a standard error below three points.
  if (p < 3) return std::max(p - 2, 0);
  for (int32_t i = 0; i <= p - 3; ++i) {
    const int32_t n = p - i;
    double sy = 0, sxy = 0;
    for (int32_t x = 1; x <= n; ++x) {
      const double y = eigenvalues[static_cast<size_t>(i + x - 1)];
      sy += y;
      sxy += x * y;
    }
    // Closed-form least squares for x = 1..n, with the known sums of x and x squared already
    // worked in.
    const double nn = static_cast<double>(n) * (n - 1);
    const double b = 6.0 * (2.0 * sxy / (n + 1) - sy) / nn;
    const double a = 2.0 * ((2.0 * n + 1) * sy - 3.0 * sxy) / nn;
    double ss = 0;
    for (int32_t x = 1; x <= n; ++x) {
      const double e = eigenvalues[static_cast<size_t>(i + x - 1)] - (a + b * x);
      ss += e * e;
    }
    if (std::sqrt(ss / (n - 2)) <= 1.0 / p) return i;
  }
  // Two remaining points always lie on a line, so p - 2 is the answer when no longer tail is
  // straight enough.
  return p - 2;
}

// Interpolates between order statistics at position n q + 0.5. Four values with q = 0.5 give
// position 2.5, halfway between the second and third smallest. Positions outside 1..n give NA, as
// do a NaN q and an empty vector. The caller's vector is reordered.
double quantileOfVector(std::vector<double>& values, double q) {
  const auto n = static_cast<int32_t>(values.size());
  const double d = n * q + 0.5;
  if (!(d >= 1.0 && d <= n)) return NA;
  const auto lower = static_cast<int32_t>(std::floor(d));
  const double fraction = d - lower;
  std::nth_element(values.begin(), values.begin() + (lower - 1), values.end());
  const double a = values[static_cast<size_t>(lower - 1)];
  if (fraction == 0.0 || lower >= n) return a;
  // After nth_element nothing behind position lower is smaller, so the minimum of that tail is the
  // next order statistic.
  const double b = *std::min_element(values.begin() + lower, values.end());
  return a + fraction * (b - a);
}

// The meaning of x depends on the rule: smallest eigenvalue, variance fraction, requested count or
// quantile. The result is -1 when an error is pending, the rule is unknown or the simulation
// cannot be completed.
int32_t FactorEstimationWork::numberOfFactors(int32_t rule, double x, bool dfCorrected, int32_t replications,
                                              int32_t generatorKind, int32_t seed, bool useUnreducedMatrix,
                                              std::vector<double>* reference) {
  if (threadErrorPending()) return -1;
  const int32_t p = p_;
  switch (rule) {
    case factorrule::kKaiser: {
      double sum = 0;
      for (const double l : eigenvalues_) sum += l;
      return countLeadingAtLeast(eigenvalues_, p > 0 ? sum / p : 0.0);
    }
    case factorrule::kMinEigen:
      return countLeadingAtLeast(eigenvalues_, x);
    case factorrule::kVarFrac:
      return countForVarianceFraction(eigenvalues_, x);
    case factorrule::kMap:
      computeInverse();
      return minimumAveragePartial(s_, p, eigenvalues_, eigenvectors_);
    case factorrule::kBrokenStick:
      return brokenStick(eigenvalues_);
    case factorrule::kScree:
      return standardErrorScree(eigenvalues_);
    case factorrule::kUser:
      if (std::isnan(x)) return 0;
      // The cap at 1e9 comes before the cast because a larger double may not fit an int32_t; the
      // clamp then limits the count to p.
      return std::clamp(static_cast<int32_t>(std::min(std::floor(x), 1e9)), 0, p);
    case factorrule::kParallelMean:
    case factorrule::kParallelQuantile:
      break;
    default:
      return -1;
  }
  double observations = observations_;
  if (std::isnan(observations) && !pairwiseCounts_.empty())
    observations = *std::min_element(pairwiseCounts_.begin(), pairwiseCounts_.end());
  if (std::isnan(observations) || observations <= 0) {
    threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                            vstring("for parallel analysis - number of observations not specified"));
    return -1;
  }
  const auto n = static_cast<int32_t>(std::min(observations, 2e9));
  std::vector<double> observed;
  if (useUnreducedMatrix) {
    observed = eigenvalues_;
  } else {
    FactorMatrix reduced(s_);
    // The reduced matrix carries the prior communalities on its diagonal, so the priors must be
    // set before this branch is used.
    for (int32_t i = 0; i < p; ++i) at(reduced, p, i, i) = priorCommunalities_[static_cast<size_t>(i)];
    FactorMatrix vectors;
    if (!factorlinear::symmetricEigen(reduced, p, true, observed, vectors)) return -1;
  }
  std::unique_ptr<RndGen> generator = createRndGen(generatorKind);
  if (generator == nullptr) {
    threadErrorSet(errorcode::kIllegalCommand);
    return -1;
  }
  generator->seed(seed >= 0 ? seed : randomSeedInteger());
  std::vector<double> sd(static_cast<size_t>(p), 1.0);
  // Simulated columns get the observed standard deviations, since eigenvalues of a covariance
  // matrix depend on the scale of the variables.
  if (!isCorrelation_)
    for (int32_t j = 0; j < p; ++j) sd[static_cast<size_t>(j)] = std::sqrt(at(s_, p, j, j));
  const bool quantile = rule == factorrule::kParallelQuantile;
  std::vector<double> ref(static_cast<size_t>(p), 0.0);
  std::vector<double> draws(quantile ? static_cast<size_t>(replications) * p : 0);
  std::vector<double> data(static_cast<size_t>(n) * p);
  for (int32_t r = 0; r < replications; ++r) {
    ui::setStatusText("Parallel analysis: simulation " + std::to_string(r + 1) + " of " + std::to_string(replications),
                      false);
    if (pumpMessagesAndCheckBreak() != 0) return -1;
    for (int32_t j = 0; j < p; ++j)
      for (int32_t i = 0; i < n; ++i) data[static_cast<size_t>(j) * n + i] = generator->nextNormal() * sd[static_cast<size_t>(j)];
    std::vector<double> values;
    if (!simulatedEigenvalues(data, n, p, isCorrelation_, dfCorrected, values)) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kInvalidSpecification);
      return -1;
    }
    for (int32_t j = 0; j < p; ++j) {
      if (quantile) {
        // The replications of one eigenvalue lie next to each other, so that each column can be
        // cut out below as one range.
        draws[static_cast<size_t>(j) * replications + r] = values[static_cast<size_t>(j)];
      } else {
        ref[static_cast<size_t>(j)] += values[static_cast<size_t>(j)] / replications;
      }
    }
  }
  if (quantile)
    for (int32_t j = 0; j < p; ++j) {
      std::vector<double> column(draws.begin() + static_cast<ptrdiff_t>(j) * replications,
                                 draws.begin() + static_cast<ptrdiff_t>(j + 1) * replications);
      ref[static_cast<size_t>(j)] = quantileOfVector(column, x);
    }
  ui::clearStatusText();
  if (reference != nullptr) *reference = ref;
  // Counting ends at the first observed eigenvalue below its reference, even if later ones exceed
  // theirs: 3.1, 1.4, 0.9 against 1.5, 1.3, 1.1 gives 2. An NA reference does not end it.
  for (int32_t j = 0; j < p; ++j)
    if (!isNA(ref[static_cast<size_t>(j)]) && observed[static_cast<size_t>(j)] < ref[static_cast<size_t>(j)]) return j;
  return p;
}

}  // namespace tamrix
