#pragma once
// The record that the System Estimation dialog edits: the method, sample,
// HAC and iteration settings, the multivariate ARCH specification as a term
// grid, and the ARCH options. System::optionsToDialog fills it from the
// System's fields and option words; System::dialogToOptions writes it back.

#include <cstdint>
#include <string>

#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/system/sys_arch_terms.h"

namespace tamrix {

class System;

namespace ui {
class NativeWindow;
}

namespace sysdialog {
// Edit limits of the record's texts.
inline constexpr size_t kSampleChars = 512;
inline constexpr size_t kBandwidthChars = 4;
inline constexpr size_t kOrderChars = 25;
inline constexpr size_t kRegressorChars = 2048;
inline constexpr size_t kCoefNameChars = 32;
// The method list.
inline constexpr int32_t kChoiceGmmCross = 7, kChoiceGmmTime = 8, kChoiceArch = 9;
// The presample covariance choice when no BACKCAST= word says otherwise.
inline constexpr int32_t kDefaultPresample = 3;
}  // namespace sysdialog

struct SysEstimationDialogData {
  SysEstimationDialogData() { controlOptions.init(); }

  int32_t methodChoice = 0;
  std::string sampleText;
  int32_t addLaggedInstruments = 1;
  int32_t identityWeighting = 0;
  int32_t prewhiten = 0;
  int32_t kernelBartlett = 1;
  int32_t kernelQuadratic = 0;
  int32_t bandwidthFixed = 0;
  int32_t bandwidthAndrews = 0;
  int32_t bandwidthVariableNW = 0;
  std::string bandwidthText;
  int32_t archModel = 0;
  int32_t tDistribution = 0;
  std::string archOrderText;
  std::string tarchOrderText;
  std::string garchOrderText;
  std::string varianceRegressorsText;
  SysArchTerms archTerms;
  int32_t iterateCoefs = 1;
  int32_t simultaneous = 0;
  int32_t sequential = 0;
  int32_t coefsOnce = 0;
  EstimationControlOptions controlOptions;
  int32_t startingCoefs = 0;
  int32_t robustSE = 0;
  int32_t presampleChoice = sysdialog::kDefaultPresample;
  std::string coefName = "C";

  // The BACKCAST= word as stored and the choice it gave: confirming the
  // dialog keeps the word unless the choice was changed, since the list
  // cannot show every value (0.75 reads as choice 2).
  std::string storedBackcastWord;
  int32_t storedPresampleChoice = sysdialog::kDefaultPresample;
};

// Runs the sheet on the record: 1 for OK, 0 for Cancel; 2 at once while an
// error is pending. The window library installs the sheet; without it, or
// without a user to answer, the answer is error 80 and 0.
int32_t runSystemEstimationSheet(System& system, SysEstimationDialogData& record,
                                 const ui::NativeWindow* owner);

using SystemEstimationSheetRunner = int32_t (*)(System& system, SysEstimationDialogData& record,
                                                const ui::NativeWindow* owner);
SystemEstimationSheetRunner installSystemEstimationSheetRunner(SystemEstimationSheetRunner runner);

// The System method and GMM flavour of a method-list index, and back;
// false (error 500) outside the lists.
[[nodiscard]] bool methodChoiceOf(int32_t method, int32_t gmmCrossSection, int32_t& choice);
[[nodiscard]] bool methodOfChoice(int32_t choice, int32_t& method, int32_t& gmmCrossSection);

}  // namespace tamrix
