#pragma once
// The panel cointegration dialog ("POOL_COINT", "PANEL_COINT"), kept apart
// from its window: the test list it offers, the mapping of its combo
// selections, which controls it shows and enables for the settings, the
// settings it derives, and the record as the dialog's values and back. The
// window (in ui/) applies the rules; the entries run it.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/panelcoint/panel_coint_options.h"

namespace tamrix {

namespace ui {
class DialogValues;
}

namespace pcointdialog {
inline constexpr const char* kPoolTemplate = "POOL_COINT";
inline constexpr const char* kPanelTemplate = "PANEL_COINT";
inline constexpr int32_t kTest = 6101;
inline constexpr int32_t kNone = 6105;  // group: none, intercept, intercept and trend
inline constexpr int32_t kIntercept = 6108;
inline constexpr int32_t kTrend = 6109;
inline constexpr int32_t kLagGroup = 6113;
inline constexpr int32_t kAutoLag = 6114;  // group: automatic, user lag
inline constexpr int32_t kUserLag = 6115;
inline constexpr int32_t kCriterion = 6116;
inline constexpr int32_t kMaxLagLabel = 6117;
inline constexpr int32_t kUserLagText = 6118;
inline constexpr int32_t kMaxLagText = 6119;
inline constexpr int32_t kMaxLagNote = 6128;
inline constexpr int32_t kSpectralGroup = 6120;
inline constexpr int32_t kKernel = 6121;
inline constexpr int32_t kNeweyWest = 6122;  // group: Newey-West, Newey-West fixed, user
inline constexpr int32_t kUserBandwidth = 6123;
inline constexpr int32_t kBandwidthMethod = 6124;  // always hidden
inline constexpr int32_t kUserBandwidthText = 6125;
inline constexpr int32_t kKernelLabel = 6126;
inline constexpr int32_t kBandwidthGroup = 6127;
inline constexpr int32_t kSeriesText = 6129;
inline constexpr int32_t kNeweyWestFixed = 6130;
inline constexpr int32_t kDeterministicGroup = 8053;
inline constexpr int32_t kDfCorrected = 746;
inline constexpr int32_t kVarianceGroup = 747;
inline constexpr int32_t kLagPValueText = 742;
inline constexpr int32_t kLagPValueLabel = 743;
inline constexpr int32_t kJohansenGroup = 8050;
inline constexpr int32_t kJohansenLags = 3152;
inline constexpr int32_t kJohansenLagGroup = 8051;
inline constexpr int32_t kJohansenLagLabel = 3166;
inline constexpr int32_t kCaseA = 3159;  // group: cases A to E
inline constexpr int32_t kCaseLabels = 3172;  // 3172 to 3174
// Not a control: the number of series, which decides the test list.
inline constexpr int32_t kSeriesCount = 6199;
}  // namespace pcointdialog

// The entries of the test combo: Pedroni is left out above 7 series.
std::vector<std::string> pcointTestEntries(int32_t seriesCount);
int32_t pcointTestSelection(const PanelCointOptions& o);
void pcointSelectTest(PanelCointOptions& o, int32_t selection);
std::vector<std::string> pcointCriterionEntries();
std::vector<std::string> pcointKernelEntries();
int32_t pcointKernelSelection(int32_t kernel);
int32_t pcointKernelOfSelection(int32_t selection);

// Which groups of the panel cointegration dialog show for the chosen test.
struct PCointLayout {
  bool seriesVisible = false;     // the series edit, pools only
  bool engleGranger = true;       // deterministic, lag and spectral groups
  bool johansen = false;          // case buttons and the lag interval
  bool varianceGroup = false;     // Pedroni's d.f. correction
  bool pValue = false;            // the t-statistic p-value
  bool criterionEnabled = false;  // criterion, maximum lag and its note
  bool userLagEnabled = true;
  bool noneEnabled = true;
  bool trendEnabled = true;
  bool userBandwidthEnabled = false;
};
PCointLayout pcointLayout(const PanelCointOptions& o, bool pool);
// The settings that follow from the others after a change or the exchange:
// Kao takes the intercept, and the bandwidth method follows its buttons.
void pcointApplyRules(PanelCointOptions& o);

// The record as the dialog's values and back (radio groups by the checked
// index under their first button's id, combos by index, edits by text);
// reading applies the rules.
void writePCointDialogValues(const PanelCointOptions& o, ui::DialogValues& values);
void readPCointDialogValues(PanelCointOptions& o, const ui::DialogValues& values);

// The dialog over the record ("POOL_COINT" or "PANEL_COINT"): true after
// OK, with the record edited in place.
bool runPanelCointDialog(PanelCointOptions& record, bool pool);

}  // namespace tamrix
