#pragma once
// The binary choice likelihood over a discrete sample: the logit (variant
// 3), probit (4) and extreme value (26) models, their starting values and
// separation checks and the statistics of the finished fit.

#include <cstdint>
#include <string>
#include <vector>

#include "estimation/discrete/discrete_model.h"
#include "objects/keywords/estimation_method_codes.h"

namespace tamrix {

// The straight lines a + b z that stand in for the probit scores of the
// two outcomes around z0, the normal quantile at 1 - p.
struct BinaryLinearization {
  double z0 = 0.0;
  double a0 = 0.0;
  double b0 = 0.0;
  double a1 = 0.0;
  double b1 = 0.0;
};
BinaryLinearization binaryStartLinearization(double p);

class BinaryModel final : public LikelihoodModel {
 public:
  BinaryModel(EqHandler& owner, DiscreteData& data, int32_t variant);

  double logLikelihood() override;
  bool derivatives(SymmMatrix& matrix, bool hessian) override;

  // The start the option value x asks for: computed (x > 0, scaled by x
  // when below 1), zeros (x = 0) or the present values (x < 0 or NA).
  void startValues(double x);
  // Error 619 when a regressor alone predicts the outcome; `constant` the
  // index of the constant among the coefficients.
  [[nodiscard]] bool separationBeforeEstimation(const std::vector<std::string>& names, int32_t constant);
  // The separation warnings at the estimates.
  void separationAfterEstimation();
  // The log likelihood, deviances and likelihood statistics at the present
  // coefficients.
  void finish(SummaryStatList& stats, bool hasConstant);
  // Sum of w e^2 / (p(1-p)); the residuals by row when out is given.
  double standardizedSum(std::vector<double>* out);
  void generalized(std::vector<double>& out) const;

  // F(-u) = P(y = 0) and 1 - F(-u) = P(y = 1).
  double lowerProbability(double u) const;
  double upperProbability(double u) const;

  // By row, from the last log likelihood.
  std::vector<double> index;
  std::vector<double> probability;
  std::vector<double> residual;

 private:
  // Row i's index u, probability of 1 and likelihood; false with error
  // 612 raised (when raiseInadmissible) where it has none.
  bool observation(int32_t i, double& u, double& p1, double& observed);
  // The same at a given index, raising nothing: safe on the pool's workers.
  bool rowLikelihood(int32_t i, double u, double& p1, double& observed) const;
  bool probitStartValues();
  double density(double v) const;
  double densityDerivative(double v) const;

  int32_t variant_;
};

}  // namespace tamrix
