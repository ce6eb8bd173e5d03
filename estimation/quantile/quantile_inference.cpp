/*
 * Turns one solved quantile regression fit into what its coefficient covariance needs.
 * estimateQuantileFit drives the work: it solves, rewrites the basis as observation numbers,
 * computes residuals, then gets the sparsity and, for the sandwich covariance, a bread matrix that
 * it leaves Cholesky-factored in the fit. The estimators share the QuantileFit, whose flags
 * collect trouble while NA stands for a missing number. The covariance functions run afterwards
 * and build on the same packed cross product. Vectors over observations are indexed by observation
 * number, whereas kernel density vectors follow the position in the index list they were computed
 * from.
 */
#include "estimation/quantile/quantile_inference.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "estimation/dialogs/quantile_reg_options.h"
#include "estimation/quantile/kernel_hook.h"
#include "estimation/quantile/l1_simplex.h"
#include "estimation/quantile/quantile_fit.h"
#include "matrix/views/symm_matrix.h"
#include "objects/status_message.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/quantiles.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {

namespace {


// Both tau - h and tau + h must lie strictly inside (0, 1), because they are used as probabilities
// for quantiles and for neighbouring fits. With tau = 0.05 and h = 0.05 the lower one is 0, so the
// bandwidth is refused. An NA bandwidth is refused as well.
bool bandwidthTooLarge(double tau, double h) { return isNA(h) || tau - h <= 0.0 || tau + h >= 1.0; }

// The sample without the basis observations, whose residuals are exactly 0.
std::vector<int32_t> usedObservations(const QuantileFit& fit, const QuantileData& data) {
  // The basis must already hold observation numbers, since it is compared with entries of
  // sampleIndex. When every sampled observation is in the basis the result is empty, which the
  // callers answer with NA.
  const std::span<const int32_t> basis = fit.basis();
  std::vector<int32_t> used;
  used.reserve(data.sampleIndex.size());
  for (const int32_t t : data.sampleIndex)
    if (std::find(basis.begin(), basis.end(), t) == basis.end()) used.push_back(t);
  return used;
}

// The index list comes by value because quantileIndexed takes a mutable pointer to it; the
// caller's list stays unchanged between successive calls.
double residualQuantile(const std::vector<double>& residuals, std::vector<int32_t> used, double p, int32_t method) {
  return quantileIndexed(static_cast<int32_t>(used.size()), used.data(), residuals.data(), p, method, nullptr, false);
}

// The kernel bandwidth: a robust scale of the residuals (their standard
// deviation over the whole sample, or the interquartile range of the used
// ones over 1.34 when smaller) times the normal quantile spread at tau +- h.
double kernelScale(const std::vector<double>& residuals, const std::vector<int32_t>& used, const QuantileData& data,
                   const QuantileInferenceChoices& choices, double tau) {
  // Mean and standard deviation run over the whole sample, so the zero residuals of the basis
  // count here but not in the interquartile range below. Callers return early when no observation
  // is used, which keeps count above 0.
  double mean = 0.0;
  double count = 0.0;
  for (const int32_t t : data.sampleIndex) {
    mean += residuals[static_cast<size_t>(t)];
    ++count;
  }
  mean /= count;
  double squares = 0.0;
  for (const int32_t t : data.sampleIndex) {
    const double d = residuals[static_cast<size_t>(t)] - mean;
    squares += d * d;
  }
  // A single observation has no standard deviation; NA then leaves the interquartile range as the
  // only scale.
  const double sd = count > 1.0 ? std::sqrt(squares / (count - 1.0)) : NA;
  const double iqr = residualQuantile(residuals, used, 0.75, choices.quantileMethod) -
                     residualQuantile(residuals, used, 0.25, choices.quantileMethod);
  // For example, a standard deviation of 2.0 and an interquartile range of 2.01 give min(2.0, 1.5)
  // = 1.5. With tau = 0.5 and h = 0.1 the normal spread is about 0.507, so the kernel bandwidth is
  // about 0.76.
  const double kappa = isNA(sd) ? iqr / 1.34 : std::min(sd, iqr / 1.34);
  const double h = choices.bandwidth;
  return kappa * (normalQuantile(tau + h) - normalQuantile(tau - h));
}

// f_i = K(r_i / c) / c at the observations; false with the error pending.
bool kernelDensities(std::vector<double>& f, const std::vector<double>& residuals, const std::vector<int32_t>& at,
                     double c, int32_t kernel) {
  // f is aligned with the index list: f[i] belongs to observation at[i], not to observation i.
  f.assign(at.size(), NA);
  if (!quantileKernelWeights(f, residuals, at, c, kernel)) return false;
  for (double& v : f) v /= c;
  return true;
}

// Sparsity is the reciprocal of a density, here of the average one: densities 0.2 and 0.6 average
// 0.4 and give 2.5. An empty list or a mean that is not positive gives NA instead of a division by
// zero.
double reciprocalMean(const std::vector<double>& f) {
  if (f.empty()) return NA;
  double sum = 0.0;
  for (const double v : f) sum += v;
  const double mean = sum / static_cast<double>(f.size());
  return !isNA(mean) && mean > 0.0 ? 1.0 / mean : NA;
}

// The column means over the sample, of the rows times sqrt(w) with weights.
std::vector<double> columnMeans(const QuantileData& data) {
  std::vector<double> means(data.x.size(), 0.0);
  for (const int32_t t : data.sampleIndex) {
    const double root = data.weights != nullptr ? std::sqrt(data.weights[t]) : 1.0;
    for (size_t j = 0; j < data.x.size(); ++j) means[j] += data.x[j][t] * root;
  }
  // The divisor is the number of observations even with weights, not the sum of the weights.
  for (double& m : means) m /= static_cast<double>(data.sampleIndex.size());
  return means;
}

// The fits at tau + h and tau - h from the fit's coefficients; false when
// either ends with a status other than 1 or 2.
bool neighbouringFits(const QuantileFit& fit, const QuantileData& data, double h, std::vector<double>& upper,
                      std::vector<double>& lower) {
  // The solver reads these vectors as its starting point and overwrites them with its solution, so
  // each side needs its own copy and the fit itself stays untouched.
  upper = fit.coefficients;
  lower = fit.coefficients;
  // This limit is separate from the iteration limit the caller gave for the main fit.
  const int32_t limit = 100000;
  const int32_t a = solveQuantileFit(upper, data.y, data.x, data.weights, data.sampleIndex, fit.tau + h, limit, false,
                                     nullptr, nullptr, {});
  const int32_t b = solveQuantileFit(lower, data.y, data.x, data.weights, data.sampleIndex, fit.tau - h, limit, false,
                                     nullptr, nullptr, {});
  // Both solves have run by now, even if the first one failed; a solution that is not unique is
  // still accepted.
  return (a == kL1Unique || a == kL1NotUnique) && (b == kL1Unique || b == kL1NotUnique);
}

// The difference quotient of the fitted quantile at the mean regressors. With one regressor of
// mean 1, coefficients 2.3 and 1.9 and h = 0.1 it is 0.4 / 0.2 = 2.
double fittedSparsity(const QuantileData& data, const std::vector<double>& upper, const std::vector<double>& lower,
                      double h) {
  const std::vector<double> means = columnMeans(data);
  double s = 0.0;
  for (size_t j = 0; j < means.size(); ++j) s += means[j] * (upper[j] - lower[j]);
  return s / (2.0 * h);
}

bool holdsNA(const std::vector<double>& v) {
  return std::any_of(v.begin(), v.end(), [](double x) { return isNA(x); });
}

void progress(const std::string& text) { showStatusMessage(vstring(text.c_str())); }

// The bandwidth of the sparsity for n observations: the user's value, or
// the rule's at the options' quantile and size; NA while an error is
// pending.
double bandwidthOf(const QuantileRegOptions& options, double n) {
  if (threadErrorPending()) return NA;
  // The user's value is returned without a range check; bandwidthTooLarge tests it later against
  // the tau of the fit.
  if (options.bandwidthMethod == QuantileRegOptions::kUserBandwidth) return options.bandwidthValue();
  return quantileBandwidth(options.bandwidthMethod, options.quantileValue(), n, options.sizeParameter());
}

}  // namespace

// The rule-based bandwidth depends on the quantile held in the options, so a caller working on
// several quantiles must set that quantile before each call. The kernel and quantile method fall
// back to 0 when their option objects are absent.
QuantileInferenceChoices inferenceChoices(const QuantileRegOptions& options, double n) {
  QuantileInferenceChoices choices;
  choices.covarianceMethod = options.covarianceMethod;
  choices.sparsityMethod = options.sparsityMethod;
  choices.kernel = options.kernel != nullptr ? options.kernel->choice() : 0;
  choices.quantileMethod = options.quantileMethod != nullptr ? options.quantileMethod->choice() : 0;
  choices.bandwidth = bandwidthOf(options, n);
  return choices;
}

// The slope of the empirical residual quantile function around tau. If the quantiles at 0.6 and
// 0.4 are 0.8 and -0.4, the result is 1.2 / 0.2 = 6.
double siddiquiResidualSparsity(QuantileFit& fit, const std::vector<double>& residuals, const QuantileData& data,
                                const QuantileInferenceChoices& choices) {
  if (threadErrorPending()) return NA;
  const double h = choices.bandwidth;
  if (bandwidthTooLarge(fit.tau, h)) {
    fit.flags |= kQrSparsityBandwidth;
    return NA;
  }
  // The basis residuals are zero by construction of the fit, so leaving them out keeps that
  // artificial cluster from flattening the quantiles near tau.
  const std::vector<int32_t> used = usedObservations(fit, data);
  if (used.empty()) return NA;
  return (residualQuantile(residuals, used, fit.tau + h, choices.quantileMethod) -
          residualQuantile(residuals, used, fit.tau - h, choices.quantileMethod)) /
         (2.0 * h);
}

double kernelResidualSparsity(QuantileFit& fit, const std::vector<double>& residuals, const QuantileData& data,
                              const QuantileInferenceChoices& choices) {
  if (threadErrorPending()) return NA;
  if (bandwidthTooLarge(fit.tau, choices.bandwidth)) {
    fit.flags |= kQrSparsityBandwidth;
    return NA;
  }
  const std::vector<int32_t> used = usedObservations(fit, data);
  if (used.empty()) return NA;
  const double c = kernelScale(residuals, used, data, choices, fit.tau);
  std::vector<double> f;
  // The densities are averaged over the used observations only, the same set that supplies the
  // interquartile range in the scale.
  if (!kernelDensities(f, residuals, used, c, choices.kernel)) return NA;
  return reciprocalMean(f);
}

// Needs no residuals, but costs two further solves, at tau + h and tau - h.
double siddiquiFittedSparsity(QuantileFit& fit, const QuantileData& data, const QuantileInferenceChoices& choices) {
  if (threadErrorPending()) return NA;
  const double h = choices.bandwidth;
  if (bandwidthTooLarge(fit.tau, h)) {
    fit.flags |= kQrSparsityBandwidth;
    return NA;
  }
  std::vector<double> upper;
  std::vector<double> lower;
  if (!neighbouringFits(fit, data, h, upper, lower)) {
    fit.flags |= kQrSparsityError;
    return NA;
  }
  return threadErrorPending() ? NA : fittedSparsity(data, upper, lower, h);
}

void fittedQuantileSandwich(QuantileFit& fit, const QuantileData& data, const QuantileInferenceChoices& choices,
                            double& sparsityOut) {
  const auto k = static_cast<size_t>(data.coefficientCount());
  // The bread is allocated and filled with NA before any exit, so estimateQuantileFit can
  // dereference it and recognise a failure by the NA values. Packed storage of k = 3 takes 6
  // numbers.
  fit.sandwich = std::make_unique<std::vector<double>>(k * (k + 1) / 2, NA);
  sparsityOut = NA;
  fit.crossings = 0;
  if (threadErrorPending()) return;
  const double h = choices.bandwidth;
  if (bandwidthTooLarge(fit.tau, h)) {
    fit.flags |= kQrSandwichBandwidth;
    return;
  }
  std::vector<double> upper;
  std::vector<double> lower;
  if (!neighbouringFits(fit, data, h, upper, lower) || threadErrorPending()) {
    fit.flags |= kQrSandwichError;
    return;
  }
  const double eps = l1Tolerance();
  // Indexed by observation number, as quantileCrossProduct reads its factor; entries outside the
  // sample stay 0.
  std::vector<double> f(static_cast<size_t>(data.observationCount), 0.0);
  for (const int32_t t : data.sampleIndex) {
    double d = 0.0;
    for (size_t j = 0; j < k; ++j) d += data.x[j][t] * (upper[j] - lower[j]);
    if (data.weights != nullptr) d *= std::sqrt(data.weights[t]);
    // Fitted quantiles that cross give a negative spread; such an
    // observation adds nothing to the bread.
    if (d < 0.0) ++fit.crossings;
    // The density is the probability step over the fitted spread: h = 0.1 and d = 0.5 give about
    // 0.4. A spread from 0 up to just under eps also turns negative here and is cut to 0, without
    // being counted as a crossing.
    double v = 2.0 * h / (d - eps);
    if (v < 0.0) v = 0.0;
    if (data.weights != nullptr) v *= data.weights[t];
    f[static_cast<size_t>(t)] = v;
  }
  if (fit.crossings > 0) fit.flags |= kQrCrossings;
  // The weights are already multiplied into f, so the copy drops them; otherwise the cross product
  // would apply them twice.
  QuantileData unweighted = data;
  unweighted.weights = nullptr;
  *fit.sandwich = quantileCrossProduct(unweighted, f.data());
  // Reuses the two neighbouring fits, so the sparsity costs no further solve.
  sparsityOut = fittedSparsity(data, upper, lower, h);
}

void kernelSandwich(QuantileFit& fit, const std::vector<double>& residuals, const QuantileData& data,
                    const QuantileInferenceChoices& choices, double& sparsityOut) {
  const auto k = static_cast<size_t>(data.coefficientCount());
  fit.sandwich = std::make_unique<std::vector<double>>(k * (k + 1) / 2, NA);
  sparsityOut = NA;
  if (threadErrorPending()) return;
  if (bandwidthTooLarge(fit.tau, choices.bandwidth)) {
    fit.flags |= kQrSandwichBandwidth;
    return;
  }
  const std::vector<int32_t> used = usedObservations(fit, data);
  if (used.empty()) return;
  const double c = kernelScale(residuals, used, data, choices, fit.tau);
  std::vector<double> f;
  // The scale comes from the used residuals, but the densities are taken at every sampled
  // observation, basis included, because each one contributes a row to the bread.
  if (!kernelDensities(f, residuals, data.sampleIndex, c, choices.kernel)) return;
  // Moves the densities from sample positions to observation numbers, the indexing the cross
  // product expects.
  std::vector<double> byObservation(static_cast<size_t>(data.observationCount), 0.0);
  for (size_t i = 0; i < f.size(); ++i) {
    const auto t = static_cast<size_t>(data.sampleIndex[i]);
    if (data.weights != nullptr) f[i] *= data.weights[t];
    byObservation[t] = f[i];
  }
  QuantileData unweighted = data;
  unweighted.weights = nullptr;
  *fit.sandwich = quantileCrossProduct(unweighted, byObservation.data());
  sparsityOut = reciprocalMean(f);
}

std::vector<double> quantileCrossProduct(const QuantileData& data, const double* factor) {
  const int32_t k = data.coefficientCount();
  std::vector<double> s(static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2, 0.0);
  for (const int32_t t : data.sampleIndex) {
    double w = data.weights != nullptr ? data.weights[t] : 1.0;
    if (factor != nullptr) w *= factor[t];
    // The position restarts for each observation and walks the lower triangle by columns. For k =
    // 3 the order is (0,0), (1,0), (2,0), (1,1), (2,1), (2,2), which packedIndex in the process
    // code relies on.
    size_t at = 0;
    for (int32_t j = 0; j < k; ++j)
      for (int32_t i = j; i < k; ++i) s[at++] += w * data.x[static_cast<size_t>(i)][t] * data.x[static_cast<size_t>(j)][t];
  }
  return s;
}

void iidQuantileCovariance(std::vector<double>& covOut, const QuantileData& data, double sparsity, double tau) {
  const int32_t k = data.coefficientCount();
  covOut = quantileCrossProduct(data, nullptr);
  if (threadErrorPending()) {
    std::fill(covOut.begin(), covOut.end(), NA);
    return;
  }
  // The matrix is a view over covOut, so factoring and inverting happen in the caller's vector and
  // need no copy back.
  SymmMatrix s = SymmMatrix::overData(covOut.data(), k);
  if (s.choleskyFactor(0, false, kQrPivotTolerance) != 0) {
    std::fill(covOut.begin(), covOut.end(), NA);
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(""), vstring("in computation of coefficient covariance matrix"));
    return;
  }
  s.invertFromCholesky();
  iidQuantileScale(covOut, sparsity, tau);
}

void sandwichQuantileCovariance(std::vector<double>& covOut, const QuantileData& data,
                                const std::vector<double>& factor, double tau) {
  // covOut first holds the middle matrix and is then turned into the covariance in place. factor
  // must be the Cholesky factor left by estimateQuantileFit, not the bread itself.
  covOut = quantileCrossProduct(data, nullptr);
  processDiagonalBlock(covOut, factor, tau);
}

void estimateQuantileFit(QuantileFit& fit, std::vector<double>& residualsOut, const QuantileData& data,
                         const QuantileInferenceChoices& choices, int32_t maxIterations, bool trace) {
  if (threadErrorPending()) return;
  if (trace) progress("Estimating equation (tau = " + g12Text(fit.tau) + ")...");
  // The solver reads the coefficients as its start and tau as its quantile right after this, so
  // the reset has to leave both alone.
  fit.reset();
  fit.status = solveQuantileFit(fit.coefficients, data.y, data.x, data.weights, data.sampleIndex, fit.tau,
                                maxIterations, trace, &fit.rank, &fit.objective, fit.basisList);
  // The solver reports basis members as positions in the sample. With sampleIndex {4, 7, 9} the
  // entry 2 becomes observation 9. This must come before the residuals and usedObservations, which
  // both read the basis as observation numbers; entries out of range are left as they are.
  for (int32_t i = 0; i < fit.rank && static_cast<size_t>(i) < fit.basisList.size(); ++i) {
    int32_t& entry = fit.basisList[static_cast<size_t>(i)];
    if (entry >= 0 && static_cast<size_t>(entry) < data.sampleIndex.size())
      entry = data.sampleIndex[static_cast<size_t>(entry)];
  }
  // The caller may pass the same vector for many fits, so everything is reset and observations
  // outside the sample read NA.
  residualsOut.assign(static_cast<size_t>(data.observationCount), NA);
  quantileResiduals(residualsOut, fit.coefficients, data.y, data.x, data.weights, data.sampleIndex, fit.basis());
  if (trace) progress("Estimating sparsity...");
  fit.sparsity = NA;
  const bool sandwich = choices.covarianceMethod == QuantileRegOptions::kSandwich;
  switch (choices.sparsityMethod) {
    case QuantileRegOptions::kResidual: fit.sparsity = siddiquiResidualSparsity(fit, residualsOut, data, choices); break;
    case QuantileRegOptions::kFitted:
      // With the sandwich covariance this is skipped, since fittedQuantileSandwich delivers the
      // sparsity too and would otherwise repeat both neighbouring solves.
      if (!sandwich) fit.sparsity = siddiquiFittedSparsity(fit, data, choices);
      break;
    case QuantileRegOptions::kKernel:
      if (!sandwich) fit.sparsity = kernelResidualSparsity(fit, residualsOut, data, choices);
      break;
    default: threadErrorSet(errorcode::kInternal); return;
  }
  if (!sandwich || threadErrorPending()) return;
  if (trace) progress("Forming sandwich moment matrix...");
  double s = NA;
  if (choices.sparsityMethod == QuantileRegOptions::kFitted) {
    fittedQuantileSandwich(fit, data, choices, s);
  } else if (choices.sparsityMethod == QuantileRegOptions::kKernel) {
    kernelSandwich(fit, residualsOut, data, choices, s);
  } else {
    // The residual method has no bread estimator, so combining it with the sandwich covariance
    // ends here as an internal error.
    threadErrorSet(errorcode::kInternal);
    return;
  }
  fit.sparsity = s;
  if (holdsNA(*fit.sandwich)) {
    fit.flags |= kQrSandwichNA;
  } else {
    if (trace) progress("Factoring sandwich moment matrix...");
    // Factoring works in place: from here on fit.sandwich holds the Cholesky factor, which the
    // covariance functions expect. A singular bread only sets a flag here, and the process
    // covariance turns that into an error when it needs the factor.
    SymmMatrix h = SymmMatrix::overData(fit.sandwich->data(), data.coefficientCount());
    if (h.choleskyFactor(0, false, kQrPivotTolerance) != 0) fit.flags |= kQrSandwichSingular;
  }
}

}  // namespace tamrix
