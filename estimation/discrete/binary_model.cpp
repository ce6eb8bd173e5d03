// Binary choice by maximum likelihood: P(y = 1) = 1 - F(-x'b) with F the
// logistic, normal or extreme value distribution function.

#include "estimation/discrete/binary_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/glm/glm_family.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/normal.h"

namespace tamrix {

namespace {

}  // namespace

// The coefficients begin as zeros, as many as the owner counts, so a negative or NA start option
// still finds a vector of the right length to keep.
BinaryModel::BinaryModel(EqHandler& owner, DiscreteData& data, int32_t variant)
    : LikelihoodModel(owner, data), variant_(variant) {
  coefficients.assign(static_cast<size_t>(owner.coefficientCount()), 0.0);
}

// Evaluates F at -u rather than one minus the other tail, so a small P(y = 0) at a large index
// keeps its digits. A variant other than logit or extreme value takes the normal branch, as in the
// other three switches.
double BinaryModel::lowerProbability(double u) const {
  switch (variant_) {
    case method::kBinaryLogit: return invLogitOfNegative(u);
    case method::kBinaryExtreme: return extremeValueCdf(-u);
    default: return normalCdf(-u, 0);
  }
}

double BinaryModel::upperProbability(double u) const {
  // The complement is never formed by subtraction, so that the far tail
  // keeps its digits.
  switch (variant_) {
    // The logistic distribution is symmetric, so 1 - F(-u) is F(u). At u = -40 this gives about
    // 4e-18, whereas 1 - F(40) would round to 0 and rowLikelihood would reject the row. The
    // extreme value distribution has no such symmetry and needs its own survival function.
    case method::kBinaryLogit: return invLogit(u);
    case method::kBinaryExtreme: return extremeValueSurvival(-u);
    default: return normalUpperTail(-u);
  }
}

// The density of F at v itself. Callers working from the index u must pass -u, because the
// probabilities are F(-u) and its complement.
double BinaryModel::density(double v) const {
  switch (variant_) {
    case method::kBinaryLogit: return logisticDensity(v);
    case method::kBinaryExtreme: return extremeValueDensity(v);
    default: return normalDensity(v);
  }
}

// The slope of the density at v, needed only for the second derivatives. As with density, the
// argument is -u, and the chain rule's minus sign is left to the caller.
double BinaryModel::densityDerivative(double v) const {
  switch (variant_) {
    case method::kBinaryLogit: return logisticDensityDerivative(v);
    case method::kBinaryExtreme: return extremeValueDensityDerivative(v);
    default: return normalDensityDerivative(v);
  }
}

// Recomputes the index from the present coefficients instead of reading the stored one, and raises
// the thread error on failure. A caller that wants to go on to further rows must clear that error,
// as separationAfterEstimation does.
bool BinaryModel::observation(int32_t i, double& u, double& p1, double& observed) {
  u = data_.index(i, coefficients, parameterCount());
  if (rowLikelihood(i, u, p1, observed)) return true;
  raiseInadmissibleAt(i);
  return false;
}

bool BinaryModel::rowLikelihood(int32_t i, double u, double& p1, double& observed) const {
  p1 = upperProbability(u);
  // Only an outcome of exactly 1.0 counts as a success; other values take the probability of 0.
  // Both p1 and observed are set even when the row is rejected, which lets logLikelihood store the
  // probability of the failing row.
  observed = data_.y[static_cast<size_t>(i)] == 1.0 ? p1 : lowerProbability(u);
  return !isNA(observed) && observed > 0.0;
}

// Besides returning the sum, this refreshes index, probability and residual, which
// standardizedSum, generalized and finish read. It must therefore run again after the coefficients
// change and before those results are taken.
double BinaryModel::logLikelihood() {
  if (threadErrorPending()) return NA;
  const int32_t n = data_.rowCount();
  const int32_t k = parameterCount();
  index.resize(static_cast<size_t>(n));
  probability.resize(static_cast<size_t>(n));
  residual.resize(static_cast<size_t>(n));
  const auto blocks = static_cast<size_t>(rowBlockCount(n));
  std::vector<double> sums(blocks, 0.0);
  // Each block has its own slot for a sum and for its first failing row, so the workers share no
  // accumulator and need no lock. The value -1 means that the block had no failure.
  std::vector<int32_t> failed(blocks, -1);
  forEachRowBlock(n, [&](int32_t first, int32_t last, int32_t block) {
    data_.indexes(coefficients, k, first, last, index.data() + first);
    double sum = 0.0;
    for (int32_t i = first; i < last; ++i) {
      const auto r = static_cast<size_t>(i);
      double p1 = NA;
      double observed = NA;
      const bool admissible = rowLikelihood(i, index[r], p1, observed);
      probability[r] = p1;
      residual[r] = isNA(p1) ? NA : data_.y[r] - p1;
      if (!admissible) {
        failed[static_cast<size_t>(block)] = i;
        break;
      }
      sum += data_.w[r] * std::log(observed);
    }
    sums[static_cast<size_t>(block)] = sum;
  });
  const int32_t bad = firstMarkedRow(failed);
  if (bad >= 0) {
    // Blocks run independently, so later ones may already have filled rows beyond the failing one.
    // Clearing them keeps the stored rows the same however the blocks were scheduled.
    clearRowsAfter(bad, {&index, &probability, &residual});
    raiseInadmissibleAt(bad);
    return NA;
  }
  // Floating point addition depends on order, so the block sums are added in block order and not
  // as the workers finish.
  return threadErrorPending() ? NA : sumInBlockOrder(sums);
}

// Works from the present coefficients and leaves index, probability and residual alone, so it does
// not depend on an earlier logLikelihood. With hessian it uses the negative second derivatives,
// otherwise the products of the scores. It returns false when an error is pending or a row has no
// likelihood.
bool BinaryModel::derivatives(SymmMatrix& matrix, bool hessian) {
  if (threadErrorPending()) return false;
  const int32_t k = parameterCount();
  const int32_t n = data_.rowCount();
  std::vector<double> wb(static_cast<size_t>(n)), wc(static_cast<size_t>(n));
  const auto blocks = static_cast<size_t>(rowBlockCount(n));
  std::vector<double> weights(blocks, 0.0);
  std::vector<int32_t> failed(blocks, -1);
  forEachRowBlock(n, [&](int32_t first, int32_t last, int32_t block) {
    // The index goes through wb, which each row then overwrites.
    data_.indexes(coefficients, k, first, last, wb.data() + first);
    // The buffer is local to the block because several workers may be filling scores at once; it
    // stays empty when no scores are wanted.
    std::vector<double> gradient(scores_ != nullptr ? static_cast<size_t>(k) : 0U);
    double weightSum = 0.0;
    for (int32_t i = first; i < last; ++i) {
      const auto r = static_cast<size_t>(i);
      const double u = wb[r];
      double p1 = NA;
      double observed = NA;
      if (!rowLikelihood(i, u, p1, observed)) {
        failed[static_cast<size_t>(block)] = i;
        break;
      }
      const double s = data_.y[r] == 1.0 ? 1.0 : -1.0;
      // The derivative of the row's log likelihood in u: f(-u) / P(y = 1) for a success and -f(-u)
      // / P(y = 0) for a failure. A logit success at u = 0 gives 0.25 / 0.5 = 0.5.
      const double b = s * density(-u) / observed;
      // Minus the derivative of b in u. For the logit success at u = 0 the density's slope is 0,
      // so c is 0.25, which equals p(1 - p). Without hessian, b * b is the row's share of the
      // outer product of the scores.
      const double c = hessian ? s * densityDerivative(-u) / observed + b * b : b * b;
      const double w = data_.w[r];
      if (scores_ != nullptr) {
        for (int32_t j = 0; j < k; ++j) gradient[static_cast<size_t>(j)] = b * data_.x[static_cast<size_t>(j)][r];
        // The score is handed over unweighted with its weight beside it, while wb and wc below
        // already include the weight.
        keepScores(i, gradient.data(), w);
      }
      weightSum += w;
      wb[r] = w * b;
      wc[r] = w * c;
    }
    weights[static_cast<size_t>(block)] = weightSum;
  });
  const int32_t bad = firstMarkedRow(failed);
  if (bad >= 0) {
    raiseInadmissibleAt(bad);
    return false;
  }
  indexModelDerivatives(matrix, data_, k, sumInBlockOrder(weights), wb, wc);
  return !threadErrorPending();
}

// Fits a line to each outcome's probit score by least squares around z0, which turns the score
// equations into linear ones. Here p is the share of zeros and must lie strictly between 0 and 1,
// since its logarithm and that of 1 - p may be taken.
BinaryLinearization binaryStartLinearization(double p) {
  double z0 = 0.0;
  if (p != 0.5) {
    const double q = std::min(p, 1.0 - p);
    const double t = std::sqrt(-2.0 * std::log(q));
    // A rational approximation to the normal quantile of the smaller tail. For p = 0.2, t is about
    // 1.794 and z about 0.839, against an exact 0.842; p = 0.8 gives the same size with a minus
    // sign. The case p = 0.5 is set to 0 directly.
    const double z = t - (2.30753 + 0.27061 * t) / (1.0 + 0.99229 * t + 0.04481 * t * t);
    z0 = p < 0.5 ? z : -z;
  }
  BinaryLinearization line;
  line.z0 = z0;
  double s = 0.0, sz = 0.0, szz = 0.0, s0 = 0.0, sz0 = 0.0, s1 = 0.0, sz1 = 0.0;
  for (int32_t l = 1; l <= 21; ++l) {
    // The 21 points run from z0 - 2 to z0 + 2 in steps of 0.2, weighted by the normal density of
    // the distance from z0, so the fit is closest near the centre.
    const double v = (l - 11) / 5.0;
    const double z = z0 + v;
    const double omega = 0.39894226 * std::exp(-v * v / 2.0);
    const double lambda1 = normalDensity(z) / normalCdf(z, 0);
    const double lambda0 = -normalDensity(z) / normalCdf(z, 1);
    s += omega;
    sz += omega * z;
    szz += omega * z * z;
    s0 += omega * lambda0;
    sz0 += omega * z * lambda0;
    s1 += omega * lambda1;
    sz1 += omega * z * lambda1;
  }
  const double det = s * szz - sz * sz;
  // The usual weighted least squares slope and intercept, from the sums s, sz and szz that both
  // outcomes share and the score sums of each.
  line.b0 = (s * sz0 - sz * s0) / det;
  line.a0 = (s0 - line.b0 * sz) / s;
  line.b1 = (s * sz1 - sz * s1) / det;
  line.a1 = (s1 - line.b1 * sz) / s;
  return line;
}

// With each score replaced by a + b z and z = x'beta, setting the weighted scores to zero gives
// the linear system sum(-w b x x') beta = sum(w a x), solved here in one step. It returns false
// without raising an error when fewer than two outcomes are counted or the sample size is not
// positive.
bool BinaryModel::probitStartValues() {
  const int32_t k = parameterCount();
  if (data_.counts.size() < 2 || data_.n <= 0.0) return false;
  const double n0 = data_.counts[0];
  const BinaryLinearization line = binaryStartLinearization(n0 / data_.n);
  // -(b1 M1 + b0 M0) over the regressors, and the sums a1 N1 x1 + a0 N0 x0.
  const auto n = static_cast<size_t>(data_.rowCount());
  std::vector<double> slopes(n), intercepts(n);
  for (size_t r = 0; r < n; ++r) {
    const bool one = data_.y[r] == 1.0;
    // The score of either outcome falls as z rises, so the fitted slopes are negative. The minus
    // sign makes the row weights positive, as the Cholesky factorisation requires.
    slopes[r] = -data_.w[r] * (one ? line.b1 : line.b0);
    intercepts[r] = data_.w[r] * (one ? line.a1 : line.a0);
  }
  std::vector<double> a;
  std::vector<double> rhs;
  indexNormalEquations(data_, k, &slopes, intercepts, a, rhs);
  SymmMatrix s = SymmMatrix::overData(a.data(), k);
  if (s.choleskyFactor(0, false, 1e-11) != 0) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  DblVector b = DblVector::overData(rhs.data(), k);
  SymmMatrix::solveCholeskyVector(b, s);
  // The solver works through a view over rhs, so after the solve rhs holds the coefficients and no
  // longer the right-hand side.
  coefficients = rhs;
  return true;
}

void BinaryModel::startValues(double x) {
  if (isNA(x)) return;
  if (x > 0.0) {
    if (probitStartValues()) {
      // The solution is on the probit scale; the other variants have a wider error distribution,
      // so their coefficients are enlarged. A probit slope of 0.4 becomes 0.64.
      if (variant_ != method::kBinaryProbit)
        for (double& b : coefficients) b *= 1.6;
      // The start must give every observation a likelihood and an
      // invertible information.
      std::vector<double> block;
      (void)logLikelihood();
      if (!threadErrorPending() && informationBlock(true, block) && !invertPacked(block, parameterCount()))
        threadErrorSet(errorcode::kNearSingular);
    }
    if (threadErrorPending() || coefficients.empty()) {
      std::fill(coefficients.begin(), coefficients.end(), 0.0);
      // A failed computed start is not an error for the caller: the coefficients fall back to
      // zeros and the pending error is dropped, since the next likelihood call would otherwise
      // return NA at once.
      threadErrorClear();
    }
  }
  // Multiplying by x = 0 is what produces the zero start, while a negative x skips the step and
  // keeps the present values. A computed 0.64 with x = 0.5 starts at 0.32.
  if (x >= 0.0)
    for (double& b : coefficients) b *= x;
}

bool BinaryModel::separationBeforeEstimation(const std::vector<std::string>& names, int32_t constant) {
  const int32_t k = parameterCount();
  // A model with no regressors, or with the constant alone, has nothing that could separate the
  // outcomes.
  if (k == 0 || (k == 1 && constant == 0)) return true;
  for (int32_t j = 0; j < k; ++j) {
    double lo[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    double hi[2] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int32_t i = 0; i < data_.rowCount(); ++i) {
      const auto r = static_cast<size_t>(i);
      // Slot 0 collects the range of the regressor over the failures and slot 1 over the
      // successes; the four tests below compare only these ranges.
      const int c = data_.y[r] == 1.0 ? 1 : 0;
      const double v = data_.x[static_cast<size_t>(j)][r];
      lo[c] = std::min(lo[c], v);
      hi[c] = std::max(hi[c], v);
    }
    const std::string& name = names[static_cast<size_t>(j)];
    std::string first;
    std::string second;
    // If the failures span 1 to 3 and the successes 4 to 6, the text reads "name>3" and the
    // predicted outcome is success.
    if (hi[0] < lo[1]) {
      first = "Complete separation: " + name + ">" + g12Text(hi[0]);
      second = "success";
    } else if (lo[0] > hi[1]) {
      first = "Complete separation: " + name + ">" + g12Text(hi[1]);
      second = "failure";
    } else if (hi[0] == lo[1] && lo[0] < hi[1]) {
      first = "Quasi-complete separation: " + name + ">" + g12Text(hi[0]);
      second = "success";
    } else if (hi[1] == lo[0] && lo[1] < hi[0]) {
      first = "Quasi-complete separation: " + name + ">" + g12Text(hi[1]);
      second = "failure";
    } else {
      continue;
    }
    threadErrorSetWithTexts(kSeparationError, vstring(first.c_str()), vstring(second.c_str()));
    return false;
  }
  return true;
}

void BinaryModel::separationAfterEstimation() {
  if (threadErrorPending()) return;
  double sum = 0.0;
  double largest = 0.0;
  for (int32_t i = 0; i < data_.rowCount(); ++i) {
    double u = NA;
    double p1 = NA;
    double observed = NA;
    if (!observation(i, u, p1, observed)) {
      // A row without a likelihood is left out of the check; its error must be cleared or it would
      // outlive this purely advisory pass.
      threadErrorClear();
      continue;
    }
    sum += data_.w[static_cast<size_t>(i)] * observed;
    largest = std::max(largest, observed);
  }
  // The sum reaches n only when each row's observed outcome has a fitted probability of
  // practically 1, which is complete separation.
  if (std::fabs(sum - data_.n) < 1e-15) {
    message("WARNING: Complete separation detected at estimated parameters (results may not be valid)");
    return;
  }
  if (largest <= 0.9999999999) return;
  const int32_t k = parameterCount();
  for (int32_t j = 0; j < k; ++j) {
    // Finds the diagonal in a covariance packed by rows of the upper triangle. With k = 3 the
    // diagonals sit at 0, 3 and 5.
    const double v = coefCovariance[static_cast<size_t>(j * k + j - j * (j + 1) / 2)];
    const double b = coefficients[static_cast<size_t>(j)];
    // A standard error over 1000 times its coefficient marks a coefficient drifting without bound.
    // A zero coefficient with positive variance also qualifies, because the ratio is then
    // infinite.
    if (isNA(v) || (v > 0.0 && std::sqrt(v) / std::fabs(b) > 1000.0)) {
      message("WARNING: Quasi-complete separation detected at estimated parameters (results may not be valid)");
      return;
    }
  }
}

double BinaryModel::standardizedSum(std::vector<double>* out) {
  double sum = 0.0;
  if (out != nullptr) out->assign(probability.size(), NA);
  for (size_t r = 0; r < probability.size(); ++r) {
    const double p = probability[r];
    const double v = p - p * p;
    if (isNA(p) || !(p > 0.0 && p < 1.0) || !(v > 0.0)) continue;
    const double e = residual[r] / std::sqrt(v);
    if (out != nullptr) (*out)[r] = e;
    sum += data_.w[r] * e * e;
  }
  return sum;
}

void BinaryModel::generalized(std::vector<double>& out) const {
  out.assign(index.size(), NA);
  for (size_t r = 0; r < index.size(); ++r) {
    const double p = probability[r];
    const double v = p * (1.0 - p);
    if (isNA(v) || !(v > 0.0)) continue;
    // Algebraically the same as b in derivatives: with y = 1 the residual 1 - p cancels to f / p,
    // and with y = 0 it becomes -f / (1 - p).
    out[r] = density(-index[r]) * residual[r] / v;
  }
}

void BinaryModel::finish(SummaryStatList& stats, bool hasConstant) {
  if (threadErrorPending()) return;
  // Evaluated afresh so that the probabilities and indexes used for the deviance below belong to
  // the final coefficients.
  const double logL = logLikelihood();
  if (threadErrorPending()) return;
  stats.setValue(logL, summarystat::kLogLikelihood);
  // These statistics belong to a least squares fit and are removed so that they do not appear
  // beside a likelihood fit.
  for (const int32_t key : {summarystat::kRSquared, summarystat::kAdjustedRSquared, summarystat::kFStatistic,
                            summarystat::kFProbability, summarystat::kDurbinWatson})
    stats.remove(key);
  const double n = data_.n;
  const double n0 = data_.counts[0];
  const double n1 = data_.counts.size() > 1 ? data_.counts[1] : 0.0;
  const double ybar = n1 / n;
  // The log likelihood of a model with one common probability. With 4 successes in 10 it is 4 ln
  // 0.4 + 6 ln 0.6, about -6.73.
  const double restricted = n1 * std::log(ybar) + n0 * std::log1p(-ybar);
  // The binomial proportion family's unit deviance, given the complement
  // of the fitted probability so that it keeps its digits near 1.
  const std::unique_ptr<glm_family> family = makeGlmFamily(kGlmBinomialProportion);
  if (family != nullptr) {
    double deviance = 0.0;
    double restrictedDeviance = 0.0;
    for (int32_t i = 0; i < data_.rowCount(); ++i) {
      const auto r = static_cast<size_t>(i);
      const double w = data_.w[r];
      const double y = data_.y[r];
      const double d = family->unitDeviance(y, probability[r], lowerProbability(index[r]), NA);
      const double d0 = family->unitDeviance(y, ybar, n0 / n, NA);
      // A row with a missing or nonpositive weight contributes NA and not zero, so it is not
      // silently dropped from the deviance.
      deviance += isNA(w) || w <= 0.0 ? NA : w * d;
      restrictedDeviance += isNA(w) || w <= 0.0 ? NA : w * d0;
    }
    stats.setValue(deviance, summarystat::kDeviance);
    stats.setValue(restrictedDeviance, summarystat::kRestrictedDeviance);
  }
  recordLikelihoodStatistics(stats, 15, parameterCount(), n, hasConstant, parameterCount(), restricted);
}

}  // namespace tamrix
