#pragma once
// Count models with the mean exp(x'b): Poisson (variant 33), negative
// binomial with its shape estimated (34), and the quasi-likelihood
// exponential (35), normal (36) and negative binomial with a fixed
// parameter (37).

#include <cstdint>
#include <vector>

#include "estimation/discrete/discrete_model.h"
#include "objects/keywords/estimation_method_codes.h"

namespace tamrix {

class CountModel final : public LikelihoodModel {
 public:
  // `regressors` coefficients enter the index; variant 34 has the shape
  // theta = ln eta^2 as its one further coefficient. `q` the fixed
  // parameter of variants 36 and 37.
  CountModel(EqHandler& owner, DiscreteData& data, int32_t variant, int32_t regressors, double q);

  double logLikelihood() override;
  bool derivatives(SymmMatrix& matrix, bool hessian) override;
  // The fixed parameter the model was made with.
  [[nodiscard]] double fixedParameter() const { return q_; }

  // x > 0: the least-squares fit of log(y + .5) scaled by x; x = 0: zeros;
  // otherwise the present values; variant 34 then takes its moment start
  // for the shape.
  void startValues(double x);
  // The moment estimate of eta^2 at the present coefficients (1 when not
  // positive).
  double negbinShapeStart() const;
  // The restricted log likelihood of the constant mean ybar.
  double restrictedLogLikelihood(double ybar, bool applies) const;
  // Sum of the squared standardized residuals, unweighted; the residuals
  // by row when out is given.
  double standardizedSum(std::vector<double>* out) const;
  void generalized(std::vector<double>& out) const;

  std::vector<double> index;
  std::vector<double> mean;
  std::vector<double> residual;
  std::vector<double> score;

 private:
  double shape() const { return variant_ == method::kNegativeBinomialCount ? coefficients.back() : 0.0; }

  int32_t variant_;
  int32_t regressors_;
  double q_;
};

}  // namespace tamrix
