/*
 * Evaluates an ordered choice model for the optimizer: log-likelihood, gradient with
 * second-derivative matrix, starting values, generalized residuals and a prediction table.
 * Coefficients lie in one vector, the regressors' slopes first and the limit points after them,
 * and variant_ picks the distribution through five small switches. categoryProbability turns a
 * row's category and index into P, and the likelihood, the derivatives and the prediction table
 * all go through it. logLikelihood fills index and probability, which generalized then reads,
 * while derivatives and predictionTable compute their own indexes. Row loops work in blocks with
 * separate accumulators that are added in block order afterwards, and failures travel through the
 * thread error.
 */
#include "estimation/discrete/ordered_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "estimation/discrete/binary_model.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/normal.h"

namespace tamrix {

// The base class has to hold data_ before the body runs, since limitCount() reads data_.values.
// With no values at all limitCount() is -1, and the max keeps that from shortening the slope part.
// With 2 regressors and 4 categories the vector has 5 entries, slopes at 0 and 1 and limits at 2
// to 4.
OrderedModel::OrderedModel(EqHandler& owner, DiscreteData& data, int32_t variant, int32_t regressors)
    : LikelihoodModel(owner, data), variant_(variant), regressors_(regressors) {
  coefficients.assign(static_cast<size_t>(regressors + std::max(limitCount(), 0)), 0.0);
}

// The default branch serves the normal variant and would also take any unknown number, which is
// why logLikelihood checks variant_ before it gets here. The five switches must stay in step: a
// variant added to one needs its match in the others.
double OrderedModel::cdf(double z) const {
  switch (variant_) {
    case method::kOrderedLogit: return invLogit(z);
    case method::kOrderedExtreme: return extremeValueCdf(z);
    default: return normalCdf(z, 0);
  }
}

// Keeps digits in the upper tail. For the logistic at z = 40 the cdf rounds to 1 in double
// precision, so 1 - cdf would be 0, while the direct form gives about 4.2e-18.
double OrderedModel::survival(double z) const {
  switch (variant_) {
    case method::kOrderedLogit: return invLogitOfNegative(z);
    case method::kOrderedExtreme: return extremeValueSurvival(z);
    default: return normalUpperTail(z);
  }
}

double OrderedModel::density(double z) const {
  switch (variant_) {
    case method::kOrderedLogit: return logisticDensity(z);
    case method::kOrderedExtreme: return extremeValueDensity(z);
    default: return normalDensity(z);
  }
}

double OrderedModel::densityDerivative(double z) const {
  switch (variant_) {
    case method::kOrderedLogit: return logisticDensityDerivative(z);
    case method::kOrderedExtreme: return extremeValueDensityDerivative(z);
    default: return normalDensityDerivative(z);
  }
}

// Inverse of cdf, used for the limit points' starting values. It is finite only for p strictly
// between 0 and 1.
double OrderedModel::quantile(double p) const {
  switch (variant_) {
    case method::kOrderedLogit: return logit(p);
    case method::kOrderedExtreme: return cloglog(p);
    default: return normalQuantile(p);
  }
}

// Strictly ascending limits give every middle category a positive width. The negated comparison
// also rejects NaN, and equal neighbours fail too. With fewer than two limits there is nothing to
// compare and the answer is true.
bool OrderedModel::limitsAscend() const {
  for (int32_t c = 1; c < limitCount(); ++c) {
    if (!(coefficients[static_cast<size_t>(regressors_ + c)] > coefficients[static_cast<size_t>(regressors_ + c - 1)]))
      return false;
  }
  return true;
}

// The lowest category has no lower limit and the highest no upper one, so each of them needs a
// single tail. With logistic limits -1 and 1 and u = 0, the three categories get 0.269, 0.731 -
// 0.269 = 0.462 and 0.269, which sum to 1. A single category gets probability 1.
double OrderedModel::categoryProbability(int32_t c, double u) const {
  const int32_t m = limitCount();
  const bool hasUpper = c < m;
  const bool hasLower = c > 0;
  const double a = hasUpper ? coefficients[static_cast<size_t>(regressors_ + c)] - u : 0.0;
  const double b = hasLower ? coefficients[static_cast<size_t>(regressors_ + c - 1)] - u : 0.0;
  if (!hasLower) return hasUpper ? cdf(a) : 1.0;
  if (!hasUpper) return survival(b);
  // The difference is taken in the tail where both terms are small, so
  // that it keeps its digits where one of them rounds to 1.
  return cdf(b) > 0.5 ? survival(b) - survival(a) : cdf(a) - cdf(b);
}

// Returns NA with a thread error for a wrong variant or an inadmissible row. Limits out of order
// give the lowest finite double instead and raise no error, so that a search can go on from there.
double OrderedModel::logLikelihood() {
  if (threadErrorPending()) return NA;
  if (variant_ < method::kOrderedProbit || variant_ > method::kOrderedExtreme) {
    threadErrorSet(errorcode::kInternal);
    return NA;
  }
  // Limits out of order are a point the optimizer must step back from.
  if (!limitsAscend()) return std::numeric_limits<double>::lowest();
  const int32_t n = data_.rowCount();
  index.resize(static_cast<size_t>(n));
  probability.resize(static_cast<size_t>(n));
  const auto blocks = static_cast<size_t>(rowBlockCount(n));
  std::vector<double> sums(blocks, 0.0);
  // One slot per block, -1 while no row of the block has failed. Blocks write just their own rows
  // and slots, so they share no accumulator.
  std::vector<int32_t> failed(blocks, -1);
  forEachRowBlock(n, [&](int32_t first, int32_t last, int32_t block) {
    data_.indexes(coefficients, regressors_, first, last, index.data() + first);
    double sum = 0.0;
    for (int32_t i = first; i < last; ++i) {
      const auto r = static_cast<size_t>(i);
      const double p = categoryProbability(data_.category[r], index[r]);
      probability[r] = p;
      // The negated test catches zero, negative and NaN probabilities before the logarithm. The
      // block stops at its first bad row and leaves its later rows unfilled, hence the clearing of
      // both vectors once the blocks are done.
      if (isNA(p) || !(p > 0.0)) {
        failed[static_cast<size_t>(block)] = i;
        break;
      }
      sum += data_.w[r] * std::log(p);
    }
    sums[static_cast<size_t>(block)] = sum;
  });
  const int32_t bad = firstMarkedRow(failed);
  if (bad >= 0) {
    clearRowsAfter(bad, {&index, &probability});
    raiseInadmissibleAt(bad);
    return NA;
  }
  return threadErrorPending() ? NA : sumInBlockOrder(sums);
}

// With hessian set the matrix takes minus the second derivatives of log P, that is gradient
// product minus P''/P. Otherwise it takes the gradient products alone. Both forms use the same
// sums, so only the subtracted term depends on the flag.
bool OrderedModel::derivatives(SymmMatrix& matrix, bool hessian) {
  if (threadErrorPending()) return false;
  const int32_t k = parameterCount();
  const int32_t m = limitCount();
  const int32_t n = data_.rowCount();
  // The gradient of log P and its second derivatives are sparse: the
  // regressors and at most two limit points, mu_c above the row's category
  // and mu_(c-1) below it. Each row's weighted factors: of the regressors'
  // gradient and block, their cross factors with each limit, and by block
  // of rows the limits' gradients, their own curvatures and those of
  // neighbouring limits.
  std::vector<double> wb(static_cast<size_t>(n)), wc(static_cast<size_t>(n));
  std::vector<std::vector<double>> cross(static_cast<size_t>(std::max(m, 0)), std::vector<double>(static_cast<size_t>(n), 0.0));
  const auto blocks = static_cast<size_t>(rowBlockCount(n));
  // Kept at zero or more because limitCount() can be -1. The three sum arrays are laid out block
  // by block, with limit l of block b at b * limits + l.
  const auto limits = static_cast<size_t>(std::max(m, 0));
  std::vector<double> weights(blocks, 0.0);
  std::vector<double> limitGradient(blocks * limits, 0.0), own(blocks * limits, 0.0), neighbours(blocks * limits, 0.0);
  std::vector<int32_t> failed(blocks, -1);
  forEachRowBlock(n, [&](int32_t first, int32_t last, int32_t block) {
    // wb does double duty: it first receives the rows' indexes, and each row's entry is later
    // overwritten with its weighted gradient factor. That is why u has to be read before the write
    // to wb[r].
    data_.indexes(coefficients, regressors_, first, last, wb.data() + first);
    std::vector<double> g(scores_ != nullptr ? static_cast<size_t>(k) : 0U);
    double* gradientSums = limitGradient.data() + static_cast<size_t>(block) * limits;
    double* ownSums = own.data() + static_cast<size_t>(block) * limits;
    double* neighbourSums = neighbours.data() + static_cast<size_t>(block) * limits;
    double weightSum = 0.0;
    for (int32_t i = first; i < last; ++i) {
      const auto r = static_cast<size_t>(i);
      const int32_t c = data_.category[r];
      const double u = wb[r];
      const bool hasUpper = c < m;
      const bool hasLower = c > 0;
      // A missing limit leaves its point, density and slope at 0, so the formulas below hold for
      // the end categories without separate cases.
      const double a = hasUpper ? coefficients[static_cast<size_t>(regressors_ + c)] - u : 0.0;
      const double b = hasLower ? coefficients[static_cast<size_t>(regressors_ + c - 1)] - u : 0.0;
      const double fa = hasUpper ? density(a) : 0.0;
      const double fb = hasLower ? density(b) : 0.0;
      const double da = hasUpper ? densityDerivative(a) : 0.0;
      const double db = hasLower ? densityDerivative(b) : 0.0;
      const double p = categoryProbability(c, u);
      if (isNA(p) || !(p > 0.0)) {
        failed[static_cast<size_t>(block)] = i;
        break;
      }
      // P is F(a) - F(b) with a and b both falling as u rises, which gives the minus sign.
      // Dividing by P turns derivatives of P into derivatives of log P.
      const double gu = -(fa - fb) / p;
      const double ga = fa / p;
      const double gb = -fb / p;
      // Second derivatives of P itself, over P: in u, u and mu_c, u and
      // mu_(c-1), mu_c, mu_(c-1).
      const double puu = (da - db) / p;
      const double pua = -da / p;
      const double pub = db / p;
      const double paa = da / p;
      const double pbb = -db / p;
      const double w = data_.w[r];
      if (scores_ != nullptr) {
        // Which limit entries are set changes with the row's category, so the previous row's
        // values have to be wiped. The scores are passed unweighted, with the weight beside them.
        std::fill(g.begin(), g.end(), 0.0);
        for (int32_t j = 0; j < regressors_; ++j) g[static_cast<size_t>(j)] = gu * data_.x[static_cast<size_t>(j)][r];
        if (hasUpper) g[static_cast<size_t>(regressors_ + c)] = ga;
        if (hasLower) g[static_cast<size_t>(regressors_ + c - 1)] = gb;
        keepScores(i, g.data(), w);
      }
      weightSum += w;
      wb[r] = w * gu;
      wc[r] = w * (hessian ? gu * gu - puu : gu * gu);
      if (hasUpper) {
        cross[static_cast<size_t>(c)][r] = w * (hessian ? gu * ga - pua : gu * ga);
        gradientSums[c] += w * ga;
        ownSums[c] += w * (hessian ? ga * ga - paa : ga * ga);
      }
      if (hasLower) {
        cross[static_cast<size_t>(c - 1)][r] = w * (hessian ? gu * gb - pub : gu * gb);
        gradientSums[c - 1] += w * gb;
        ownSums[c - 1] += w * (hessian ? gb * gb - pbb : gb * gb);
      }
      // mu_c with mu_(c-1): no second derivative of P in the two.
      if (hasUpper && hasLower) neighbourSums[c] += w * ga * gb;
    }
    weights[static_cast<size_t>(block)] = weightSum;
  });
  const int32_t bad = firstMarkedRow(failed);
  if (bad >= 0) {
    raiseInadmissibleAt(bad);
    return false;
  }
  // The limits' sums in block order.
  const auto byLimit = [&](const std::vector<double>& sums, size_t limit) {
    double total = 0.0;
    for (size_t b = 0; b < blocks; ++b) total += sums[b * limits + limit];
    return total;
  };
  std::vector<double> gradients(limits);
  for (size_t l = 0; l < limits; ++l) gradients[l] = byLimit(limitGradient, l);
  // Hands over the slopes' factors, their cross factors with the limits and the limits' gradients.
  // The entries of the limits among themselves are not passed and are written by the loop that
  // follows.
  indexModelDerivatives(matrix, data_, regressors_, sumInBlockOrder(weights), wb, wc, cross, gradients);
  for (int32_t l = 0; l < m; ++l) {
    // Limit l sits one place further in the matrix than in coefficients: with 2 regressors, limit
    // 0 is coefficient 2 but matrix row 3. Limits more than one apart never meet in the same row
    // of data, so only the diagonal and its neighbour are set.
    const int32_t at = regressors_ + 1 + l;
    *matrix.elementAddress(at, at) = byLimit(own, static_cast<size_t>(l));
    if (l > 0) *matrix.elementAddress(at, at - 1) = byLimit(neighbours, static_cast<size_t>(l));
  }
  return !threadErrorPending();
}

// A missing or negative x keeps the present coefficients and counts as success.
bool OrderedModel::startValues(double x) {
  if (isNA(x) || x < 0.0) return true;
  const int32_t m = limitCount();
  if (regressors_ > 0) {
    if (x > 0.0) {
      // The binary fit of y >= N, N the median's ceiling moved inside the
      // range, over the regressors and a constant.
      std::vector<double> sorted = data_.y;
      std::sort(sorted.begin(), sorted.end());
      const size_t n = sorted.size();
      const double median = n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
      auto cut = static_cast<int64_t>(std::ceil(median));
      const auto lo = static_cast<int64_t>(std::floor(sorted.front()));
      const auto hi = static_cast<int64_t>(std::floor(sorted.back()));
      // For y from 1 to 5 with median 5 the cut equals the top value and moves to (1 + 5) / 2 = 3.
      // For 0/1 data the midpoint is 0, and the next step raises it to 1.
      if (cut == lo || cut == hi) cut = (lo + hi) / 2;
      // Two adjacent values (a 0/1 variable) have their midpoint at the
      // lower one, where y >= N holds everywhere and the binary fit has no
      // second category to climb towards: the cut goes between them.
      if (cut <= lo) cut = lo + 1;
      DiscreteData binary;
      binary.rows = data_.rows;
      binary.w = data_.w;
      binary.n = data_.n;
      binary.x = std::vector<std::vector<double>>(data_.x.begin(), data_.x.begin() + regressors_);
      // The constant goes in last, so the first regressors_ coefficients of the fit are the slopes
      // to copy. The constant itself is dropped, since the limit points take its role.
      binary.x.emplace_back(data_.y.size(), 1.0);
      binary.offset = data_.offset;
      for (const double v : data_.y) binary.y.push_back(v >= static_cast<double>(cut) ? 1.0 : 0.0);
      binary.values = {0.0, 1.0};
      binary.counts = {0.0, 0.0};
      for (size_t i = 0; i < binary.y.size(); ++i) binary.counts[binary.y[i] == 1.0 ? 1 : 0] += binary.w[i];
      const int32_t variant = variant_ == method::kOrderedLogit     ? method::kBinaryLogit
                              : variant_ == method::kOrderedExtreme ? method::kBinaryExtreme
                                                                    : method::kBinaryProbit;
      BinaryModel fit(owner_, binary, variant);
      fit.coefficients.assign(static_cast<size_t>(regressors_ + 1), 0.0);
      fit.quiet = true;
      fit.startValues(1.0);
      const int32_t status = fit.maximize(0.001);
      if (status < 0 || status == 2 || threadErrorPending()) {
        threadErrorSet(kStartValuesError);
        return false;
      }
      for (int32_t j = 0; j < regressors_; ++j) coefficients[static_cast<size_t>(j)] = fit.coefficients[static_cast<size_t>(j)];
    } else {
      for (int32_t j = 0; j < regressors_; ++j) coefficients[static_cast<size_t>(j)] = 0.0;
    }
  }
  double meanIndex = 0.0;
  for (int32_t j = 0; j < regressors_; ++j) {
    double mean = 0.0;
    for (int32_t i = 0; i < data_.rowCount(); ++i)
      mean += data_.w[static_cast<size_t>(i)] * data_.x[static_cast<size_t>(j)][static_cast<size_t>(i)];
    meanIndex += coefficients[static_cast<size_t>(j)] * mean / data_.n;
  }
  // Places each limit where the cumulative share is matched at the mean index. Logistic counts of
  // 30, 50 and 20 out of 100 give shares 0.3 and 0.8, quantiles -0.847 and 1.386, and with a mean
  // index of 0.5 limits at -0.347 and 1.886. The last category is left out because its cumulative
  // share of 1 has no finite quantile.
  double share = 0.0;
  for (int32_t c = 0; c < m; ++c) {
    share += data_.counts[static_cast<size_t>(c)] / data_.n;
    coefficients[static_cast<size_t>(regressors_ + c)] = quantile(share) + meanIndex;
  }
  return !threadErrorPending();
}

double OrderedModel::generalized(std::vector<double>& out) {
  // Filled with NA first, so that a pending error leaves no stale numbers in out. The likelihood
  // is called for the index and probability it stores, not for its value.
  out.assign(static_cast<size_t>(data_.rowCount()), NA);
  (void)logLikelihood();
  if (threadErrorPending()) return NA;
  const int32_t m = limitCount();
  double sum = 0.0;
  for (int32_t i = 0; i < data_.rowCount(); ++i) {
    const auto r = static_cast<size_t>(i);
    const int32_t c = data_.category[r];
    const double u = index[r];
    const double fa = c < m ? density(coefficients[static_cast<size_t>(regressors_ + c)] - u) : 0.0;
    const double fb = c > 0 ? density(coefficients[static_cast<size_t>(regressors_ + c - 1)] - u) : 0.0;
    out[r] = (fa - fb) / probability[r];
    sum += data_.w[r] * out[r] * out[r];
  }
  return sum;
}

void OrderedModel::predictionTable(std::vector<double>& correct, std::vector<double>& constant) {
  const int32_t m = limitCount() + 1;
  correct.assign(static_cast<size_t>(m), 0.0);
  constant.assign(static_cast<size_t>(m), 0.0);
  for (int32_t i = 0; i < data_.rowCount(); ++i) {
    const auto r = static_cast<size_t>(i);
    const double u = data_.index(i, coefficients, regressors_);
    int32_t best = 0;
    // Starts below any probability, so category 0 is taken even at probability 0. The strict
    // comparison gives ties to the lower category.
    double top = -1.0;
    for (int32_t c = 0; c < m; ++c) {
      const double p = categoryProbability(c, u);
      if (p > top) {
        top = p;
        best = c;
      }
    }
    if (best == data_.category[r]) correct[static_cast<size_t>(best)] += data_.w[r];
  }
  // Counts of 40, 40 and 20 give 40, 0 and 0, as the first of equal maxima is chosen. counts must
  // not be empty.
  const auto most = std::max_element(data_.counts.begin(), data_.counts.end()) - data_.counts.begin();
  constant[static_cast<size_t>(most)] = data_.counts[static_cast<size_t>(most)];
}

}  // namespace tamrix
