#pragma once
// The Gauss-Newton estimator of pool specifications with AR terms: common
// AR coefficients shared by all members and cross-section specific ones,
// one per member and term. The handler supplies the structural residuals,
// the AR filter and the derivative columns over its stacked rows; the
// panel loop runs the coefficient and weight iterations. Cross-section
// fixed effects are no regressors: they are subtracted from the structural
// residuals and moved by the innovations' member means.

#include <cstdint>
#include <vector>

#include "estimation/panel/panel_estimator.h"

namespace tamrix {

class PoolHandler;

class PoolEstimatorAR final : public PanelEstimatorBaseNLS {
 public:
  PoolEstimatorAR(PoolHandler& handler, PanelEstData& data, const TsCxEqSettings& settings,
                  PanelEstimationResults& results, PanelGlsWeights& weights, TriangularMatrix& instrumentWeights);
  // From `start` in the design's column order.
  void estimate(const Vector* start, std::vector<int32_t>* keepList) override;
  void computeStatistics(const TsCxEqSettings& settings, const Vector& coefficients, PanelLsResids& holder,
                         const TriangularMatrix& crossProductInverse, PanelEstimationResults& results,
                         bool weighted, const std::vector<int32_t>* keepList) override;
  void computeGradients(Matrix& output, bool keptWeights) override;

 protected:
  void evaluateResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) override;
  void finishResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) override;
  double updateFixedEffects(const TsCxEqSettings& settings, PanelWorkRecord& residuals,
                            PanelGroupMeans& effects) override;
  void computeDerivatives(PanelLsResids& holder) override;
  void storeCoefficients(const Vector& b) override;
  bool isLinearWithoutAr() const override { return false; }

 private:
  PoolHandler& handler_;
};

}  // namespace tamrix
