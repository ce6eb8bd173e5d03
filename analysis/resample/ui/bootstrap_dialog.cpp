#include "analysis/resample/ui/bootstrap_dialog.h"

#include <QCheckBox>
#include <memory>

#include "analysis/resample/resample_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using namespace bootstrapdlg;

constexpr ControlTemplate kBootstrapControls[] = {
    {-1, ControlKind::GroupBox, "&Sample to draw", {7, 7, 150, 30}},
    {kInputSample, ControlKind::Edit, "", {14, 19, 136, 12}},
    {kWithoutReplacement, ControlKind::CheckBox, "&Draw without replacement", {14, 42, 140, 10}},
    {kAcrossCrossSections, ControlKind::CheckBox, "&Resample across cross-sections", {14, 54, 140, 10}},
    {-1, ControlKind::GroupBox, "Sample to &fill", {7, 68, 150, 30}},
    {kOutputSample, ControlKind::Edit, "", {14, 80, 136, 12}},
    {-1, ControlKind::GroupBox, "NA handling", {165, 7, 180, 56}},
    {kIncludeNA, ControlKind::RadioButton, "&Include NAs in draws", {172, 19, 168, 10}, gui::kGroupStart},
    {kExcludeNA, ControlKind::RadioButton, "&Exclude NAs from draws", {172, 31, 168, 10}},
    {kCopyNARows, ControlKind::RadioButton, "Exclude NAs from draws but copy NA &rows to output",
     {172, 43, 168, 18}},
    {-1, ControlKind::Static, "&Weight series (optional):", {165, 70, 90, 8}},
    {kWeight, ControlKind::Edit, "", {260, 68, 85, 12}},
    {-1, ControlKind::Static, "&Block size:", {165, 86, 90, 8}},
    {kBlock, ControlKind::Edit, "", {260, 84, 85, 12}},
    {-1, ControlKind::GroupBox, "&Names for output series", {7, 104, 150, 30}},
    {kNames, ControlKind::Edit, "", {14, 116, 136, 12}},
    {1, ControlKind::DefaultButton, "OK", {210, 118, 50, 14}},
    {2, ControlKind::Button, "Cancel", {270, 118, 50, 14}},
};

constexpr DialogTemplate kBootstrapTemplate{kTemplate, "Resample", {352, 140}, "MS Shell Dlg", 8,
                                            kBootstrapControls};
const gui::DialogTemplateRegistration kRegistered{kBootstrapTemplate};

// Weights and blocks belong to draws with replacement, so both edits follow
// the permutation box; the cross-section box shows only on panel pages.
class BootstrapDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    if (id == kInputSample || id == kOutputSample) return kSampleLimit + 1;
    if (id == kBlock) return kBlockLimit + 1;
    return kNameLimit + 1;
  }
  void onInitialise() override {
    RequestDialog::onInitialise();
    showItem(kAcrossCrossSections, record().number(kIsPanel) != 0);
    auto* box = qobject_cast<QCheckBox*>(item(kWithoutReplacement));
    if (box == nullptr) return;
    const auto follow = [this](bool withoutReplacement) {
      enableItem(kWeight, !withoutReplacement);
      enableItem(kBlock, !withoutReplacement);
    };
    follow(box->isChecked());
    QObject::connect(box, &QCheckBox::toggled, this, follow);
  }
};

}  // namespace

void installBootstrapDialog() {
  (void)kRegistered;
  gui::registerRequestDialog(kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<BootstrapDialog>(request, owner);
  });
}

}  // namespace tamrix
