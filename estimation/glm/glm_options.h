#pragma once
// The options of a generalised linear model equation: family, link and
// their parameters, the estimation algorithm, the dispersion, the
// coefficient covariance, offsets and weights, read from the equation's
// option words (FAMILY=, LINK=, DISP= ...) and written back as the same
// words. The estimation and the output build one from the equation each
// time they run.

#include <cstdint>
#include <string>
#include <vector>

#include "estimation/equation/method_codes.h"
#include "estimation/glm/glm_work.h"
#include "stats/descriptive/observation_weights.h"

namespace tamrix {

class Equation;

class GlmOptions {
 public:
  static constexpr int32_t kFamilyCount = 10;
  static constexpr int32_t kLinkCount = 12;
  static constexpr const char* kFamilyKeywords[kFamilyCount] = {
      "normal", "poisson", "binomial", "binprop", "negbin", "gamma", "igauss", "emean", "pmean", "binsq"};
  static constexpr const char* kFamilyNames[kFamilyCount] = {
      "Normal",           "Poisson",          "Binomial Count", "Binomial Proportion", "Negative Binomial (k)",
      "Gamma",            "Inverse Gaussian", "Exponential Mean", "Power Mean (p)",    "Binomial Squared"};
  static constexpr const char* kFamilyVariances[kFamilyCount] = {
      "1",     "V(u) = u", "V(u) = u * (1 - u / n)", "u * (1 - u)", "u * (1 + p * u)",
      "u^2",   "u^3",      "exp(u)",                 "u^p",         "u^2 * (1 - u)^2"};
  static constexpr const char* kLinkKeywords[kLinkCount] = {"identity", "log",     "logc",    "logit",
                                                            "probit",   "loglog",  "cloglog", "inverse",
                                                            "power",    "opow",    "boxcox",  "obox"};
  static constexpr const char* kLinkNames[kLinkCount] = {
      "Identity", "Log",       "Log-Complement",       "Logit",       "Probit",
      "Log-Log",  "Complementary Log-Log", "Inverse", "Power (p)",   "Power Odds Ratio (p)",
      "Box-Cox (p)", "Box-Cox Odds Ratio (p)"};
  static constexpr const char* kLinkFormulas[kLinkCount] = {
      "u",   "log(u)", "log(1-u)",    "log(u/(1-u))", "@qnorm(u)",         "-log(-log(u))",
      "log(-log(1-u))", "1/u", "u^p", "(u/(1-u))^p",  "(u^p-1)/p",         "((u/(1-u))^p-1)/p"};
  static constexpr const char* kMethodKeywords[5] = {"marquardt", "newton", "irls", "bhhh", "fisher"};
  static constexpr int32_t kMethodCodes[5] = {0, 1, 2, 3, 2};
  static constexpr const char* kMethodNames[4] = {"Quadratic Hill Climbing", "Newton-Raphson",
                                                  "IRLS - Fisher Scoring", "BHHH"};
  static constexpr const char* kDispersionKeywords[6] = {"default", "pearson", "deviance", "unit", "user", "mle"};
  static constexpr const char* kDispersionNames[6] = {"Default",    "Pearson Chi-Sq.", "Deviance",
                                                      "Fixed at 1", "User-Specified",  "Maximum Likelihood"};
  static constexpr const char* kDispersionDescriptions[6] = {
      "(default)",  "computed using Pearson Chi-Square", "computed using deviance",
      "fixed at 1", "is user-specified",                 "computed by maximum likelihood"};
  static constexpr const char* kCovarianceKeywords[2] = {"default", "sandwich"};
  static constexpr const char* kCovarianceNames[2] = {"Default", "Huber/White"};
  static constexpr const char* kInformationKeywords[4] = {"default", "expected", "observed", "bhhh"};
  static constexpr const char* kInformationNames[4] = {"Default", "Hessian - expected", "Hessian - observed",
                                                       "OPG - BHHH"};
  // The names of the information types without the default (index 1-3),
  // for the hint of the default choice.
  static constexpr const char* kInformationTypeNames[4] = {"", "Hessian - expected", "Hessian - observed",
                                                           "OPG - BHHH"};
  static constexpr const char* kCovarianceDescriptions[6] = {"default",
                                                             "observed Hessian",
                                                             "expected Hessian",
                                                             "outer product of gradients",
                                                             "the Huber-White method with observed Hessian",
                                                             "the Huber-White method with expected Hessian"};
  static constexpr size_t kOffsetLength = 2048;
  static constexpr size_t kDispersionTextLength = 512;
  static constexpr size_t kParameterTextLength = 1024;
  static constexpr size_t kIrlsTextLength = 512;

  int32_t family = 0;
  int32_t link = 0;
  int32_t method = 0;
  int32_t dispersionMethod = 0;
  int32_t covariance = 0;
  int32_t information = 0;
  int32_t dfAdjustment = 1;
  std::string offsetText;
  std::string dispersionText;
  std::string familyParameterText;
  std::string linkParameterText;
  std::string irlsText = "0";
  WeightSpec weights;
  GlmFamilyLink pair{0, 0};
  std::vector<int32_t> dispersionChoices;

  GlmOptions();
  // The weighting read from the equation, then this record's options.
  explicit GlmOptions(const Equation& equation);

  void initTables();
  void parseOptions(const EquationOptions& options);
  int32_t writeOptions(EquationOptions& options, int32_t entry) const;
  // 1 when usable; else 0 after error 1912 (report) or the status line.
  [[nodiscard]] int32_t validate(bool report) const;
  void buildDispersionChoices();

  [[nodiscard]] double userDispersion() const;
  [[nodiscard]] double familyParameter() const;
  [[nodiscard]] double linkParameter() const;
  [[nodiscard]] int32_t irlsIterations() const;

  std::string familyDescription() const;
  std::string linkDescription() const;
  std::string dispersionDescription() const;
  // The text of the covariance code of the choices.
  std::string covarianceDescription() const;

  // The positions for the page's lists; they move a choice that the list
  // does not offer to its default.
  int32_t dispersionChoiceIndex();
  int32_t linkChoiceIndex();

  bool isBinomial() const { return family == kGlmBinomialCount || family == kGlmBinomialProportion; }
};

// A number in plain notation (no expression).
[[nodiscard]] bool isPlainNumber(const std::string& text, double* value = nullptr);
// The number as "g.12" writes it.
std::string glmNumberText(double value);

}  // namespace tamrix
