/*
 * Shows the window that chooses which fit or quantile data to store as matrices, under what name
 * and how several series are paired. The base class moves the values; the dialog itself only
 * decides which controls are enabled, from the selected type and the number of series. That number
 * travels in a hidden edit, so it can be read only once the values have been loaded.
 * updateControls therefore runs after each load and again on each change of the list row.
 */
#include "graph/distanalysis/ui/fit_matrix_dialog.h"

#include <QComboBox>
#include <QListWidget>
#include <cstdlib>
#include <memory>

#include "graph/distanalysis/fit_matrices.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The series count has a control of its own although the user never sees it: updateControls reads
// it back as text. Removing the hidden edit would leave the pairing choice without its condition.
constexpr ControlTemplate kFitMatrixControls[] = {
    {-1, ControlKind::Static, "Data Type", {7, 7, 100, 8}},
    {fitmatrixdlg::kTypeList, ControlKind::ListBox, "", {7, 18, 120, 60}},
    {-1, ControlKind::Static, "Matrix name:", {135, 8, 60, 8}},
    {fitmatrixdlg::kNameEdit, ControlKind::Edit, "", {135, 18, 110, 12}},
    {fitmatrixdlg::kNote,
     ControlKind::Static,
     "Matrices are numbered from the name: NAME01, NAME02, ...",
     {135, 34, 110, 18}},
    {fitmatrixdlg::kModeLabel, ControlKind::Static, "Multiple Series handling:", {135, 56, 110, 8}},
    {fitmatrixdlg::kModeCombo, ControlKind::ComboBox, "", {135, 66, 110, 60}},
    {fitmatrixdlg::kSeriesCount, ControlKind::Edit, "", {0, 0, 1, 1}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {80, 88, 50, 14}},
    {2, ControlKind::Button, "Cancel", {140, 88, 50, 14}},
};

constexpr DialogTemplate kFitMatrixTemplateRecord{
    fitmatrixdlg::kTemplate, "Fit Line and Quantile-Quantile Data", {252, 108}, "MS Shell Dlg", 8,
    kFitMatrixControls};
const gui::DialogTemplateRegistration kFitMatrixRegistered{kFitMatrixTemplateRecord};

// Pairing matters only for the pair fits of three or more series; the
// numbering note for every type that makes more than one matrix.
class FitMatrixDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return 256; }
  void onInitialise() override {
    if (auto* list = qobject_cast<QListWidget*>(item(fitmatrixdlg::kTypeList))) {
      for (const char* name : fitmatrixdlg::kListNames) list->addItem(name);
      QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int) { updateControls(); });
    }
    // The order fixes the index of each mode: 0, 1 and 2.
    if (auto* combo = qobject_cast<QComboBox*>(item(fitmatrixdlg::kModeCombo)))
      combo->addItems({"First vs. All", "XY Pairs", "All Combinations"});
    RequestDialog::onInitialise();
  }
  bool exchangeData(bool save) override {
    const bool done = RequestDialog::exchangeData(save);
    // A row signal during the load may have come before the count was filled in; this call settles
    // the state with both values present.
    if (!save) updateControls();
    return done;
  }

 private:
  void updateControls() {
    const auto* list = qobject_cast<const QListWidget*>(item(fitmatrixdlg::kTypeList));
    const int32_t type = list != nullptr ? list->currentRow() : 0;
    // Blank or non-numeric text gives 0, which disables the pairing and the note.
    const int32_t series = std::atoi(itemText(fitmatrixdlg::kSeriesCount).c_str());
    // With two series there is just one pair, so type 1 with 2 series disables both the mode and
    // the note, while 3 series enable both. Types 0 and 3 never enable the mode, but get the note
    // from 2 series on.
    const bool pairs = (type == 1 || type == 2) && series >= 3;
    enableItem(fitmatrixdlg::kModeCombo, pairs);
    enableItem(fitmatrixdlg::kModeLabel, pairs);
    enableItem(fitmatrixdlg::kNote, pairs || ((type == 0 || type == 3) && series >= 2));
  }
};

}  // namespace

void installFitMatrixDialog() {
  (void)kFitMatrixRegistered;
  gui::registerRequestDialog(fitmatrixdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FitMatrixDialog>(request, owner);
  });
}

}  // namespace tamrix
