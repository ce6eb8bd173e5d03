#pragma once
// The panel pages of the "Equation Estimation" sheet: "Panel Options" (the
// effects, the GLS and GMM weights and the coefficient covariance) and
// "Instruments" (the instrument list in the sheet's text block), over the
// sheet's panel option set.

#include <cstdint>
#include <string_view>
#include <vector>

#include "gui/dialogs/property_sheet.h"

namespace tamrix {

class EstimationDialogText;
class PanelEstTran;

namespace panelpage {
inline constexpr const char* kLsTemplate = "PANEL_EST_LS";
inline constexpr const char* kGmmTemplate = "PANEL_EST_GMM";
inline constexpr const char* kInstrumentTemplate = "PANEL_INST";
inline constexpr int32_t kCrossEffects = 938, kPeriodEffects = 939, kWeights = 942, kWeightsLabel = 6142,
                         kWeightsGroup = 948, kCovariance = 946, kGmmWeights = 6141, kGmmWeightsLabel = 6140,
                         kNoDfCorrection = 954, kUnbalancedSur = 958, kLevelPeriods = 6143;
inline constexpr int32_t kInstruments = 605, kExpandInstruments = 955, kTslsNote = 6144, kLevelNote = 6146;
}  // namespace panelpage

class PanelEqSpecifyPage final : public gui::PropertyPage {
 public:
  PanelEqSpecifyPage(std::string_view templateName, PanelEstTran& transfer);

  bool exchangeData(bool save) override;
  void onEffectsChanged();
  void onWeightsChanged();
  void onCovarianceChanged();
  void onGmmWeightsChanged();
  // The GMM weighting codes and covariance codes the lists offer now.
  const std::vector<int32_t>& gmmCodes() const { return gmmCodes_; }
  const std::vector<int32_t>& covarianceCodes() const { return covarianceCodes_; }

 private:
  bool isGmm() const;
  int32_t transformKind() const;
  void fillCrossSection();
  void fillPeriod();
  void fillGmmWeights();
  void fillCovariance();
  void storeCodes();

  PanelEstTran& transfer_;
  std::vector<int32_t> gmmCodes_;
  std::vector<int32_t> covarianceCodes_;
  bool filling_ = false;
};

class PanelInstSpecifyPage final : public gui::PropertyPage {
 public:
  PanelInstSpecifyPage(PanelEstTran& transfer, EstimationDialogText& text);
  bool exchangeData(bool save) override;

 private:
  PanelEstTran& transfer_;
  EstimationDialogText& text_;
};

// Whether the specification holds AR terms; one that does not classify
// holds none (its error is left to the estimator).
bool specificationHasArTerms(const std::string& specification);

}  // namespace tamrix
