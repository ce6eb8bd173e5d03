#pragma once
// The estimation options that several pages of the estimation sheet share,
// turned from an equation's option words into records the pages edit and
// back into option words: iterations, convergence, derivatives, optimiser,
// robust covariance, start values, backcasting and weights
// (EstimationControlOptions), and the ARCH, censored and count settings
// (MethodOptionState, one per process).

#include <cstdint>
#include <string>

#include "estimation/equation/method_codes.h"

namespace tamrix {

class Equation;

class EstimationControlOptions {
 public:
  int32_t robustCovariance = 0;
  int32_t weighted = 0;
  std::string weightSeries;     // at most 255 characters
  std::string frequencyWeights; // at most 255 characters
  std::string maxIterationsText;
  std::string convergenceText;
  int32_t marquardt = 1;
  int32_t bhhh = 0;
  int32_t newtonRaphson = 0;
  int32_t glmCovariance = 0;
  int32_t whiteCovariance = 1;
  int32_t neweyWestCovariance = 0;
  int32_t backcastMa = 1;
  int32_t numericDerivativesOnly = 0;
  int32_t derivativesAccuracy = 1;
  int32_t derivativesSpeed = 0;
  int32_t displaySettings = 0;
  // 0 "OLS/TSLS", 1 ".8 x", 2 ".5 x", 3 ".3 x", 4 "Zero", 5 "User Supplied".
  int32_t startChoice = 0;
  // 0 unconditional, 1..9 backcast with the parameter 0.9 down to 0.1.
  int32_t presampleChoice = 3;

  // Unbinds the equation and resets.
  void init();
  // The defaults but the settings-based fields and the iteration texts.
  void reset();
  void initForEquation(Equation& equation);
  // The control options of a list (none when null): the global defaults,
  // then B, C (CONVERGENCE, CONVERGE, CONV), M (MAXIT, MAXITER, MAXITERS),
  // DERIV= and SHOWOPTS; sets the process-wide current tolerance and limit.
  void parse(const EquationOptions* options);
  // parse, then S, H, N, G, R, Z, BACKCAST=, WEIGHT= (W=) and FWGT=.
  void readEquationOptions(const EquationOptions* options);
  // Write the options that differ from the defaults from options[entry] on
  // and answer the next entry.
  int32_t writeStartAndCovarianceOptions(EquationOptions* options, int32_t entry) const;
  int32_t writeControlOptions(EquationOptions* options, int32_t entry) const;

  [[nodiscard]] Equation* boundEquation() const { return equation_; }

 private:
  Equation* equation_ = nullptr;
};

// The start-value choice of an S= value: the value in single precision
// against the thresholds 0.9, 0.7, 0.4 and 0.1; text that is not a number in
// [0, 1] counts as 1.
int32_t startChoiceFromText(const std::string& text);
// The presample choice of BACKCAST=x: 10 - 10x, toward zero, inside the
// list's 0 to 9.
int32_t presampleChoiceFromValue(double x);

class MethodOptionState {
 public:
  int32_t archOrder = 1;
  int32_t garchOrder = 1;
  int32_t thresholdOrder = 0;
  int32_t asymmetricOrder = 1;
  // 0 GARCH/TARCH, 1 EGARCH, 2 component, 4 PARCH, 8 NGARCH.
  int32_t model = 0;
  int32_t integrated = 0;
  int32_t varianceTarget = 0;
  int32_t fixedParameter = 0;
  double tDegrees = 10.0;
  double gedParameter = 1.5;
  int32_t powerGiven = 0;
  double power = 1.0;
  // 0 none, 1 standard deviation, 2 variance, 3 log variance.
  int32_t archM = 0;
  double countVariance = 1.0;
  std::string leftCensoring;
  std::string rightCensoring;
  int32_t censoringIndicator = 0;
  int32_t truncated = 0;
  int32_t nonNormal = 0;

  // Resets to the defaults and reads the equation's option list.
  void readOptions(const Equation& equation);
  // Writes into the equation's option list from entry on, clears the rest
  // and answers the entry after the last written.
  int32_t writeOptions(Equation& equation, int32_t entry) const;
};

// The process's one MethodOptionState.
MethodOptionState& methodOptionState();

}  // namespace tamrix
