/*
 * Evaluates the per-observation terms and sums that a generalised linear model fit needs. The
 * constructor fixes the sample, dispersion, weights and offsets. From then on coefficients become
 * an index, the index becomes means through the link, and the family turns means into likelihoods,
 * scores, weights and residuals. Failures travel through the thread's error state: most steps
 * return at once when an error is already pending, so a chain of calls needs one check at its end.
 * A value that cannot be computed is NA, and one NA term makes its whole sum NA.
 */
#include "estimation/glm/glm_work.h"

#include <cmath>

#include "estimation/glm/glm_helpers.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// A null pointer becomes an empty vector, and the At accessors read an empty vector as no series:
// weights then count as 1.0 and parameters fall back to the scalar.
std::vector<double> copyOf(const std::vector<double>* source) {
  return source != nullptr ? *source : std::vector<double>();
}

// A family's failed term leaves NA in its sum but no error behind, so that
// one bad observation does not end the statistics; a break stays.
void clearTermError() {
  if (threadErrorPending() && currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
}

// NA is sticky: a sum that has become NA ignores later terms. This is also how unrequested sums
// stay out of the way, as GlmFitSums::reset starts them at NA. A missing frequency f spoils the
// sum just as a missing term does.
void addTerm(double& sum, double f, double term) {
  if (isNA(sum)) return;
  sum = isNA(term) || isNA(f) ? NA : sum + f * term;
}

}  // namespace

GlmFamilyLink::GlmFamilyLink(int32_t family, int32_t link) {
  setFamily(family);
  setLink(link);
}

GlmFamilyLink::GlmFamilyLink(const GlmFamilyLink& other) { *this = other; }

// The members are rebuilt from their codes, not shared, so each pair owns its own family and link.
// Without the self-assignment test the resets would destroy the objects whose codes are read next.
// A null member of the source stays null here.
GlmFamilyLink& GlmFamilyLink::operator=(const GlmFamilyLink& other) {
  if (this == &other) return *this;
  family_.reset();
  link_.reset();
  if (other.family_ != nullptr) setFamily(other.family_->code());
  if (other.link_ != nullptr) setLink(other.link_->code());
  return *this;
}

void GlmFamilyLink::setFamily(int32_t index) { family_ = makeGlmFamily(index); }

void GlmFamilyLink::setLink(int32_t index) { link_ = makeGlmLink(index); }

void GlmObsTerms::reset() {
  mean = meanDerivative = meanSecondDerivative = variance = varianceDerivative = NA;
  score = weight = logLikelihood = spare1 = spare2 = NA;
}

// The deviance has one slot for two variants, hence the two bits. For example, bits 41 (1 + 8 +
// 32) start the log-likelihood, the Pearson sum and the deviance at 0 and leave the rest NA.
void GlmFitSums::reset(int32_t bits) {
  logLikelihood = (bits & 1) != 0 ? 0.0 : NA;
  quasiLogLikelihood = (bits & 2) != 0 ? 0.0 : NA;
  spare1 = (bits & 4) != 0 ? 0.0 : NA;
  pearson = (bits & 8) != 0 ? 0.0 : NA;
  spare2 = (bits & 16) != 0 ? 0.0 : NA;
  deviance = (bits & (32 | 64)) != 0 ? 0.0 : NA;
}

// The order of the steps matters: the sample must exist before offsets and weights are read
// through it, and the dispersion, weights and parameter series must be set before the likelihood
// flags and the moments, which use them. The y and x columns are kept as pointers, so the caller's
// data must outlive this object; the weight and parameter series are copied.
GlmWork::GlmWork(const GlmFamilyLink& pair, const Setup& setup)
    : pair_(pair), y_(setup.y), x_(setup.x), dependentMean_(NA), dependentVariance_(NA) {
  // Returning here leaves rows_ empty, so sampleCount() is 0 and loops over the sample do nothing.
  if (threadErrorPending() || family() == nullptr || link() == nullptr) return;
  familyParameter_ = setup.familyParameter;
  linkParameter_ = setup.linkParameter;
  dispersionMethod_ = defaultDispersionMethod(setup.dispersionMethod, *family());
  // The caller's value counts only when the resolved method is 4 (user); under other methods a
  // passed 2.5 is ignored and 1.0 is used.
  dispersionValue_ = dispersionMethod_ == 4 ? setup.dispersionValue : 1.0;
  if (isNA(dispersionValue_) || !(dispersionValue_ > 0.0)) {
    threadErrorSet(errorcode::kPositiveArgument);
    return;
  }
  rows_ = setup.rows;
  pageRows_ = setup.pageRows;
  // The highest data row plus one, so that vectors written by data row can hold it: rows 3, 7 and
  // 5 give 8.
  for (const int32_t r : rows_) dataRows_ = std::max(dataRows_, r + 1);
  const int32_t n = sampleCount();
  sampleSize_ = n;
  // Offset columns are read by data row but summed once into a vector by sample index, which lines
  // up with eta in computeIndexWithOffset.
  if (!setup.offsets.empty()) {
    offsets_.assign(static_cast<size_t>(n), 0.0);
    for (int32_t i = 0; i < n; ++i) {
      for (const double* column : setup.offsets) offsets_[static_cast<size_t>(i)] += column[rows_[static_cast<size_t>(i)]];
    }
  }
  // With frequency weights the sample size is their sum instead of the row count: weights 2, 3 and
  // 1 on three rows give 6. Missing weights are left out of it.
  frequency_ = copyOf(setup.frequencyWeights);
  if (!frequency_.empty()) {
    long double sum = 0.0L;
    for (int32_t i = 0; i < n; ++i) {
      const double f = frequency_[pageIndex(i)];
      if (!isNA(f)) sum += f;
    }
    sampleSize_ = static_cast<double>(sum);
  }
  prior_ = copyOf(setup.priorWeights);
  familySeries_ = copyOf(setup.familyParameterSeries);
  linkSeries_ = copyOf(setup.linkParameterSeries);
  likelihoodFlags_ = likelihoodFlags();
  // Reads sampleSize_, which must already hold the frequency total for the variance's n / (n - 1)
  // factor.
  dependentMoments(dependentMean_, dependentVariance_, true);
}

// The flags and the moments depend on the dependent, the weights and the family but not on the
// regressors, so they are copied instead of computed again. Both objects point to the same y
// column.
GlmWork::GlmWork(const GlmWork& other, std::vector<const double*> x)
    : pair_(other.pair_),
      y_(other.y_),
      x_(std::move(x)),
      rows_(other.rows_),
      pageRows_(other.pageRows_),
      dataRows_(other.dataRows_),
      dispersionMethod_(other.dispersionMethod_),
      dispersionValue_(other.dispersionValue_),
      frequency_(other.frequency_),
      prior_(other.prior_),
      familyParameter_(other.familyParameter_),
      linkParameter_(other.linkParameter_),
      familySeries_(other.familySeries_),
      linkSeries_(other.linkSeries_),
      dependentMean_(other.dependentMean_),
      dependentVariance_(other.dependentVariance_),
      offsets_(other.offsets_),
      sampleSize_(other.sampleSize_),
      likelihoodFlags_(other.likelihoodFlags_) {}

void GlmWork::computeIndex(std::vector<double>& eta, const std::vector<double>& b) const {
  if (threadErrorPending()) return;
  const int32_t n = sampleCount();
  eta.assign(static_cast<size_t>(n), 0.0);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t row = rows_[static_cast<size_t>(i)];
    long double sum = 0.0L;
    // The shorter of the column list and b sets the number of terms, so surplus columns or
    // coefficients are ignored.
    for (size_t j = 0; j < x_.size() && j < b.size(); ++j) sum += static_cast<long double>(x_[j][row]) * b[j];
    eta[static_cast<size_t>(i)] = static_cast<double>(sum);
  }
}

void GlmWork::computeIndexWithOffset(std::vector<double>& eta, const std::vector<double>& b) const {
  computeIndex(eta, b);
  if (threadErrorPending() || offsets_.empty()) return;
  for (size_t i = 0; i < eta.size(); ++i) eta[i] += offsets_[i];
}

// A failing observation ends the loop; it may leave the rest of mu at NA, and the pending error
// tells the caller not to use the vector.
void GlmWork::meansFromIndex(std::vector<double>& mu, const std::vector<double>& eta) const {
  if (threadErrorPending()) return;
  mu.assign(eta.size(), NA);
  for (size_t i = 0; i < eta.size(); ++i) {
    mu[i] = link()->inverseLink(eta[i], linkParameterAt(static_cast<int32_t>(i)));
    if (threadErrorPending()) return;
  }
}

void GlmWork::indexFromMeans(std::vector<double>& eta, const std::vector<double>& mu) const {
  if (threadErrorPending()) return;
  eta.assign(mu.size(), NA);
  // A link without a parameter is handed NA in its place, whatever scalar or series the setup
  // carried.
  const bool parameter = link()->hasParameter() != 0;
  for (size_t i = 0; i < mu.size(); ++i) {
    eta[i] = link()->linkFunction(mu[i], parameter ? linkParameterAt(static_cast<int32_t>(i)) : NA);
    if (threadErrorPending()) return;
  }
}

// Data rows outside the sample stay NA.
void GlmWork::dependentCopy(std::vector<double>& out) const {
  out.assign(static_cast<size_t>(dataRows_), NA);
  for (const int32_t r : rows_) out[static_cast<size_t>(r)] = y_[r];
}

// Any bit set here makes evaluate and evaluateIrls use the quasi-likelihood, even when their
// caller did not ask for it. The result is stored once by the constructor, so it reflects the
// dispersion and prior weights of that moment.
int32_t GlmWork::likelihoodFlags() const {
  const glm_family& f = *family();
  int32_t flags = 0;
  if (f.isQuasiLikelihood()) flags |= kGlmFlagQuasiFamily;
  // Methods 1 and 2 (Pearson and deviance) raise the flag only for a family whose dispersion is
  // fixed at one, while method 5 raises it for every family.
  if ((f.isUnitDispersion() && (dispersionMethod_ == 1 || dispersionMethod_ == 2)) || dispersionMethod_ == 5)
    flags |= kGlmFlagEstimatedDispersion;
  if (f.acceptsDispersion(dispersionValue_) == 0) flags |= kGlmFlagDispersionRefused;
  // For count families the answer depends on the data, so the sample is scanned; one observation
  // without a likelihood is enough to set the flag.
  if (f.isCountFamily()) {
    for (int32_t i = 0; i < sampleCount() && !threadErrorPending(); ++i) {
      if (f.observationHasLikelihood(dependentAt(i), priorWeightAt(i)) == 0) {
        flags |= kGlmFlagMissingLikelihood;
        break;
      }
    }
  }
  return flags;
}

void GlmWork::obsTerms(GlmObsTerms& t, int32_t flags, double y, double eta, double w, double p, double q,
                       bool quasi) const {
  const glm_family& f = *family();
  const glm_link& g = *link();
  t.reset();
  t.mean = g.inverseLink(eta, q);
  const double c = g.meanComplement(eta, q);
  if ((flags & kGlmLogLikelihood) != 0) {
    t.logLikelihood = quasi ? weightedQuasiLogLikelihood(f, y, t.mean, dispersionValue_, w, c, p)
                            : f.logLikelihood(y, t.mean, dispersionValue_, w, c, p);
  }
  // With no weight flag the derivative, variance, score and weight fields keep the NA of the
  // reset.
  if ((flags & (kGlmObservedWeight | kGlmOuterProductWeight | kGlmExpectedWeight)) == 0) return;
  t.meanDerivative = g.meanDerivative(eta, q);
  t.meanSecondDerivative = g.meanSecondDerivative(eta, q);
  // Under quasi-likelihood the scores and weights use a variance scaled by 1 instead of the
  // dispersion, while the quasi-log-likelihood above still receives the dispersion. evaluateIrls
  // makes the same choice.
  const double s = quasi ? 1.0 : dispersionValue_;
  t.variance = scaledVariance(f, t.mean, s, w, p);
  t.score = f.etaScore(y, t.mean, t.meanDerivative, t.variance, c);
  // One weight is computed per call. If several flags are on, the observed weight wins over the
  // expected one, and the outer product comes last.
  if ((flags & kGlmObservedWeight) != 0) {
    t.varianceDerivative = scaledVarianceDerivative(f, t.mean, s, w, p);
    t.weight = f.observedWeight(y, eta, t.mean, t.meanDerivative, t.meanSecondDerivative, t.variance,
                                t.varianceDerivative, c);
  } else if ((flags & kGlmExpectedWeight) != 0) {
    t.weight = informationWeight(t.meanDerivative, t.variance);
  } else {
    t.weight = isNA(t.score) ? NA : t.score * t.score;
  }
}

double GlmWork::evaluate(int32_t flags, std::vector<double>* scores, std::vector<double>* weights,
                         const std::vector<double>& eta, bool quasi) const {
  if (threadErrorPending()) return NA;
  const bool useQuasi = quasi || likelihoodFlags_ != 0;
  const bool derivatives = (flags & (kGlmObservedWeight | kGlmOuterProductWeight | kGlmExpectedWeight)) != 0;
  // Scores cover all data rows up to the last one used, with 0 for rows outside the sample, so
  // they can be multiplied with full regressor columns.
  if (derivatives && scores != nullptr) scores->assign(static_cast<size_t>(dataRows_), 0.0);
  if (derivatives && weights != nullptr) weights->assign(static_cast<size_t>(sampleCount()), 0.0);
  long double sum = 0.0L;
  bool missing = false;
  GlmObsTerms t;
  for (int32_t i = 0; i < sampleCount(); ++i) {
    const auto at = static_cast<size_t>(i);
    obsTerms(t, flags, dependentAt(i), eta[at], priorWeightAt(i), familyParameterAt(i), linkParameterAt(i),
             useQuasi);
    if (threadErrorPending()) return NA;
    // The frequency multiplies score and weight once each. With f = 3 and a score of 2, the stored
    // score is 6 and the outer-product weight is 3 * 4 = 12, not 36.
    const double f = frequencyAt(i);
    if ((flags & kGlmLogLikelihood) != 0) {
      // A missing term makes the answer NA but does not stop the loop, so scores and weights are
      // still filled for the remaining observations.
      if (isNA(t.logLikelihood)) missing = true;
      else sum += f * t.logLikelihood;
    }
    if (derivatives) {
      if (scores != nullptr) (*scores)[static_cast<size_t>(rows_[at])] = isNA(t.score) ? NA : t.score * f;
      if (weights != nullptr) (*weights)[at] = isNA(t.weight) ? NA : t.weight * f;
    }
  }
  return missing ? NA : static_cast<double>(sum);
}

double GlmWork::evaluateIrls(int32_t flags, std::vector<double>* z, std::vector<double>* weights,
                             const std::vector<double>& eta, bool quasi, bool addIndex) const {
  if (threadErrorPending()) return NA;
  const bool useQuasi = quasi || likelihoodFlags_ != 0;
  const bool irls = (flags & kGlmIrlsTerms) != 0;
  if (irls && z != nullptr) z->assign(static_cast<size_t>(dataRows_), 0.0);
  if (irls && weights != nullptr) weights->assign(static_cast<size_t>(sampleCount()), 0.0);
  const glm_family& fam = *family();
  const glm_link& g = *link();
  long double sum = 0.0L;
  bool missing = false;
  for (int32_t i = 0; i < sampleCount(); ++i) {
    const auto at = static_cast<size_t>(i);
    const double y = dependentAt(i);
    const double w = priorWeightAt(i);
    const double p = familyParameterAt(i);
    const double q = linkParameterAt(i);
    const double mu = g.inverseLink(eta[at], q);
    const double c = g.meanComplement(eta[at], q);
    const double dmu = g.meanDerivative(eta[at], q);
    const double f = frequencyAt(i);
    if ((flags & kGlmLogLikelihood) != 0) {
      const double term = useQuasi ? weightedQuasiLogLikelihood(fam, y, mu, dispersionValue_, w, c, p)
                                   : fam.logLikelihood(y, mu, dispersionValue_, w, c, p);
      if (isNA(term)) missing = true;
      else sum += f * term;
    }
    if (irls) {
      const double v = scaledVariance(fam, mu, useQuasi ? 1.0 : dispersionValue_, w, p);
      const double r = workingResidual(y, mu, dmu);
      const double weight = informationWeight(dmu, v);
      // The frequency goes into the weight but not into z, so a weighted regression on z counts it
      // once. With addIndex, eta 0.4 and a residual of 0.25 give 0.65; any offset already in eta
      // is therefore part of the response.
      if (z != nullptr) (*z)[static_cast<size_t>(rows_[at])] = addIndex && !isNA(r) ? eta[at] + r : r;
      if (weights != nullptr) (*weights)[at] = isNA(weight) || !hasFrequencyWeights() ? weight : weight * f;
    }
    if (threadErrorPending()) return NA;
  }
  return missing ? NA : static_cast<double>(sum);
}

// Unlike evaluate, this does not look at the likelihood flags: likelihood and quasi-likelihood are
// separate sums, each computed when its bit is on. The dispersion a / b enters only these two; the
// Pearson sum and the deviance are not scaled by it.
void GlmWork::accumulateFit(int32_t flags, GlmFitSums& sums, const std::vector<double>& eta,
                            const std::vector<double>& mu, double a, double b) const {
  sums.reset(flags);
  if (threadErrorPending()) return;
  const glm_family& fam = *family();
  const double phi = a / b;
  for (int32_t i = 0; i < sampleCount(); ++i) {
    const auto at = static_cast<size_t>(i);
    const double y = dependentAt(i);
    const double w = priorWeightAt(i);
    const double p = familyParameterAt(i);
    const double c = link()->meanComplement(eta[at], linkParameterAt(i));
    const double f = frequencyAt(i);
    const double m = mu[at];
    if ((flags & kGlmLogLikelihood) != 0) addTerm(sums.logLikelihood, f, fam.logLikelihood(y, m, phi, w, c, p));
    // Clearing after each term keeps one sum's failure from reaching the next, since the check at
    // the loop's end would otherwise give up on all of them.
    clearTermError();
    if ((flags & kGlmQuasiLogLikelihood) != 0)
      addTerm(sums.quasiLogLikelihood, f, weightedQuasiLogLikelihood(fam, y, m, phi, w, c, p));
    clearTermError();
    if ((flags & kGlmPearson) != 0) {
      const double r = pearsonResidual(fam, y, m, w, p);
      addTerm(sums.pearson, f, isNA(r) ? NA : r * r);
    }
    clearTermError();
    // If both deviance bits are on, the unit deviance is used.
    if ((flags & kGlmOuterProductWeight) != 0) {
      addTerm(sums.deviance, f, weightedUnitDeviance(fam, y, m, w, c, p));
    } else if ((flags & kGlmExpectedWeight) != 0) {
      addTerm(sums.deviance, f, weightedQuasiDeviance(fam, y, m, w, c, p));
    }
    clearTermError();
    // Other errors have been cleared by now, so only a user break ends the loop here.
    if (threadErrorPending()) return;
  }
}

double GlmWork::residuals(int32_t kind, const std::vector<double>& eta, const std::vector<double>& mu,
                          double dispersion, std::vector<double>* out) const {
  if (threadErrorPending()) return NA;
  if (kind != kGlmOrdinaryResidual && kind != kGlmPearsonResidual && kind != kGlmGeneralizedResidual) {
    threadErrorSet(errorcode::kInternal);
    return NA;
  }
  const glm_family& fam = *family();
  const int32_t n = sampleCount();
  if (out != nullptr) out->assign(static_cast<size_t>(n), NA);
  long double sum = 0.0L;
  bool missing = false;
  for (int32_t i = 0; i < n; ++i) {
    const auto at = static_cast<size_t>(i);
    const double y = dependentAt(i);
    const double m = mu[at];
    const double w = priorWeightAt(i);
    const double p = familyParameterAt(i);
    double r = NA;
    if (kind == kGlmOrdinaryResidual) {
      r = isNA(y) || isNA(m) ? NA : y - m;
    } else if (kind == kGlmPearsonResidual) {
      const double e = pearsonResidual(fam, y, m, w, p);
      // Scales by the root of the dispersion: a raw residual of 3 at dispersion 2.25 becomes 2. A
      // missing or non-positive dispersion gives NA.
      r = isNA(dispersion) || !(dispersion > 0.0) || isNA(e) ? NA : e / std::sqrt(dispersion);
    } else {
      const double q = linkParameterAt(i);
      const double dmu = link()->meanDerivative(eta[at], q);
      const double c = link()->meanComplement(eta[at], q);
      // The variance is divided by the prior weight but not scaled by the dispersion, so the
      // dispersion argument has no effect on this kind.
      const double v = fam.variance(m, p);
      r = fam.etaScore(y, m, dmu, isNA(v) || isNA(w) ? NA : v / w, c);
    }
    if (threadErrorPending()) return NA;
    if (out != nullptr) (*out)[at] = r;
    if (isNA(r)) missing = true;
    else sum += frequencyAt(i) * r * r;
  }
  return missing ? NA : static_cast<double>(sum);
}

// Runs the whole chain from coefficients to residuals. If an early step fails, mu may be shorter
// than the sample; residuals tests for a pending error before it reads mu, which keeps that from
// being indexed. A given eta receives the index with offsets.
double GlmWork::residualsAt(int32_t kind, const std::vector<double>& b, double dispersion, std::vector<double>& out,
                            std::vector<double>* eta) const {
  std::vector<double> own;
  std::vector<double>& index = eta != nullptr ? *eta : own;
  computeIndexWithOffset(index, b);
  std::vector<double> mu;
  meansFromIndex(mu, index);
  const double sum = residuals(kind, index, mu, dispersion, &out);
  return threadErrorPending() ? NA : sum;
}

void GlmWork::dependentMoments(double& mean, double& variance, bool priorWeighted) const {
  mean = NA;
  variance = NA;
  const int32_t n = sampleCount();
  if (threadErrorPending() || n == 0) return;
  const bool prior = priorWeighted && !prior_.empty();
  // With y of 1 and 3 and no weights, the mean is 2, the mean square 1 and the variance 1 * 2 / 1
  // = 2. Prior weights of 0.5 on both double every weight and the total alike, so the variance
  // stays 2.
  auto weightAt = [&](int32_t i) { return prior ? frequencyAt(i) / priorWeightAt(i) : frequencyAt(i); };
  long double total = 0.0L;
  long double sum = 0.0L;
  for (int32_t i = 0; i < n; ++i) {
    const double wt = weightAt(i);
    if (isNA(wt) || isNA(dependentAt(i))) continue;
    total += wt;
    sum += wt * dependentAt(i);
  }
  // Without a positive total weight both results stay NA. A sample size of 1 or less gives a mean
  // but leaves the variance NA.
  if (!(total > 0.0L)) return;
  const long double m = sum / total;
  long double squares = 0.0L;
  for (int32_t i = 0; i < n; ++i) {
    const double wt = weightAt(i);
    if (isNA(wt) || isNA(dependentAt(i))) continue;
    squares += wt * (dependentAt(i) - m) * (dependentAt(i) - m);
  }
  mean = static_cast<double>(m);
  // Normalised by the weights' own total, so that prior weights rescale
  // the spread but not the count of observations it is divided among.
  if (sampleSize_ > 1.0)
    variance = static_cast<double>(squares / total) * sampleSize_ / (sampleSize_ - 1.0);
}

void GlmWork::startingMeans(std::vector<double>& out) const {
  const int32_t n = sampleCount();
  out.assign(static_cast<size_t>(n), NA);
  if (threadErrorPending()) return;
  long double total = 0.0L;
  long double sum = 0.0L;
  for (int32_t i = 0; i < n; ++i) {
    const double f = frequencyAt(i);
    if (isNA(f) || isNA(dependentAt(i))) continue;
    total += f;
    sum += f * dependentAt(i);
  }
  // This mean is weighted by frequency alone, so it can differ from dependentMean_, which also
  // divides by the prior weights. It is NA when no observation has a usable weight and value, and
  // is passed on to the family as such.
  const double ybar = total > 0.0L ? static_cast<double>(sum / total) : NA;
  for (int32_t i = 0; i < n; ++i) {
    out[static_cast<size_t>(i)] = family()->startingMean(dependentAt(i), ybar, priorWeightAt(i), familyParameterAt(i));
    if (threadErrorPending()) return;
  }
}

}  // namespace tamrix
