// The dialog templates of the graph copy, save and alignment dialogs.

#include "graph/ui/graph_dialog_templates.h"

#include <QAbstractButton>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr ControlTemplate kCopyMetaControls[] = {
    {-1, ControlKind::GroupBox, "Metafile properties", {7, 7, 180, 92}},
    {578, ControlKind::CheckBox, "&Use color in metafile", {15, 20, 160, 10}},
    {580, ControlKind::RadioButton, "&WMF - metafile", {15, 36, 160, 10}, gui::kGroupStart},
    {581, ControlKind::RadioButton, "&EMF - enhanced metafile", {15, 50, 160, 10}},
    {372, ControlKind::CheckBox, "Make background transparent", {15, 66, 160, 10}},
    {584, ControlKind::CheckBox, "&Display this dialog on all copy operations", {15, 82, 168, 10}},
    {-1, ControlKind::Static, "Options/Graph Defaults sets default metafile options", {7, 106, 180, 8}},
    {1, ControlKind::DefaultButton, "&OK", {194, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {194, 24, 50, 14}},
};
constexpr DialogTemplate kCopyMetaTemplate{"GR_CopyMeta", "Graph Metafile", {251, 122}, "MS Shell Dlg", 8,
                                           kCopyMetaControls};

constexpr ControlTemplate kFileSaveControls[] = {
    {-1, ControlKind::Static, "File type:", {7, 9, 50, 8}},
    {3709, ControlKind::ComboBox, "", {60, 7, 170, 12}},
    {3700, ControlKind::CheckBox, "Use color", {7, 26, 80, 10}},
    {3701, ControlKind::CheckBox, "Include bounding box", {90, 26, 100, 10}},
    {3713, ControlKind::RadioButton, "Portrait", {7, 40, 60, 10}, gui::kGroupStart},
    {3714, ControlKind::RadioButton, "Landscape", {70, 40, 60, 10}},
    {-1, ControlKind::GroupBox, "Size", {7, 54, 223, 74}},
    {3706, ControlKind::ComboBox, "", {15, 66, 60, 12}},
    {3715, ControlKind::Static, "", {90, 66, 60, 8}},
    {-1, ControlKind::Static, "percent", {160, 66, 50, 8}},
    {-1, ControlKind::Static, "Width:", {15, 84, 30, 8}},
    {3703, ControlKind::Edit, "", {90, 82, 50, 12}},
    {3708, ControlKind::Edit, "", {160, 82, 50, 12}},
    {-1, ControlKind::Static, "Height:", {15, 100, 30, 8}},
    {3704, ControlKind::Edit, "", {90, 98, 50, 12}},
    {3707, ControlKind::Edit, "", {160, 98, 50, 12}},
    {3702, ControlKind::CheckBox, "Lock aspect ratio", {15, 114, 90, 10}},
    {3716, ControlKind::Static, "Dots per Inch:", {7, 136, 60, 8}},
    {3717, ControlKind::Edit, "", {70, 134, 40, 12}},
    {372, ControlKind::CheckBox, "Make background transparent", {7, 152, 160, 10}},
    {-1, ControlKind::Static, "File name:", {7, 170, 50, 8}},
    {3712, ControlKind::Edit, "", {7, 180, 223, 12}},
    {3711, ControlKind::Button, "Browse", {180, 196, 50, 14}},
    {3710, ControlKind::Button, "Reset", {237, 41, 50, 14}},
    {1, ControlKind::DefaultButton, "OK", {237, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {237, 24, 50, 14}},
};
constexpr DialogTemplate kFileSaveTemplate{"GR_FileSave", "Graphics File Save", {294, 217}, "MS Shell Dlg", 8,
                                           kFileSaveControls};

constexpr ControlTemplate kMultAlignControls[] = {
    {-1, ControlKind::Static, "Columns:", {7, 9, 70, 8}},
    {425, ControlKind::Edit, "", {80, 7, 40, 12}},
    {-1, ControlKind::Static, "Block size:", {7, 25, 70, 8}},
    {428, ControlKind::Edit, "", {80, 23, 40, 12}},
    {-1, ControlKind::GroupBox, "Spacing", {7, 41, 170, 70}},
    {431, ControlKind::RadioButton, "&Automatic", {15, 53, 80, 10}, gui::kGroupStart},
    {432, ControlKind::RadioButton, "&Manual (in inches)", {15, 65, 100, 10}},
    {430, ControlKind::Static, "Horizontal:", {25, 81, 50, 8}},
    {427, ControlKind::Edit, "", {80, 79, 40, 12}},
    {429, ControlKind::Static, "Vertical:", {25, 96, 50, 8}},
    {426, ControlKind::Edit, "", {80, 94, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {184, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {184, 24, 50, 14}},
};
constexpr DialogTemplate kMultAlignTemplate{
    "GR_MultAlign", "Multiple Graph Alignment", {241, 118}, "MS Shell Dlg", 8, kMultAlignControls};

// The spacing edits are for the manual mode only.
class MultAlignDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return 9; }
  void onInitialise() override {
    RequestDialog::onInitialise();
    for (const int32_t radio : {431, 432}) {
      if (auto* b = qobject_cast<QAbstractButton*>(item(radio))) {
        QObject::connect(b, &QAbstractButton::toggled, this, [this] { enableSpacing(); });
      }
    }
  }
  bool exchangeData(bool save) override {
    const bool done = RequestDialog::exchangeData(save);
    if (!save) enableSpacing();
    return done;
  }

 private:
  void enableSpacing() {
    const auto* manual = qobject_cast<const QAbstractButton*>(item(432));
    const bool on = manual != nullptr && manual->isChecked();
    for (const int32_t id : {426, 427, 429, 430}) enableItem(id, on);
  }
};

}  // namespace

void installGraphDialogTemplates() {
  static const bool installed = [] {
  gui::registerDialogTemplate(kCopyMetaTemplate);
  gui::registerDialogTemplate(kFileSaveTemplate);
  gui::registerDialogTemplate(kMultAlignTemplate);
  gui::registerRequestDialog("GR_MultAlign", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<MultAlignDialog>(request, owner);
  });
  return true;
  }();
  (void)installed;
}

}  // namespace tamrix
