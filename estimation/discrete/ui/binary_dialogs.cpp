/*
 * Describes the two dialogs of the binary model's views as constant templates and supplies the
 * window classes that show them. The templates are registered by static objects when the program
 * loads, while installBinaryDialogs registers a factory for each under the same template name. A
 * request for that name can then be answered with a window whose text fields have the capacities
 * set here.
 */
#include "estimation/discrete/ui/binary_dialogs.h"

#include <memory>

#include "estimation/discrete/binary_dialogs.h"
#include "estimation/discrete/binary_gof_options.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Each rectangle is x, y, width and height in the units of the template's own size. Labels and
// frames carry the id -1, since no value is exchanged with them.
constexpr ControlTemplate kPredictControls[] = {
    {-1, ControlKind::Static, "Success if probability is greater than: ", {7, 10, 140, 10}},
    {binarydlg::kCutoff, ControlKind::Edit, "", {150, 8, 50, 12}},
    {1, ControlKind::DefaultButton, "OK", {40, 30, 50, 14}},
    {2, ControlKind::Button, "Cancel", {110, 30, 50, 14}},
};

// An ampersand marks the access key of the letter after it; the five used here (R, S, Q, B, V)
// differ, and a new control should keep it so. Indented entries belong to the check box above
// them, such as the tie option under Quantiles.
constexpr ControlTemplate kChiSquareControls[] = {
    {-1, ControlKind::GroupBox, "Form cells based upon", {7, 7, 200, 52}},
    {binarydlg::kByRisk, ControlKind::CheckBox, "Predicted &risk (Hosmer-Lemeshow test)", {14, 19, 180, 10}},
    {binarydlg::kBySeries, ControlKind::CheckBox, "&Series or series expression:", {14, 31, 180, 10}},
    {binarydlg::kSeries, ControlKind::Edit, "", {24, 43, 170, 12}},
    {-1, ControlKind::GroupBox, "Group observations by", {7, 64, 200, 64}},
    {binarydlg::kQuantiles, ControlKind::CheckBox, "&Quantiles", {14, 76, 60, 10}},
    {binarydlg::kGroups, ControlKind::Edit, "", {80, 75, 30, 12}},
    {binarydlg::kRandomizeTies,
     ControlKind::CheckBox,
     "Randomize ties to &balance cell sizes",
     {24, 90, 170, 10}},
    {binarydlg::kDistinctValues, ControlKind::CheckBox, "Distinct &values", {14, 104, 80, 10}},
    {-1, ControlKind::Static, "Maximum # of cells: ", {24, 116, 80, 10}},
    {binarydlg::kMaxCells, ControlKind::Edit, "", {110, 114, 30, 12}},
    {1, ControlKind::DefaultButton, "OK", {215, 10, 50, 14}},
    {2, ControlKind::Button, "Cancel", {215, 28, 50, 14}},
};

constexpr DialogTemplate kPredictTemplateRecord{
    binarydlg::kPredictTemplate, "Prediction evaluation", {210, 52}, "MS Shell Dlg", 8, kPredictControls};
constexpr DialogTemplate kChiSquareTemplateRecord{
    binarydlg::kChiSquareTemplate, "Goodness-of-Fit Test", {272, 136}, "MS Shell Dlg", 8, kChiSquareControls};
// Constructing these objects is what registers the templates. The records they take are constexpr,
// so they are ready before any dynamic initialization.
const gui::DialogTemplateRegistration kPredictRegistered{kPredictTemplateRecord};
const gui::DialogTemplateRegistration kChiSquareRegistered{kChiSquareTemplateRecord};

// The cutoff text at its 16 characters.
class BinaryPredictDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // Only the cutoff field has its own capacity, one more than its character count. Other ids get
  // 4096.
  int32_t textCapacity(int32_t id) const override {
    return id == binarydlg::kCutoff ? binarydlg::kCutoffChars + 1 : 4096;
  }
};

// The series text and the two numbers at the lengths of the settings record.
class BinaryChiSquareDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The limits come from the constants of the options record, so a change of its field lengths
  // carries over to the dialog. Both number fields share one length, and other ids get 4096.
  int32_t textCapacity(int32_t id) const override {
    return id == binarydlg::kSeries                                 ? kGofSeriesTextLength
           : id == binarydlg::kGroups || id == binarydlg::kMaxCells ? kGofNumberTextLength
                                                                    : 4096;
  }
};

}  // namespace

// Has to run before the first request for either dialog. Naming the two registration objects marks
// them as used, and calling this function from elsewhere makes a linker keep this object file,
// with its static registrations, when it comes from a static library.
void installBinaryDialogs() {
  (void)kPredictRegistered;
  (void)kChiSquareRegistered;
  // The caller receives the window as a unique_ptr and so holds its lifetime; owner is just handed
  // on to the constructor.
  gui::registerRequestDialog(binarydlg::kPredictTemplate,
                             [](const ui::DialogRequest& request, QWidget* owner) {
                               return std::make_unique<BinaryPredictDialog>(request, owner);
                             });
  gui::registerRequestDialog(binarydlg::kChiSquareTemplate,
                             [](const ui::DialogRequest& request, QWidget* owner) {
                               return std::make_unique<BinaryChiSquareDialog>(request, owner);
                             });
}

}  // namespace tamrix
