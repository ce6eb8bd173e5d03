#pragma once
// The distribution families of generalised linear models. A family supplies
// what depends on the distribution of y given its mean mu: the variance
// function and its derivative, the log likelihood and quasi-log-likelihood
// of one observation, the unit deviance, residual forms, starting means,
// the checks of the dependent variable and the score and weight terms that
// the estimator sums. The user's family parameter is passed on every call
// (theta, NA for families without one); a family's settings never change
// after construction. Every operation answers NA when an argument it needs
// is NA or invalid.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

// The family codes.
enum GlmFamilyCode : int32_t {
  kGlmNormal = 0,
  kGlmPoisson = 1,
  kGlmBinomialCount = 2,
  kGlmBinomialProportion = 3,
  kGlmNegativeBinomial = 4,
  kGlmGamma = 5,
  kGlmInverseGaussian = 6,
  kGlmExponentialMean = 7,
  kGlmPowerMean = 8,
  kGlmBinomialSquared = 9,
};

// A distribution family of generalised linear models, one per family code.
class glm_family {
 public:
  virtual ~glm_family();

  virtual double variance(double mu, double theta) const = 0;
  virtual double varianceDerivative(double mu, double theta) const = 0;
  // The log likelihood at unit dispersion and weight, with the terms in y
  // alone chosen so that the saturated value at mu = y is finite.
  virtual double logLikelihoodKernel(double y, double mu, double c, double theta) const;
  // The part of the (quasi-)log-likelihood that depends on mu.
  virtual double quasiLogLikelihood(double y, double mu, double c, double theta) const;
  virtual double unitDeviance(double y, double mu, double c, double theta) const;
  virtual double quasiDeviance(double y, double mu, double c, double theta) const;
  virtual double anscombeResidual(double y, double mu, double theta) const;
  // The mean the first iteration starts from; ybar the sample mean of y.
  virtual double startingMean(double y, double ybar, double w, double theta) const;
  virtual int32_t acceptsDispersion(double phi) const;
  virtual int32_t observationHasLikelihood(double y, double w) const;
  // The full log likelihood of one observation at dispersion phi and prior
  // weight w.
  virtual double logLikelihood(double y, double mu, double phi, double w, double c, double theta) const;
  // 1 when every listed observation (every one without a list) is
  // admissible; otherwise error 706 with the family's texts and 0.
  virtual int32_t validateDependent(std::span<const double> y, const std::vector<int32_t>* rows) const;
  // 0 none, 1 complete, 2 quasi-complete separation.
  virtual int32_t checkSeparation(std::span<const double> y, std::span<const double> mu,
                                  const std::vector<int32_t>* rows) const;
  // d log L / d eta, and minus its derivative by eta, at the variance var
  // (and its derivative dvar) as the estimator scales them.
  virtual double etaScore(double y, double mu, double dmu, double var, double c) const;
  virtual double observedWeight(double y, double eta, double mu, double dmu, double d2mu, double var,
                                double dvar, double c) const;

  int32_t code() const { return code_; }
  int32_t defaultLink() const { return defaultLink_; }
  double defaultLinkParameter() const { return defaultLinkParameter_; }
  double defaultParameter() const { return defaultParameter_; }
  int32_t defaultDispersionMethod() const { return defaultDispersion_; }
  std::string commandWord() const { return commandWord_; }
  std::string displayName() const { return displayName_; }
  std::string parameterName() const { return parameterName_; }
  std::string parameterLabel() const { return parameterLabel_; }
  std::string pageParameterLabel() const { return pageParameterLabel_; }
  std::string varianceText() const { return varianceText_; }
  std::string varianceDerivativeText() const { return varianceDerivativeText_; }
  const std::vector<int32_t>& linkCodes() const { return linkCodes_; }
  bool isUnitDispersion() const { return unitDispersion_ != 0; }
  bool isCountFamily() const { return countFamily_ != 0; }
  bool hasParameter() const { return hasParameter_ != 0; }
  bool isQuasiLikelihood() const { return quasi_ != 0; }

 protected:
  struct Settings {
    int32_t code;
    int32_t defaultLink;
    double defaultLinkParameter;
    double defaultParameter;
    int32_t defaultDispersion;
    const char* commandWord;
    const char* displayName;
    const char* parameterName;  // null: the base's
    const char* parameterLabel;
    const char* pageParameterLabel;
    const char* varianceText;
    const char* varianceDerivativeText;
    int32_t unitDispersion;
    int32_t countFamily;
    int32_t hasParameter;
  };
  explicit glm_family(const Settings& settings);
  void makeQuasi() {
    unitDispersion_ = 0;
    countFamily_ = 0;
    quasi_ = 1;
  }

 private:
  int32_t code_;
  int32_t defaultLink_;
  double defaultLinkParameter_;
  double defaultParameter_;
  int32_t defaultDispersion_;
  std::string commandWord_;
  std::string displayName_;
  std::string parameterName_ = "<none>";
  std::string parameterLabel_ = "Family parameter";
  std::string pageParameterLabel_ = "Family &parameter";
  std::string varianceText_;
  std::string varianceDerivativeText_;
  std::vector<int32_t> linkCodes_;
  int32_t unitDispersion_;
  int32_t countFamily_;
  int32_t hasParameter_;
  int32_t quasi_ = 0;
};

// The family of a code (GlmFamilyCode); error 500 and null for any other.
std::unique_ptr<glm_family> makeGlmFamily(int32_t code);

}  // namespace tamrix
