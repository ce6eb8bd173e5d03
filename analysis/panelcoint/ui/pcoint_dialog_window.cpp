/*
 * Builds the pool and the panel cointegration dialogs from one table of controls and keeps an
 * options record in step with what they show. Opening the window fills the lists, shows the record
 * and then connects the controls that decide the layout. A change to one of those runs a round
 * trip: the controls are read into the options, the options are written back to the record and
 * shown, and a layout computed from them sets what is visible and enabled. A flag stops the
 * dialog's own writes from starting that trip again. One class serves both templates and tells
 * them apart by name.
 */
#include "analysis/panelcoint/ui/pcoint_dialog_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/panelcoint/panel_coint_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

namespace d = pcointdialog;
using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The pool template starts with the series edit and its note; the panel
// template after them.
constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "Variables:", {7, 6, 40, 8}},
    {d::kSeriesText, ControlKind::Edit, "", {50, 4, 243, 12}},
    {-1, ControlKind::Static, "Enter at least two pool or ordinary series to test", {50, 18, 243, 8}},
    {-1, ControlKind::GroupBox, "Test type", {7, 28, 286, 26}},
    {d::kTest, ControlKind::ComboBox, "", {14, 38, 272, 80}},
    {d::kDeterministicGroup, ControlKind::GroupBox, "Deterministic trend specification", {7, 58, 130, 48}},
    {d::kNone, ControlKind::RadioButton, "&No intercept or trend", {14, 69, 118, 10}, gui::kGroupStart},
    {d::kIntercept, ControlKind::RadioButton, "&Individual intercept", {14, 81, 118, 10}},
    {d::kTrend, ControlKind::RadioButton, "Individual intercept and &trend", {14, 93, 118, 10}},
    {d::kVarianceGroup, ControlKind::GroupBox, "Variance calculation", {7, 110, 130, 26}},
    {d::kDfCorrected, ControlKind::CheckBox, "Use &d.f. correction", {14, 121, 118, 10}},
    {d::kLagGroup, ControlKind::GroupBox, "Lag length", {144, 58, 149, 84}},
    {d::kAutoLag, ControlKind::RadioButton, "&Automatic selection:", {151, 68, 100, 10}, gui::kGroupStart},
    {d::kUserLag, ControlKind::RadioButton, "&User specified: ", {151, 126, 70, 10}},
    {d::kCriterion, ControlKind::ComboBox, "", {161, 80, 125, 80}},
    {d::kMaxLagLabel, ControlKind::Static, "Ma&ximum lags:", {161, 96, 48, 8}},
    {d::kMaxLagText, ControlKind::Edit, "", {211, 94, 28, 12}},
    {d::kMaxLagNote, ControlKind::Static, "(* = obs-based)", {241, 96, 50, 8}},
    {d::kLagPValueLabel, ControlKind::Static, "p-&val:", {161, 110, 60, 8}},
    {d::kLagPValueText, ControlKind::Edit, "", {225, 108, 30, 12}},
    {d::kUserLagText, ControlKind::Edit, "", {225, 124, 30, 12}},
    {d::kSpectralGroup, ControlKind::GroupBox, "Spectral estimation", {144, 146, 149, 72}},
    {d::kKernelLabel, ControlKind::Static, "Kernel:", {151, 158, 30, 8}},
    {d::kKernel, ControlKind::ComboBox, "", {185, 156, 101, 80}},
    {d::kBandwidthGroup, ControlKind::GroupBox, "Bandwidth selection", {151, 170, 135, 46}},
    {d::kNeweyWest, ControlKind::RadioButton, "Newey-West &automatic", {158, 180, 120, 10}, gui::kGroupStart},
    {d::kNeweyWestFixed, ControlKind::RadioButton, "Newey-West &fixed", {158, 191, 120, 9}},
    {d::kUserBandwidth, ControlKind::RadioButton, "User s&pecified: ", {158, 202, 65, 10}},
    {d::kBandwidthMethod, ControlKind::ComboBox, "", {220, 180, 60, 80}, gui::kHidden},
    {d::kUserBandwidthText, ControlKind::Edit, "", {225, 200, 30, 12}},
    {d::kJohansenGroup, ControlKind::GroupBox, "Deterministic trend specification", {7, 58, 286, 80}, gui::kHidden},
    {d::kCaseA, ControlKind::RadioButton, "&1) No intercept or trend in CE or VAR", {14, 69, 270, 10}, gui::kGroupStart | gui::kHidden},
    {d::kCaseA + 1, ControlKind::RadioButton, "&2) Intercept (no trend) in CE - no intercept in VAR", {14, 81, 270, 10}, gui::kHidden},
    {d::kCaseA + 2, ControlKind::RadioButton, "&3) Intercept (no trend) in CE and VAR", {14, 93, 270, 10}, gui::kHidden},
    {d::kCaseA + 3, ControlKind::RadioButton, "&4) Intercept and trend in CE - no trend in VAR", {14, 105, 270, 10}, gui::kHidden},
    {d::kCaseA + 4, ControlKind::RadioButton, "&5) Intercept and trend in CE - linear trend in VAR", {14, 117, 270, 10}, gui::kHidden},
    {d::kJohansenLagGroup, ControlKind::GroupBox, "Lag intervals", {7, 142, 286, 30}, gui::kHidden},
    {d::kJohansenLagLabel, ControlKind::Static, "Lag intervals (in first differences):", {14, 155, 130, 8}, gui::kHidden},
    {d::kJohansenLags, ControlKind::Edit, "", {150, 153, 60, 12}, gui::kHidden},
    {d::kCaseLabels, ControlKind::Static, "Data trend:", {14, 128, 60, 8}, gui::kHidden},
    {d::kCaseLabels + 1, ControlKind::Static, "", {80, 128, 60, 8}, gui::kHidden},
    {d::kCaseLabels + 2, ControlKind::Static, "", {150, 128, 60, 8}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {180, 224, 50, 14}},
    {2, ControlKind::Button, "Cancel", {238, 224, 50, 14}},
};

// The templates hold spans into kControls and not copies, so the table has to keep static storage.
constexpr std::span<const ControlTemplate> kAll{kControls};
constexpr DialogTemplate kPoolTemplate{d::kPoolTemplate, "Pool Cointegration Test", {300, 244}, "MS Shell Dlg", 8, kAll};
// The 3 is a count of entries: the "Variables:" label, the series edit and the note. A control
// added ahead of the "Test type" box must raise it, or the panel window would start with part of
// the series entry. Size and coordinates are the same in both templates, so the panel window
// leaves the strip above y = 28 empty.
constexpr DialogTemplate kPanelTemplate{
    d::kPanelTemplate, "Panel Cointegration Test", {300, 244}, "MS Shell Dlg", 8, kAll.subspan(3)};
// Both templates are constexpr, so they are complete before these objects are constructed,
// whatever the order of static initialisation.
const gui::DialogTemplateRegistration kRegisteredPool{kPoolTemplate};
const gui::DialogTemplateRegistration kRegisteredPanel{kPanelTemplate};

// Clears first, so that filling again replaces the list instead of adding to it. A null combo,
// which is what the lookup gives for a control that is absent or of another kind, is skipped.
void fill(QComboBox* combo, const std::vector<std::string>& items) {
  if (combo == nullptr) return;
  combo->clear();
  for (const std::string& text : items) combo->addItem(ui::qt::toQString(text));
}

// The record lives in the window while it is open; every change reads the
// controls, applies the engine's rules and shows their result.
class PanelCointDialog final : public gui::RequestDialog {
 public:
  PanelCointDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner), pool_(request.templateName == d::kPoolTemplate) {
    // The options must be set before the window is initialised, because the list of tests offered
    // there depends on their series count.
    readPCointDialogValues(options_, request.values);
  }

 protected:
  int32_t textCapacity(int32_t id) const override { return id == d::kJohansenLags ? 128 : 2048; }

  void onInitialise() override {
    RequestDialog::onInitialise();
    // Adding to an empty combo box makes its first item current, which is a change of selection
    // that nobody chose. With the flag up, a refresh during the filling does nothing, so those
    // first items never reach the options.
    busy_ = true;
    fill(combo(d::kTest), pcointTestEntries(options_.seriesCount));
    fill(combo(d::kCriterion), pcointCriterionEntries());
    fill(combo(d::kKernel), pcointKernelEntries());
    fill(combo(d::kBandwidthMethod), {"Newey-West", "Andrews", "Newey-West Fixed"});
    busy_ = false;
    (void)exchangeData(false);
    // Connected after the lists are filled and the record is shown, so that showing it does not
    // run a refresh for each control. The single call at the end then brings the layout into line.
    for (const int32_t id : {d::kTest, d::kCriterion, d::kKernel, d::kBandwidthMethod}) {
      if (QComboBox* c = combo(id)) QObject::connect(c, &QComboBox::currentIndexChanged, this, [this](int) { refresh(); });
    }
    // A radio button also emits toggled when it is switched off, so one choice within a group can
    // run refresh twice. The edits, the d.f. check box and the five Johansen cases are not
    // connected, and changing them alone leaves the layout as it is.
    for (const int32_t id : {d::kAutoLag, d::kUserLag, d::kNeweyWest, d::kNeweyWestFixed, d::kUserBandwidth, d::kNone,
                             d::kIntercept, d::kTrend}) {
      if (auto* b = qobject_cast<QAbstractButton*>(item(id)))
        QObject::connect(b, &QAbstractButton::toggled, this, [this](bool) { refresh(); });
    }
    refresh();
  }

 private:
  QComboBox* combo(int32_t id) const { return qobject_cast<QComboBox*>(item(id)); }

  // The order matters: the options are taken from the controls before being written back, and the
  // layout is computed last, from options that already went through both steps. Without the flag,
  // showing the record would emit the same signals and enter here again while some controls still
  // held old values.
  void refresh() {
    if (busy_) return;
    (void)exchangeData(true);
    readPCointDialogValues(options_, values());
    busy_ = true;
    writePCointDialogValues(options_, record());
    (void)exchangeData(false);
    busy_ = false;
    const PCointLayout l = pcointLayout(options_, pool_);
    // The Engle-Granger and the Johansen controls share one area of the window (both trend boxes
    // start at 7, 58), so a layout should set at most one of the two flags. A new control of
    // either kind needs its id in the matching list, or it stays as the template made it.
    for (const int32_t id : {d::kDeterministicGroup, d::kNone, d::kIntercept, d::kTrend, d::kLagGroup, d::kAutoLag,
                             d::kUserLag, d::kCriterion, d::kMaxLagLabel, d::kMaxLagText, d::kMaxLagNote,
                             d::kUserLagText, d::kSpectralGroup, d::kKernelLabel, d::kKernel, d::kBandwidthGroup,
                             d::kNeweyWest, d::kNeweyWestFixed, d::kUserBandwidth, d::kUserBandwidthText}) {
      showItem(id, l.engleGranger);
    }
    for (const int32_t id : {d::kJohansenGroup, d::kJohansenLags, d::kJohansenLagGroup, d::kJohansenLagLabel,
                             d::kCaseA, d::kCaseA + 1, d::kCaseA + 2, d::kCaseA + 3, d::kCaseA + 4, d::kCaseLabels,
                             d::kCaseLabels + 1, d::kCaseLabels + 2}) {
      showItem(id, l.johansen);
    }
    // The bandwidth method list is filled and connected like the others but is never shown; the
    // three radio buttons stand in its place.
    showItem(d::kBandwidthMethod, false);
    showItem(d::kVarianceGroup, l.varianceGroup);
    showItem(d::kDfCorrected, l.varianceGroup);
    showItem(d::kLagPValueText, l.pValue);
    showItem(d::kLagPValueLabel, l.pValue);
    // Disabling, unlike hiding, leaves a setting in place with its value readable while the
    // current choice makes no use of it.
    for (const int32_t id : {d::kCriterion, d::kMaxLagLabel, d::kMaxLagText, d::kMaxLagNote})
      enableItem(id, l.criterionEnabled);
    enableItem(d::kUserLagText, l.userLagEnabled);
    enableItem(d::kNone, l.noneEnabled);
    enableItem(d::kTrend, l.trendEnabled);
    enableItem(d::kUserBandwidthText, l.userBandwidthEnabled);
  }

  PanelCointOptions options_;
  bool pool_ = false;
  // True while the dialog itself, not the user, is setting controls.
  bool busy_ = false;
};

}  // namespace

void installPanelCointDialog() {
  (void)kRegisteredPool;
  (void)kRegisteredPanel;
  // Both names get the same factory; the template name in the request later decides between pool
  // and panel.
  for (const char* name : {d::kPanelTemplate, d::kPoolTemplate}) {
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<PanelCointDialog>(request, owner);
    });
  }
}

}  // namespace tamrix
