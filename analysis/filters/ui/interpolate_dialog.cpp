/*
 * Describes the interpolation dialog as a table of controls and gives it a class that shows the
 * tension fields only while the cardinal method is selected. A static object registers the
 * template, and the install function ties the same name to a factory for the class. The base class
 * exchanges the values; this class adds a refresh of the tension fields after each load and each
 * change of method.
 */
#include "analysis/filters/ui/interpolate_dialog.h"

#include <QComboBox>
#include <QObject>
#include <QWidget>
#include <memory>

#include "analysis/filters/series_interpolate.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The other plain labels share the id -1; this one needs its own so that showTension can address
// it.
constexpr int32_t kTensionLabel = 1307;

constexpr ControlTemplate kInterpolateControls[] = {
    {-1, ControlKind::Static, "Interpolation method:", {7, 9, 80, 8}},
    {interpolation::kMethodList, ControlKind::ComboBox, "", {90, 7, 110, 60}},
    {-1, ControlKind::Static, "Interpolated series:", {7, 27, 80, 8}},
    {interpolation::kOutputEdit, ControlKind::Edit, "", {90, 25, 110, 12}},
    {-1, ControlKind::Static, "Sample:", {7, 45, 80, 8}},
    {interpolation::kSampleEdit, ControlKind::Edit, "", {90, 43, 110, 12}},
    {-1, ControlKind::Static, "Leave blank for WF sample", {90, 57, 110, 8}},
    {kTensionLabel, ControlKind::Static, "Tension:", {7, 73, 80, 8}, gui::kHidden},
    {interpolation::kTensionEdit, ControlKind::Edit, "", {90, 71, 50, 12}, gui::kHidden},
    {interpolation::kTensionLast, ControlKind::Static, "(0 to 1)", {144, 73, 56, 8}, gui::kHidden},
    {interpolation::kTensionHint, ControlKind::Static, "0 = Catmull-Rom     1 = zero tangent", {90, 85, 150, 8}, gui::kHidden},
    {interpolation::kInsertSourceCheck, ControlKind::CheckBox, "Insert source series for out of sample observations",
     {7, 101, 200, 10}},
    {1, ControlKind::DefaultButton, "OK", {208, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {208, 24, 50, 14}},
};
constexpr DialogTemplate kInterpolateTemplate{"INTERPOLATE", "Interpolate", {265, 118}, "MS Shell Dlg", 8, kInterpolateControls};
const gui::DialogTemplateRegistration kInterpolateRegistered{kInterpolateTemplate};

// The tension and its hint show only for the cardinal spline.
class InterpolateDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  void onInitialise() override {
    RequestDialog::onInitialise();
    if (auto* list = qobject_cast<QComboBox*>(item(interpolation::kMethodList))) {
      QObject::connect(list, &QComboBox::currentIndexChanged, [this](int) { showTension(); });
    }
  }
  bool exchangeData(bool save) override {
    if (!RequestDialog::exchangeData(save)) return false;
    // A load can leave the list at the index it already had, and Qt then emits no
    // currentIndexChanged, so the signal alone would not bring the fields up to date. The refresh
    // has to follow the base exchange, because it reads the list's current index.
    if (!save) showTension();
    return true;
  }
  int32_t textCapacity(int32_t id) const override {
    return id == interpolation::kOutputEdit || id == interpolation::kSampleEdit ||
                   id == interpolation::kTensionEdit
               ? 256
               : RequestDialog::textCapacity(id);
  }

 private:
  void showTension() {
    const auto* list = qobject_cast<const QComboBox*>(item(interpolation::kMethodList));
    // A missing list counts as another method, so the four tension controls are hidden.
    const bool cardinal = list != nullptr && list->currentIndex() == interpolation::kCardinal;
    for (int32_t id : {kTensionLabel, interpolation::kTensionEdit, interpolation::kTensionLast,
                       interpolation::kTensionHint})
      showItem(id, cardinal);
  }
};

}  // namespace

void installInterpolateDialog() {
  (void)kInterpolateRegistered;
  // The name must equal the one in kInterpolateTemplate, since the controls and the class are
  // registered separately under it.
  gui::registerRequestDialog("INTERPOLATE", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<InterpolateDialog>(request, owner);
  });
}

}  // namespace tamrix
