/*
 * Describes and registers the window in which a user edits the resampling settings. A fixed table
 * lays out the controls, and a dialog class adds what depends on the request: text limits, the
 * panel-only box and edits that follow the permutation box. The control ids are shared with the
 * code that sends the request, so values reach their controls by number alone.
 */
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

// Frames and captions have the id -1 because no value is exchanged with them. The three NA buttons
// must stay together in this order, with the group start on the first, since the position of the
// chosen button is the NA mode.
constexpr ControlTemplate kBootstrapControls[] = {
    {-1, ControlKind::GroupBox, "&Sample to draw", {7, 7, 150, 30}},
    {bootstrapdlg::kInputSample, ControlKind::Edit, "", {14, 19, 136, 12}},
    {bootstrapdlg::kWithoutReplacement, ControlKind::CheckBox, "&Draw without replacement", {14, 42, 140, 10}},
    {bootstrapdlg::kAcrossCrossSections, ControlKind::CheckBox, "&Resample across cross-sections", {14, 54, 140, 10}},
    {-1, ControlKind::GroupBox, "Sample to &fill", {7, 68, 150, 30}},
    {bootstrapdlg::kOutputSample, ControlKind::Edit, "", {14, 80, 136, 12}},
    {-1, ControlKind::GroupBox, "NA handling", {165, 7, 180, 56}},
    {bootstrapdlg::kIncludeNA, ControlKind::RadioButton, "&Include NAs in draws", {172, 19, 168, 10}, gui::kGroupStart},
    {bootstrapdlg::kExcludeNA, ControlKind::RadioButton, "&Exclude NAs from draws", {172, 31, 168, 10}},
    {bootstrapdlg::kCopyNARows, ControlKind::RadioButton, "Exclude NAs from draws but copy NA &rows to output",
     {172, 43, 168, 18}},
    {-1, ControlKind::Static, "&Weight series (optional):", {165, 70, 90, 8}},
    {bootstrapdlg::kWeight, ControlKind::Edit, "", {260, 68, 85, 12}},
    {-1, ControlKind::Static, "&Block size:", {165, 86, 90, 8}},
    {bootstrapdlg::kBlock, ControlKind::Edit, "", {260, 84, 85, 12}},
    {-1, ControlKind::GroupBox, "&Names for output series", {7, 104, 150, 30}},
    {bootstrapdlg::kNames, ControlKind::Edit, "", {14, 116, 136, 12}},
    {1, ControlKind::DefaultButton, "OK", {210, 118, 50, 14}},
    {2, ControlKind::Button, "Cancel", {270, 118, 50, 14}},
};

constexpr DialogTemplate kBootstrapTemplate{bootstrapdlg::kTemplate, "Resample", {352, 140}, "MS Shell Dlg", 8,
                                            kBootstrapControls};
const gui::DialogTemplateRegistration kBootstrapRegistered{kBootstrapTemplate};

// Weights and blocks belong to draws with replacement, so both edits follow
// the permutation box; the cross-section box shows only on panel pages.
class BootstrapDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // Each capacity is one more than the length the answer is cut to later: 1024 for the samples, 32
  // for the block size and 25 for the weight and the names.
  int32_t textCapacity(int32_t id) const override {
    if (id == bootstrapdlg::kInputSample || id == bootstrapdlg::kOutputSample)
      return bootstrapdlg::kSampleLimit + 1;
    if (id == bootstrapdlg::kBlock) return bootstrapdlg::kBlockLimit + 1;
    return bootstrapdlg::kNameLimit + 1;
  }
  void onInitialise() override {
    RequestDialog::onInitialise();
    showItem(bootstrapdlg::kAcrossCrossSections, record().number(bootstrapdlg::kIsPanel) != 0);
    auto* box = qobject_cast<QCheckBox*>(item(bootstrapdlg::kWithoutReplacement));
    if (box == nullptr) return;
    // Disabling an edit does not clear its text, so unchecking the box brings the earlier entry
    // back into use.
    const auto follow = [this](bool withoutReplacement) {
      enableItem(bootstrapdlg::kWeight, !withoutReplacement);
      enableItem(bootstrapdlg::kBlock, !withoutReplacement);
    };
    // The signal comes only when the state changes, so the starting state has to be applied by
    // hand.
    follow(box->isChecked());
    // Passing the dialog as context ends the connection with it, so the captured pointer is not
    // used after its destruction.
    QObject::connect(box, &QCheckBox::toggled, this, follow);
  }
};

}  // namespace

void installBootstrapDialog() {
  (void)kBootstrapRegistered;
  // Every request gets a dialog of its own, owned by whoever receives the pointer.
  gui::registerRequestDialog(bootstrapdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<BootstrapDialog>(request, owner);
  });
}

}  // namespace tamrix
