#pragma once
// The "Options" page of a GLM equation in the estimation sheet: offset and
// weights, the dispersion, the coefficient covariance and the estimation
// algorithm with its iteration settings, over the equation's GLM options
// and its estimation control options.

#include <cstdint>

#include "gui/dialogs/property_sheet.h"

namespace tamrix {

class EstimationControlOptions;
class GlmOptions;

namespace glmpage {
inline constexpr int32_t kOffset = 8107;
inline constexpr int32_t kFrequencyWeights = 1156;
inline constexpr int32_t kWeightType = 1152;
inline constexpr int32_t kWeightSeries = 1154;
inline constexpr int32_t kWeightScaling = 1158;
inline constexpr int32_t kDispersionMethod = 8113;
inline constexpr int32_t kDispersionValue = 8114;
inline constexpr int32_t kDispersionValueLabel = 8115;
inline constexpr int32_t kDispersionHint = 8116;
inline constexpr int32_t kCovarianceMethod = 8117;
inline constexpr int32_t kInformationMatrix = 8120;
inline constexpr int32_t kInformationLabel = 8121;
inline constexpr int32_t kInformationHint = 8118;
inline constexpr int32_t kDfAdjustment = 316;
inline constexpr int32_t kAlgorithm = 8108;
inline constexpr int32_t kStartingValues = 615;
inline constexpr int32_t kMaxIterations = 613;
inline constexpr int32_t kConvergence = 614;
inline constexpr int32_t kIrlsIterations = 8109;
inline constexpr int32_t kIrlsLabel = 8110;
inline constexpr int32_t kDisplaySettings = 1714;
}  // namespace glmpage

class GlmOptionsPage final : public gui::PropertyPage {
 public:
  GlmOptionsPage(GlmOptions& options, EstimationControlOptions& control);

  bool exchangeData(bool save) override;

  void fillDispersionMethods();
  void fillInformationMatrices();
  void onDispersionMethod();
  void onAlgorithm();
  void onCovarianceMethod();
  void onInformationMatrix();
  // The page shown again: the family may have changed on another page.
  void activate();

 private:
  void onWeightType();

  GlmOptions& options_;
  EstimationControlOptions& control_;
  bool filling_ = false;
};

}  // namespace tamrix
