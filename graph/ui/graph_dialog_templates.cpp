// The dialog templates of the graph copy, save and alignment dialogs.

#include "graph/ui/graph_dialog_templates.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "graph/output/graph_save_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/number_scan.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The -1 rows are frames and captions that no code looks up. The WMF button starts the radio
// group, so WMF and EMF exclude each other.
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

// Static 3715 has no text here because showForType writes the unit's name into it, above the
// column of absolute sizes; the column to its right holds the percentages. Controls that apply to
// some file types only are all listed, and are shown or hidden at run time.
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

// Ids 426 to 432 are used again as bare numbers in MultAlignDialog, so a renumbering has to change
// both places.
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
  // One limit serves every text of this dialog, so the id is ignored.
  int32_t textCapacity(int32_t /*id*/) const override { return 9; }
  void onInitialise() override {
    RequestDialog::onInitialise();
    // Both buttons are watched, and one click can run the handler twice. That is harmless, because
    // enableSpacing reads the state of Manual afresh instead of trusting the signal's argument.
    for (const int32_t radio : {431, 432}) {
      if (auto* b = qobject_cast<QAbstractButton*>(item(radio))) {
        QObject::connect(b, &QAbstractButton::toggled, this, [this] { enableSpacing(); });
      }
    }
  }
  bool exchangeData(bool save) override {
    const bool done = RequestDialog::exchangeData(save);
    // Filling the controls may leave the radio buttons as they were and so raise no toggled
    // signal; the spacing fields are therefore set explicitly after each load.
    if (!save) enableSpacing();
    return done;
  }

 private:
  // Enables the two edits together with their two captions. If button 432 is missing, the mode
  // counts as automatic and all four are disabled.
  void enableSpacing() {
    const auto* manual = qobject_cast<const QAbstractButton*>(item(432));
    const bool on = manual != nullptr && manual->isChecked();
    for (const int32_t id : {426, 427, 429, 430}) enableItem(id, on);
  }
};

// The save dialog: Browse and Reset end it with their ids, which the save
// answers and opens it again; a new type or unit and edited sizes follow the
// dialog's rules at once, and the controls of EPS, bitmaps and metafiles
// show for their types only.
class FileSaveDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The file name needs room for a whole path; the sizes, percentages and resolution are short
  // numbers.
  int32_t textCapacity(int32_t id) const override { return id == grsave::kName ? 2048 : 8; }
  // Sets up in a fixed order: the request's values go into options_, the rules object is built
  // from them, and only then are signals connected, since the handlers dereference rules_.
  void onInitialise() override {
    RequestDialog::onInitialise();
    graphSaveFromValues(values(), options_);
    // The opened sizes stand at their percentages of the natural size.
    const auto natural = [](const std::string& size, const std::string& percent) {
      // A size of 3 at 50 percent gives a natural size of 3 * 100 / 50 = 6. A percentage of zero
      // or less cannot be divided by, so the size itself is then taken as the natural one.
      const double p = scanCNumber(percent.c_str());
      return p > 0 ? scanCNumber(size.c_str()) * 100 / p : scanCNumber(size.c_str());
    };
    // The height goes before the width here, the reverse of the order in the table of size fields
    // below.
    rules_ = std::make_unique<GrFileSaveDialog>(options_, natural(options_.height, options_.heightPercent),
                                                natural(options_.width, options_.widthPercent));
    // activated reports only picks by the user, so the refill at the end of follow does not start
    // the rule again.
    if (auto* type = qobject_cast<QComboBox*>(item(grsave::kType)))
      QObject::connect(type, &QComboBox::activated, this,
                       [this](int index) { follow([index](GrFileSaveDialog& r) { r.changeType(index); }); });
    // The sizes convert from the unit they were in: the list already shows
    // the new one when the rule runs.
    if (auto* unit = qobject_cast<QComboBox*>(item(grsave::kUnit)))
      QObject::connect(unit, &QComboBox::activated, this, [this](int index) {
        // The old unit has to be saved before follow runs, because follow first reads the controls
        // into options_ and so overwrites the unit with the new pick. With inches (0) shown and cm
        // (1) picked, from is 0, options_.unit is put back to 0, and changeUnit(1) converts from
        // there.
        const int32_t from = options_.unit;
        follow([this, from, index](GrFileSaveDialog& r) {
          options_.unit = from;
          r.changeUnit(index);
        });
      });
    using Edit = std::string (GrFileSaveDialog::*)(const std::string&);
    // Pairs each size field with the rule that takes its text, so one handler serves all four.
    // Each rule answers an error message, or an empty string when there is nothing to report.
    const std::pair<int32_t, Edit> sizes[] = {{grsave::kWidth, &GrFileSaveDialog::editWidth},
                                              {grsave::kHeight, &GrFileSaveDialog::editHeight},
                                              {grsave::kWidthPercent, &GrFileSaveDialog::editWidthPercent},
                                              {grsave::kHeightPercent, &GrFileSaveDialog::editHeightPercent}};
    for (const auto& [id, edit] : sizes) {
      auto* field = qobject_cast<QLineEdit*>(item(id));
      if (field == nullptr) continue;
      // Only a text the user typed counts: leaving a field that was filled
      // in from the others does not take its rounded value back.
      QObject::connect(field, &QLineEdit::editingFinished, this, [this, field, edit = edit] {
        if (!field->isModified()) return;
        // Cleared before the rule runs: the message box below can take the focus from the field,
        // and a second editingFinished must not apply the same text again.
        field->setModified(false);
        // The text is copied first, since follow may refill this very field.
        const std::string text = field->text().toStdString();
        std::string message;
        follow([&](GrFileSaveDialog& r) { message = (r.*edit)(text); });
        // The message comes after follow has finished, so the controls behind it already show the
        // outcome of the rule.
        if (!message.empty()) (void)ui::messageBox("MSG_ERROR", message);
      });
    }
    // Goes to the rules directly and not through follow: toggled also fires when code changes the
    // box, so the refill inside follow could otherwise start another follow.
    if (auto* lock = qobject_cast<QAbstractButton*>(item(grsave::kLockAspect)))
      QObject::connect(lock, &QAbstractButton::toggled, this, [this](bool on) { rules_->setLockAspect(on); });
    showForType();
  }
  // Both buttons hand the current values back along with their id, so the caller can tell them
  // from OK. All other commands keep the base's handling.
  void onCommand(int32_t id) override {
    if (id == grsave::kBrowse || id == grsave::kReset) {
      endWithValues(id);
      return;
    }
    RequestDialog::onCommand(id);
  }

 private:
  // The controls into the options, the rule, and the options back.
  template <typename Rule>
  void follow(Rule rule) {
    (void)RequestDialog::exchangeData(true);
    // Everything on screen is read before the rule runs, so edits in other fields are kept when
    // the controls are filled again below.
    graphSaveFromValues(values(), options_);
    rule(*rules_);
    graphSaveToValues(options_, record());
    (void)RequestDialog::exchangeData(false);
    // The rule may have changed the type or the unit, and the visible controls and captions depend
    // on both.
    showForType();
  }
  // Works from options_ and not from the controls, so options_ must be up to date before the call.
  // Controls that are missing are skipped.
  void showForType() {
    const int32_t type = options_.fileType;
    const bool eps = type == 2;
    const bool bitmap = isBitmapType(type);
    for (const int32_t id : {grsave::kBoundingBox, grsave::kPortrait, grsave::kLandscape})
      if (QWidget* w = item(id)) w->setVisible(eps);
    if (QWidget* w = item(grsave::kLockAspect)) w->setVisible(type == 1 || eps);
    // A resolution is needed to turn a length into dots; a bitmap sized in pixels already states
    // its dots, so the field is hidden there.
    for (const int32_t id : {3716, grsave::kDotsPerInch})
      if (QWidget* w = item(id)) w->setVisible(bitmap && options_.unit != kSizePixels);
    if (auto* b = qobject_cast<QAbstractButton*>(item(grsave::kTransparent)))
      b->setText(bitmap ? "Make background white" : "Make background transparent");
    static const char* const kUnitCaptions[] = {"inches", "cm", "points", "picas", "pixels"};
    // The captions are indexed by unit code. The clamp keeps an unexpected code inside the table:
    // 7 would show "pixels", -1 "inches".
    if (auto* label = qobject_cast<QLabel*>(item(3715))) label->setText(kUnitCaptions[std::clamp(options_.unit, 0, 4)]);
  }

  // Declared before rules_, so it is destroyed after the rules object that was built from it.
  GraphSaveOptions options_;
  std::unique_ptr<GrFileSaveDialog> rules_;
};

}  // namespace

// May be called repeatedly: the static local runs the registrations on the first call only.
void installGraphDialogTemplates() {
  static const bool installed = [] {
  gui::registerDialogTemplate(kCopyMetaTemplate);
  // This dialog has no rules between its controls, so the plain RequestDialog serves it; the other
  // two need classes of their own.
  gui::registerRequestDialog(kCopyMetaTemplate.name, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<gui::RequestDialog>(request, owner);
  });
  gui::registerDialogTemplate(kFileSaveTemplate);
  gui::registerDialogTemplate(kMultAlignTemplate);
  gui::registerRequestDialog("GR_MultAlign", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<MultAlignDialog>(request, owner);
  });
  gui::registerRequestDialog(grsave::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FileSaveDialog>(request, owner);
  });
  return true;
  }();
  (void)installed;
}

}  // namespace tamrix
