#include "estimation/system/ui/sys_garch_dialog_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <memory>

#include "estimation/system/sys_garch_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using namespace sysgarchdlg;

constexpr ControlTemplate kControls[] = {
    {kDisplayBox, ControlKind::GroupBox, "Display", {7, 7, 120, 100}},
    {kDisplay, ControlKind::ComboBox, "", {13, 19, 105, 12}},
    {kGraphs, ControlKind::RadioButton, "&Graphs", {13, 37, 100, 10}, gui::kGroupStart},
    {kMatrices, ControlKind::RadioButton, "&Matrices", {13, 49, 100, 10}},
    {kList, ControlKind::RadioButton, "&List", {13, 61, 100, 10}},
    {kGroupVariances, ControlKind::CheckBox, "G&roup variances", {13, 77, 100, 10}, gui::kHidden},
    {kGroupVariancesOff, ControlKind::CheckBox, "G&roup variances", {13, 77, 100, 10}},
    {kSampleBox, ControlKind::GroupBox, "Sample", {133, 7, 150, 100}},
    {kSample, ControlKind::Edit, "", {139, 19, 138, 12}},
    {kDate, ControlKind::RadioButton, "&Date", {139, 37, 40, 10}, gui::kGroupStart},
    {kDateText, ControlKind::Edit, "", {182, 36, 95, 12}},
    {kPresample, ControlKind::RadioButton, "&Presample", {139, 51, 80, 10}},
    {kIncludePresample, ControlKind::CheckBox, "Include &presample data", {139, 67, 130, 10}, gui::kHidden},
    {kIncludePresampleOff, ControlKind::CheckBox, "Include &presample data", {139, 67, 130, 10}},
    {kBaseNameLabel, ControlKind::Static, "&Base name:", {7, 113, 60, 8}},
    {kBaseName, ControlKind::Edit, "", {70, 111, 80, 12}},
    {-1, ControlKind::Static, "Var&iables", {7, 130, 60, 8}},
    {kVariables, ControlKind::Edit, "", {7, 140, 276, 12}},
    {1, ControlKind::DefaultButton, "OK", {290, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {290, 25, 50, 14}},
};

constexpr DialogTemplate kRecord{kTemplate, "Conditional Variance", {347, 160}, "MS Shell Dlg", 8, kControls};
const gui::DialogTemplateRegistration kRegistered{kRecord};

constexpr const char* kDisplayNames[] = {"Covariance", "Correlation", "Variance only", "Std. Dev. only"};

class MakeMVGarchDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    switch (id) {
      case kVariables: return kVariablesChars + 1;
      case kSample: return kSampleChars + 1;
      case kDateText: return kDateChars + 1;
      case kBaseName: return kBaseNameChars + 1;
      default: return 4096;
    }
  }

  void onInitialise() override {
    generate_ = values().number(kGenerateMode) != 0;
    if (auto* combo = qobject_cast<QComboBox*>(item(kDisplay))) {
      combo->clear();
      for (int32_t i = 0; i < (generate_ ? 3 : 4); ++i) combo->addItem(ui::qt::toQString(kDisplayNames[i]));
    }
    RequestDialog::onInitialise();
    if (generate_) {
      setItemText(kDisplayBox, "Generate");
      setItemText(kGraphs, "Group");
      setItemText(kMatrices, "Matrix");
      setItemText(kSampleBox, "Period");
      for (const int32_t id :
           {kList, kGroupVariances, kGroupVariancesOff, kIncludePresample, kIncludePresampleOff, kSample})
        showItem(id, false);
    } else {
      for (const int32_t id : {kBaseNameLabel, kBaseName, kDate, kPresample, kDateText}) showItem(id, false);
      enableItem(kGroupVariancesOff, false);
    }
    if (auto* combo = qobject_cast<QComboBox*>(item(kDisplay)))
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    for (const int32_t id : {kGraphs, kList, kMatrices, kDate, kPresample})
      if (auto* b = qobject_cast<QAbstractButton*>(item(id)))
        QObject::connect(b, &QAbstractButton::toggled, this, [this] { refresh(); });
    refresh();
  }

 private:
  bool checked(int32_t id) const {
    const auto* b = qobject_cast<QAbstractButton*>(item(id));
    return b != nullptr && b->isChecked();
  }

  void refresh() {
    const auto* combo = qobject_cast<QComboBox*>(item(kDisplay));
    const int32_t display = combo == nullptr ? 0 : combo->currentIndex();
    if (generate_) {
      const bool group = checked(kGraphs);
      enableItem(kPresample, !group);
      enableItem(kDate, !group);
      setItemText(kBaseNameLabel, group ? "&Base name:" : "&Matrix name:");
      enableItem(kDateText, checked(kDate) && !group);
      return;
    }
    const bool covariance = display == 0;
    showItem(kGroupVariances, checked(kList) && covariance);
    showItem(kGroupVariancesOff, !(checked(kList) && covariance));
    const bool matricesAllowed = display == 0 || display == 1;
    enableItem(kMatrices, matricesAllowed);
    if (!matricesAllowed && checked(kMatrices)) (void)fillItem(kList, "1");
    showItem(kIncludePresample, checked(kMatrices));
    showItem(kIncludePresampleOff, !checked(kMatrices));
    enableItem(kIncludePresampleOff, false);
  }

  bool generate_ = false;
};

}  // namespace

void installSystemGarchDialog() {
  (void)kRegistered;
  gui::registerRequestDialog(kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::unique_ptr<gui::RequestDialog>(std::make_unique<MakeMVGarchDialog>(request, owner));
  });
}

}  // namespace tamrix
