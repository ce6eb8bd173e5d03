/*
 * Lets the user edit a private specification for a symmetric matrix's eigen view and answers the
 * request with the result. The request's values go into the specification first; the rules object
 * then moves them between it and the controls, and a saving exchange copies them into the
 * request's record. Selection changes go through changed(), which shares one busy flag with the
 * exchanges, so a change the rules make themselves does not start them again. The installer ties
 * the window to its template id.
 */
#include "analysis/pca/ui/eigen_decomp_dialog.h"

#include <QComboBox>
#include <QListWidget>
#include <memory>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/covariance/ui/covariance_dialog.h"
#include "analysis/pca/pca_dialogs.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "stats/pca/prcomp_tran.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The component selection and the eigenvalue graphs share the space under
// the display list with the component plot options.
constexpr ControlTemplate kEigenDecompControls[] = {
    {-1, ControlKind::Static, "Display", {7, 4, 100, 8}},
    {prcompdlg::kDisplay, ControlKind::ListBox, "", {7, 14, 110, 40}},
    {prcompdlg::kDescription, ControlKind::Static, "<PCFA_OUTPUTTEXT>", {124, 14, 150, 40}},
    {prcompdlg::kGraphsLabel, ControlKind::Static, "Display graphs of:", {124, 14, 100, 8}, gui::kHidden},
    {prcompdlg::kScree, ControlKind::CheckBox, "Eigenvalues (&scree plot)", {124, 24, 140, 10}, gui::kHidden},
    {prcompdlg::kDifference, ControlKind::CheckBox, "Eigenvalue &differences", {124, 36, 140, 10}, gui::kHidden},
    {prcompdlg::kCumulative, ControlKind::CheckBox, "Cumulative &proportion", {124, 48, 140, 10}, gui::kHidden},
    {prcompdlg::kSelectionGroup, ControlKind::GroupBox, "Component selection", {7, 60, 267, 62}},
    {7012, ControlKind::Static, "Maximum number:", {14, 73, 80, 8}},
    {prcompdlg::kMaxComponents, ControlKind::Edit, "", {100, 71, 60, 12}},
    {7013, ControlKind::Static, "Minimum eigenvalue:", {14, 89, 80, 8}},
    {prcompdlg::kMinEigenvalue, ControlKind::Edit, "", {100, 87, 60, 12}},
    {7014, ControlKind::Static, "Cumulative proportion:", {14, 105, 80, 8}},
    {prcompdlg::kTargetProportion, ControlKind::Edit, "", {100, 103, 60, 12}},
    {7015, ControlKind::Static, "(target)", {166, 105, 60, 8}},
    {prcompdlg::kComponentsGroup, ControlKind::GroupBox, "Components to plot", {7, 60, 267, 30}, gui::kHidden},
    {prcompdlg::kComponentsLabel, ControlKind::Static, "#'s:", {14, 73, 20, 8}, gui::kHidden},
    {prcompdlg::kComponents, ControlKind::Edit, "", {36, 71, 230, 12}, gui::kHidden},
    {prcompdlg::kMultipleLabel, ControlKind::Static, "Multiple graphs:", {7, 96, 60, 8}, gui::kHidden},
    {prcompdlg::kMultiple, ControlKind::ComboBox, "", {70, 94, 110, 60}, gui::kHidden},
    {prcompdlg::kScalingLabel, ControlKind::Static, "Scaling:", {7, 112, 60, 8}, gui::kHidden},
    {prcompdlg::kScaling, ControlKind::ComboBox, "", {70, 110, 110, 60}, gui::kHidden},
    {prcompdlg::kUserWeight, ControlKind::Edit, "", {186, 110, 40, 12}, gui::kHidden},
    {prcompdlg::kCentre, ControlKind::CheckBox, "Cen&ter graphs around zero", {7, 126, 140, 10}, gui::kHidden},
    {-1, ControlKind::Static, "Output", {7, 142, 60, 8}},
    {-1, ControlKind::Static, "E&igenvalues vector:", {7, 154, 80, 8}},
    {prcompdlg::kEigenvalues, ControlKind::Edit, "", {90, 152, 90, 12}},
    {-1, ControlKind::Static, "Ei&genvectors matrix:", {7, 170, 80, 8}},
    {prcompdlg::kEigenvectors, ControlKind::Edit, "", {90, 168, 90, 12}},
    {1, ControlKind::DefaultButton, "OK", {166, 190, 50, 14}},
    {2, ControlKind::Button, "Cancel", {224, 190, 50, 14}},
};

// Control rectangles read x, y, width, height in the same units as the dialog size: Cancel starts
// at 224 and is 50 wide, so it ends at 274, 7 short of the 281 width.
constexpr DialogTemplate kEigenDecompTemplate{prcompdlg::kEigenTemplate, "Eigen Decomposition", {281, 210}, "MS Shell Dlg", 8,
                                   kEigenDecompControls};
const gui::DialogTemplateRegistration kEigenDecompRegistered{kEigenDecompTemplate};

// The dialog edits its own specification of a symmetric matrix's eigen
// view and answers with its values.
class EigenDecompWindow final : public gui::RequestDialog {
 public:
  // rules_ is built from *surface_ and spec_, so both must stay declared above it: members are
  // initialised in declaration order, whatever the order of this list, and destroyed in reverse.
  EigenDecompWindow(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        spec_(0, 4, "", {}, ""),
        surface_(makeWidgetControls([this](int32_t id) { return item(id); })),
        rules_(*surface_, spec_) {
    readPrCompDialogValues(spec_, request.values);
  }

 protected:
  void onInitialise() override {
    busy_ = true;
    rules_.initialise();
    busy_ = false;
    // Connected only after the rules have filled the list, because currentRowChanged also fires
    // for rows set by code. A control that is absent or of another class gives a null cast and is
    // skipped.
    if (auto* list = qobject_cast<QListWidget*>(item(prcompdlg::kDisplay)))
      QObject::connect(list, &QListWidget::currentRowChanged, this,
                       [this](int) { changed(prcompdlg::kDisplay); });
    // Unlike currentRowChanged, activated fires only when the user picks an entry, so setting the
    // combo from code raises nothing.
    if (auto* combo = qobject_cast<QComboBox*>(item(prcompdlg::kScaling)))
      QObject::connect(combo, &QComboBox::activated, this, [this](int) { changed(prcompdlg::kScaling); });
  }

  bool exchangeData(bool save) override {
    // The old flag is restored rather than cleared, so an exchange reached from inside another
    // guarded step leaves that step guarded.
    const bool was = busy_;
    busy_ = true;
    rules_.exchange(save);
    busy_ = was;
    // Must follow the exchange: until then spec_ still holds the values from before the user's
    // latest edits.
    if (save) writePrCompDialogValues(spec_, record());
    return true;
  }

 private:
  // Signals raised while the rules rearrange the controls arrive here again and are dropped;
  // without the flag one selection could recurse.
  void changed(int32_t id) {
    if (busy_) return;
    busy_ = true;
    rules_.selectionChanged(id);
    busy_ = false;
  }

  PrCompTran spec_;
  std::unique_ptr<CovarDialogControls> surface_;
  EigenDecompDlg rules_;
  bool busy_ = false;
};

}  // namespace

void installEigenDecompDialog() {
  (void)kEigenDecompRegistered;
  gui::registerRequestDialog(prcompdlg::kEigenTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<EigenDecompWindow>(request, owner);
  });
}

}  // namespace tamrix
