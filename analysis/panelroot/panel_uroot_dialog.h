#pragma once
// The panel unit-root dialog ("PANEL_UROOT", "GROUP_UROOT", "POOL_UROOT"):
// the option record as the dialog's values and back, the rules that decide
// which controls take part, the default user lag and bandwidth from the
// data's observation count, and the run of the dialog from an entry.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/panelroot/panel_uroot.h"

namespace tamrix {

namespace ui {
class DialogValues;
}

namespace purootdialog {
inline constexpr const char* kPanelTemplate = "PANEL_UROOT";
inline constexpr const char* kGroupTemplate = "GROUP_UROOT";
inline constexpr const char* kPoolTemplate = "POOL_UROOT";
inline constexpr int32_t kTest = 6101;
inline constexpr int32_t kLevel = 6102;  // group: level, 1st, 2nd difference
inline constexpr int32_t kFirstDifference = 6103;
inline constexpr int32_t kSecondDifference = 6104;
inline constexpr int32_t kNone = 6105;  // group: none, intercept, intercept and trend
inline constexpr int32_t kIntercept = 6108;
inline constexpr int32_t kInterceptTrend = 6109;
inline constexpr int32_t kBalanced = 6111;
inline constexpr int32_t kLagGroup = 6113;
inline constexpr int32_t kAutomaticLags = 6114;  // group: automatic, user lags
inline constexpr int32_t kUserLags = 6115;
inline constexpr int32_t kCriterion = 6116;
inline constexpr int32_t kMaxLagLabel = 6117;
inline constexpr int32_t kUserLagText = 6118;
inline constexpr int32_t kMaxLagText = 6119;
inline constexpr int32_t kSpectralGroup = 6120;
inline constexpr int32_t kKernel = 6121;
inline constexpr int32_t kAutomaticBandwidth = 6122;  // group: automatic, user bandwidth
inline constexpr int32_t kUserBandwidth = 6123;
inline constexpr int32_t kBandwidthMethod = 6124;
inline constexpr int32_t kUserBandwidthText = 6125;
inline constexpr int32_t kKernelLabel = 6126;
inline constexpr int32_t kBandwidthGroup = 6127;
inline constexpr int32_t kPoolSeries = 6129;
inline constexpr int32_t kLagPValueText = 742;
inline constexpr int32_t kLagPValueLabel = 743;
}  // namespace purootdialog

// What the dialog shows for a record, by its refresh rules.
struct PanelUrootControlStates {
  bool noneEnabled = true;
  bool interceptEnabled = true;
  bool lagGroupEnabled = true;
  bool automaticLagsEnabled = true;
  bool userLagEnabled = false;
  bool criterionEnabled = false;  // with the maximum lags and their labels
  bool lagPValueShown = false;
  bool spectralEnabled = true;
  bool bandwidthMethodEnabled = false;
  bool userBandwidthEnabled = false;
};

// The refresh rules; a choice the test does not take is moved in the record
// ("None" to the intercept, Breitung to intercept and trend, a balanced
// sample to user lags).
PanelUrootControlStates refreshPanelUrootControls(PanelUrootSpec& spec);

const char* panelUrootTemplate(PanelUrootKind kind);
// The combos' lists.
const std::vector<std::string>& panelUrootTestNames();
const std::vector<std::string>& panelUrootCriterionNames();
const std::vector<std::string>& panelUrootKernelNames();
const std::vector<std::string>& panelUrootBandwidthNames();

// The record as the dialog's values and back (radio groups by the checked
// index under their first button's id, combos by index, edits by text).
void writePanelUrootDialogValues(const PanelUrootSpec& spec, ui::DialogValues& values);
void readPanelUrootDialogValues(PanelUrootSpec& spec, const ui::DialogValues& values);

// The user lag and bandwidth the dialog proposes for n observations.
int32_t panelUrootDefaultLag(int32_t n);
int32_t panelUrootDefaultBandwidth(int32_t n);

// The smallest observation count the open dialog's data has (for a pool,
// over the series the typed pool series name expands to); -1 when it has
// none to offer (no dialog open, an empty group, a name that does not expand).
int32_t panelUrootDialogObservations(const std::string& poolSeriesName);

// Shows the dialog for the record. `observations` gives the count above for
// the dialog's data; `accept` checks an accepted record (the pool's
// expansion) and answers false, with its message already shown, to show the
// dialog again. False when the user cancelled.
bool runPanelUrootDialog(PanelUrootKind kind, PanelUrootSpec& spec,
                         const std::function<int32_t(const std::string&)>& observations,
                         const std::function<bool(const PanelUrootSpec&)>& accept);

}  // namespace tamrix
