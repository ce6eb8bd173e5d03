#pragma once
// Quantile regression as an equation method: the estimator of main code 16,
// its data preparation (shared with the quantile process and tests), the
// constant-only fit and the method texts of the output.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "estimation/quantile/quantile_inference.h"

namespace tamrix {

class EqHandler;
class QuantileRegOptions;

// The specification's data over the estimation sample: error 714 for a
// specification nonlinear in its coefficients, 31 for ARMA terms, 29 for an
// empty sample. Weighting follows the options. The storage behind `data`
// lives in `storage`.
struct QuantileEquationData {
  QuantileData data;
  std::vector<double> y;
  std::vector<std::vector<double>> columns;
  std::vector<double> weights;
  bool isList = true;
};
[[nodiscard]] bool prepareQuantileData(EqHandler& handler, const QuantileRegOptions& options,
                                       QuantileEquationData& out);

// The constant-only fit: the tau-quantile of y (weighted by sqrt(w) when
// weights are given) and its objective; -99 while an error is pending, else
// 0.
[[nodiscard]] int32_t quantileRestrictedFit(double& constantOut, const QuantileData& data, bool weighted, double tau,
                                            double& objectiveOut);

// Start values by the start option x: x > 0 x times the least-squares
// coefficients (zeros when they cannot be computed), -1 the given current
// values, anything else zeros.
[[nodiscard]] std::vector<double> quantileStartingValues(double startOption, const std::vector<double>& current,
                                                         const QuantileData& data);

[[nodiscard]] std::string sparsityMethodText(int32_t method, const std::string& kernelName);
[[nodiscard]] std::string quantileCovMethodText(int32_t method);
[[nodiscard]] std::string bootstrapMethodText(int32_t method);

// Installs the estimator of main code 16.
void installQuantileEstimation();

}  // namespace tamrix
