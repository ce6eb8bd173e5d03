/*
 * Builds the window in which a distribution matrix is set up and shows only the settings that the
 * chosen data type uses. The template and a factory are registered under one name, so a request
 * for that name gets a DistMatrixDialog. Initialising fills the lists, the first load creates the
 * DistParamPanel, and the base class then moves the record's values into the controls before
 * visibility is worked out. After that, changes of the list row, the interval box or the
 * distribution combo run updateGroups or the panel's onDistributionChanged, which must leave the
 * controls in a matching state.
 */
#include "graph/distanalysis/ui/dist_matrix_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <memory>
#include <optional>

#include "graph/distanalysis/dist_matrix.h"
#include "graph/distanalysis/ui/dist_param_panel.h"
#include "graph/smoothing/quantile_method_choice.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Rectangles are x, y, width, height. The distribution panel and the quantile row can show
// together, so they must not overlap: the estimation group ends at 106 + 62 = 168 and the quantile
// combo starts at 176. The plain numbers 2517, 613, 2518, 614, 2515 and 2508 have to stay equal to
// distpanel::kEstimationControls, or those controls would no longer be hidden with their group.
constexpr ControlTemplate kDistMatrixControls[] = {
    {-1, ControlKind::Static, "Data Type", {7, 7, 100, 8}},
    {distmatrixdlg::kTypeList, ControlKind::ListBox, "", {7, 18, 110, 120}},
    {-1, ControlKind::Static, "Matrix name", {7, 144, 100, 8}},
    {distmatrixdlg::kNameEdit, ControlKind::Edit, "", {7, 155, 110, 12}},
    // The theoretical distribution's panel.
    {distmatrixdlg::kDistributionLabel, ControlKind::Static, "Distribution:", {125, 8, 60, 8}},
    {distpanel::kDistribution, ControlKind::ComboBox, "", {190, 6, 110, 100}},
    {distpanel::kFormula, ControlKind::Static, "", {125, 24, 200, 12}},
    {distpanel::kSymbols[0], ControlKind::Static, "", {125, 42, 30, 8}},
    {distpanel::kParameters[0], ControlKind::Edit, "", {160, 40, 80, 12}},
    {distpanel::kSymbols[1], ControlKind::Static, "", {125, 58, 30, 8}},
    {distpanel::kParameters[1], ControlKind::Edit, "", {160, 56, 80, 12}},
    {distpanel::kSymbols[2], ControlKind::Static, "", {125, 74, 30, 8}},
    {distpanel::kParameters[2], ControlKind::Edit, "", {160, 72, 80, 12}},
    {distpanel::kNote,
     ControlKind::Static,
     "Enter number or expression for parameter, or leave blank to estimate value",
     {125, 88, 200, 16}},
    {distpanel::kEstimationGroup, ControlKind::GroupBox, "Estimation Options", {125, 106, 200, 62}},
    {2517, ControlKind::Static, "&Max Iterations:", {131, 118, 60, 8}},
    {613, ControlKind::Edit, "", {200, 116, 60, 12}},
    {2518, ControlKind::Static, "&Convergence:", {131, 134, 60, 8}},
    {614, ControlKind::Edit, "", {200, 132, 60, 12}},
    {2515, ControlKind::Static, "Starting Coef Values:", {131, 150, 66, 8}},
    {2508, ControlKind::ComboBox, "", {200, 148, 120, 40}},
    // The empirical distribution's settings.
    {distmatrixdlg::kQuantileLabel, ControlKind::Static, "Quantile method:", {125, 178, 60, 8}},
    {distmatrixdlg::kQuantileMethod, ControlKind::ComboBox, "", {190, 176, 110, 80}},
    {distmatrixdlg::kIntervalBox, ControlKind::CheckBox, "Confidence &interval", {125, 194, 100, 10}},
    {distmatrixdlg::kIntervalLevel, ControlKind::Edit, "", {230, 192, 50, 12}},
    {1, ControlKind::DefaultButton, "OK", {200, 214, 50, 14}},
    {2, ControlKind::Button, "Cancel", {260, 214, 50, 14}},
};

// The size follows from the controls: the widest end at 125 + 200 = 325 and the buttons at 214 +
// 14 = 228, which leaves margins of 7 and 6.
constexpr DialogTemplate kDistMatrixTemplateRecord{
    distmatrixdlg::kTemplate, "Distribution Matrix Customize", {332, 234}, "MS Shell Dlg", 8,
    kDistMatrixControls};
// Registers the template during static initialisation; installDistMatrixDialog only names this
// object and adds the factory.
const gui::DialogTemplateRegistration kDistMatrixRegistered{kDistMatrixTemplateRecord};

// Hidden or shown as one block by updateGroups. The label and the note are listed here because
// DistParamPanel never touches them; the controls inside the estimation group come from
// distpanel::kEstimationControls instead.
constexpr int32_t kTheoryControls[] = {distmatrixdlg::kDistributionLabel,
                                       distpanel::kDistribution,
                                       distpanel::kFormula,
                                       distpanel::kNote,
                                       distpanel::kParameters[0],
                                       distpanel::kParameters[1],
                                       distpanel::kParameters[2],
                                       distpanel::kSymbols[0],
                                       distpanel::kSymbols[1],
                                       distpanel::kSymbols[2],
                                       distpanel::kEstimationGroup};

// The list chooses which group of settings shows: the distribution panel
// for the theoretical density and quantile plot, the empirical settings for
// the empirical functions.
class DistMatrixDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return 256; }
  void onInitialise() override {
    if (auto* list = qobject_cast<QListWidget*>(item(distmatrixdlg::kTypeList))) {
      for (const char* name : distmatrixdlg::kListNames) list->addItem(name);
      QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int) { updateGroups(); });
    }
    // The panel fills only the distribution combo, so the choices for the starting values have to
    // be added here.
    if (auto* start = qobject_cast<QComboBox*>(item(2508))) start->addItems({"Tamrix supplied", "User supplied in C() vector"});
    if (auto* method = qobject_cast<QComboBox*>(item(distmatrixdlg::kQuantileMethod))) {
      for (const char* name : QuantileMethodChoice::kNames) method->addItem(name);
    }
    if (auto* box = qobject_cast<QCheckBox*>(item(distmatrixdlg::kIntervalBox)))
      QObject::connect(box, &QCheckBox::toggled, this, [this](bool) { updateGroups(); });
    // Runs last because a row or index can only be selected in a list or combo that already has
    // its entries.
    RequestDialog::onInitialise();
  }
  bool exchangeData(bool save) override {
    if (save) return RequestDialog::exchangeData(true);
    // The combo is filled by the panel before the record's index goes in.
    if (!panel_) {
      // Done on the first load only: a second pass would refill the combo and connect its signal
      // twice.
      panel_.emplace(*this);
      panel_->attach(0);
      if (auto* combo = qobject_cast<QComboBox*>(item(distpanel::kDistribution)))
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int) { panel_->onDistributionChanged(); });
    }
    const bool done = RequestDialog::exchangeData(false);
    // Needed even though the combo is connected: a record with index 0 leaves the combo where
    // attach(0) put it, so no change signal comes. It must run before updateGroups, because it
    // shows parameter edits whatever the list row is, and updateGroups then hides them for the
    // other data types.
    panel_->onDistributionChanged();
    updateGroups();
    return done;
  }

 private:
  // Works from the current state of the controls alone, so it can be called at any time and
  // repeatedly. With no row selected the entry is -1, which is in neither group, and both sets of
  // settings stay hidden.
  void updateGroups() {
    const auto* list = qobject_cast<const QListWidget*>(item(distmatrixdlg::kTypeList));
    const int32_t entry = list != nullptr ? list->currentRow() : 0;
    // These numbers are rows of kListNames, so reordering that list means changing them. Row 5
    // shows the panel alone, rows 6 to 9 the empirical settings, and row 10 the panel together
    // with the quantile method.
    const bool theory = entry == 5 || entry == 10;
    const bool empirical = entry >= 6 && entry <= 9;
    for (int32_t id : kTheoryControls) showItem(id, theory);
    for (int32_t id : distpanel::kEstimationControls) showItem(id, theory);
    // The two loops have just shown all three parameter edits and the estimation controls. The
    // panel must run after them to hide what the distribution does not use, such as the second and
    // third edits of a one-parameter density.
    if (theory && panel_) panel_->onDistributionChanged();
    showItem(distmatrixdlg::kQuantileLabel, empirical || entry == 10);
    showItem(distmatrixdlg::kQuantileMethod, empirical || entry == 10);
    showItem(distmatrixdlg::kIntervalBox, empirical);
    const auto* box = qobject_cast<const QCheckBox*>(item(distmatrixdlg::kIntervalBox));
    // The level depends on both conditions: a box left checked on row 7 must not keep the level
    // visible after a move to row 5.
    showItem(distmatrixdlg::kIntervalLevel, empirical && box != nullptr && box->isChecked());
  }

  // Empty until the first load, which is why updateGroups tests it: the list's signal is connected
  // earlier.
  std::optional<DistParamPanel> panel_;
};

}  // namespace

void installDistMatrixDialog() {
  (void)kDistMatrixRegistered;
  gui::registerRequestDialog(distmatrixdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<DistMatrixDialog>(request, owner);
  });
}

}  // namespace tamrix
