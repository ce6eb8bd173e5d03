#pragma once
// The link functions of generalised linear models: g maps the mean mu of an
// observation to its linear index eta. A link keeps no parameter; the
// estimator passes p (or k for the negative binomial link) on every call, a
// scalar or one value of a parameter series. Every numeric operation answers
// NA when an argument it needs is NA or invalid.

#include <cstdint>
#include <memory>
#include <string>

namespace tamrix {

// Below this a link parameter counts as zero, the log (or logit) limit.
inline constexpr double kGlmLinkParameterEpsilon = 5e-8;

// A link function of generalised linear models, chosen by its link code.
class glm_link {
 public:
  virtual ~glm_link();

  virtual int32_t hasParameter() const { return 0; }
  // The eta and mu formulas (%mu, %eta and %p stand for mu, eta and the
  // parameter), or the simpler texts of special parameter values.
  virtual std::string etaText(double p) const;
  virtual std::string muText(double p) const;
  virtual double linkFunction(double mu, double p) const = 0;
  virtual double inverseLink(double eta, double p) const = 0;
  // 1 - mu computed from eta, for the links where that avoids cancellation;
  // NA for the others.
  virtual double meanComplement(double eta, double p) const;
  virtual double meanDerivative(double eta, double p) const = 0;
  virtual double meanSecondDerivative(double eta, double p) const = 0;

  int32_t code() const { return code_; }
  std::string commandWord() const { return commandWord_; }
  std::string displayName() const { return displayName_; }
  std::string parameterName() const { return parameterName_; }
  std::string parameterLabel() const { return parameterLabel_; }
  std::string storedEtaText() const { return etaText_; }
  std::string storedMuText() const { return muText_; }
  std::string derivativeText() const { return derivativeText_; }
  std::string secondDerivativeText() const { return secondDerivativeText_; }
  std::string inverseDerivativeText() const { return inverseDerivativeText_; }
  std::string inverseSecondDerivativeText() const { return inverseSecondDerivativeText_; }

 protected:
  struct Texts {
    const char* commandWord;
    const char* displayName;
    const char* parameterName;  // null: the base's
    const char* parameterLabel;
    const char* eta;
    const char* mu;
    const char* derivative;
    const char* secondDerivative;
    const char* inverseDerivative;
    const char* inverseSecondDerivative;
  };
  glm_link(int32_t code, const Texts& texts);

 private:
  int32_t code_;
  std::string commandWord_;
  std::string displayName_;
  std::string parameterName_ = "<none>";
  std::string parameterLabel_ = "Link parameter:";
  std::string etaText_;
  std::string muText_;
  std::string derivativeText_;
  std::string secondDerivativeText_;
  std::string inverseDerivativeText_;
  std::string inverseSecondDerivativeText_;
};

// The link of a code: 0 identity, 1 log, 2 log complement, 3 logit, 4 probit,
// 5 log-log, 6 complementary log-log, 7 inverse, 8 power, 9 odds power
// type I, 10 Box-Cox, 11 odds power type II, 12 negative binomial. Error 500
// and null for any other code.
std::unique_ptr<glm_link> makeGlmLink(int32_t code);

// e^x / (1 + e^x), exactly 1 above 709.
double logisticFunction(double x);

}  // namespace tamrix
