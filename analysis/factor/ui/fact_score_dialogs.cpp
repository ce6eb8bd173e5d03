/*
 * Lays out the loadings graph, factor score and save scores dialogs and connects their windows to
 * rules kept elsewhere. Each window rebuilds a score request from the dialog values, wraps its Qt
 * widgets in a control surface looked up by id, and hands both to a rules object that fills, shows
 * and reads the controls. On a save the rules first bring the controls into the request, and its
 * values are then written to the answer record. The score and save dialogs share one window
 * template that differs in its rules type and also runs the rules when certain selections change.
 */
#include "analysis/factor/ui/fact_score_dialogs.h"

#include <QComboBox>
#include <QListWidget>
#include <memory>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/covariance/ui/covariance_dialog.h"
#include "analysis/factor/fact_score_dialogs.h"
#include "analysis/factor/score_options.h"
#include "analysis/pca/pca_dialogs.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The graph controls carry the ids of the principal component dialogs, while the unrotated check
// box has a factor score id. The rules reach the controls by these ids, so position and caption
// can change freely but an id cannot.
constexpr ControlTemplate kLoadingsControls[] = {
    {prcompdlg::kGraphGroup, ControlKind::GroupBox, "Specification", {7, 7, 220, 96}},
    {prcompdlg::kComponentsLabel, ControlKind::Static, "&Enter list and/or vector of two or more indices:", {14, 20, 200, 8}},
    {prcompdlg::kComponents, ControlKind::Edit, "", {14, 31, 206, 12}},
    {factscore::kUnrotated, ControlKind::CheckBox, "Use &unrotated solution", {14, 48, 120, 10}},
    {prcompdlg::kMultipleLabel, ControlKind::Static, "Multiple graphs:", {14, 66, 60, 8}},
    {prcompdlg::kMultiple, ControlKind::ComboBox, "", {78, 64, 120, 60}},
    {prcompdlg::kCentre, ControlKind::CheckBox, "Cen&ter graphs around zero", {14, 84, 140, 10}},
    {1, ControlKind::DefaultButton, "OK", {120, 110, 50, 14}},
    {2, ControlKind::Button, "Cancel", {177, 110, 50, 14}},
};

constexpr DialogTemplate kLoadingsTemplate{factscore::kLoadingsTemplate, "Loadings Graph", {234, 130}, "MS Shell Dlg", 8,
                                           kLoadingsControls};
const gui::DialogTemplateRegistration kLoadingsRegistered{kLoadingsTemplate};

// The coefficient controls are the same in the score and the save dialog.

constexpr ControlTemplate kScoreControls[] = {
    {-1, ControlKind::GroupBox, "Display", {7, 4, 387, 58}},
    {factscore::kOutput, ControlKind::ListBox, "", {14, 16, 110, 42}},
    {factscore::kDescription, ControlKind::Static, "", {130, 16, 120, 30}},
    {prcompdlg::kComponentsLabel, ControlKind::Static, "&Enter list and/or vector of two or more factor indices:",
     {254, 14, 136, 16}},
    {prcompdlg::kComponents, ControlKind::Edit, "", {254, 32, 136, 12}},
    {prcompdlg::kMultipleLabel, ControlKind::Static, "Multiple graphs:", {130, 48, 56, 8}},
    {prcompdlg::kMultiple, ControlKind::ComboBox, "", {188, 46, 100, 60}},
    {prcompdlg::kCentre, ControlKind::CheckBox, "Cen&ter graphs around zero", {292, 47, 100, 10}},
    {prcompdlg::kLabelsLabel, ControlKind::Static, "Obs. labels:", {130, 64, 50, 8}},
    {prcompdlg::kLabels, ControlKind::ComboBox, "", {182, 62, 90, 60}},
    {prcompdlg::kOutlierLabel, ControlKind::Static, "&p=", {276, 64, 12, 8}},
    {prcompdlg::kOutlierProb, ControlKind::Edit, "", {290, 62, 40, 12}},
    {prcompdlg::kAxisLabel, ControlKind::Static, "Loadings axis scaling:", {130, 80, 80, 8}},
    {prcompdlg::kAxisScale, ControlKind::ComboBox, "", {212, 78, 80, 40}},
    {prcompdlg::kAxisSign, ControlKind::Static, "x", {296, 80, 8, 8}},
    {prcompdlg::kAxisScaleText, ControlKind::Edit, "", {306, 78, 40, 12}},
    {-1, ControlKind::GroupBox, "Coefficients", {7, 96, 200, 100}},
    {-1, ControlKind::Static, "Type:", {14, 109, 50, 8}},
    {factscore::kType, ControlKind::ComboBox, "", {70, 107, 130, 60}},
    {factscore::kMethodLabel, ControlKind::Static, "Coef Method:", {14, 125, 50, 8}},
    {factscore::kMethod, ControlKind::ComboBox, "", {70, 123, 130, 80}},
    {factscore::kCoarseLabel, ControlKind::Static, "Coarse method:", {14, 141, 54, 8}},
    {factscore::kCoarse, ControlKind::ComboBox, "", {70, 139, 130, 60}},
    {factscore::kCutoffLabel, ControlKind::Static, "Cuto&ff:", {14, 157, 50, 8}},
    {factscore::kCutoff, ControlKind::Edit, "", {70, 155, 60, 12}},
    {factscore::kUnrotated, ControlKind::CheckBox, "Use &unrotated solution", {14, 171, 120, 10}},
    {-1, ControlKind::Static, "Save &matrix of coefs. (optional):", {14, 184, 110, 8}},
    {factscore::kCoefMatrix, ControlKind::Edit, "", {126, 182, 74, 12}},
    {-1, ControlKind::GroupBox, "O&bservables", {214, 96, 180, 60}},
    {factscore::kObservables, ControlKind::Edit, "", {220, 107, 168, 12}},
    {factscore::kMomentsLabel, ControlKind::Static, "Standardize using moments from:", {220, 123, 110, 8}},
    {factscore::kMoments, ControlKind::ComboBox, "", {330, 121, 58, 40}},
    {factscore::kMomentsFixed, ControlKind::Static, "Standardize data using moments from observables", {220, 123, 168, 8}, gui::kHidden},
    {factscore::kDfCorrected, ControlKind::CheckBox, "&d.f. corrected variances", {220, 139, 120, 10}},
    {-1, ControlKind::GroupBox, "&Sample", {214, 160, 180, 36}},
    {factscore::kSample, ControlKind::Edit, "", {220, 173, 168, 12}},
    {1, ControlKind::DefaultButton, "OK", {286, 204, 50, 14}},
    {2, ControlKind::Button, "Cancel", {344, 204, 50, 14}},
};

// The coefficient, observables and sample controls repeat those of the score dialog with the same
// ids, 46 units higher: the type combo is at y 61 here and at 107 there. The output list and graph
// controls are replaced by the names and append edits. The fixed moments text lies on the row of
// the moments label and combo and starts hidden, as it does in the score dialog.
constexpr ControlTemplate kSaveControls[] = {
    {-1, ControlKind::Static, "&Enter names for score series or list of factor indices:", {7, 6, 200, 8}},
    {factscore::kNames, ControlKind::Edit, "", {7, 16, 387, 12}},
    {-1, ControlKind::Static, "Append to &name (optional):", {7, 34, 100, 8}},
    {factscore::kAppend, ControlKind::Edit, "", {110, 32, 60, 12}},
    {-1, ControlKind::GroupBox, "Coefficients", {7, 50, 200, 100}},
    {-1, ControlKind::Static, "Type:", {14, 63, 50, 8}},
    {factscore::kType, ControlKind::ComboBox, "", {70, 61, 130, 60}},
    {factscore::kMethodLabel, ControlKind::Static, "Coef Method:", {14, 79, 50, 8}},
    {factscore::kMethod, ControlKind::ComboBox, "", {70, 77, 130, 80}},
    {factscore::kCoarseLabel, ControlKind::Static, "Coarse method:", {14, 95, 54, 8}},
    {factscore::kCoarse, ControlKind::ComboBox, "", {70, 93, 130, 60}},
    {factscore::kCutoffLabel, ControlKind::Static, "Cuto&ff:", {14, 111, 50, 8}},
    {factscore::kCutoff, ControlKind::Edit, "", {70, 109, 60, 12}},
    {factscore::kUnrotated, ControlKind::CheckBox, "Use &unrotated solution", {14, 125, 120, 10}},
    {-1, ControlKind::Static, "Save &matrix of coefs. (optional):", {14, 138, 110, 8}},
    {factscore::kCoefMatrix, ControlKind::Edit, "", {126, 136, 74, 12}},
    {-1, ControlKind::GroupBox, "O&bservables", {214, 50, 180, 60}},
    {factscore::kObservables, ControlKind::Edit, "", {220, 61, 168, 12}},
    {factscore::kMomentsLabel, ControlKind::Static, "Standardize using moments from:", {220, 77, 110, 8}},
    {factscore::kMoments, ControlKind::ComboBox, "", {330, 75, 58, 40}},
    {factscore::kMomentsFixed, ControlKind::Static, "Standardize data using moments from observables", {220, 77, 168, 8}, gui::kHidden},
    {factscore::kDfCorrected, ControlKind::CheckBox, "&d.f. corrected variances", {220, 93, 120, 10}},
    {-1, ControlKind::GroupBox, "&Sample", {214, 114, 180, 36}},
    {factscore::kSample, ControlKind::Edit, "", {220, 127, 168, 12}},
    {1, ControlKind::DefaultButton, "OK", {286, 158, 50, 14}},
    {2, ControlKind::Button, "Cancel", {344, 158, 50, 14}},
};

constexpr DialogTemplate kScoreTemplate{factscore::kScoreTemplate, "Factor Scores", {401, 224}, "MS Shell Dlg", 8,
                                        kScoreControls};
// The height is less than the score dialog's by the same 46 units, 178 against 224.
constexpr DialogTemplate kSaveTemplate{factscore::kSaveTemplate, "Save Factor Scores", {401, 178}, "MS Shell Dlg", 8,
                                       kSaveControls};
const gui::DialogTemplateRegistration kScoreRegistered{kScoreTemplate};
const gui::DialogTemplateRegistration kSaveRegistered{kSaveTemplate};

// A score dialog over its own record rebuilt from the request: the rules
// fill and show the controls, the combo and list changes run them, and the
// answer carries the record's values.
template <typename Rules>
class FactScoreWindow final : public gui::RequestDialog {
 public:
  // The members are built in the order of their declaration, and the rules need the surface and
  // the options to exist already. The lambda keeps a pointer to this window and asks for a control
  // by id when called, so the surface must not outlive the window.
  FactScoreWindow(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        options_(scoreOptionsFromDialogValues(request.values)),
        surface_(makeWidgetControls([this](int32_t id) { return item(id); })),
        rules_(*surface_, options_) {}

 protected:
  // The cutoff, matrix, names and default capacities are each one more than the length
  // ScoreOptions::parse keeps: 1024 against 1023, 25 against 24, 2048 against 2047 and 8192
  // against 8191.
  int32_t textCapacity(int32_t id) const override {
    switch (id) {
      case factscore::kCutoff: return 1024;
      case factscore::kCoefMatrix: return 25;
      case factscore::kNames: return 2048;
      case factscore::kAppend: return 10;
      default: return 8192;
    }
  }

  void onInitialise() override {
    // The rules set controls here, and busy_ marks those changes as not the user's. The signals
    // are connected only afterwards, so the first filling does not reach selectionChanged.
    busy_ = true;
    rules_.initialise();
    busy_ = false;
    // The selections after which the rules run again. The loop serves both dialogs, although the
    // save layout has no label or axis combo; a control that is not found, or is of another kind,
    // is skipped.
    for (const int32_t id :
         {factscore::kType, factscore::kMoments, prcompdlg::kLabels, prcompdlg::kAxisScale}) {
      if (auto* combo = qobject_cast<QComboBox*>(item(id)))
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, id](int) { changed(id); });
    }
    // The output choice is a list box in the layout, so its signal differs from the combos' and it
    // is connected separately. The save layout has no such list.
    if (auto* list = qobject_cast<QListWidget*>(item(factscore::kOutput)))
      QObject::connect(list, &QListWidget::currentRowChanged, this,
                       [this](int) { changed(factscore::kOutput); });
  }

  bool exchangeData(bool save) override {
    // The former value is restored at the end, not false, so that an exchange started while the
    // rules handle a change does not let later signals through too early.
    const bool was = busy_;
    busy_ = true;
    rules_.exchange(save);
    busy_ = was;
    // The values are written only after the exchange, because until then options_ lacks what was
    // typed since the last one.
    if (save) writeScoreDialogValues(options_, record());
    return true;
  }

 private:
  // Runs the rules for one changed control. What the rules set in turn can emit further signals;
  // these find busy_ true and return, so a single choice of the user runs the rules once and
  // cannot recurse.
  void changed(int32_t id) {
    if (busy_) return;
    busy_ = true;
    rules_.selectionChanged(id);
    busy_ = false;
  }

  // Must stay declared before rules_, as must surface_: the rules are constructed from both and,
  // with destruction in reverse order, go first.
  ScoreOptions options_;
  std::unique_ptr<CovarDialogControls> surface_;
  Rules rules_;
  // True while the rules are at work on the controls.
  bool busy_ = false;
};

// The dialog edits its own copy of the request's record and answers with
// the record's values.
class FactLoadingsWindow final : public gui::RequestDialog {
 public:
  // Built like the score window: the request's values become a record of the window's own, and the
  // rules are constructed last from the surface and that record.
  FactLoadingsWindow(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        options_(scoreOptionsFromDialogValues(request.values)),
        surface_(makeWidgetControls([this](int32_t id) { return item(id); })),
        rules_(*surface_, options_) {}

 protected:
  // No busy flag is needed here, since this window connects no change signals that the filling
  // could set off.
  void onInitialise() override { rules_.initialise(); }

  // The rules exchange in either direction, but the record is written only on a save and only
  // after the controls have been read.
  bool exchangeData(bool save) override {
    rules_.exchange(save);
    if (save) writeScoreDialogValues(options_, record());
    return true;
  }

 private:
  // The same order rule holds as in the score window: options and surface before the rules that
  // take them.
  ScoreOptions options_;
  std::unique_ptr<CovarDialogControls> surface_;
  FactLoadingsDialog rules_;
};

}  // namespace

// Gives each of the three templates the function that makes its window. The templates are
// registered separately, by the static objects named in the casts.
void installFactScoreDialogs() {
  (void)kLoadingsRegistered;
  (void)kScoreRegistered;
  (void)kSaveRegistered;
  gui::registerRequestDialog(factscore::kScoreTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    // The rules type is the only difference between this window and the save window. It must
    // accept the surface and options in its constructor and provide initialise, exchange and
    // selectionChanged.
    return std::make_unique<FactScoreWindow<FactScoreDialog>>(request, owner);
  });
  gui::registerRequestDialog(factscore::kSaveTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FactScoreWindow<FactScoreSaveDialog>>(request, owner);
  });
  gui::registerRequestDialog(factscore::kLoadingsTemplate,
                             [](const ui::DialogRequest& request, QWidget* owner) {
                               return std::make_unique<FactLoadingsWindow>(request, owner);
                             });
}

}  // namespace tamrix
