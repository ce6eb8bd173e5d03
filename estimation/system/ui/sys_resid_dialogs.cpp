/*
 * Defines two residual dialogs of a System, one that makes residual series and one that sets up
 * the residual autocorrelation test. Each has its own control table and template record,
 * registered during static initialisation, and the installer ties each template name to a factory
 * for its window class. Both offer the same four residual types under the same ids. Only the lag
 * dialog changes its controls at start, cutting the choice down to Ordinary when the request does
 * not allow standardised residuals.
 */
#include "estimation/system/ui/sys_resid_dialogs.h"

#include <memory>

#include "estimation/system/sys_resid_dialogs.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// These two items have ids, unlike the -1 used for static items elsewhere, because
// ResidualLagDialog has to find them to enable or disable them.
constexpr int32_t kStandardizedLabel = 3404;
constexpr int32_t kTypeGroup = 3405;

constexpr ControlTemplate kMakeControls[] = {
    {-1, ControlKind::GroupBox, "Residual type", {7, 7, 150, 76}},
    {sysresiddlg::kOrdinary, ControlKind::RadioButton, "&Ordinary", {14, 19, 130, 10}, gui::kGroupStart},
    {sysresiddlg::kCholesky, ControlKind::RadioButton, "&Cholesky of covariance", {14, 33, 130, 10}},
    {sysresiddlg::kSqrtCorrelation,
     ControlKind::RadioButton,
     "Square root of co&rrelation",
     {14, 47, 130, 10}},
    {sysresiddlg::kSqrtCovariance, ControlKind::RadioButton, "Square root of co&variance", {14, 61, 130, 10}},
    {-1, ControlKind::Static, "&Basename for residuals", {7, 90, 150, 9}},
    {sysresiddlg::kBaseName, ControlKind::Edit, "", {7, 101, 150, 12}},
    {1, ControlKind::DefaultButton, "OK", {165, 10, 50, 14}},
    {2, ControlKind::Button, "Cancel", {165, 28, 50, 14}},
};

// The label for the standardised choices is listed after the radio buttons although it is drawn
// between the first and second. This keeps the four buttons in one unbroken run from kGroupStart.
constexpr ControlTemplate kLagControls[] = {
    {kTypeGroup, ControlKind::GroupBox, "Residual type", {7, 7, 150, 86}},
    {sysresiddlg::kOrdinary, ControlKind::RadioButton, "&Ordinary", {14, 19, 130, 10}, gui::kGroupStart},
    {sysresiddlg::kCholesky, ControlKind::RadioButton, "&Cholesky of covariance", {20, 45, 124, 10}},
    {sysresiddlg::kSqrtCorrelation,
     ControlKind::RadioButton,
     "Square root of co&rrelation",
     {20, 59, 124, 10}},
    {sysresiddlg::kSqrtCovariance, ControlKind::RadioButton, "Square root of co&variance", {20, 73, 124, 10}},
    {kStandardizedLabel, ControlKind::Static, "Standardized residuals using:", {14, 33, 130, 9}},
    {-1, ControlKind::Static, "Lags to include:", {7, 102, 70, 9}},
    {sysresiddlg::kLags, ControlKind::Edit, "", {80, 100, 30, 12}},
    {1, ControlKind::DefaultButton, "OK", {165, 10, 50, 14}},
    {2, ControlKind::Button, "Cancel", {165, 28, 50, 14}},
};

constexpr DialogTemplate kMakeRecord{
    sysresiddlg::kMakeTemplate, "Make Residuals", {222, 122}, "MS Shell Dlg", 8, kMakeControls};
constexpr DialogTemplate kLagRecord{
    sysresiddlg::kLagTemplate, "Residual autocorrelation test ", {222, 122}, "MS Shell Dlg", 8, kLagControls};
const gui::DialogTemplateRegistration kMakeRegistered{kMakeRecord};
const gui::DialogTemplateRegistration kLagRegistered{kLagRecord};

class MakeResidualsDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    // The base name gets its character limit plus one; other controls get 4096.
    return id == sysresiddlg::kBaseName ? sysresiddlg::kBaseNameChars + 1 : 4096;
  }
};

// Standardised residuals are offered only when the System can make them;
// otherwise Ordinary stays chosen.
class ResidualLagDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    return id == sysresiddlg::kLags ? sysresiddlg::kLagChars + 1 : 4096;
  }
  void onInitialise() override {
    const bool allowed = values().number(sysresiddlg::kStandardizedAllowed) != 0;
    // Done before the base class initialises, so a standardised kind left in the record is already
    // back to 0 when the controls are set up.
    if (!allowed) record().setNumber(sysresiddlg::kKindGroup, 0);
    RequestDialog::onInitialise();
    // Ordinary and the lags edit are left out of this list, so the test can still be run when the
    // standardised kinds are disabled.
    for (const int32_t id : {sysresiddlg::kCholesky, sysresiddlg::kSqrtCorrelation,
                             sysresiddlg::kSqrtCovariance, kStandardizedLabel, kTypeGroup})
      enableItem(id, allowed);
  }
};

}  // namespace

// The registration objects live in the same translation unit as this function, so a program that
// links the call also links the templates.
void installSystemResidualDialogs() {
  (void)kMakeRegistered;
  (void)kLagRegistered;
  gui::registerRequestDialog(
      sysresiddlg::kMakeTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
        return std::unique_ptr<gui::RequestDialog>(std::make_unique<MakeResidualsDialog>(request, owner));
      });
  gui::registerRequestDialog(sysresiddlg::kLagTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::unique_ptr<gui::RequestDialog>(std::make_unique<ResidualLagDialog>(request, owner));
  });
}

}  // namespace tamrix
