// The work record of one factor estimation: checks and decomposes S, forms
// its inverse on demand, sets the starting uniquenesses, and dispatches the
// methods, of which the eigen-based ones live here.

#include <algorithm>
#include <cstdio>
#include <cfloat>
#include <cmath>
#include <numeric>

#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/optimization/likelihood_iteration.h"
#include "stats/factor/factor_closing.h"
#include "stats/factor/factor_estimation.h"
#include "stats/factor/factor_linear.h"
#include "stats/factor/factor_rotation.h"

namespace tamrix {

using factorlinear::at;

namespace {

// Below it the indefinite factorisation cannot be trusted for an inverse.

bool isMissing(double x) { return std::isnan(x) || std::isinf(x); }

void fail(int32_t code, const char* detail) { threadErrorSetWithTexts(code, vstring(), vstring(detail)); }

double columnSum(const FactorMatrix& a, int32_t p, int32_t j) {
  double sum = 0;
  for (int32_t i = 0; i < p; ++i) sum += at(a, p, i, j);
  return sum;
}

// The loading column z sqrt(l), signed so that its sum is not negative; an
// eigenvalue below 0 gives NA (the method's valid range ends there).
void setScaledColumn(FactorMatrix& loadings, int32_t p, int32_t j, const FactorMatrix& vectors, int32_t from,
                     double l) {
  // NA spreads through the whole column, so a factor without a real root shows up in the loadings.
  const double factor = l < 0 || isMissing(l) ? NA : std::sqrt(l);
  double sum = 0;
  for (int32_t i = 0; i < p; ++i) sum += at(vectors, p, i, from);
  const double sign = sum < 0 ? -1.0 : 1.0;
  // A zero eigenvalue writes plain zeros, because the product with negative entries or a negative
  // sign would leave negative zeros.
  for (int32_t i = 0; i < p; ++i) at(loadings, p, i, j) = factor == 0.0 ? 0.0 : sign * factor * at(vectors, p, i, from);
}

// The fitted matrix LL' + diag(psi). Only the first k columns of the loadings are read, so a p x p
// buffer may be passed; with k = 0 the diagonal alone remains.
FactorMatrix fittedTotal(const FactorMatrix& loadings, const std::vector<double>& psi, int32_t p, int32_t k) {
  FactorMatrix f(static_cast<size_t>(p) * p, 0.0);
  if (k > 0) multiplyDense(f.data(), loadings.data(), false, loadings.data(), true, p, k, p);
  for (int32_t i = 0; i < p; ++i) at(f, p, i, i) += psi[static_cast<size_t>(i)];
  return f;
}

}  // namespace

// Rows divided by sqrt(c_i) so that the fitted variances match s_ii.
void rescaleToVariances(FactorMatrix& loadings, std::vector<double>& psi, const std::vector<double>& s, int32_t p,
                        int32_t k, std::vector<double>* scale) {
  for (int32_t i = 0; i < p; ++i) {
    double h = 0;
    for (int32_t j = 0; j < k; ++j) h += at(loadings, p, i, j) * at(loadings, p, i, j);
    // The ratio of fitted to observed variance. With communality 0.9, uniqueness 0.3 and variance
    // 1 it is 1.2; the row then has communality 0.75 and uniqueness 0.25, which add up to 1 again.
    const double c = (h + psi[static_cast<size_t>(i)]) / s[static_cast<size_t>(i)];
    const double root = std::sqrt(c);
    for (int32_t j = 0; j < k; ++j) at(loadings, p, i, j) /= root;
    psi[static_cast<size_t>(i)] /= c;
    if (scale != nullptr) (*scale)[static_cast<size_t>(i)] = c;
  }
  // Dividing rows by different roots can turn the sign of a column sum, so the reflection is
  // repeated after the rescaling.
  for (int32_t j = 0; j < k; ++j)
    if (columnSum(loadings, p, j) < 0)
      for (int32_t i = 0; i < p; ++i) at(loadings, p, i, j) = -at(loadings, p, i, j);
}

void orderAndReflectFactors(FactorMatrix& loadings, int32_t p, int32_t k) {
  orderAndReflectFactors(loadings, p, k, true);
}

// Half the squared differences over the full matrix, so each off-diagonal pair counts twice.
double ulsDiscrepancy(const FactorMatrix& a, const FactorMatrix& b, int32_t p) {
  double sum = 0;
  for (size_t e = 0; e < static_cast<size_t>(p) * p; ++e) sum += (a[e] - b[e]) * (a[e] - b[e]);
  return 0.5 * sum;
}

// With D = diag(d), the eigenvalues w of D^1/2 S^-1 D^1/2 give log|D| - log|S| + tr(S D^-1) - p as
// the sum of log w + 1/w - 1. Each term is 0 at w = 1 and positive elsewhere. For one variable
// with S = 2 and d = 1, w is 0.5 and the result 0.307; d = 2 gives 0.
double mlDiscrepancyOfDiagonal(const std::vector<double>& d, const FactorMatrix& inverse, int32_t p) {
  FactorMatrix m(inverse);
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = 0; i < p; ++i)
      at(m, p, i, j) *= std::sqrt(d[static_cast<size_t>(i)] * d[static_cast<size_t>(j)]);
  std::vector<double> w;
  FactorMatrix z;
  if (!factorlinear::symmetricEigen(m, p, false, w, z)) return NA;
  double f = 0;
  for (const double x : w) f += std::log(x) + 1.0 / x - 1.0;
  return f;
}

// Here d is an output: the diagonal that minimises the GLS discrepancy, found from linear
// equations without iteration. For one variable with inverse 0.5 the equation 0.25 d = 0.5 gives d
// = 2, the variance itself. When the factorisation fails, d stays NA.
double glsDiscrepancyOfDiagonal(std::vector<double>& d, const FactorMatrix& inverse, int32_t p) {
  // (S^-1 o S^-1) d = diag(S^-1).
  FactorMatrix h(static_cast<size_t>(p) * p);
  for (size_t e = 0; e < h.size(); ++e) h[e] = inverse[e] * inverse[e];
  FactorMatrix r;
  d.assign(static_cast<size_t>(p), NA);
  if (!factorlinear::choleskyLower(h, p, r)) return NA;
  for (int32_t i = 0; i < p; ++i) d[static_cast<size_t>(i)] = at(inverse, p, i, i);
  // The two solves go through the lower factor and then its transpose, in that order, and
  // overwrite the right-hand side with the solution.
  solveWithLowerFactor(r.data(), p, d.data(), 1, false);
  solveWithLowerFactor(r.data(), p, d.data(), 1, true);
  double f = 0;
  // Half the trace of (I - S^-1 D)^2: the diagonal terms enter once, each pair below the diagonal
  // twice.
  for (int32_t i = 0; i < p; ++i) {
    const double e = 1.0 - at(inverse, p, i, i) * d[static_cast<size_t>(i)];
    f += e * e;
    for (int32_t j = 0; j < i; ++j)
      f += 2.0 * at(inverse, p, i, j) * at(inverse, p, i, j) * d[static_cast<size_t>(i)] * d[static_cast<size_t>(j)];
  }
  return 0.5 * f;
}

// The results start as NA, and ready_ is set only at the end, so a matrix with missing values or a
// failed decomposition leaves a record that is not ready, with the error pending. The loadings get
// p x p elements so that any k up to p fits.
FactorEstimationWork::FactorEstimationWork(FactorMatrix observed, int32_t p, double observations,
                                           FactorMatrix pairwiseCounts)
    : p_(p), s_(std::move(observed)), observations_(observations), pairwiseCounts_(std::move(pairwiseCounts)) {
  const auto n = static_cast<size_t>(p_);
  priorUniquenesses_.assign(n, NA);
  priorCommunalities_.assign(n, NA);
  uniquenesses_.assign(n, NA);
  communalities_.assign(n, NA);
  loadings_.assign(n * n, NA);
  variances_.assign(n, NA);
  for (const double x : s_) {
    if (isMissing(x)) {
      fail(kFactorMissingValueError, "in matrix used in main factor analysis procedure");
      return;
    }
  }
  double offUnit = 0;
  for (int32_t i = 0; i < p_; ++i) {
    variances_[static_cast<size_t>(i)] = at(s_, p_, i, i);
    offUnit += (at(s_, p_, i, i) - 1.0) * (at(s_, p_, i, i) - 1.0);
  }
  // The comparison is exact: a diagonal that misses 1 by a rounding error makes the matrix count
  // as a covariance.
  isCorrelation_ = offUnit == 0.0;
  if (!factorlinear::symmetricEigen(s_, p_, true, eigenvalues_, eigenvectors_)) {
    fail(kFactorMissingValueError, "in matrix used in main factor analysis procedure");
    return;
  }
  ready_ = true;
}

// Runs once and keeps its result. When the ordinary inverse is refused it falls back on the
// pseudoinverse and records that in generalizedInverse_, which estimate reads to refuse ML and
// GLS.
void FactorEstimationWork::computeInverse() {
  if (inverseComputed_) return;
  inverse_ = factorlinear::symmetricInverse(s_, p_);
  if (inverse_.empty()) {
    inverse_ = factorlinear::pseudoInverse(s_, p_);
    generalizedInverse_ = true;
  }
  inverseComputed_ = true;
}

// Keeps prior uniqueness and prior communality adding up to the variance, and also sets the
// current uniquenesses. The callers check their values first.
void FactorEstimationWork::fillPriors(const std::vector<double>& uniqueness) {
  for (int32_t i = 0; i < p_; ++i) {
    const auto at_ = static_cast<size_t>(i);
    priorUniquenesses_[at_] = uniqueness[at_];
    priorCommunalities_[at_] = variances_[at_] - uniqueness[at_];
    uniquenesses_[at_] = uniqueness[at_];
  }
}

// Each code yields uniquenesses between which fillPriors makes no distinction. A code without a
// case leaves the earlier priors as they are.
void FactorEstimationWork::setPriors(int32_t priorCode, double fraction) {
  if (threadErrorPending()) return;
  std::vector<double> psi(static_cast<size_t>(p_));
  switch (priorCode) {
    case 0:
      computeInverse();
      // The variance left after regression on all other variables. For two variables correlated
      // 0.6 the inverse has 1.5625 on its diagonal, so the uniqueness is 0.64 and the communality
      // 0.36.
      for (int32_t i = 0; i < p_; ++i) psi[static_cast<size_t>(i)] = 1.0 / at(inverse_, p_, i, i);
      break;
    case 1:
      for (int32_t i = 0; i < p_; ++i) {
        // The largest absolute covariance with another variable serves as the communality; the
        // diagonal is left out since it would always leave a uniqueness of 0 or less.
        double h = 0;
        for (int32_t j = 0; j < p_; ++j)
          if (j != i) h = std::max(h, std::abs(at(s_, p_, i, j)));
        psi[static_cast<size_t>(i)] = variances_[static_cast<size_t>(i)] - h;
      }
      break;
    case 3:
      if (isMissing(fraction) || fraction < 0.0 || fraction > 1.0) {
        threadErrorSetWithTexts(kFactorFractionError, vstring("User-specified fractions for initial communalities"),
                                vstring());
        return;
      }
      // The fraction is the communality's share of the variance: 0.7 of a variance of 2 leaves a
      // uniqueness of 0.6.
      for (int32_t i = 0; i < p_; ++i) psi[static_cast<size_t>(i)] = (1.0 - fraction) * variances_[static_cast<size_t>(i)];
      break;
    case 4: {
      // Draws from the current generator, so the starting values depend on its state, and p draws
      // advance it.
      RndGen& generator = currentRandomGenerator();
      for (int32_t i = 0; i < p_; ++i)
        psi[static_cast<size_t>(i)] = (1.0 - generator.nextUniform()) * variances_[static_cast<size_t>(i)];
      break;
    }
    default:
      return;
  }
  fillPriors(psi);
}

void FactorEstimationWork::setUserUniquenesses(const std::vector<double>& v) {
  if (threadErrorPending()) return;
  if (static_cast<int32_t>(v.size()) != p_) {
    fail(kFactorSizeMismatchError, "in user-specified initial uniqunesses");
    return;
  }
  // All values are checked before any is stored, so a rejected vector leaves the earlier priors in
  // place.
  for (int32_t i = 0; i < p_; ++i) {
    const double x = v[static_cast<size_t>(i)];
    if (isMissing(x) || x < 0.0 || x > variances_[static_cast<size_t>(i)]) {
      fail(kFactorOutOfRangeError, "in user-specified initial uniquenesses");
      return;
    }
  }
  fillPriors(v);
}

void FactorEstimationWork::setFullCommunalityPriors(int32_t method) {
  if (method != factormethod::kPACE && method != factormethod::kPC) return;
  fillPriors(std::vector<double>(static_cast<size_t>(p_), 0.0));
}

// Each factor uses up two variables as a pivot pair, and one more is needed to read a uniqueness
// from: two factors need at least five variables.
void FactorEstimationWork::setPacePriors(int32_t k) {
  if (threadErrorPending()) return;
  if (p_ < 2 * k + 1) {
    fail(kFactorTooManyError, "for the PACE method");
    return;
  }
  std::vector<double> psi;
  if (!paceUniquenesses(psi, s_, p_, k)) {
    threadErrorSet(kFactorPaceError);
    return;
  }
  const double largest = psi.empty() ? 0.0 : *std::max_element(psi.begin(), psi.end());
  if (largest > 1.0)
    for (double& x : psi) x /= largest;
  fillPriors(psi);
}

// With no factors the model is a diagonal matrix. The variances are its best fit for ML and least
// squares, while GLS has a different minimiser, which the discrepancy routine writes into the
// uniquenesses. For kPACE the objective stays NA.
void FactorEstimationWork::zeroFactorSolution(int32_t method, double& objective) {
  objective = NA;
  if (method == factormethod::kGLS) {
    computeInverse();
    objective = glsDiscrepancyOfDiagonal(uniquenesses_, inverse_, p_);
  } else {
    uniquenesses_ = variances_;
    if (method == factormethod::kML) {
      computeInverse();
      objective = mlDiscrepancyOfDiagonal(variances_, inverse_, p_);
    } else if (method != factormethod::kPACE) {
      FactorMatrix d(static_cast<size_t>(p_) * p_, 0.0);
      for (int32_t i = 0; i < p_; ++i) at(d, p_, i, i) = variances_[static_cast<size_t>(i)];
      objective = ulsDiscrepancy(d, s_, p_);
    }
  }
  std::fill(loadings_.begin(), loadings_.end(), 0.0);
  std::fill(communalities_.begin(), communalities_.end(), 0.0);
}

// Returns 0 on success, -1 when refused or when an error is pending at the end, and otherwise a
// positive code: 1 for no convergence, or the 2 and 3 with which iterated principal factors report
// a negative uniqueness. Loadings, uniquenesses and communalities are left in the members.
int32_t FactorEstimationWork::estimate(int32_t k, int32_t method, bool rescale, int32_t heywood, double tolerance,
                                       int32_t maxIterations, double& objective, double& gradientNorm,
                                       int32_t& iterations, std::vector<double>* scale) {
  if (threadErrorPending()) return -1;
  factorCount_ = k;
  method_ = method;
  if (k == 0) {
    iterations = 0;
    zeroFactorSolution(method, objective);
    return threadErrorPending() ? -1 : 0;
  }
  if (method != factormethod::kPF && method != factormethod::kPC) {
    // Degrees of freedom of the model. Six variables and two factors give (16 - 8) / 2 = 4; five
    // variables and three factors give (4 - 8) / 2 = -2 and are refused.
    const int32_t df = ((p_ - k) * (p_ - k) - (p_ + k)) / 2;
    if (((p_ - k) * (p_ - k) - (p_ + k)) < 0 || df < 0) {
      fail(kFactorTooManyError, "(the factor model is under-identified; there is no unique maximum)");
      return -1;
    }
  }
  // Each call starts again from the priors, so a fit with another k is not influenced by the
  // uniquenesses of the previous one.
  uniquenesses_ = priorUniquenesses_;
  closingLines_.clear();
  iterations = 1;
  gradientNorm = NA;
  int32_t result = 0;
  switch (method) {
    case factormethod::kML:
    case factormethod::kGLS: {
      computeInverse();
      // A pseudoinverse stands for a singular S, which these two discrepancies cannot use.
      if (generalizedInverse_) {
        fail(errorcode::kNearSingular, method == factormethod::kML
                                           ? "(covariance matrix must be of full rank for ML estimation)"
                                           : "(covariance matrix must be of full rank for GLS estimation)");
        return -1;
      }
      // The discrepancies take logarithms of (ML) or weight by (GLS) the
      // eigenvalues of S: a negative one leaves no minimum to find.
      if (!(eigenvalues_.empty() || *std::min_element(eigenvalues_.begin(), eigenvalues_.end()) > 0.0)) {
        fail(errorcode::kNearSingular, method == factormethod::kML
                                           ? "(covariance matrix must be positive definite for ML estimation)"
                                           : "(covariance matrix must be positive definite for GLS estimation)");
        return -1;
      }
      // The iteration reports success as 1, which is turned into the 0 this method returns.
      result = newtonFactorEstimate(uniquenesses_, loadings_, s_, inverse_, p_, k, method, rescale, tolerance,
                                    maxIterations, objective, gradientNorm, iterations, scale, &closingLines_) == 1
                   ? 0
                   : 1;
      break;
    }
    case factormethod::kULS:
      // Least squares has no use for the inverse, so S itself is passed in its place and singular
      // matrices are accepted.
      result = newtonFactorEstimate(uniquenesses_, loadings_, s_, s_, p_, k, method, rescale, tolerance,
                                    maxIterations, objective, gradientNorm, iterations, scale, &closingLines_) == 1
                   ? 0
                   : 1;
      break;
    case factormethod::kPF:
    case factormethod::kPC:
      (void)principalFactorStep(uniquenesses_, loadings_, s_, p_, k, &objective);
      break;
    case factormethod::kIPF: {
      double change = NA;
      result = iteratedPrincipalFactors(uniquenesses_, loadings_, s_, p_, k, heywood, tolerance, maxIterations,
                                        &objective, change, iterations, &closingLines_);
      break;
    }
    case factormethod::kPACE:
      objective = NA;
      if (!paceEstimate(uniquenesses_, loadings_, s_, p_, k, rescale, scale)) {
        threadErrorSet(kFactorPaceError);
        result = 1;
      }
      // Set only after the fit: from here on the priors read as full communality, and a later
      // estimate on this record would start from uniquenesses of 0.
      std::fill(priorUniquenesses_.begin(), priorUniquenesses_.end(), 0.0);
      priorCommunalities_ = variances_;
      break;
    default:
      return -1;
  }
  if (!threadErrorPending()) {
    // Taken from the loadings and not as variance less uniqueness, since the two differ where a
    // uniqueness was raised to 0.
    for (int32_t i = 0; i < p_; ++i) {
      double h = 0;
      for (int32_t j = 0; j < k; ++j) h += at(loadings_, p_, i, j) * at(loadings_, p_, i, j);
      communalities_[static_cast<size_t>(i)] = h;
    }
  }
  ui::clearStatusText();
  return threadErrorPending() ? -1 : result;
}

// One step of the principal factor map: the k leading eigenvectors of S - diag(psi) give the
// loadings, whose row sums of squares give the new psi. For two variables correlated 0.6 with psi
// 0.4 the leading eigenvalue is 1.2, both loadings are 0.775 and psi stays 0.4, a fixed point. On
// failure psi and loadings are unchanged.
bool principalFactorStep(std::vector<double>& psi, FactorMatrix& loadings, const FactorMatrix& s, int32_t p,
                         int32_t k, double* objective) {
  FactorMatrix r(s);
  for (int32_t i = 0; i < p; ++i) at(r, p, i, i) -= psi[static_cast<size_t>(i)];
  std::vector<double> l;
  FactorMatrix z;
  if (!factorlinear::symmetricEigen(r, p, true, l, z)) {
    threadErrorSet(kFactorTooManyError);
    return false;
  }
  double smallest = 0;
  for (int32_t j = 0; j < k; ++j) smallest = j == 0 ? l[0] : std::min(smallest, l[static_cast<size_t>(j)]);
  // A loading column is an eigenvector times the root of its eigenvalue, so a negative one among
  // the first k means that this many real factors do not exist.
  if (k > 0 && (smallest < 0 || isMissing(smallest))) {
    threadErrorSet(kFactorTooManyError);
    return false;
  }
  for (int32_t j = 0; j < k; ++j) setScaledColumn(loadings, p, j, z, j, l[static_cast<size_t>(j)]);
  for (int32_t i = 0; i < p; ++i) {
    double h = 0;
    for (int32_t j = 0; j < k; ++j) h += at(loadings, p, i, j) * at(loadings, p, i, j);
    // The new value may be negative; the handling of that is left to the caller.
    psi[static_cast<size_t>(i)] = at(s, p, i, i) - h;
  }
  // Without an objective the ordering and the p x p product are skipped, which spares them in
  // every pass of the iteration.
  if (objective != nullptr) {
    orderAndReflectFactors(loadings, p, k);
    *objective = ulsDiscrepancy(fittedTotal(loadings, psi, p, k), s, p);
  }
  return true;
}

// Repeats principalFactorStep until psi settles, then hands the point to the closing check.
// Returns 0 when converged, 1 when not, 2 when stopped at a negative uniqueness (heywood 0) and 3
// when set back to the values before it (heywood 1). With heywood 2 negative uniquenesses are
// raised to 0; other values let the iteration continue with them.
int32_t iteratedPrincipalFactors(std::vector<double>& psi, FactorMatrix& loadings, const FactorMatrix& s, int32_t p,
                                 int32_t k, int32_t heywood, double tolerance, int32_t maxIterations,
                                 double* objective, double& relativeChange, int32_t& iterations,
                                 std::vector<std::string>* closingLines) {
  std::vector<double> psiPrev = psi;
  FactorMatrix loadingsPrev = loadings;
  int32_t result = 1;
  bool stopped = false;
  int32_t i = 0;
  relativeChange = NA;
  double lastStep = NA;
  FactorClosing closing;
  int32_t restarts = 0;
  while (i < maxIterations) {
    if (pumpMessagesAndCheckBreak() != 0) break;
    if (!principalFactorStep(psi, loadings, s, p, k, nullptr)) break;
    if (*std::min_element(psi.begin(), psi.end()) < 0) {
      if (heywood == 0) {
        result = 2;
        stopped = true;
        break;
      }
      if (heywood == 1) {
        // The step that went negative is discarded, so the caller receives the iterate before it.
        psi = psiPrev;
        loadings = loadingsPrev;
        result = 3;
        stopped = true;
        break;
      }
      if (heywood == 2)
        for (double& x : psi) x = std::max(x, 0.0);
    }
    // Measured after negative values were raised to 0, so a uniqueness held at the bound adds
    // nothing to the change.
    double change = 0, base = 0;
    for (int32_t j = 0; j < p; ++j) {
      const double d = psi[static_cast<size_t>(j)] - psiPrev[static_cast<size_t>(j)];
      change += d * d;
      base += psiPrev[static_cast<size_t>(j)] * psiPrev[static_cast<size_t>(j)];
    }
    // The map converges linearly: at the rate r of its last two steps the
    // error left is r / (1 - r) times the last step, which may be far more
    // than the step itself. The first step has no rate to tell.
    const double step = std::sqrt(change);
    const double rate = step / lastStep;
    // Steps of 0.02 and then 0.018 have the rate 0.9 and leave about 0.018 * 0.9 / 0.1 = 0.162,
    // nine times the last step. On the first pass lastStep is NA, the comparison fails and the
    // estimate is infinite, so one small step cannot pass the tolerance by itself.
    const double remaining = step == 0.0 ? 0.0 : rate < 1.0 ? step * rate / (1.0 - rate) : INFINITY;
    relativeChange = std::max(step, remaining) / std::sqrt(base);
    lastStep = step;
    if (maxIterations > 1) {
      char number[32];
      formatCNumber(number, sizeof number, "%.10g", relativeChange);
      ui::setStatusText("Iteration " + std::to_string(i + 1) + "   Objective =" + number, false);
    }
    // A map that no longer moves beyond the rounding of its values is at
    // its fixed point whatever the tolerance.
    if (relativeChange <= tolerance || step <= 8 * DBL_EPSILON * std::sqrt(base)) {
      iterations = i + 1;
      result = 0;
      stopped = true;
      // With a limit of one iteration the caller wants a single step, so the closing check is
      // skipped.
      if (maxIterations <= 1) break;
      closing = closeIteratedPrincipalFactors(psi, s, p, k, heywood == 3, heywood == 2, tolerance, iterations);
      if (threadErrorPending()) break;
      // Limits how often the closing check may send the iteration back, as the two could otherwise
      // alternate until maxIterations.
      if (closing.result < 0 && ++restarts > kMostClosingRestarts) closing = factorClosingFailure(iterations);
      if (closing.result < 0) {
        // A probe found a lower discrepancy: the iterations go on from there.
        stopped = false;
        // The iteration resumes from the psi the closing check left. The old step length belongs
        // to another path, so the rate has to be learned afresh.
        psiPrev = psi;
        lastStep = NA;
        ++i;
        continue;
      }
      // The loadings of the closing point, and the uniquenesses they leave.
      if (!principalFactorStep(psi, loadings, s, p, k, nullptr)) break;
      if (heywood == 2)
        for (double& x : psi) x = std::max(x, 0.0);
      // Convergence of the map alone is not enough for 0; the closing check must also find a
      // minimum, unique or not.
      if (closing.result != optresult::kConverged && closing.result != optresult::kNotUnique) result = 1;
      break;
    }
    psiPrev = psi;
    loadingsPrev = loadings;
    ++i;
  }
  // Reached when the passes run out or the loop is left early without an error; result is then
  // still 1.
  if (!stopped && !threadErrorPending()) {
    iterations = maxIterations;
    if (maxIterations > 1) closing.lines = {closingLine("Convergence not achieved", iterations)};
  }
  // The Heywood stops 2 and 3 end before any closing check and have no lines to hand over.
  if (closingLines != nullptr && result <= 1) *closingLines = std::move(closing.lines);
  if (threadErrorPending()) return result;
  // The order of the columns does not affect the map, so sorting and reflecting once at the end is
  // enough.
  orderAndReflectFactors(loadings, p, k);
  if (objective != nullptr) *objective = ulsDiscrepancy(fittedTotal(loadings, psi, p, k), s, p);
  return result;
}

// Picks k pivot pairs of variables and eliminates them; what is left on the diagonal for an
// unpaired variable is its uniqueness. With one factor and loadings 0.8, 0.7, 0.6 the pivot is
// 0.56, and the third variable keeps 1 - 0.48 * 0.42 / 0.56 = 0.64 = 1 - 0.6^2. Returns false when
// no nonzero pivot is left.
bool paceUniquenesses(std::vector<double>& psi, const FactorMatrix& s, int32_t p, int32_t k) {
  psi.assign(static_cast<size_t>(p), NA);
  if (k == 0) {
    for (int32_t i = 0; i < p; ++i) psi[static_cast<size_t>(i)] = at(s, p, i, i);
    return true;
  }
  int32_t target = -1;
  // The first pass has no target and serves all variables that stayed unpaired. Each later pass
  // serves one of the 2k paired ones, so five variables and two factors take one pass and then
  // four more.
  for (;;) {
    FactorMatrix w(s);
    // order[position] is the variable held there; W stays indexed by variable.
    std::vector<int32_t> order(static_cast<size_t>(p));
    std::iota(order.begin(), order.end(), 0);
    int32_t last = p;  // positions searched: below last
    if (target >= 0) {
      // At the last position the target lies outside the pivot search but still takes part in the
      // elimination, which is what produces its uniqueness.
      std::swap(order[static_cast<size_t>(target)], order[static_cast<size_t>(p - 1)]);
      last = p - 1;
    }
    for (int32_t f = 0; f < k; ++f) {
      // Positions below this hold the pairs already used.
      const int32_t from = 2 * f;
      int32_t pr = -1, pc = -1;
      double best = 0;
      for (int32_t c = from; c < last; ++c)
        for (int32_t r = from; r < last; ++r) {
          // A diagonal element contains the uniqueness itself, so only covariances between
          // different variables may be pivots.
          if (r == c) continue;
          const double v = std::abs(at(w, p, order[static_cast<size_t>(r)], order[static_cast<size_t>(c)]));
          if (v > best) {
            best = v;
            pr = r;
            pc = c;
          }
        }
      if (pr < 0 || best == 0.0) return false;
      const int32_t a = order[static_cast<size_t>(pr)], b = order[static_cast<size_t>(pc)];
      const double pivot = at(w, p, a, b);
      std::vector<double> colB(static_cast<size_t>(p)), rowA(static_cast<size_t>(p));
      for (int32_t v = 0; v < p; ++v) {
        colB[static_cast<size_t>(v)] = at(w, p, v, b);
        rowA[static_cast<size_t>(v)] = at(w, p, a, v);
      }
      // Elimination over the unused rows and columns, the target's included.
      for (int32_t c = from; c < p; ++c)
        for (int32_t r = from; r < p; ++r) {
          const int32_t vi = order[static_cast<size_t>(r)], vj = order[static_cast<size_t>(c)];
          // The pivot row and column keep their values; neither is looked at again as a row and
          // column pair of an unused variable.
          if (vi == a || vj == b) continue;
          at(w, p, vi, vj) -= colB[static_cast<size_t>(vi)] * rowA[static_cast<size_t>(vj)] / pivot;
        }
      std::swap(order[static_cast<size_t>(pr)], order[static_cast<size_t>(from)]);
      // The first swap may have moved b: with a at position 3 and b at 0, b is at 3 afterwards. It
      // is therefore looked up again and its earlier position pc is not reused.
      const auto bAt = static_cast<size_t>(std::find(order.begin(), order.end(), b) - order.begin());
      std::swap(order[bAt], order[static_cast<size_t>(from + 1)]);
    }
    for (int32_t position = 2 * k; position < p; ++position) {
      const int32_t v = order[static_cast<size_t>(position)];
      // Later passes write the target alone, so values from the first pass are not replaced by
      // those of another choice of pivots.
      if (target >= 0 ? v == target : isNA(psi[static_cast<size_t>(v)])) psi[static_cast<size_t>(v)] = at(w, p, v, v);
    }
    int32_t next = -1;
    for (int32_t v = target + 1; v < p; ++v)
      if (isNA(psi[static_cast<size_t>(v)])) {
        next = v;
        break;
      }
    if (next < 0) break;
    target = next;
  }
  // Sampling error can push the remainder below 0, which is no valid uniqueness; such values
  // become 0.
  for (double& x : psi)
    if (x < 0 || isNA(x)) x = std::max(0.0, isNA(x) ? 0.0 : x);
  return true;
}

// Finds loadings for given uniquenesses without iteration, as S^1/2 U T^1/2 from the k largest
// eigenvalues T of B and their vectors U. If a decomposition fails, the loadings keep their
// earlier content.
void paceLoadings(const std::vector<double>& psi, FactorMatrix& loadings, const FactorMatrix& s, int32_t p,
                  int32_t k) {
  std::vector<double> e;
  FactorMatrix v;
  if (!factorlinear::symmetricEigen(s, p, true, e, v)) return;
  // S^1/2 and S^-1/2 from the eigen decomposition, and B = I - S^-1/2 Psi S^-1/2.
  FactorMatrix half(static_cast<size_t>(p) * p), inverseHalf(static_cast<size_t>(p) * p);
  std::vector<double> roots(static_cast<size_t>(p)), inverseRoots(static_cast<size_t>(p));
  for (int32_t m = 0; m < p; ++m) {
    // S has to be positive definite here: a zero eigenvalue has an infinite reciprocal root and a
    // negative one no real root.
    roots[static_cast<size_t>(m)] = std::sqrt(e[static_cast<size_t>(m)]);
    inverseRoots[static_cast<size_t>(m)] = 1.0 / roots[static_cast<size_t>(m)];
  }
  spectralProduct(half.data(), v.data(), roots.data(), p);
  spectralProduct(inverseHalf.data(), v.data(), inverseRoots.data(), p);
  FactorMatrix scaled(inverseHalf);
  // Multiplying column m by psi_m applies the diagonal matrix Psi from the right, which saves a
  // full product.
  for (int32_t m = 0; m < p; ++m)
    for (int32_t i = 0; i < p; ++i) at(scaled, p, i, m) *= psi[static_cast<size_t>(m)];
  FactorMatrix b(static_cast<size_t>(p) * p);
  multiplyDense(b.data(), scaled.data(), false, inverseHalf.data(), false, p, p, p);
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = 0; i < p; ++i) at(b, p, i, j) = (i == j ? 1.0 : 0.0) - at(b, p, i, j);
  std::vector<double> t;
  FactorMatrix u;
  if (!factorlinear::symmetricEigen(b, p, true, t, u)) return;
  FactorMatrix projected(static_cast<size_t>(p) * std::max(k, 1));
  // The vectors are stored by column, largest eigenvalue first, so the first k columns can be used
  // in place.
  if (k > 0) multiplyDense(projected.data(), half.data(), false, u.data(), false, p, p, k);
  for (int32_t j = 0; j < k; ++j) {
    const double tj = t[static_cast<size_t>(j)];
    // A negative eigenvalue turns its column into NA. The sum of such a column compares false with
    // 0, so it is not reflected.
    const double factor = tj < 0 ? NA : std::sqrt(tj);
    for (int32_t i = 0; i < p; ++i) at(loadings, p, i, j) = at(projected, p, i, j) * factor;
    if (columnSum(loadings, p, j) < 0)
      for (int32_t i = 0; i < p; ++i) at(loadings, p, i, j) = -at(loadings, p, i, j);
  }
}

// The order matters: the loadings depend on the uniquenesses, the rescaling changes both, and
// sorting comes last because rescaled rows change the column sums of squares.
bool paceEstimate(std::vector<double>& psi, FactorMatrix& loadings, const FactorMatrix& s, int32_t p, int32_t k,
                  bool rescale, std::vector<double>* scale) {
  const bool found = paceUniquenesses(psi, s, p, k);
  paceLoadings(psi, loadings, s, p, k);
  // Factors of 1 mean no rescaling; they are overwritten when it is requested.
  if (scale != nullptr) std::fill(scale->begin(), scale->end(), 1.0);
  if (rescale) {
    std::vector<double> variances(static_cast<size_t>(p));
    for (int32_t i = 0; i < p; ++i) variances[static_cast<size_t>(i)] = at(s, p, i, i);
    rescaleToVariances(loadings, psi, variances, p, k, scale);
  }
  orderAndReflectFactors(loadings, p, k);
  return found;
}

}  // namespace tamrix
