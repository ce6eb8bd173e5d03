#pragma once
// The fit measures of an estimated factor model, each by its member number
// (factormember), for the model, the independence model (whose fitted
// matrix is the diagonal of the independence variances) and, where it
// exists, the saturated model. Every measure is NA (a count -1) while an
// error is pending or when an input it needs is NA; an id a function does
// not serve raises error 500.

#include <cstdint>
#include <vector>

namespace tamrix {

struct FactorFitInputs {
  int32_t p = 0;       // variables
  int32_t m = 0;       // retained factors
  double n = 0;        // observations, NA when unknown
  int32_t c = 0;       // degrees-of-freedom adjustment
  double f = 0;        // model discrepancy
  double f0 = 0;       // independence discrepancy
  int32_t method = -1; // estimation method index
  std::vector<double> observed;  // S, p x p full
  std::vector<double> fitted;    // L L' + U
  std::vector<double> residual;  // S - L L' - U
  std::vector<double> independenceVariances;  // p
};

class FactorFitStatistics {
 public:
  explicit FactorFitStatistics(FactorFitInputs inputs);

  [[nodiscard]] double fitParameterCount(int32_t id) const;
  [[nodiscard]] double chiSquareStatistic(int32_t id) const;
  [[nodiscard]] double residualRoot(int32_t id) const;
  [[nodiscard]] double gfi(int32_t id, int32_t method) const;
  [[nodiscard]] double adjustedGfi(double g) const;
  [[nodiscard]] double noncentralityStatistic(int32_t id) const;
  [[nodiscard]] double incrementalIndex(int32_t id) const;

  // n' = N - c, and the pseudo log likelihood -n' F / 2 of the model or of
  // the independence model, which the information criteria take.
  [[nodiscard]] double effectiveSize() const;
  [[nodiscard]] double pseudoLogLikelihood(bool independence) const;
  [[nodiscard]] double distinctElements() const;
  [[nodiscard]] const FactorFitInputs& inputs() const { return in_; }

 private:
  FactorFitInputs in_;
};

}  // namespace tamrix
