/*
 * Provides the unit-root test dialog for pools, groups and panels, as three templates cut from one
 * control table and one window class serving them all. The window keeps the choices in a
 * PanelUrootSpec record. A change of a connected control reads the controls into that record, lets
 * refreshPanelUrootControls adjust it, and writes the record and the enabled states back. Because
 * writing back sets off the same change signals, a busy flag suppresses the handlers meanwhile.
 * installPanelUrootDialog ties the window class to the three template names.
 */
#include "analysis/panelroot/ui/panel_uroot_dialog_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/panelroot/panel_uroot_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The pool template has every control; the group template starts at the
// balanced-sample check, the panel template after it. The buttons of a
// radio group stand together: a group ends at the first other control.
constexpr ControlTemplate kPanelUrootControls[] = {
    {-1, ControlKind::Static, "Pool &series:", {7, 6, 50, 8}},
    {purootdialog::kPoolSeries, ControlKind::Edit, "", {60, 4, 100, 12}},
    {purootdialog::kBalanced, ControlKind::CheckBox, "Use &balanced sample", {7, 156, 110, 10}},
    {-1, ControlKind::GroupBox, "Test type", {7, 18, 286, 26}},
    {purootdialog::kTest, ControlKind::ComboBox, "", {14, 28, 272, 80}},
    {-1, ControlKind::GroupBox, "Test for unit root in", {7, 48, 110, 48}},
    {purootdialog::kLevel, ControlKind::RadioButton, "&Level", {14, 59, 96, 10}, gui::kGroupStart},
    {purootdialog::kFirstDifference, ControlKind::RadioButton, "&1st difference", {14, 71, 96, 10}},
    {purootdialog::kSecondDifference, ControlKind::RadioButton, "&2nd difference", {14, 83, 96, 10}},
    {-1, ControlKind::GroupBox, "Include in test equation", {7, 100, 110, 52}},
    {purootdialog::kNone, ControlKind::RadioButton, "&None", {14, 110, 100, 10}, gui::kGroupStart},
    {purootdialog::kIntercept, ControlKind::RadioButton, "&Individual intercept", {14, 121, 100, 10}},
    {purootdialog::kInterceptTrend, ControlKind::RadioButton, "Individual intercept and &trend", {14, 132, 100, 18}},
    {purootdialog::kLagGroup, ControlKind::GroupBox, "Lag length", {124, 48, 169, 84}},
    {purootdialog::kAutomaticLags, ControlKind::RadioButton, "&Automatic selection:", {131, 58, 100, 10}, gui::kGroupStart},
    {purootdialog::kUserLags, ControlKind::RadioButton, "&User specified: ", {131, 118, 70, 10}},
    {purootdialog::kCriterion, ControlKind::ComboBox, "", {141, 70, 145, 80}},
    {purootdialog::kMaxLagLabel, ControlKind::Static, "Ma&ximum lags:", {141, 88, 60, 8}},
    {purootdialog::kMaxLagText, ControlKind::Edit, "", {205, 86, 30, 12}},
    {purootdialog::kLagPValueLabel, ControlKind::Static, "p-&val:", {141, 102, 60, 8}},
    {purootdialog::kLagPValueText, ControlKind::Edit, "", {205, 100, 30, 12}},
    {purootdialog::kUserLagText, ControlKind::Edit, "", {205, 116, 30, 12}},
    {purootdialog::kSpectralGroup, ControlKind::GroupBox, "Spectral estimation", {124, 136, 169, 72}},
    {purootdialog::kKernelLabel, ControlKind::Static, "Kernel:", {131, 148, 30, 8}},
    {purootdialog::kKernel, ControlKind::ComboBox, "", {165, 146, 121, 80}},
    {purootdialog::kBandwidthGroup, ControlKind::GroupBox, "Bandwidth selection", {131, 162, 155, 42}},
    {purootdialog::kAutomaticBandwidth, ControlKind::RadioButton, "Auto&matic:", {138, 173, 50, 10}, gui::kGroupStart},
    {purootdialog::kUserBandwidth, ControlKind::RadioButton, "User s&pecified: ", {138, 188, 63, 10}},
    {purootdialog::kBandwidthMethod, ControlKind::ComboBox, "", {190, 171, 90, 80}},
    {purootdialog::kUserBandwidthText, ControlKind::Edit, "", {203, 186, 30, 12}},
    {1, ControlKind::DefaultButton, "OK", {180, 214, 50, 14}},
    {2, ControlKind::Button, "Cancel", {238, 214, 50, 14}},
};

// The group and panel templates are tails of this span, so the order of the first three rows
// matters: a row added or moved there changes what subspan(2) and subspan(3) leave out.
constexpr std::span<const ControlTemplate> kPanelUrootAll{kPanelUrootControls};
constexpr DialogTemplate kPanelUrootPoolTemplate{
    purootdialog::kPoolTemplate, "Pool Unit Root Test", {300, 234}, "MS Shell Dlg", 8, kPanelUrootAll};
constexpr DialogTemplate kPanelUrootGroupTemplate{
    purootdialog::kGroupTemplate, "Group Unit Root Test", {300, 234}, "MS Shell Dlg", 8,
    kPanelUrootAll.subspan(2)};
// Skips the balanced-sample check as well as the pool series label and edit. The window size is
// the same for all three, since the remaining controls keep their positions.
constexpr DialogTemplate kPanelUrootPanelTemplate{
    purootdialog::kPanelTemplate, "Panel Unit Root Test", {300, 234}, "MS Shell Dlg", 8,
    kPanelUrootAll.subspan(3)};
const gui::DialogTemplateRegistration kPanelUrootRegisteredPool{kPanelUrootPoolTemplate};
const gui::DialogTemplateRegistration kPanelUrootRegisteredGroup{kPanelUrootGroupTemplate};
const gui::DialogTemplateRegistration kPanelUrootRegisteredPanel{kPanelUrootPanelTemplate};

void fillPanelUrootCombo(QComboBox* combo, const std::vector<std::string>& items) {
  // A null combo is simply passed over, and clearing first keeps a second fill from doubling the
  // entries.
  if (combo == nullptr) return;
  combo->clear();
  for (const std::string& text : items) combo->addItem(ui::qt::toQString(text));
}

// The record lives in the window while it is open; every change reads the
// controls, runs the engine's refresh rules and shows their result.
class PanelUrootDialog final : public gui::RequestDialog {
 public:
  // The record is filled from the request before any control is set up, so the first display
  // already shows the caller's values.
  PanelUrootDialog(const ui::DialogRequest& request, QWidget* owner) : RequestDialog(request, owner) {
    readPanelUrootDialogValues(spec_, request.values);
  }

 protected:
  int32_t textCapacity(int32_t id) const override { return id == purootdialog::kPoolSeries ? 33 : 2048; }

  // The combos must have their items before exchangeData(false) shows the record, since an empty
  // combo box cannot hold a selection. The signals are connected only after that, so the initial
  // loading does not run the handlers. The closing refresh then applies the enabling rules once.
  void onInitialise() override {
    RequestDialog::onInitialise();
    busy_ = true;
    fillPanelUrootCombo(combo(purootdialog::kTest), panelUrootTestNames());
    fillPanelUrootCombo(combo(purootdialog::kCriterion), panelUrootCriterionNames());
    fillPanelUrootCombo(combo(purootdialog::kKernel), panelUrootKernelNames());
    fillPanelUrootCombo(combo(purootdialog::kBandwidthMethod), panelUrootBandwidthNames());
    busy_ = false;
    (void)exchangeData(false);
    for (const int32_t id : {purootdialog::kTest, purootdialog::kCriterion, purootdialog::kKernel,
                             purootdialog::kBandwidthMethod}) {
      if (QComboBox* c = combo(id)) {
        // The new index is ignored, because refresh reads all the controls again.
        QObject::connect(c, &QComboBox::currentIndexChanged, this, [this](int) { refresh(); });
      }
    }
    // Scripted and keyboard changes come as toggles as well as clicks.
    for (const int32_t id :
         {purootdialog::kLevel, purootdialog::kFirstDifference, purootdialog::kSecondDifference,
          purootdialog::kNone, purootdialog::kIntercept, purootdialog::kInterceptTrend,
          purootdialog::kAutomaticLags, purootdialog::kAutomaticBandwidth}) {
      // Choosing another radio button toggles two of them, one off and one on, so refresh may run
      // twice for one click; it only recomputes the same state. The two user-specified buttons are
      // left out of this list because they have handlers of their own.
      if (auto* b = qobject_cast<QAbstractButton*>(item(id))) {
        QObject::connect(b, &QAbstractButton::toggled, this, [this](bool) { refresh(); });
      }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(item(purootdialog::kUserLags))) {
      QObject::connect(b, &QAbstractButton::toggled, this, [this](bool on) {
        // Only switching on proposes a lag. Switching off comes with the automatic button being
        // switched on, whose own handler refreshes.
        if (on) proposeDefaults(true, false);
      });
    }
    if (auto* b = qobject_cast<QAbstractButton*>(item(purootdialog::kUserBandwidth))) {
      QObject::connect(b, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) proposeDefaults(false, true);
      });
    }
    // The panel template has no such control, which the null check allows for.
    if (auto* b = qobject_cast<QAbstractButton*>(item(purootdialog::kBalanced))) {
      QObject::connect(b, &QAbstractButton::toggled, this, [this](bool checked) {
        // Balancing switches to user lags: propose one when it does.
        if (checked && spec_.userLags == 0) {
          proposeDefaults(true, false);
        } else {
          refresh();
        }
      });
    }
    refresh();
  }

 private:
  QComboBox* combo(int32_t id) const { return qobject_cast<QComboBox*>(item(id)); }

  // The default lag or bandwidth of the data; a count the data cannot give
  // (a pool series name that does not expand) leaves the dialog as it is.
  void proposeDefaults(bool lag, bool bandwidth) {
    if (busy_) return;
    // Refreshing first brings the click that led here into the record; without it the userLags and
    // userBandwidth tests below would see the old choice. It also means the dialog is up to date
    // when the count is negative and nothing is proposed.
    refresh();
    const int32_t n = panelUrootDialogObservations(spec_.objectName);
    if (n < 0) return;
    // The proposal replaces the text only if the record still stands at user lags after the
    // refresh rules have run; the bandwidth is treated in the same way.
    if (lag && spec_.userLags != 0) spec_.userLagText = std::to_string(panelUrootDefaultLag(n));
    if (bandwidth && spec_.userBandwidth != 0) spec_.userBandwidthText = std::to_string(panelUrootDefaultBandwidth(n));
    // The refresh above has already shown the record without the proposed texts, so it has to be
    // shown again.
    present();
  }

  // Controls go into the values, the values into the record, and present shows the result. While
  // busy_ is set the controls may be half written, and reading them would put a mixture into the
  // record.
  void refresh() {
    if (busy_) return;
    (void)exchangeData(true);
    readPanelUrootDialogValues(spec_, values());
    present();
  }

  // The record into the controls, and what takes part.
  void present() {
    busy_ = true;
    // The rules run before the record is written out, so that the controls show any choice the
    // rules have changed.
    const PanelUrootControlStates c = refreshPanelUrootControls(spec_);
    writePanelUrootDialogValues(spec_, record());
    (void)exchangeData(false);
    // Released only after the controls are written; earlier, each toggle caused by the exchange
    // would start another refresh from within this one.
    busy_ = false;
    enableItem(purootdialog::kNone, c.noneEnabled);
    enableItem(purootdialog::kIntercept, c.interceptEnabled);
    for (const int32_t id : {purootdialog::kLagGroup, purootdialog::kUserLags})
      enableItem(id, c.lagGroupEnabled);
    // The inner lag controls need both flags, so a disabled group also disables them when their
    // own flag is set.
    enableItem(purootdialog::kAutomaticLags, c.lagGroupEnabled && c.automaticLagsEnabled);
    enableItem(purootdialog::kUserLagText, c.lagGroupEnabled && c.userLagEnabled);
    for (const int32_t id :
         {purootdialog::kCriterion, purootdialog::kMaxLagLabel, purootdialog::kMaxLagText}) {
      enableItem(id, c.lagGroupEnabled && c.criterionEnabled);
    }
    showItem(purootdialog::kLagPValueLabel, c.lagPValueShown);
    showItem(purootdialog::kLagPValueText, c.lagPValueShown);
    for (const int32_t id :
         {purootdialog::kSpectralGroup, purootdialog::kKernelLabel, purootdialog::kKernel,
          purootdialog::kBandwidthGroup, purootdialog::kAutomaticBandwidth, purootdialog::kUserBandwidth}) {
      enableItem(id, c.spectralEnabled);
    }
    // These two flags are used as they come, not combined with spectralEnabled as the lag controls
    // are with their group.
    enableItem(purootdialog::kBandwidthMethod, c.bandwidthMethodEnabled);
    enableItem(purootdialog::kUserBandwidthText, c.userBandwidthEnabled);
  }

  PanelUrootSpec spec_;
  // Set while the code itself changes the controls; refresh and proposeDefaults return at once as
  // long as it is.
  bool busy_ = false;
};

}  // namespace

void installPanelUrootDialog() {
  (void)kPanelUrootRegisteredPool;
  (void)kPanelUrootRegisteredGroup;
  (void)kPanelUrootRegisteredPanel;
  // All three names lead to the same class, and each request gets a new window with its own
  // record.
  for (const char* name :
       {purootdialog::kPanelTemplate, purootdialog::kGroupTemplate, purootdialog::kPoolTemplate}) {
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<PanelUrootDialog>(request, owner);
    });
  }
}

}  // namespace tamrix
