#pragma once
// The "Options" pages of the "Equation Estimation" sheet: the page of the
// maximum-likelihood methods (ARCH, binary, ordered, censored, count), the
// least-squares page with its LIML form, and the quantile regression page.
// They edit the estimation control options and the method's option record;
// they validate nothing (the estimators do).

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/dialogs/property_sheet.h"

namespace tamrix {

class EstimationControlOptions;
class LimlTransfer;
class LsTransfer;
class MethodOptionState;
class QuantileRegOptions;
class StepwiseOptions;
class GmmTransfer;
class WeightSpec;

namespace eqoptions {
inline constexpr const char* kArchTemplate = "EQ_OPT_ARCH_P";
inline constexpr const char* kBinaryTemplate = "EQ_OPT_BINARY_P";
inline constexpr const char* kLsTemplate = "EQ_OPT_LS_P1";
inline constexpr const char* kLimlTemplate = "EQ_OPT_LIML";
inline constexpr const char* kQregTemplate = "EQ_OPT_QREG";
inline constexpr int32_t kRobust = 633, kRobustGroup = 1034;
inline constexpr int32_t kWeighted = 610, kWeightSeriesText = 611;
inline constexpr int32_t kMaxIterations = 613, kConvergence = 614, kMaxIterationsLabel = 622,
                         kConvergenceLabel = 624;
inline constexpr int32_t kMarquardt = 628, kBhhh = 627, kNewtonRaphson = 667;
inline constexpr int32_t kGlmCovariance = 668, kWhite = 612, kNeweyWest = 634;
inline constexpr int32_t kBackcast = 616, kArmaLabel = 621;
inline constexpr int32_t kNumericOnly = 619, kAccuracy = 618, kSpeed = 617, kDerivativesLabel = 623;
inline constexpr int32_t kDisplaySettings = 1714;
inline constexpr int32_t kStartValues = 615, kPresample = 6943;
inline constexpr int32_t kCovariance = 311, kDfAdjustment = 316, kHacOptions = 323, kLimlCovariance = 310;
inline constexpr int32_t kWeightType = 1152, kWeightSeries = 1154, kWeightScaling = 1158;
inline constexpr int32_t kWeightSeriesLabel = 1155, kWeightScalingLabel = 1159;
// The quantile page.
inline constexpr int32_t kQregCovariance = 6852, kSparsity = 6853, kBandwidth = 6854, kSizeText = 6855,
                         kBandwidthText = 6856, kBandwidthLabel = 6863, kBootMethod = 6857,
                         kReplications = 6858, kBootObservations = 6859, kBootObservationsLabel = 6866,
                         kOutputName = 6860, kSeed = 6861, kClearSeed = 6862, kGenerator = 6876,
                         kQuantileMethod = 6765, kQuantileMethodLabel = 6766, kKernel = 6675,
                         kKernelLabel = 6869;
// The stepwise page.
inline constexpr const char* kStepTemplate = "EQ_OPT_STEP";
inline constexpr int32_t kStepMethod = 231;
inline constexpr int32_t kPValue = 201, kTStat = 202, kMaxR2 = 245, kMinR2 = 246, kForwards = 205,
                         kBackwards = 206;
inline constexpr int32_t kForwardTol = 203, kBackwardTol = 204, kForwardTolLabel = 233, kBackwardTolLabel = 234;
inline constexpr int32_t kForwardSteps = 207, kBackwardSteps = 208, kTotalSteps = 209, kForwardStepsLabel = 237,
                         kBackwardStepsLabel = 238, kTotalStepsLabel = 239;
inline constexpr int32_t kUseNumber = 247, kCount = 210, kCountLabel = 235, kSwapCount = 213, kSwapLabel = 214,
                         kCombCount = 211, kCombLabel = 212, kStopLabel = 215, kStopGroup = 216, kR2Group = 217;
// The GMM page.
inline constexpr const char* kGmmTemplate = "EQ_OPT_GMM";
inline constexpr int32_t kGmmWeighting = 1610, kGmmIteration = 1611, kGmmCovariance = 1612, kGmmUserMatrix = 1613,
                         kGmmUserMatrixLabel = 1614;
}  // namespace eqoptions

// The weight controls of an options page (type 1152, series 1154, scaling
// 1158) over a weighting specification: the scalings the type offers, the
// series and scaling enabled only with a type.
class WeightOptionsControls {
 public:
  void bind(gui::PropertyPage& page, WeightSpec& weights);
  void exchange(bool save);
  void onTypeChanged();
  void commit() { exchange(true); }
  void setEnabled(bool enabled);

 private:
  gui::PropertyPage* page_ = nullptr;
  WeightSpec* weights_ = nullptr;
  bool enabled_ = true;
};

class EqOptionsPage final : public gui::PropertyPage {
 public:
  EqOptionsPage(std::string_view templateName, EstimationControlOptions& control, const MethodOptionState& state);
  bool exchangeData(bool save) override;
  void onRobustClicked();

 private:
  EstimationControlOptions& control_;
  const MethodOptionState& state_;
  bool arch_ = false;
  bool binary_ = false;
};

class LsOptionsPage : public gui::PropertyPage {
 public:
  LsOptionsPage(std::string_view templateName, EstimationControlOptions& control, LsTransfer& transfer);
  bool exchangeData(bool save) override;
  void onApply() override { weights_.commit(); }
  // The specification text the page classifies when it shows: the one the
  // specification page last saved.
  void activate(const std::string& specification);
  virtual void covarianceChanged();
  [[nodiscard]] bool hasArma() const { return hasArma_; }
  [[nodiscard]] bool linearWithoutArma() const { return linearWithoutArma_; }

 protected:
  void onCommand(int32_t id) override;
  LsTransfer& transfer_;
  EstimationControlOptions& control_;

 private:
  WeightOptionsControls weights_;
  bool hasArma_ = false;
  bool linearWithoutArma_ = false;
};

class LimlDlgOpts final : public LsOptionsPage {
 public:
  LimlDlgOpts(EstimationControlOptions& control, LimlTransfer& transfer);
  bool exchangeData(bool save) override;

 private:
  LimlTransfer& liml_;
};

class QregOptionsPage final : public gui::PropertyPage {
 public:
  QregOptionsPage(QuantileRegOptions& options, EstimationControlOptions& control);
  bool exchangeData(bool save) override;
  void onApply() override { weights_.commit(); }
  void fillSparsity();
  void updateVisibility();

 protected:
  void onCommand(int32_t id) override;

 private:
  QuantileRegOptions& options_;
  EstimationControlOptions& control_;
  WeightOptionsControls weights_;
};

class StepOptsDlgPage final : public gui::PropertyPage {
 public:
  explicit StepOptsDlgPage(StepwiseOptions& options);
  bool exchangeData(bool save) override;
  void onApply() override { weights_.commit(); }
  // Shows and enables the controls of the method chosen in the list.
  void showMethod();
  void onUseNumber();

 private:
  StepwiseOptions& options_;
  WeightOptionsControls weights_;
  bool loading_ = false;
};

// GMM: the weighting matrix and its iteration, the coefficient covariance,
// the d.f. flag and the observation weights over the GMM transfer.
class GmmOptionsPage final : public gui::PropertyPage {
 public:
  GmmOptionsPage(EstimationControlOptions& control, GmmTransfer& transfer);
  bool exchangeData(bool save) override;
  void onApply() override { weights_.commit(); }
  void onWeightingChanged();

 protected:
  void onCommand(int32_t id) override;

 private:
  EstimationControlOptions& control_;
  GmmTransfer& transfer_;
  WeightOptionsControls weights_;
};

}  // namespace tamrix
