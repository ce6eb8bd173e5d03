#pragma once
// The "Dynamic Panel Wizard": eight wizard pages over a DpdWizardState that
// lead from the dependent variable and its lags through the regressors, the
// transformation and the instruments to the GMM settings, and on Finish
// write the specification, instruments and settings into the panel GMM
// page's texts and the panel option set.

#include <cstdint>

#include "estimation/dialogs/dpd_wizard_state.h"
#include "gui/dialogs/property_sheet.h"

class QWidget;

namespace tamrix {

class EstimationDialogText;
class PanelEstTran;

namespace dpdwizard {
inline constexpr const char* kCaption = "Dynamic Panel Wizard";
inline constexpr int32_t kTitle = 6466, kUndatedWarning = 6420;
inline constexpr int32_t kDependent = 6421, kLags = 6422, kDependentMessage = 6426;
inline constexpr int32_t kPeriodDummies = 6423, kRegressors = 6424;
inline constexpr int32_t kDifferences = 6428, kOrthogonal = 6429, kKeepPeriodDummies = 6430, kKeepQuestion = 6431;
inline constexpr int32_t kGmmSpecification = 6433, kDynamicInstruments = 6434;
inline constexpr int32_t kTransformLabel = 6432, kTransformed = 6435, kLevel = 6436, kRegularSpecification = 6438,
                         kPeriodNote = 6439;
inline constexpr int32_t kIterations = 6447, kOneStepDescription = 6452, kPeriodSurWeights = 6453,
                         kPeriodSurText = 6454, kWhiteWeights = 6455, kWhiteText = 6456, kNonRobust = 6457,
                         kRobustSur = 6459, kRobustSurText = 6460, kRobustWhite = 6461, kRobustWhiteText = 6462,
                         kFinalWeights = 6463, kOneStepLabel = 6464, kWeightingLabel = 6465;
}  // namespace dpdwizard

// Runs the wizard modally over the transfer and the text block: 1 after
// Finish (the texts and settings written), 2 after Cancel (nothing
// changed) or when an error is pending.
int32_t runDynamicPanelWizard(PanelEstTran& transfer, EstimationDialogText& text, QWidget* owner);

}  // namespace tamrix
