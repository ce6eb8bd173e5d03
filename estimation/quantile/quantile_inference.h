#pragma once
// What one solved quantile fit needs for its inference: the sparsity (the
// reciprocal of the error density at the quantile) by three estimators, the
// sandwich bread by two, and the ordinary (IID) and Huber sandwich
// coefficient covariances. The single-quantile estimator and every quantile
// of a process run estimateQuantileFit.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class QuantileRegOptions;
struct QuantileFit;

// The data of a quantile estimation by observation number: the dependent
// variable, the regressors, the variance weights (null without weights) and
// the estimation sample as observation numbers; residual vectors have
// observationCount entries.
struct QuantileData {
  const double* y = nullptr;
  std::vector<const double*> x;
  const double* weights = nullptr;
  std::vector<int32_t> sampleIndex;
  int32_t observationCount = 0;
  [[nodiscard]] int32_t coefficientCount() const { return static_cast<int32_t>(x.size()); }
};

// The numeric choices of the options that inference reads.
struct QuantileInferenceChoices {
  int32_t covarianceMethod = 1;
  int32_t sparsityMethod = 1;
  int32_t kernel = 0;
  int32_t quantileMethod = 0;
  double bandwidth = 0.0;
};
[[nodiscard]] QuantileInferenceChoices inferenceChoices(const QuantileRegOptions& options, double n);

// Solves the fit from its coefficients and prepares its inference: status,
// rank, objective and basis (observation numbers), the residuals, the
// sparsity, and for the sandwich covariance the factored bread; trouble sets
// the fit's flags. Error 500 for method codes outside their ranges.
void estimateQuantileFit(QuantileFit& fit, std::vector<double>& residualsOut, const QuantileData& data,
                         const QuantileInferenceChoices& choices, int32_t maxIterations, bool trace);

// The sparsity estimators; each returns NA (setting its flag bit where the
// bandwidth is too large or a neighbouring fit fails).
[[nodiscard]] double siddiquiResidualSparsity(QuantileFit& fit, const std::vector<double>& residuals,
                                              const QuantileData& data, const QuantileInferenceChoices& choices);
[[nodiscard]] double kernelResidualSparsity(QuantileFit& fit, const std::vector<double>& residuals,
                                            const QuantileData& data, const QuantileInferenceChoices& choices);
[[nodiscard]] double siddiquiFittedSparsity(QuantileFit& fit, const QuantileData& data,
                                            const QuantileInferenceChoices& choices);
// The sandwich breads into fit.sandwich (packed, NA on failure), the
// sparsity through sparsityOut.
void fittedQuantileSandwich(QuantileFit& fit, const QuantileData& data, const QuantileInferenceChoices& choices,
                            double& sparsityOut);
void kernelSandwich(QuantileFit& fit, const std::vector<double>& residuals, const QuantileData& data,
                    const QuantileInferenceChoices& choices, double& sparsityOut);

// X'WX over the sample (W the variance weights, times factor when given),
// packed lower by columns.
[[nodiscard]] std::vector<double> quantileCrossProduct(const QuantileData& data, const double* factor);
// tau(1-tau) s^2 (X'WX)^-1; error 15 and all NA when X'WX is singular.
void iidQuantileCovariance(std::vector<double>& covOut, const QuantileData& data, double sparsity, double tau);
// tau(1-tau) H^-1 X'WX H^-1 from the factored bread; all NA while an error
// is pending.
void sandwichQuantileCovariance(std::vector<double>& covOut, const QuantileData& data,
                                const std::vector<double>& factor, double tau);

}  // namespace tamrix
