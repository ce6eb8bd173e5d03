#include "model/ui/model_dialogs.h"

#include <memory>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "model/model_dialogs.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using namespace controldlg;

constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "&Target variable:", {7, 10, 70, 10}},
    {kTarget, ControlKind::Edit, "", {80, 8, 100, 12}},
    {-1, ControlKind::Static, "Trajectory &series:", {7, 28, 70, 10}},
    {kTrajectory, ControlKind::Edit, "", {80, 26, 100, 12}},
    {-1, ControlKind::Static, "&Control variable:", {7, 46, 70, 10}},
    {kControl, ControlKind::Edit, "", {80, 44, 100, 12}},
    {-1, ControlKind::Static, "Sa&mple:", {7, 64, 70, 10}},
    {kSample, ControlKind::Edit, "", {80, 62, 100, 12}},
    {1, ControlKind::DefaultButton, "OK", {190, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {190, 26, 50, 14}},
};

constexpr DialogTemplate kTemplateRecord{kTemplate, "Solve Control Variable", {248, 84}, "MS Shell Dlg", 8,
                                         kControls};
const gui::DialogTemplateRegistration kRegistered{kTemplateRecord};

constexpr ControlTemplate kMergeControls[] = {
    {-1, ControlKind::GroupBox, "Merge from", {7, 7, 150, 88}},
    {mergedlg::kSource, ControlKind::RadioButton, "&Object in current workfile", {14, 19, 130, 10}, gui::kGroupStart},
    {731, ControlKind::RadioButton, "&Equation in DBE file", {14, 31, 130, 10}},
    {732, ControlKind::RadioButton, "Model in DBL file", {14, 43, 130, 10}},
    {734, ControlKind::RadioButton, "&System in DBS file", {14, 55, 130, 10}},
    {735, ControlKind::RadioButton, "&VAR in DBV file", {14, 67, 130, 10}},
    {736, ControlKind::RadioButton, "&Text file", {14, 79, 130, 10}},
    {-1, ControlKind::Static, "Object name or file:", {7, 102, 150, 10}},
    {mergedlg::kName, ControlKind::Edit, "", {7, 113, 150, 12}},
    {1, ControlKind::DefaultButton, "OK", {165, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {165, 26, 50, 14}},
};
constexpr DialogTemplate kMergeTemplateRecord{mergedlg::kTemplate, "Merge", {222, 132}, "MS Shell Dlg", 8,
                                              kMergeControls};
const gui::DialogTemplateRegistration kMergeRegistered{kMergeTemplateRecord};

// The name or path at its 128 characters.
class ModelMergeDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override { return id == mergedlg::kName ? mergedlg::kNameChars + 1 : 4096; }
};

// The names at 24 characters and the sample at 256.
class LeverSearchDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override { return (id == kSample ? kSampleChars : kNameChars) + 1; }
};

}  // namespace

void installModelDialogs() {
  (void)kRegistered;
  (void)kMergeRegistered;
  gui::registerRequestDialog(mergedlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<ModelMergeDialog>(request, owner);
  });
  gui::registerRequestDialog(kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<LeverSearchDialog>(request, owner);
  });
}

}  // namespace tamrix
