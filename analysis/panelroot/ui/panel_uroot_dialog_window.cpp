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

namespace d = purootdialog;
using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The pool template has every control; the group template starts at the
// balanced-sample check, the panel template after it. The buttons of a
// radio group stand together: a group ends at the first other control.
constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "Pool &series:", {7, 6, 50, 8}},
    {d::kPoolSeries, ControlKind::Edit, "", {60, 4, 100, 12}},
    {d::kBalanced, ControlKind::CheckBox, "Use &balanced sample", {7, 156, 110, 10}},
    {-1, ControlKind::GroupBox, "Test type", {7, 18, 286, 26}},
    {d::kTest, ControlKind::ComboBox, "", {14, 28, 272, 80}},
    {-1, ControlKind::GroupBox, "Test for unit root in", {7, 48, 110, 48}},
    {d::kLevel, ControlKind::RadioButton, "&Level", {14, 59, 96, 10}, gui::kGroupStart},
    {d::kFirstDifference, ControlKind::RadioButton, "&1st difference", {14, 71, 96, 10}},
    {d::kSecondDifference, ControlKind::RadioButton, "&2nd difference", {14, 83, 96, 10}},
    {-1, ControlKind::GroupBox, "Include in test equation", {7, 100, 110, 52}},
    {d::kNone, ControlKind::RadioButton, "&None", {14, 110, 100, 10}, gui::kGroupStart},
    {d::kIntercept, ControlKind::RadioButton, "&Individual intercept", {14, 121, 100, 10}},
    {d::kInterceptTrend, ControlKind::RadioButton, "Individual intercept and &trend", {14, 132, 100, 18}},
    {d::kLagGroup, ControlKind::GroupBox, "Lag length", {124, 48, 169, 84}},
    {d::kAutomaticLags, ControlKind::RadioButton, "&Automatic selection:", {131, 58, 100, 10}, gui::kGroupStart},
    {d::kUserLags, ControlKind::RadioButton, "&User specified: ", {131, 118, 70, 10}},
    {d::kCriterion, ControlKind::ComboBox, "", {141, 70, 145, 80}},
    {d::kMaxLagLabel, ControlKind::Static, "Ma&ximum lags:", {141, 88, 60, 8}},
    {d::kMaxLagText, ControlKind::Edit, "", {205, 86, 30, 12}},
    {d::kLagPValueLabel, ControlKind::Static, "p-&val:", {141, 102, 60, 8}},
    {d::kLagPValueText, ControlKind::Edit, "", {205, 100, 30, 12}},
    {d::kUserLagText, ControlKind::Edit, "", {205, 116, 30, 12}},
    {d::kSpectralGroup, ControlKind::GroupBox, "Spectral estimation", {124, 136, 169, 72}},
    {d::kKernelLabel, ControlKind::Static, "Kernel:", {131, 148, 30, 8}},
    {d::kKernel, ControlKind::ComboBox, "", {165, 146, 121, 80}},
    {d::kBandwidthGroup, ControlKind::GroupBox, "Bandwidth selection", {131, 162, 155, 42}},
    {d::kAutomaticBandwidth, ControlKind::RadioButton, "Auto&matic:", {138, 173, 50, 10}, gui::kGroupStart},
    {d::kUserBandwidth, ControlKind::RadioButton, "User s&pecified: ", {138, 188, 63, 10}},
    {d::kBandwidthMethod, ControlKind::ComboBox, "", {190, 171, 90, 80}},
    {d::kUserBandwidthText, ControlKind::Edit, "", {203, 186, 30, 12}},
    {1, ControlKind::DefaultButton, "OK", {180, 214, 50, 14}},
    {2, ControlKind::Button, "Cancel", {238, 214, 50, 14}},
};

constexpr std::span<const ControlTemplate> kAll{kControls};
constexpr DialogTemplate kPoolTemplate{d::kPoolTemplate, "Pool Unit Root Test", {300, 234}, "MS Shell Dlg", 8, kAll};
constexpr DialogTemplate kGroupTemplate{
    d::kGroupTemplate, "Group Unit Root Test", {300, 234}, "MS Shell Dlg", 8, kAll.subspan(2)};
constexpr DialogTemplate kPanelTemplate{
    d::kPanelTemplate, "Panel Unit Root Test", {300, 234}, "MS Shell Dlg", 8, kAll.subspan(3)};
const gui::DialogTemplateRegistration kRegisteredPool{kPoolTemplate};
const gui::DialogTemplateRegistration kRegisteredGroup{kGroupTemplate};
const gui::DialogTemplateRegistration kRegisteredPanel{kPanelTemplate};

void fill(QComboBox* combo, const std::vector<std::string>& items) {
  if (combo == nullptr) return;
  combo->clear();
  for (const std::string& text : items) combo->addItem(ui::qt::toQString(text));
}

// The record lives in the window while it is open; every change reads the
// controls, runs the engine's refresh rules and shows their result.
class PanelUrootDialog final : public gui::RequestDialog {
 public:
  PanelUrootDialog(const ui::DialogRequest& request, QWidget* owner) : RequestDialog(request, owner) {
    readPanelUrootDialogValues(spec_, request.values);
  }

 protected:
  int32_t textCapacity(int32_t id) const override { return id == d::kPoolSeries ? 33 : 2048; }

  void onInitialise() override {
    RequestDialog::onInitialise();
    busy_ = true;
    fill(combo(d::kTest), panelUrootTestNames());
    fill(combo(d::kCriterion), panelUrootCriterionNames());
    fill(combo(d::kKernel), panelUrootKernelNames());
    fill(combo(d::kBandwidthMethod), panelUrootBandwidthNames());
    busy_ = false;
    (void)exchangeData(false);
    for (const int32_t id : {d::kTest, d::kCriterion, d::kKernel, d::kBandwidthMethod}) {
      if (QComboBox* c = combo(id)) {
        QObject::connect(c, &QComboBox::currentIndexChanged, this, [this](int) { refresh(); });
      }
    }
    // Scripted and keyboard changes come as toggles as well as clicks.
    for (const int32_t id : {d::kLevel, d::kFirstDifference, d::kSecondDifference, d::kNone, d::kIntercept,
                             d::kInterceptTrend, d::kAutomaticLags, d::kAutomaticBandwidth}) {
      if (auto* b = qobject_cast<QAbstractButton*>(item(id))) {
        QObject::connect(b, &QAbstractButton::toggled, this, [this](bool) { refresh(); });
      }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(item(d::kUserLags))) {
      QObject::connect(b, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) proposeDefaults(true, false);
      });
    }
    if (auto* b = qobject_cast<QAbstractButton*>(item(d::kUserBandwidth))) {
      QObject::connect(b, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) proposeDefaults(false, true);
      });
    }
    if (auto* b = qobject_cast<QAbstractButton*>(item(d::kBalanced))) {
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
    refresh();
    const int32_t n = panelUrootDialogObservations(spec_.objectName);
    if (n < 0) return;
    if (lag && spec_.userLags != 0) spec_.userLagText = std::to_string(panelUrootDefaultLag(n));
    if (bandwidth && spec_.userBandwidth != 0) spec_.userBandwidthText = std::to_string(panelUrootDefaultBandwidth(n));
    present();
  }

  void refresh() {
    if (busy_) return;
    (void)exchangeData(true);
    readPanelUrootDialogValues(spec_, values());
    present();
  }

  // The record into the controls, and what takes part.
  void present() {
    busy_ = true;
    const PanelUrootControlStates c = refreshPanelUrootControls(spec_);
    writePanelUrootDialogValues(spec_, record());
    (void)exchangeData(false);
    busy_ = false;
    enableItem(d::kNone, c.noneEnabled);
    enableItem(d::kIntercept, c.interceptEnabled);
    for (const int32_t id : {d::kLagGroup, d::kUserLags}) enableItem(id, c.lagGroupEnabled);
    enableItem(d::kAutomaticLags, c.lagGroupEnabled && c.automaticLagsEnabled);
    enableItem(d::kUserLagText, c.lagGroupEnabled && c.userLagEnabled);
    for (const int32_t id : {d::kCriterion, d::kMaxLagLabel, d::kMaxLagText}) {
      enableItem(id, c.lagGroupEnabled && c.criterionEnabled);
    }
    showItem(d::kLagPValueLabel, c.lagPValueShown);
    showItem(d::kLagPValueText, c.lagPValueShown);
    for (const int32_t id : {d::kSpectralGroup, d::kKernelLabel, d::kKernel, d::kBandwidthGroup,
                             d::kAutomaticBandwidth, d::kUserBandwidth}) {
      enableItem(id, c.spectralEnabled);
    }
    enableItem(d::kBandwidthMethod, c.bandwidthMethodEnabled);
    enableItem(d::kUserBandwidthText, c.userBandwidthEnabled);
  }

  PanelUrootSpec spec_;
  bool busy_ = false;
};

}  // namespace

void installPanelUrootDialog() {
  (void)kRegisteredPool;
  (void)kRegisteredGroup;
  (void)kRegisteredPanel;
  for (const char* name : {d::kPanelTemplate, d::kGroupTemplate, d::kPoolTemplate}) {
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<PanelUrootDialog>(request, owner);
    });
  }
}

}  // namespace tamrix
