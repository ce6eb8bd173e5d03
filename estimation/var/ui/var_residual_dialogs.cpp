/*
 * Builds the residual correlogram and normality dialogs from constant control tables and connects
 * them to the engine's requests. The layouts are registered by namespace-scope objects, and the
 * installer then registers a factory for each template name. A factory creates a window over the
 * request, and the window's exchangeData translates between the stored values and the positions of
 * the radio buttons. One class serves both correlogram templates, with a flag telling whether the
 * residual kind controls are present.
 */
#include "estimation/var/ui/var_residual_dialogs.h"

#include <QAbstractButton>
#include <memory>
#include <string>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kGroupStart;

// These two ids sit on either side of the residual kind radios, 3511 to 3514, and are used only by
// the System table below; a new id must avoid them too.
constexpr int32_t kKindGroupBox = 3510, kVarStandardizedLabel = 3515;

// The order of the three radios is the stored layout number: by lag 0, by variable 1, graphs 2.
// Moving a row would change the meaning of saved values. Rows with id -1 are captions that no code
// here addresses.
constexpr ControlTemplate kCorrelogramControls[] = {
    {-1, ControlKind::GroupBox, "Display", {7, 7, 140, 50}},
    {mresdlg::kByLag, ControlKind::RadioButton, "Tabulate by &Lags", {13, 19, 125, 10}, kGroupStart},
    {mresdlg::kByVariable, ControlKind::RadioButton, "Tabulate by &Variable", {13, 31, 125, 10}},
    {mresdlg::kGraph, ControlKind::RadioButton, "&Graphs", {13, 43, 125, 10}},
    {-1, ControlKind::Static, "Lags to include:", {7, 64, 70, 8}},
    {mresdlg::kLags, ControlKind::Edit, "", {80, 62, 30, 12}},
    {1, ControlKind::DefaultButton, "OK", {155, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {155, 25, 50, 14}},
};

// Reuses the ids of the plain correlogram for the layout and the lags, which lets one class drive
// both. The second kGroupStart separates the residual kinds from the layout radios, and the order
// of the kinds must match kKindCodes.
constexpr ControlTemplate kSystemCorrelogramControls[] = {
    {-1, ControlKind::GroupBox, "Display", {7, 7, 140, 50}},
    {mresdlg::kByLag, ControlKind::RadioButton, "Tabulate by &Lags", {13, 19, 125, 10}, kGroupStart},
    {mresdlg::kByVariable, ControlKind::RadioButton, "Tabulate by &Variable", {13, 31, 125, 10}},
    {mresdlg::kGraph, ControlKind::RadioButton, "&Graphs", {13, 43, 125, 10}},
    {kKindGroupBox, ControlKind::GroupBox, "Residual type", {7, 62, 140, 76}},
    {mresdlg::kOrdinary, ControlKind::RadioButton, "&Ordinary", {13, 74, 125, 10}, kGroupStart},
    {mresdlg::kCholesky, ControlKind::RadioButton, "&Cholesky of covariance", {19, 96, 120, 10}},
    {mresdlg::kSqrtCorrelation, ControlKind::RadioButton, "Square root of co&rrelation", {19, 108, 120, 10}},
    {mresdlg::kSqrtCovariance, ControlKind::RadioButton, "Square root of co&variance", {19, 120, 120, 10}},
    // After the radios, which must follow one another to form one group.
    {kVarStandardizedLabel, ControlKind::Static, "Standardized residuals using:", {13, 86, 125, 8}},
    {-1, ControlKind::Static, "Lags to include:", {7, 146, 70, 8}},
    {mresdlg::kLags, ControlKind::Edit, "", {80, 144, 30, 12}},
    {1, ControlKind::DefaultButton, "OK", {155, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {155, 25, 50, 14}},
};

// Radio position i stands for the engine's flag i + 1, so structural, at position 3, is flag 4.
// Keep the rows in this order.
constexpr ControlTemplate kNormalityControls[] = {
    {-1, ControlKind::GroupBox, "Residual factorization", {7, 7, 200, 64}},
    {mresdlg::kFactorCholesky,
     ControlKind::RadioButton,
     "&Cholesky of covariance",
     {13, 19, 185, 10},
     kGroupStart},
    {mresdlg::kFactorCorrelation,
     ControlKind::RadioButton,
     "Inverse square root of residual co&rrelation matrix",
     {13, 31, 185, 10}},
    {mresdlg::kFactorCovariance,
     ControlKind::RadioButton,
     "Inverse square root of residual co&variance matrix",
     {13, 43, 185, 10}},
    {mresdlg::kFactorStructural,
     ControlKind::RadioButton,
     "Factorization from &identified (structural) VAR",
     {13, 55, 185, 10}},
    {1, ControlKind::DefaultButton, "OK", {215, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {215, 25, 50, 14}},
};

constexpr DialogTemplate kCorrelogramRecord{
    mresdlg::kCorrelogramTemplate, "Residual Cross-Correlations", {212, 82}, "MS Shell Dlg", 8,
    kCorrelogramControls};
// The height is 82 units more than the plain dialog's, the same distance by which the lag row
// moves down (62 to 144) to make room for the residual type box.
constexpr DialogTemplate kSystemCorrelogramRecord{
    mresdlg::kSystemCorrelogramTemplate, "Residual Cross-Correlations", {212, 164}, "MS Shell Dlg", 8,
    kSystemCorrelogramControls};
constexpr DialogTemplate kNormalityRecord{
    mresdlg::kNormalityTemplate, "Residual Normality Test", {272, 78}, "MS Shell Dlg", 8, kNormalityControls};
// Constructed during static initialisation. These objects are local to this file, so the installer
// names them to mark them as used.
const gui::DialogTemplateRegistration kCorrelogramRegistered{kCorrelogramRecord};
const gui::DialogTemplateRegistration kSystemCorrelogramRegistered{kSystemCorrelogramRecord};
const gui::DialogTemplateRegistration kNormalityRegistered{kNormalityRecord};

// Kind codes by radio: ordinary 4, Cholesky 0, correlation 2, covariance 1.
constexpr int32_t kKindCodes[] = {4, 0, 2, 1};

// The engine's value ids collide with the OK and Cancel buttons, so the
// values are moved to their controls by hand.
class MultCorrelDialog final : public gui::RequestDialog {
 public:
  // Pass true for kinds only with the template that contains the residual kind radios, because the
  // flag decides whether they are exchanged.
  MultCorrelDialog(const ui::DialogRequest& request, QWidget* owner, bool kinds)
      : RequestDialog(request, owner), kinds_(kinds) {}

 protected:
  // Works through local copies: they are filled from the record first, then exchanged with the
  // controls, and written back only when saving.
  bool exchangeData(bool save) override {
    ui::DialogValues& v = record();
    std::string lags = v.text(mresdlg::kLagsValue);
    // The lag entry travels as text and is not parsed here; 5 is the length limit.
    controls().exchangeLimitedText(save, mresdlg::kLags, lags, 5);
    // Without a stored layout the fallback 2 opens the dialog on Graphs.
    int32_t layout = v.number(mresdlg::kLayoutValue, 2);
    controls().exchangeRadio(save, mresdlg::kByLag, layout);
    // Finds the radio position for the stored code: code 1 is at index 3, covariance. A missing
    // value falls back to code 4, and a code not in the table leaves 0, so both select Ordinary.
    int32_t kind = 0;
    for (int32_t i = 0; i < 4; ++i)
      if (kKindCodes[i] == v.number(mresdlg::kKindValue, 4)) kind = i;
    if (kinds_) controls().exchangeRadio(save, mresdlg::kOrdinary, kind);
    if (save) {
      v.setText(mresdlg::kLagsValue, lags);
      // A negative position means no radio is selected, and the stored layout is then left as it
      // was.
      if (layout >= 0) v.setNumber(mresdlg::kLayoutValue, layout);
      // Turns the position back into the engine's code, for example position 1, Cholesky, into 0.
      // In the plain dialog the kind value is left alone.
      if (kinds_ && kind >= 0) v.setNumber(mresdlg::kKindValue, kKindCodes[kind]);
    }
    return true;
  }

 private:
  bool kinds_;
};

// Presents the engine's four separate flags as one choice among radios.
class MultJBeraDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  bool exchangeData(bool save) override {
    ui::DialogValues& v = record();
    // With no flag set the choice stays on Cholesky. The loop does not stop at a match, so the
    // last flag set wins: flags 1 and 3 together give position 2, covariance.
    int32_t chosen = 0;
    for (int32_t i = 0; i < 4; ++i)
      if (v.number(i + 1) != 0) chosen = i;
    // On loading this checks the radio for the chosen position; on saving it replaces chosen with
    // the user's selection, so it must come before the flags are written.
    controls().exchangeRadio(save, mresdlg::kFactorCholesky, chosen);
    if (save)
      for (int32_t i = 0; i < 4; ++i) v.setNumber(i + 1, i == chosen ? 1 : 0);
    return true;
  }
};

}  // namespace

void installMultivariateResidualDialogs() {
  (void)kCorrelogramRegistered;
  (void)kSystemCorrelogramRegistered;
  (void)kNormalityRegistered;
  // The name given here must be the one in the layout table, as it ties the factory to its
  // template.
  gui::registerRequestDialog(
      mresdlg::kCorrelogramTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
        // The explicit conversion makes the lambda return a pointer to the base class. The false
        // leaves out the residual kinds, whose controls this template lacks.
        return std::unique_ptr<gui::RequestDialog>(std::make_unique<MultCorrelDialog>(request, owner, false));
      });
  gui::registerRequestDialog(
      mresdlg::kSystemCorrelogramTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
        return std::unique_ptr<gui::RequestDialog>(std::make_unique<MultCorrelDialog>(request, owner, true));
      });
  gui::registerRequestDialog(
      mresdlg::kNormalityTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
        return std::unique_ptr<gui::RequestDialog>(std::make_unique<MultJBeraDialog>(request, owner));
      });
}

}  // namespace tamrix
