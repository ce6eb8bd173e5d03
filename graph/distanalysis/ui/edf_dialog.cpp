/*
 * Shows the EDF test's specification and estimation options in one window, registered under ten
 * template names that share a single control table and a single class. The combo is filled and
 * connected first, then the base class loads the values, and the loaded_ flag separates that load
 * from a later choice by the user. Such a choice ends the dialog with the OK answer and its
 * values, so the enabled state of the first parameter is worked out only on loading. The two radio
 * pairs, for the method and for the starting values, each begin with a group start flag.
 */
#include "graph/distanalysis/ui/edf_dialog.h"

#include <QComboBox>
#include <memory>

#include "graph/distanalysis/edf_test_view.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/message_styles.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Both pages of the sheet side by side: the test specification on the
// left, the estimation options on the right.
constexpr ControlTemplate kEdfControls[] = {
    {-1, ControlKind::GroupBox, "Test Specification", {7, 7, 170, 120}},
    {-1, ControlKind::Static, "&Distribution:", {14, 20, 60, 8}},
    {edfdialog::kDistribution, ControlKind::ComboBox, "", {80, 18, 90, 100}},
    {-1, ControlKind::Static, "Parameter &1:", {14, 40, 60, 8}},
    {edfdialog::kParameters[0], ControlKind::Edit, "", {80, 38, 90, 12}},
    {-1, ControlKind::Static, "Parameter &2:", {14, 56, 60, 8}},
    {edfdialog::kParameters[1], ControlKind::Edit, "", {80, 54, 90, 12}},
    {-1, ControlKind::Static, "Parameter &3:", {14, 72, 60, 8}},
    {edfdialog::kParameters[2], ControlKind::Edit, "", {80, 70, 90, 12}},
    {-1, ControlKind::Static, "Enter number or expression for parameter, or leave blank to estimate value",
     {14, 90, 156, 30}},
    {-1, ControlKind::GroupBox, "Estimation Options", {184, 7, 170, 120}},
    {-1, ControlKind::Static, "Max Iterations:", {191, 20, 60, 8}},
    {edfdialog::kMaxIterations, ControlKind::Edit, "", {260, 18, 86, 12}},
    {-1, ControlKind::Static, "Convergence:", {191, 36, 60, 8}},
    {edfdialog::kConvergence, ControlKind::Edit, "", {260, 34, 86, 12}},
    {edfdialog::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {191, 52, 150, 10}},
    {edfdialog::kMarquardt, ControlKind::RadioButton, "&Marquardt/Quadratic Hill", {191, 68, 150, 10},
     gui::kGroupStart},
    {edfdialog::kBhhh, ControlKind::RadioButton, "&Berndt-Hall-Hall-Hausman", {191, 80, 150, 10}},
    {edfdialog::kComputedStart, ControlKind::RadioButton, "&Tamrix computed", {191, 96, 150, 10}, gui::kGroupStart},
    {edfdialog::kUserStart, ControlKind::RadioButton, "&User specified in C()", {191, 108, 150, 10}},
    {1, ControlKind::DefaultButton, "OK", {120, 136, 50, 14}},
    {2, ControlKind::Button, "Cancel", {190, 136, 50, 14}},
};

// Only the name differs between the templates. As kEdfTemplates is constexpr, a code beyond the
// end of edfdialog::kTemplates would not compile. The size leaves a margin of 8 on both sides: 184
// + 170 = 354 of 362, and 136 + 14 = 150 of 158.
constexpr DialogTemplate edfTemplate(int32_t code) {
  return DialogTemplate{edfdialog::kTemplates[code], "EDF Test", {362, 158}, "MS Shell Dlg", 8, kEdfControls};
}

// Kept for the program's life: the registry holds the templates themselves.
constexpr DialogTemplate kEdfTemplates[] = {edfTemplate(0), edfTemplate(1), edfTemplate(2), edfTemplate(3),
                                            edfTemplate(4), edfTemplate(5), edfTemplate(6), edfTemplate(7),
                                            edfTemplate(8), edfTemplate(9)};

// Positions in EDFTestSpec::kNames. The order differs from that of DistParamPanel, where Weibull
// is 8 and gamma 9, so the indices of the two dialogs cannot be exchanged.
constexpr int32_t kGammaIndex = 5;
constexpr int32_t kWeibullIndex = 9;

// The first parameter of Weibull and gamma is their location, fixed at 0;
// choosing another distribution closes the sheet so that it reopens on that
// distribution's page.
class EdfDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return edfdialog::kTextLimit + 1; }
  void onInitialise() override {
    auto* combo = qobject_cast<QComboBox*>(item(edfdialog::kDistribution));
    if (combo != nullptr) {
      // Adding the first name to an empty combo selects it and emits a change; connecting only
      // after the loop keeps that from reaching the handler.
      for (const char* name : EDFTestSpec::kNames) combo->addItem(name);
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int) {
        // Without the flag, the index set while loading would close the sheet before the user saw
        // it.
        if (loaded_) endWithValues(ui::kAnswerOk);
      });
    }
    RequestDialog::onInitialise();
  }
  // The distribution is known once the values are in; only a change the
  // user makes after that closes the sheet.
  bool exchangeData(bool save) override {
    const bool done = RequestDialog::exchangeData(save);
    if (!save) {
      const auto* combo = qobject_cast<const QComboBox*>(item(edfdialog::kDistribution));
      // A missing combo counts as index 0, which leaves the first parameter enabled.
      const int32_t index = combo != nullptr ? combo->currentIndex() : 0;
      enableItem(edfdialog::kParameters[0], index != kGammaIndex && index != kWeibullIndex);
      loaded_ = true;
    }
    return done;
  }

 private:
  // Turns true at the end of the first load and stays so; saving does not touch it.
  bool loaded_ = false;
};

}  // namespace

void installEdfDialog() {
  for (const DialogTemplate& t : kEdfTemplates) gui::registerDialogTemplate(t);
  // The same factory serves each name; which distribution is meant comes with the request and its
  // values, not from the class.
  for (const char* name : edfdialog::kTemplates) {
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<EdfDialog>(request, owner);
    });
  }
}

}  // namespace tamrix
