#pragma once
// Ordered choice: P(y = v_c) = F(mu_c - x'b) - F(mu_(c-1) - x'b) with F
// normal (variant 30), logistic (31) or extreme value (32), the M - 1 limit
// points mu ascending after the k regression coefficients.

#include <cstdint>
#include <vector>

#include "estimation/discrete/discrete_model.h"
#include "objects/keywords/estimation_method_codes.h"

namespace tamrix {

inline constexpr int32_t kNonAscendingLimitsError = 618;
inline constexpr int32_t kStartValuesError = 641;

class OrderedModel final : public LikelihoodModel {
 public:
  OrderedModel(EqHandler& owner, DiscreteData& data, int32_t variant, int32_t regressors);

  double logLikelihood() override;
  bool derivatives(SymmMatrix& matrix, bool hessian) override;

  // Slopes from the binary fit of y >= the median (x > 0) or zeros
  // (x = 0), limit points at the quantiles of the cumulative shares;
  // error 641 when the binary fit fails.
  [[nodiscard]] bool startValues(double x);
  // Per row: (f(mu_c - u) - f(mu_(c-1) - u)) / P; answers the weighted sum
  // of squares.
  double generalized(std::vector<double>& out);
  // By category: the weighted count of the observations whose most
  // probable category is their own, and the count of the most frequent
  // category in its own row.
  void predictionTable(std::vector<double>& correct, std::vector<double>& constant);
  // The probability of category c (0-based) at index u.
  double categoryProbability(int32_t c, double u) const;
  int32_t limitCount() const { return static_cast<int32_t>(data_.values.size()) - 1; }
  int32_t regressors() const { return regressors_; }

  std::vector<double> index;
  std::vector<double> probability;

 private:
  double cdf(double z) const;
  // 1 - cdf(z), formed without the subtraction.
  double survival(double z) const;
  double density(double z) const;
  double densityDerivative(double z) const;
  double quantile(double p) const;
  bool limitsAscend() const;

  int32_t variant_;
  int32_t regressors_;
};

}  // namespace tamrix
