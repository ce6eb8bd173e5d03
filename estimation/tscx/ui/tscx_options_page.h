#pragma once
// The "Options" page of the panel and pool estimation dialogs ("PANEL_OPTS"
// in the equation's estimation sheet, "POOL_OPTS" in the pool's): the
// coefficient covariance, the random-effects component method, the kept
// weights, the coefficient name, the iteration limits and choices, the AR
// starting values and the derivatives, over a panel or pool option set.

#include <cstdint>
#include <string_view>

#include "gui/dialogs/property_sheet.h"

namespace tamrix {

class TsCxEqTran;

namespace tscxpage {
inline constexpr const char* kPanelTemplate = "PANEL_OPTS";
inline constexpr const char* kPoolTemplate = "POOL_OPTS";
inline constexpr int32_t kDerivativesGroup = 964, kDerivativesLabel = 965, kAccuracy = 618, kSpeed = 617,
                         kNumericOnly = 619;
inline constexpr int32_t kWeightingGroup = 948, kComponentLabel = 949, kComponentMethod = 945, kKeepWeights = 962;
inline constexpr int32_t kCoefNameGroup = 963, kCoefName = 947;
inline constexpr int32_t kIterationGroup = 950, kMaxIterationsLabel = 952, kMaxIterations = 613,
                         kConvergenceLabel = 951, kConvergence = 614;
inline constexpr int32_t kStartLabel = 6149, kStartValues = 615, kDisplaySettings = 1714;
inline constexpr int32_t kIterateLabel = 778, kSimultaneous = 769, kSequential = 770, kOnceLabel = 779,
                         kIterateCoefs = 771, kUpdateOnce = 772;
inline constexpr int32_t kCovariance = 946, kNoDfCorrection = 954;
}  // namespace tscxpage

class TsCxEqOptionsPage final : public gui::PropertyPage {
 public:
  TsCxEqOptionsPage(std::string_view templateName, TsCxEqTran& options);

  // Loading runs the activation; saving takes the lists' choices back.
  bool exchangeData(bool save) override;
  // The page shown: controls loaded, then enabled by what the set uses.
  void activate();
  void onCovarianceSelected();
  void onIterationChoice();

 private:
  TsCxEqTran& options_;
  bool pool_ = false;
};

}  // namespace tamrix
