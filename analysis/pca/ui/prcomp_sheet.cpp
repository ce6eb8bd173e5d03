/*
 * Runs the two-page sheet that edits one principal components specification in place. The first
 * page is the display page for a view or the output page for a procedure, and the second is the
 * covariance page; the kind of analysis picks the matrix or the group templates. The pages hold
 * references to the same specification, so what one page stores the other sees on its next load or
 * activation. Each page here guards its rules with its own busy flag, and its first load also does
 * the one-time setup. The installer hands runSheet to the code that asks for the sheet.
 */
#include "analysis/pca/ui/prcomp_sheet.h"

#include <QComboBox>
#include <QListWidget>
#include <memory>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/covariance/ui/covariance_dialog.h"
#include "analysis/pca/pca_dialogs.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/native_window.h"
#include "platform/ui/message_styles.h"
#include "stats/pca/prcomp_tran.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The component selection spans y 70 to 132 while the hidden graph options start at 104, so
// showing both sets together would lay one over the other. The eigenvalue and eigenvector fields
// lie below both, from y 212, and stay visible for every display.
constexpr ControlTemplate kPrcompMainControls[] = {
    {-1, ControlKind::Static, "Display", {7, 4, 100, 8}},
    {prcompdlg::kDisplay, ControlKind::ListBox, "", {7, 14, 110, 50}},
    {prcompdlg::kDescription, ControlKind::Static, "<PCFA_OUTPUTTEXT>", {124, 14, 150, 40}},
    {prcompdlg::kGraphsLabel, ControlKind::Static, "Display graphs of:", {124, 14, 100, 8}, gui::kHidden},
    {prcompdlg::kScree, ControlKind::CheckBox, "Eigenvalues (&scree plot)", {124, 24, 140, 10}, gui::kHidden},
    {prcompdlg::kDifference, ControlKind::CheckBox, "Eigenvalue &differences", {124, 36, 140, 10}, gui::kHidden},
    {prcompdlg::kCumulative, ControlKind::CheckBox, "Cumulative &proportion", {124, 48, 140, 10}, gui::kHidden},
    {prcompdlg::kSelectionGroup, ControlKind::GroupBox, "Component selection", {7, 70, 267, 62}},
    {7012, ControlKind::Static, "Maximum number:", {14, 83, 80, 8}},
    {prcompdlg::kMaxComponents, ControlKind::Edit, "", {100, 81, 60, 12}},
    {7013, ControlKind::Static, "Minimum eigenvalue:", {14, 99, 80, 8}},
    {prcompdlg::kMinEigenvalue, ControlKind::Edit, "", {100, 97, 60, 12}},
    {7014, ControlKind::Static, "Cumulative proportion:", {14, 115, 80, 8}},
    {prcompdlg::kTargetProportion, ControlKind::Edit, "", {100, 113, 60, 12}},
    {7015, ControlKind::Static, "(target)", {166, 115, 60, 8}},
    {prcompdlg::kComponentsGroup, ControlKind::GroupBox, "Components to plot", {7, 70, 267, 30}, gui::kHidden},
    {prcompdlg::kComponentsLabel, ControlKind::Static, "#'s:", {14, 83, 20, 8}, gui::kHidden},
    {prcompdlg::kComponents, ControlKind::Edit, "", {36, 81, 230, 12}, gui::kHidden},
    {prcompdlg::kGraphGroup, ControlKind::GroupBox, "Graph options", {7, 104, 267, 88}, gui::kHidden},
    {prcompdlg::kMultipleLabel, ControlKind::Static, "Multiple graphs:", {14, 116, 60, 8}, gui::kHidden},
    {prcompdlg::kMultiple, ControlKind::ComboBox, "", {76, 114, 110, 60}, gui::kHidden},
    {prcompdlg::kScalingLabel, ControlKind::Static, "Scaling:", {14, 132, 60, 8}, gui::kHidden},
    {prcompdlg::kScaling, ControlKind::ComboBox, "", {76, 130, 110, 60}, gui::kHidden},
    {prcompdlg::kUserWeight, ControlKind::Edit, "", {192, 130, 40, 12}, gui::kHidden},
    {prcompdlg::kAdjustSample, ControlKind::CheckBox, "Adj&ust scores/loadings for sample size", {14, 146, 160, 10}, gui::kHidden},
    {prcompdlg::kCentre, ControlKind::CheckBox, "Cen&ter graphs around zero", {14, 158, 140, 10}, gui::kHidden},
    {prcompdlg::kLabelsLabel, ControlKind::Static, "Obs. labels:", {14, 174, 50, 8}, gui::kHidden},
    {prcompdlg::kLabels, ControlKind::ComboBox, "", {66, 172, 90, 60}, gui::kHidden},
    {prcompdlg::kOutlierLabel, ControlKind::Static, "&p=", {162, 174, 12, 8}, gui::kHidden},
    {prcompdlg::kOutlierProb, ControlKind::Edit, "", {176, 172, 40, 12}, gui::kHidden},
    {prcompdlg::kAxisLabel, ControlKind::Static, "Loadings axis scaling:", {14, 196, 80, 8}, gui::kHidden},
    {prcompdlg::kAxisScale, ControlKind::ComboBox, "", {96, 194, 80, 60}, gui::kHidden},
    {prcompdlg::kAxisSign, ControlKind::Static, "x", {182, 196, 8, 8}, gui::kHidden},
    {prcompdlg::kAxisScaleText, ControlKind::Edit, "", {192, 194, 40, 12}, gui::kHidden},
    {-1, ControlKind::Static, "E&igenvalues vector:", {7, 214, 80, 8}},
    {prcompdlg::kEigenvalues, ControlKind::Edit, "", {90, 212, 90, 12}},
    {-1, ControlKind::Static, "Ei&genvectors matrix:", {7, 230, 80, 8}},
    {prcompdlg::kEigenvectors, ControlKind::Edit, "", {90, 228, 90, 12}},
};

// Several ids, such as kScaling and kEigenvalues, also occur on the display page. Each page finds
// controls through its own item(), and a sheet holds only one of the two pages, so the ids do not
// collide.
constexpr ControlTemplate kOutputControls[] = {
    {prcompdlg::kScalingLabel, ControlKind::Static, "Scaling:", {7, 9, 60, 8}},
    {prcompdlg::kScaling, ControlKind::ComboBox, "", {70, 7, 110, 60}},
    {prcompdlg::kUserWeight, ControlKind::Edit, "", {186, 7, 40, 12}},
    {prcompdlg::kAdjustSample, ControlKind::CheckBox, "Adj&ust scores/loadings for sample size", {7, 25, 160, 10}},
    {-1, ControlKind::Static, "Scores series &names:", {7, 43, 90, 8}},
    {prcompdlg::kOutputNames, ControlKind::Edit, "", {100, 41, 170, 12}},
    {-1, ControlKind::Static, "&Loadings matrix:", {7, 59, 90, 8}},
    {prcompdlg::kLoadingsName, ControlKind::Edit, "", {100, 57, 90, 12}},
    {-1, ControlKind::Static, "E&igenvalues vector:", {7, 75, 90, 8}},
    {prcompdlg::kEigenvalues, ControlKind::Edit, "", {100, 73, 90, 12}},
    {-1, ControlKind::Static, "Ei&genvectors matrix:", {7, 91, 90, 8}},
    {prcompdlg::kEigenvectors, ControlKind::Edit, "", {100, 89, 90, 12}},
};

// kOutputNames takes a number to save here but series names in the group layout, so code reading
// that control depends on which template is in use. The added scores matrix row pushes the rows
// after it down by 16: the loadings field moves from y 57 to 73.
constexpr ControlTemplate kMatrixOutputControls[] = {
    {prcompdlg::kScalingLabel, ControlKind::Static, "Scaling:", {7, 9, 60, 8}},
    {prcompdlg::kScaling, ControlKind::ComboBox, "", {70, 7, 110, 60}},
    {prcompdlg::kUserWeight, ControlKind::Edit, "", {186, 7, 40, 12}},
    {prcompdlg::kAdjustSample, ControlKind::CheckBox, "Adj&ust scores/loadings for sample size", {7, 25, 160, 10}},
    {-1, ControlKind::Static, "&Number to save:", {7, 43, 90, 8}},
    {prcompdlg::kOutputNames, ControlKind::Edit, "", {100, 41, 40, 12}},
    {-1, ControlKind::Static, "&Scores matrix:", {7, 59, 90, 8}},
    {prcompdlg::kScoresName, ControlKind::Edit, "", {100, 57, 90, 12}},
    {-1, ControlKind::Static, "&Loadings matrix:", {7, 75, 90, 8}},
    {prcompdlg::kLoadingsName, ControlKind::Edit, "", {100, 73, 90, 12}},
    {-1, ControlKind::Static, "E&igenvalues vector:", {7, 91, 90, 8}},
    {prcompdlg::kEigenvalues, ControlKind::Edit, "", {100, 89, 90, 12}},
    {-1, ControlKind::Static, "Ei&genvectors matrix:", {7, 107, 90, 8}},
    {prcompdlg::kEigenvectors, ControlKind::Edit, "", {100, 105, 90, 12}},
};

constexpr DialogTemplate kPrcompMainTemplate{prcompdlg::kMainTemplate, "Components", {281, 246}, "MS Shell Dlg", 8, kPrcompMainControls};
constexpr DialogTemplate kOutputTemplate{prcompdlg::kOutputTemplate, "Components", {281, 130}, "MS Shell Dlg", 8,
                                         kOutputControls};
constexpr DialogTemplate kMatrixOutputTemplate{prcompdlg::kMatrixOutputTemplate, "Components", {281, 130}, "MS Shell Dlg", 8,
                                               kMatrixOutputControls};
const gui::DialogTemplateRegistration kRegisteredMain{kPrcompMainTemplate};
const gui::DialogTemplateRegistration kRegisteredOutput{kOutputTemplate};
const gui::DialogTemplateRegistration kRegisteredMatrixOutput{kMatrixOutputTemplate};

// The display page of a view.
class PRCompPage final : public gui::PropertyPage {
 public:
  // controls_ must be given the parameter spec, not the member: spec_ is declared after controls_
  // and is not yet bound when controls_ is built. The specification belongs to the caller and has
  // to outlive the page.
  explicit PRCompPage(PrCompTran& spec)
      : PropertyPage(prcompdlg::kMainTemplate),
        surface_(makeWidgetControls([this](int32_t id) { return item(id); })),
        controls_(*surface_, spec),
        spec_(spec) {
    // The list is connected before its first fill, so rows set by code do reach changed(). Only
    // busy_ stops them there, which is why every fill on this page runs with the flag raised.
    if (auto* list = qobject_cast<QListWidget*>(item(prcompdlg::kDisplay)))
      QObject::connect(list, &QListWidget::currentRowChanged, this,
                       [this](int) { changed(prcompdlg::kDisplay); });
    // The id is captured by value because the loop variable is gone by the time a signal arrives.
    for (const int32_t id : {prcompdlg::kScaling, prcompdlg::kLabels, prcompdlg::kAxisScale}) {
      if (auto* combo = qobject_cast<QComboBox*>(item(id)))
        QObject::connect(combo, &QComboBox::activated, this, [this, id](int) { changed(id); });
    }
  }

  bool exchangeData(bool save) override {
    const bool was = busy_;
    busy_ = true;
    controls_.exchange(save);
    busy_ = was;
    // The sheet loads its pages before any shows: the first load is where
    // the page first comes to the front.
    if (!save && !activated_) {
      // Set before the call so that a further load arriving during activation does not activate
      // the page a second time. Later loads only exchange values.
      activated_ = true;
      activate();
    }
    return true;
  }

 protected:
  // Back at the front: the covariance page may have chosen a method with
  // fewer displays.
  void showEvent(QShowEvent* event) override {
    PropertyPage::showEvent(event);
    // A show that comes before the first load is ignored, since the controls do not hold the
    // specification's values yet.
    if (activated_) activate();
  }

 private:
  void activate() {
    busy_ = true;
    // Filling the list may move the selection, but busy_ drops that signal, so displayChanged()
    // has to be called explicitly afterwards to bring the other controls into line with the
    // selected display.
    controls_.fillDisplayList();
    controls_.displayChanged();
    busy_ = false;
  }

  void changed(int32_t id) {
    if (busy_) return;
    busy_ = true;
    // The controls are stored first because the steps below work from the specification:
    // showOptionControls() is passed spec_.display. Picking another display therefore stores the
    // row and then switches the controls, while picking a scaling, label or axis entry only
    // refreshes the options of the current display.
    controls_.exchange(true);
    if (id == prcompdlg::kDisplay) {
      controls_.displayChanged();
    } else {
      controls_.plot().showOptionControls(spec_.display);
    }
    busy_ = false;
  }

  std::unique_ptr<CovarDialogControls> surface_;
  PrCompDisplayControls controls_;
  PrCompTran& spec_;
  bool busy_ = false, activated_ = false;
};

// The output page of a procedure.
class PROutputPage final : public gui::PropertyPage {
 public:
  // One class serves both output templates; the caller's template name decides which controls
  // exist, and the rules reach them by id.
  PROutputPage(std::string_view templateName, PrCompTran& spec)
      : PropertyPage(templateName),
        surface_(makeWidgetControls([this](int32_t id) { return item(id); })),
        controls_(*surface_, spec) {
    if (auto* combo = qobject_cast<QComboBox*>(item(prcompdlg::kScaling)))
      QObject::connect(combo, &QComboBox::activated, this, [this](int) {
        if (busy_) return;
        busy_ = true;
        controls_.selectionChanged(prcompdlg::kScaling);
        busy_ = false;
      });
  }

  bool exchangeData(bool save) override {
    const bool was = busy_;
    busy_ = true;
    // The first load exchanges before initialise(), so the setup finds the values already in the
    // controls. Both run under busy_, because the combo was connected in the constructor. Later
    // loads and saves skip the setup.
    controls_.exchange(save);
    if (!save && !initialised_) {
      initialised_ = true;
      controls_.initialise();
    }
    busy_ = was;
    return true;
  }

 private:
  std::unique_ptr<CovarDialogControls> surface_;
  PrCompOutputControls controls_;
  bool busy_ = false, initialised_ = false;
};

class PRCompCovPageWindow final : public CovarCompPageWindow {
 public:
  PRCompCovPageWindow(std::string_view templateName, PrCompTran& spec) : CovarCompPageWindow(templateName, spec) {
    // Set in the body because surface() belongs to the base class and can be used only once that
    // is constructed. The base takes ownership of the rules.
    setRules(std::make_unique<PRCompCovPage>(surface(), spec));
  }
};

}  // namespace

PRCompSheet::PRCompSheet(QWidget* owner, PrCompTran& spec) : TabSheet("Principal Components", owner) {
  // Kinds 2 and 3 take the matrix layouts. A procedure of kind 2, for example, gets
  // kMatrixOutputTemplate and kMatrixCovarianceTemplate, and a view of kind 2 gets the common
  // display page with kMatrixCovarianceTemplate.
  const bool matrix = spec.analysisKind == 2 || spec.analysisKind == 3;
  // The sheet applies nothing before OK.
  if (QWidget* apply = item(gui::kApplyButtonId)) apply->hide();
  if (spec.isProcedure()) {
    addPage(std::make_unique<PROutputPage>(
        matrix ? prcompdlg::kMatrixOutputTemplate : prcompdlg::kOutputTemplate, spec));
  } else {
    addPage(std::make_unique<PRCompPage>(spec));
  }
  addPage(std::make_unique<PRCompCovPageWindow>(
      matrix ? prcompdlg::kMatrixCovarianceTemplate : prcompdlg::kCovarianceTemplate, spec));
}

namespace {

bool runSheet(const ui::NativeWindow* owner, PrCompTran& spec) {
  // True only for OK. The display page stores its controls in spec while the sheet is still open,
  // so false means the user did not confirm, not that spec is unchanged.
  return gui::runModalDialog(std::make_unique<PRCompSheet>(gui::widgetOf(owner), spec)) == ui::kAnswerOk;
}

}  // namespace

void installPrCompSheet() {
  (void)kRegisteredMain;
  (void)kRegisteredOutput;
  (void)kRegisteredMatrixOutput;
  (void)installPrCompSheetRunner(&runSheet);
}

}  // namespace tamrix
