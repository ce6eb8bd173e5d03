#pragma once
// The work object of a generalised linear model estimation: the family and
// link, the dependent and regressor data, the estimation sample, the
// dispersion setting and the optional offsets, weights and parameter
// series. It evaluates, observation by observation, what the estimator and
// the statistics need: means and their derivatives, variances, scores and
// the weights of the three information types, (quasi-)log-likelihoods, the
// working response of iteratively reweighted least squares, fit sums and
// residuals.
//
// Data columns are read at data rows, the weight and parameter series at
// page rows; both lists hold one entry per estimation observation, and the
// sample index i runs over them. Scores are written by data row, weights,
// indices, means and residuals by sample index.

#include <cstdint>
#include <memory>
#include <vector>

#include "estimation/glm/glm_family.h"
#include "estimation/glm/glm_link.h"

namespace tamrix {

// An owning pair of a family and a link, made by index.
class GlmFamilyLink {
 public:
  GlmFamilyLink() = default;
  GlmFamilyLink(int32_t family, int32_t link);
  GlmFamilyLink(const GlmFamilyLink& other);
  GlmFamilyLink& operator=(const GlmFamilyLink& other);

  // Replace the member by a fresh one of the index; error 500 and null for
  // an index outside the lists.
  void setFamily(int32_t index);
  void setLink(int32_t index);
  glm_family* family() const { return family_.get(); }
  glm_link* link() const { return link_.get(); }
  void release() {
    family_.reset();
    link_.reset();
  }

 private:
  std::unique_ptr<glm_family> family_;
  std::unique_ptr<glm_link> link_;
};

struct GlmObsTerms {
  double mean;
  double meanDerivative;
  double meanSecondDerivative;
  double variance;
  double varianceDerivative;
  double score;
  double weight;
  double logLikelihood;
  double spare1;
  double spare2;
  void reset();
};

struct GlmFitSums {
  double logLikelihood;
  double quasiLogLikelihood;
  double spare1;
  double pearson;
  double spare2;
  double deviance;
  // Each sum whose bit is on starts at 0, the others at NA: bits 1, 2, 4, 8
  // and 16 for the first five, 32 or 64 for the deviance.
  void reset(int32_t bits);
};

// The evaluation flags.
enum GlmEvalFlag : int32_t {
  kGlmLogLikelihood = 1,
  kGlmQuasiLogLikelihood = 2,
  kGlmPearson = 8,
  kGlmObservedWeight = 16,
  kGlmOuterProductWeight = 32,  // fit sums: deviance from the unit deviance
  kGlmExpectedWeight = 64,      // fit sums: deviance from the quasi deviance
  kGlmIrlsTerms = 128,
};

// The residual kinds.
enum GlmResidualKind : int32_t { kGlmOrdinaryResidual = 0, kGlmPearsonResidual = 2, kGlmGeneralizedResidual = 8 };

// The likelihood flags: any of them makes the quasi-likelihood replace the
// likelihood everywhere.
enum GlmLikelihoodFlag : int32_t {
  kGlmFlagMissingLikelihood = 1,
  kGlmFlagDispersionRefused = 2,
  kGlmFlagEstimatedDispersion = 4,
  kGlmFlagQuasiFamily = 8,
};

class GlmWork {
 public:
  struct Setup {
    const double* y = nullptr;          // by data row
    std::vector<const double*> x;       // k columns by data row
    std::vector<int32_t> rows;          // data rows of the sample
    std::vector<int32_t> pageRows;      // page rows of the same observations
    int32_t dispersionMethod = 0;
    double dispersionValue = 1.0;
    std::vector<const double*> offsets;  // columns by data row; empty: none
    const std::vector<double>* frequencyWeights = nullptr;  // by page row
    const std::vector<double>* priorWeights = nullptr;
    double familyParameter = 0.0;
    const std::vector<double>* familyParameterSeries = nullptr;
    double linkParameter = 0.0;
    const std::vector<double>* linkParameterSeries = nullptr;
  };
  // Error 603 (and no sample) when the dispersion value is not positive.
  GlmWork(const GlmFamilyLink& pair, const Setup& setup);
  // Another work object's settings and sample with new regressor columns.
  GlmWork(const GlmWork& other, std::vector<const double*> x);

  glm_family* family() const { return pair_.family(); }
  glm_link* link() const { return pair_.link(); }
  int32_t coefficientCount() const { return static_cast<int32_t>(x_.size()); }
  int32_t sampleCount() const { return static_cast<int32_t>(rows_.size()); }
  const std::vector<int32_t>& rows() const { return rows_; }
  const std::vector<int32_t>& pageRows() const { return pageRows_; }
  const double* dependent() const { return y_; }
  const std::vector<const double*>& regressors() const { return x_; }
  int32_t dispersionMethod() const { return dispersionMethod_; }
  double dispersionValue() const { return dispersionValue_; }
  double sampleSize() const { return sampleSize_; }
  int32_t flags() const { return likelihoodFlags_; }
  double dependentMean() const { return dependentMean_; }
  double dependentVariance() const { return dependentVariance_; }
  bool hasFrequencyWeights() const { return !frequency_.empty(); }
  bool hasPriorWeights() const { return !prior_.empty(); }
  double familyParameter() const { return familyParameter_; }
  double linkParameter() const { return linkParameter_; }
  // The data row count a score vector needs.
  int32_t dataRowCount() const { return dataRows_; }

  // eta = X b over the sample, and with the offsets added.
  void computeIndex(std::vector<double>& eta, const std::vector<double>& b) const;
  void computeIndexWithOffset(std::vector<double>& eta, const std::vector<double>& b) const;
  void meansFromIndex(std::vector<double>& mu, const std::vector<double>& eta) const;
  void indexFromMeans(std::vector<double>& eta, const std::vector<double>& mu) const;
  void dependentCopy(std::vector<double>& out) const;
  int32_t likelihoodFlags() const;

  // The sum of f times the log-likelihood terms; with flag 16, 32 or 64
  // the scores times f by data row and the weights times f by sample index.
  double evaluate(int32_t flags, std::vector<double>* scores, std::vector<double>* weights,
                  const std::vector<double>& eta, bool quasi) const;
  // The same with the IRLS terms (flag 128): the working residual (the
  // working response with addIndex) by data row, the information weight
  // times f by sample index.
  double evaluateIrls(int32_t flags, std::vector<double>* z, std::vector<double>* weights,
                      const std::vector<double>& eta, bool quasi, bool addIndex) const;
  // The fit sums at dispersion a / b.
  void accumulateFit(int32_t flags, GlmFitSums& sums, const std::vector<double>& eta, const std::vector<double>& mu,
                     double a, double b) const;
  // The residuals of a kind by sample index (when out is given); answers
  // the sum of f r^2. Error 500 for another kind.
  double residuals(int32_t kind, const std::vector<double>& eta, const std::vector<double>& mu, double dispersion,
                   std::vector<double>* out) const;
  double residualsAt(int32_t kind, const std::vector<double>& b, double dispersion, std::vector<double>& out,
                     std::vector<double>* eta) const;
  // The dependent's mean and variance, weighted by f / w with prior weights
  // when priorWeighted, else by f.
  void dependentMoments(double& mean, double& variance, bool priorWeighted) const;
  void startingMeans(std::vector<double>& out) const;

  double frequencyAt(int32_t i) const { return frequency_.empty() ? 1.0 : frequency_[pageIndex(i)]; }
  double priorWeightAt(int32_t i) const { return prior_.empty() ? 1.0 : prior_[pageIndex(i)]; }
  double familyParameterAt(int32_t i) const {
    return familySeries_.empty() ? familyParameter_ : familySeries_[pageIndex(i)];
  }
  double linkParameterAt(int32_t i) const { return linkSeries_.empty() ? linkParameter_ : linkSeries_[pageIndex(i)]; }
  double dependentAt(int32_t i) const { return y_[rows_[static_cast<size_t>(i)]]; }

 private:
  size_t pageIndex(int32_t i) const { return static_cast<size_t>(pageRows_[static_cast<size_t>(i)]); }
  void obsTerms(GlmObsTerms& terms, int32_t flags, double y, double eta, double w, double p, double q,
                bool quasi) const;

  GlmFamilyLink pair_;
  const double* y_ = nullptr;
  std::vector<const double*> x_;
  std::vector<int32_t> rows_;
  std::vector<int32_t> pageRows_;
  int32_t dataRows_ = 0;
  int32_t dispersionMethod_ = 0;
  double dispersionValue_ = 1.0;
  std::vector<double> frequency_;
  std::vector<double> prior_;
  double familyParameter_ = 0.0;
  double linkParameter_ = 0.0;
  std::vector<double> familySeries_;
  std::vector<double> linkSeries_;
  double dependentMean_;
  double dependentVariance_;
  std::vector<double> offsets_;
  double sampleSize_ = 0.0;
  int32_t likelihoodFlags_ = 0;
};

}  // namespace tamrix
