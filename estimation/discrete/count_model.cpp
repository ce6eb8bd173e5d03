/*
 * Evaluates five count likelihoods that share the mean exp(index), together with their
 * derivatives, start values and residual series. logLikelihood is the base step: it fills index,
 * mean, residual and score by row from the present coefficients. derivatives runs it first and
 * then reads mean and score, while standardizedSum and generalized only read what the last run
 * left, so they need a logLikelihood call after any change of the coefficients. Rows are worked in
 * blocks that write to their own slots, and block totals are added afterwards in block order.
 */
#include "estimation/discrete/count_model.h"

#include <cmath>

#include "matrix/views/symm_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/gamma_family.h"

namespace tamrix {

CountModel::CountModel(EqHandler& owner, DiscreteData& data, int32_t variant, int32_t regressors, double q)
    : LikelihoodModel(owner, data), variant_(variant), regressors_(regressors), q_(q) {
  // The estimated shape takes one slot after the regressors. shape() and startValues reach it with
  // coefficients.back(), so it has to stay last.
  coefficients.assign(static_cast<size_t>(regressors + (variant == method::kNegativeBinomialCount ? 1 : 0)),
                      0.0);
}

double CountModel::logLikelihood() {
  if (threadErrorPending()) return NA;
  const int32_t n = data_.rowCount();
  index.resize(static_cast<size_t>(n));
  mean.resize(static_cast<size_t>(n));
  residual.resize(static_cast<size_t>(n));
  score.resize(static_cast<size_t>(n));
  // For variants without an estimated shape this is 0, which makes eta2 and a equal to 1; their
  // cases do not read either.
  const double theta = shape();
  const double eta2 = std::exp(theta);
  const double a = 1.0 / eta2;
  std::vector<double> sums(static_cast<size_t>(rowBlockCount(n)), 0.0);
  forEachRowBlock(n, [&](int32_t first, int32_t last, int32_t block) {
    data_.indexes(coefficients, regressors_, first, last, index.data() + first);
    double sum = 0.0;
    for (int32_t i = first; i < last; ++i) {
      const auto r = static_cast<size_t>(i);
      const double u = index[r];
      const double lambda = std::exp(u);
      const double y = data_.y[r];
      mean[r] = lambda;
      residual[r] = y - lambda;
      double l = NA;
      double s = NA;
      switch (variant_) {
        case method::kPoissonCount:
          l = y * u - lambda - logFactorial(y);
          s = y - lambda;
          break;
        case method::kNegativeBinomialCount:
          // (u + theta) * y is y times the log of lambda * eta2, taken without forming the
          // product. For y = 0 the gamma terms cancel: with lambda = 1 and eta2 = 1 the row gives
          // -log 2, about -0.693.
          l = logGamma(a + y) - logGamma(a) - logGamma(y + 1.0) + (u + theta) * y - (a + y) * std::log1p(lambda * eta2);
          // The score is with respect to the index u, not lambda. With y = 3, lambda = 2 and eta2
          // = 1 it is 1/3, where the Poisson score would be 1.
          s = (y - lambda) / (1.0 + lambda * eta2);
          break;
        case method::kExponentialCount:
          l = -u - y / lambda;
          s = (y - lambda) / lambda;
          break;
        case method::kNormalCount:
          l = -(kLogTwoPi / 2.0) - 0.5 * std::log(q_) - (y - lambda) * (y - lambda) / (2.0 * q_);
          s = (y - lambda) * lambda;
          break;
        default:
          l = y * std::log(lambda * q_) - (y + 1.0 / q_) * std::log1p(lambda * q_);
          // At q_ = 1 the three gamma terms reduce to zero, since logGamma(1) is 0, so leaving
          // them out changes nothing in the result.
          if (q_ != 1.0) l += logGamma(y + 1.0 / q_) - logGamma(1.0 / q_) - logGamma(y + 1.0);
          s = (y - lambda) / (1.0 + lambda * q_);
          break;
      }
      score[r] = s;
      sum += data_.w[r] * l;
    }
    sums[static_cast<size_t>(block)] = sum;
  });
  return threadErrorPending() ? NA : sumInBlockOrder(sums);
}

// Fills the matrix with the negative Hessian when hessian is set, otherwise with the outer product
// of the scores. False means a pending error or a row without a finite score, and then the matrix
// is not filled here.
bool CountModel::derivatives(SymmMatrix& matrix, bool hessian) {
  if (threadErrorPending()) return false;
  (void)logLikelihood();
  if (threadErrorPending()) return false;
  const int32_t k = parameterCount();
  const int32_t n = data_.rowCount();
  const bool negbin = variant_ == method::kNegativeBinomialCount;
  const double eta2 = std::exp(shape());
  const double a = 1.0 / eta2;
  // Each row's weighted factors: of the regressors' gradient and their
  // block, and for the shape its cross factor with the regressors, its
  // gradient and its own curvature.
  std::vector<double> wb(static_cast<size_t>(n)), wc(static_cast<size_t>(n));
  // Left empty unless the shape is estimated, so indexModelDerivatives then gets no cross column.
  std::vector<std::vector<double>> cross(negbin ? 1 : 0, std::vector<double>(static_cast<size_t>(n)));
  const auto blocks = static_cast<size_t>(rowBlockCount(n));
  std::vector<double> weights(blocks, 0.0), shapeGradient(blocks, 0.0), shapeCurvature(blocks, 0.0);
  std::vector<int32_t> failed(blocks, -1);
  forEachRowBlock(n, [&](int32_t first, int32_t last, int32_t block) {
    std::vector<double> g(scores_ != nullptr ? static_cast<size_t>(k) : 0U);
    double weightSum = 0.0, gradientSum = 0.0, curvatureSum = 0.0;
    for (int32_t i = first; i < last; ++i) {
      const auto r = static_cast<size_t>(i);
      const double w = data_.w[r];
      const double y = data_.y[r];
      const double lambda = mean[r];
      const double s = score[r];
      // An index near 710 or more overflows exp, for instance. The block stops at its first such
      // row and marks it, and the check after the loop returns before any partial sums are used.
      if (isNA(s) || !std::isfinite(s)) {
        failed[static_cast<size_t>(block)] = i;
        break;
      }
      double regressorCurvature = s * s;
      if (negbin) {
        const double h = 1.0 + lambda * eta2;
        const double q = digamma(a + y) - digamma(a) - std::log(h);
        // The gradient for theta = ln eta^2: a depends on theta with derivative -a, which gives
        // the first term, and the direct dependence on theta reduces to s because a * eta2 = 1.
        const double gs = -a * q + s;
        double crossFactor = s * gs;
        double own = gs * gs;
        if (hessian) {
          regressorCurvature = lambda * (1.0 + y * eta2) / (h * h);
          crossFactor = lambda * eta2 * (y - lambda) / (h * h);
          // Minus the second derivative in theta. The cross factor enters again because s is a
          // part of gs.
          own = crossFactor - a * q - a * a * (trigamma(a + y) - trigamma(a)) - a * lambda * eta2 / h;
        }
        cross[0][r] = w * crossFactor;
        gradientSum += w * gs;
        curvatureSum += w * own;
        if (scores_ != nullptr) g[static_cast<size_t>(regressors_)] = gs;
      } else if (hessian) {
        // Minus the derivative of the score in the index. With y = 3, lambda = 2 and q_ = 1 the
        // last case gives 2 * 4 / 9, about 0.889; the normal case turns negative once y exceeds 2
        // * lambda.
        regressorCurvature = variant_ == method::kPoissonCount       ? lambda
                             : variant_ == method::kExponentialCount ? y / lambda
                             : variant_ == method::kNormalCount
                                 ? lambda * (2.0 * lambda - y)
                                 : lambda * (y * q_ + 1.0) / ((1.0 + lambda * q_) * (1.0 + lambda * q_));
      }
      if (scores_ != nullptr) {
        for (int32_t j = 0; j < regressors_; ++j) g[static_cast<size_t>(j)] = s * data_.x[static_cast<size_t>(j)][r];
        keepScores(i, g.data(), w);
      }
      weightSum += w;
      wb[r] = w * s;
      wc[r] = w * regressorCurvature;
    }
    weights[static_cast<size_t>(block)] = weightSum;
    shapeGradient[static_cast<size_t>(block)] = gradientSum;
    shapeCurvature[static_cast<size_t>(block)] = curvatureSum;
  });
  if (firstMarkedRow(failed) >= 0) return false;
  indexModelDerivatives(matrix, data_, regressors_, sumInBlockOrder(weights), wb, wc, cross,
                        {sumInBlockOrder(shapeGradient)});
  // The shape's own curvature is not among the arguments of indexModelDerivatives, so it is stored
  // after that call.
  if (negbin) *matrix.elementAddress(k, k) = sumInBlockOrder(shapeCurvature);
  return !threadErrorPending();
}

// Regression through the origin of e^2 - lambda on lambda^2, as the variance is lambda + eta^2 *
// lambda^2. One row with lambda = 2 and y = 6 gives 4 * 14 / 16 = 3.5.
double CountModel::negbinShapeStart() const {
  double numerator = 0.0;
  double denominator = 0.0;
  for (int32_t i = 0; i < data_.rowCount(); ++i) {
    const auto r = static_cast<size_t>(i);
    const double lambda = std::exp(data_.index(i, coefficients, regressors_));
    const double e = data_.y[r] - lambda;
    numerator += data_.w[r] * lambda * lambda * (e * e - lambda);
    denominator += data_.w[r] * lambda * lambda * lambda * lambda;
  }
  const double eta2 = denominator != 0.0 ? numerator / denominator : NA;
  return isNA(eta2) || !(eta2 > 0.0) ? 1.0 : eta2;
}

void CountModel::startValues(double x) {
  // Returns before the shape start too, so values the caller has put in, the shape included, stay
  // as they are.
  if (isNA(x) || x < 0.0) return;
  if (x > 0.0) {
    // Least squares of log(y + .5) on the regressors, unweighted.
    const int32_t k = regressors_;
    std::vector<double> z(static_cast<size_t>(data_.rowCount()));
    // The half keeps the log finite at y = 0, where it gives about -0.693.
    for (size_t r = 0; r < z.size(); ++r) z[r] = std::log(data_.y[r] + 0.5) - (data_.offset.empty() ? 0.0 : data_.offset[r]);
    std::vector<double> xx;
    std::vector<double> xy;
    indexNormalEquations(data_, k, nullptr, z, xx, xy);
    if (invertPacked(xx, k)) {
      const std::vector<double> inverse = unpackSymmetric(xx, k);
      for (int32_t j = 0; j < k; ++j) {
        double b = 0.0;
        for (int32_t l = 0; l < k; ++l) b += inverse[static_cast<size_t>(j * k + l)] * xy[static_cast<size_t>(l)];
        coefficients[static_cast<size_t>(j)] = b * x;
      }
    } else {
      for (int32_t j = 0; j < k; ++j) coefficients[static_cast<size_t>(j)] = 0.0;
    }
  } else {
    for (int32_t j = 0; j < regressors_; ++j) coefficients[static_cast<size_t>(j)] = 0.0;
  }
  // Must follow the regressors' start values, because the moment estimate computes its means from
  // them.
  if (variant_ == method::kNegativeBinomialCount) coefficients.back() = std::log(negbinShapeStart());
}

double CountModel::restrictedLogLikelihood(double ybar, bool applies) const {
  if (!applies) return 0.0;
  double sum = 0.0;
  const double n = data_.n;
  switch (variant_) {
    case method::kExponentialCount:
      for (int32_t i = 0; i < data_.rowCount(); ++i)
        sum += data_.w[static_cast<size_t>(i)] * data_.y[static_cast<size_t>(i)] / ybar;
      return -n * std::log(ybar) - sum;
    case method::kNormalCount:
      for (int32_t i = 0; i < data_.rowCount(); ++i) {
        const double e = data_.y[static_cast<size_t>(i)] - ybar;
        sum += data_.w[static_cast<size_t>(i)] * e * e / (2.0 * q_);
      }
      return (-(kLogTwoPi / 2.0) - 0.5 * std::log(q_)) * n - sum;
    case method::kFixedVarianceNegativeBinomialCount:
      for (int32_t i = 0; i < data_.rowCount(); ++i) {
        const double y = data_.y[static_cast<size_t>(i)];
        double l = y * std::log(ybar * q_) - (y + 1.0 / q_) * std::log1p(ybar * q_);
        if (q_ != 1.0) l += logGamma(y + 1.0 / q_) - logGamma(1.0 / q_) - logGamma(y + 1.0);
        sum += data_.w[static_cast<size_t>(i)] * l;
      }
      return sum;
    // Serves the estimated shape as well as Poisson, so the restricted model of variant 34 is a
    // Poisson model with no shape.
    default:
      for (int32_t i = 0; i < data_.rowCount(); ++i) {
        const double y = data_.y[static_cast<size_t>(i)];
        sum += data_.w[static_cast<size_t>(i)] * (y * std::log(ybar) - logFactorial(y));
      }
      return -ybar * n + sum;
  }
}

double CountModel::standardizedSum(std::vector<double>* out) const {
  const double eta2 = std::exp(shape());
  double sum = 0.0;
  if (out != nullptr) out->assign(mean.size(), NA);
  for (size_t r = 0; r < mean.size(); ++r) {
    const double lambda = mean[r];
    const double v = variant_ == method::kPoissonCount            ? lambda
                     : variant_ == method::kNegativeBinomialCount ? lambda * (1.0 + eta2 * lambda)
                     : variant_ == method::kExponentialCount      ? lambda * lambda
                     : variant_ == method::kNormalCount           ? q_
                                                                  : lambda * (1.0 + q_ * lambda);
    // Also catches NaN. Such a row stays NA in out and adds nothing to the sum.
    if (isNA(v) || !(v > 0.0)) continue;
    const double e = residual[r] / std::sqrt(v);
    if (out != nullptr) (*out)[r] = e;
    sum += e * e;
  }
  return sum;
}

// The factor times the residual equals the score that logLikelihood stores, in each of the five
// variants.
void CountModel::generalized(std::vector<double>& out) const {
  const double eta2 = std::exp(shape());
  out.assign(mean.size(), NA);
  for (size_t r = 0; r < mean.size(); ++r) {
    const double lambda = mean[r];
    const double f = variant_ == method::kPoissonCount            ? 1.0
                     : variant_ == method::kNegativeBinomialCount ? 1.0 / (1.0 + eta2 * lambda)
                     : variant_ == method::kExponentialCount      ? 1.0 / lambda
                     : variant_ == method::kNormalCount           ? lambda
                                                                  : 1.0 / (1.0 + lambda * q_);
    out[r] = residual[r] * f;
  }
}

}  // namespace tamrix
