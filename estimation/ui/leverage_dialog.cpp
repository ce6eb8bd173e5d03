/*
 * Provides two request dialogs, one for influence statistics and one for leverage plots, each with
 * its control table, template registration, window class and install function. In both classes
 * onInitialise lets the base class set the controls up, then makes dependent controls follow their
 * check boxes, once for the opening state and again on every toggle. The influence dialog takes
 * these dependencies from a shared rule table, while the plot dialog has a single one written out
 * in code.
 */
#include "estimation/ui/leverage_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <memory>

#include "estimation/diagnostics/influence_statistics.h"
#include "estimation/diagnostics/leverage_plots.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The statistics form rows 15 units apart, from 38 to 98, with the check box at 14 and its edit at
// 100. The last one asks for a suffix instead of a name because DFBETAS has a value for each
// coefficient, so one series cannot hold it. Controls that the enabling rules switch need ids of
// their own; plain captions carry -1.
constexpr ControlTemplate kLeverageControls[] = {
    {-1, ControlKind::GroupBox, "Output statistics", {7, 7, 230, 130}},
    {-1, ControlKind::Static, "Enter a series name to store statistics in workfile", {100, 17, 130, 18}},
    {leveragedlg::kRstudent, ControlKind::CheckBox, "&RStudent", {14, 38, 80, 10}},
    {leveragedlg::kRstudentName, ControlKind::Edit, "", {100, 37, 120, 12}},
    {leveragedlg::kDropped, ControlKind::CheckBox, "&Dropped Resids", {14, 53, 80, 10}},
    {leveragedlg::kDroppedName, ControlKind::Edit, "", {100, 52, 120, 12}},
    {leveragedlg::kDffits, ControlKind::CheckBox, "D&FFITS", {14, 68, 80, 10}},
    {leveragedlg::kDffitsName, ControlKind::Edit, "", {100, 67, 120, 12}},
    {leveragedlg::kCovratio, ControlKind::CheckBox, "&COVRATIO", {14, 83, 80, 10}},
    {leveragedlg::kCovratioName, ControlKind::Edit, "", {100, 82, 120, 12}},
    {leveragedlg::kHat, ControlKind::CheckBox, "&Hat Matrix", {14, 98, 80, 10}},
    {leveragedlg::kHatName, ControlKind::Edit, "", {100, 97, 120, 12}},
    {-1, ControlKind::Static, "Enter a series name suffix to store in workfile", {14, 110, 216, 10}},
    {leveragedlg::kDfbetas, ControlKind::CheckBox, "DF&BETAS", {14, 122, 80, 10}},
    {leveragedlg::kDfbetasSuffix, ControlKind::Edit, "", {100, 121, 120, 12}},
    {-1, ControlKind::GroupBox, "Output type", {245, 7, 100, 40}},
    {leveragedlg::kGraph, ControlKind::CheckBox, "&Graph", {252, 19, 70, 10}},
    {leveragedlg::kTable, ControlKind::CheckBox, "&Table", {252, 31, 70, 10}},
    {-1, ControlKind::GroupBox, "Table observation selection", {245, 52, 100, 85}},
    {leveragedlg::kSortLabel, ControlKind::Static, "Select by:", {252, 62, 76, 9}},
    {leveragedlg::kSortBy, ControlKind::ComboBox, "", {252, 72, 76, 60}},
    {leveragedlg::kRowsLabel, ControlKind::Static, "Number of obs to include:", {252, 88, 90, 9}},
    {leveragedlg::kRows, ControlKind::ComboBox, "", {252, 98, 76, 60}},
    {leveragedlg::kObsOrder, ControlKind::CheckBox, "Display in observation &order", {252, 114, 90, 18}},
    {1, ControlKind::DefaultButton, "OK", {230, 145, 50, 14}},
    {2, ControlKind::Button, "Cancel", {290, 145, 50, 14}},
};

constexpr DialogTemplate kLeverageTemplateRecord{
    leveragedlg::kTemplate, "Influence Statistics", {352, 166}, "MS Shell Dlg", 8, kLeverageControls};
const gui::DialogTemplateRegistration kLeverageRegistered{kLeverageTemplateRecord};

// Each statistic's name edit follows its box; the table's selection
// controls follow the table box.
class LeverageDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The name limit goes by id range, with kRstudentName as its low end and kDroppedName as its
  // high end, not by the order of the table, where the dropped residuals stand second. Renumbering
  // the ids can therefore move an edit between the name limit and 4096.
  int32_t textCapacity(int32_t id) const override {
    return id >= leveragedlg::kRstudentName && id <= leveragedlg::kDroppedName
               ? static_cast<int32_t>(InfluenceOptions::kNameChars) + 1
               : 4096;
  }
  void onInitialise() override {
    // Both lists are filled before the base step, since a row can be selected only once it exists.
    // Rows keep the order of kSortItems and kRowItems, so in a list that starts empty a row number
    // is also the index of its text.
    if (auto* sort = qobject_cast<QComboBox*>(item(leveragedlg::kSortBy)))
      for (const char* text : leveragedlg::kSortItems) sort->addItem(text);
    if (auto* rows = qobject_cast<QComboBox*>(item(leveragedlg::kRows)))
      for (const char* text : leveragedlg::kRowItems) rows->addItem(text);
    RequestDialog::onInitialise();
    for (const leveragedlg::EnablingRule& rule : leveragedlg::kEnablingRules) {
      auto* box = qobject_cast<QCheckBox*>(item(rule.check));
      // A rule whose check box is not found is passed over, and the controls it names stay as the
      // base step left them.
      if (box == nullptr) continue;
      // The rule is captured by reference and used long after this loop ends. That holds because
      // the loop variable refers to the element in the static table; a loop over copies would
      // leave the connection with a dangling reference.
      const auto follow = [this, &rule](bool on) {
        for (int32_t id : rule.enables) {
          // A zero id ends a rule's list early: with 5, 6, 0 the controls 5 and 6 are switched and
          // nothing after them is looked at.
          if (id == 0) break;
          enableItem(id, on);
        }
      };
      // toggled fires on a change only, so without this call the controls would not match the box
      // until its first click.
      follow(box->isChecked());
      QObject::connect(box, &QCheckBox::toggled, this, follow);
    }
  }
};

namespace plotdlg = leverageplotdlg;

// The suffix caption has its own id so that it can be greyed with its edit.
constexpr ControlTemplate kPlotControls[] = {
    {-1, ControlKind::GroupBox, "Variables to plot", {7, 7, 230, 40}},
    {-1, ControlKind::Static, "&Enter a list of regressors or any other variable", {14, 18, 200, 9}},
    {plotdlg::kVariables, ControlKind::Edit, "", {14, 29, 216, 12}},
    {-1, ControlKind::GroupBox, "Options", {7, 52, 230, 70}},
    {plotdlg::kFitLines, ControlKind::CheckBox, "Add &fit lines", {14, 64, 100, 10}},
    {plotdlg::kPartialOut, ControlKind::CheckBox, "&Partial out variables", {14, 77, 100, 10}},
    {plotdlg::kSuffixLabel,
     ControlKind::Static,
     "Enter a &naming suffix to save the variables as series:",
     {14, 92, 210, 9}},
    {plotdlg::kSuffix, ControlKind::Edit, "", {14, 103, 100, 12}},
    {1, ControlKind::DefaultButton, "OK", {130, 128, 50, 14}},
    {2, ControlKind::Button, "Cancel", {187, 128, 50, 14}},
};

constexpr DialogTemplate kPlotTemplate{plotdlg::kTemplate, "Leverage Plots", {244, 149}, "MS Shell Dlg", 8,
                                       kPlotControls};
const gui::DialogTemplateRegistration kPlotRegistered{kPlotTemplate};

// The naming suffix belongs to the partialled series: it follows the box.
class LeveragePlotDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The template has two edits, so everything but the variable list takes the suffix limit.
  int32_t textCapacity(int32_t id) const override {
    return id == plotdlg::kVariables ? static_cast<int32_t>(LeveragePlotOptions::kVariableChars) + 1
                                     : static_cast<int32_t>(LeveragePlotOptions::kSuffixChars) + 1;
  }
  void onInitialise() override {
    // The base step comes first so that the box is read below in the state that step leaves it in.
    RequestDialog::onInitialise();
    auto* box = qobject_cast<QCheckBox*>(item(plotdlg::kPartialOut));
    // Without the box there is nothing to follow, and the suffix controls stay as they are.
    if (box == nullptr) return;
    const auto follow = [this](bool on) {
      enableItem(plotdlg::kSuffix, on);
      enableItem(plotdlg::kSuffixLabel, on);
    };
    follow(box->isChecked());
    QObject::connect(box, &QCheckBox::toggled, this, follow);
  }
};

}  // namespace

// Installs the plot dialog alone; the influence dialog has its own install function, and neither
// calls the other.
void installLeveragePlotDialog() {
  (void)kPlotRegistered;
  gui::registerRequestDialog(plotdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<LeveragePlotDialog>(request, owner);
  });
}

// The factory is found under the same kTemplate constant that names the template record, so both
// must keep using it.
void installLeverageDialog() {
  (void)kLeverageRegistered;
  gui::registerRequestDialog(leveragedlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<LeverageDialog>(request, owner);
  });
}

}  // namespace tamrix
