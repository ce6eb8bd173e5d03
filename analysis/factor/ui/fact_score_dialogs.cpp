#include "analysis/factor/ui/fact_score_dialogs.h"

#include <memory>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/covariance/ui/covariance_dialog.h"
#include "analysis/factor/fact_score_dialogs.h"
#include "analysis/factor/score_options.h"
#include "analysis/pca/pca_dialogs.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace d = prcompdlg;
namespace ctl = factscore;

constexpr ControlTemplate kLoadingsControls[] = {
    {d::kGraphGroup, ControlKind::GroupBox, "Specification", {7, 7, 220, 96}},
    {d::kComponentsLabel, ControlKind::Static, "&Enter list and/or vector of two or more indices:", {14, 20, 200, 8}},
    {d::kComponents, ControlKind::Edit, "", {14, 31, 206, 12}},
    {ctl::kUnrotated, ControlKind::CheckBox, "Use &unrotated solution", {14, 48, 120, 10}},
    {d::kMultipleLabel, ControlKind::Static, "Multiple graphs:", {14, 66, 60, 8}},
    {d::kMultiple, ControlKind::ComboBox, "", {78, 64, 120, 60}},
    {d::kCentre, ControlKind::CheckBox, "Cen&ter graphs around zero", {14, 84, 140, 10}},
    {1, ControlKind::DefaultButton, "OK", {120, 110, 50, 14}},
    {2, ControlKind::Button, "Cancel", {177, 110, 50, 14}},
};

constexpr DialogTemplate kLoadingsTemplate{ctl::kLoadingsTemplate, "Loadings Graph", {234, 130}, "MS Shell Dlg", 8,
                                           kLoadingsControls};
const gui::DialogTemplateRegistration kLoadingsRegistered{kLoadingsTemplate};

// The dialog edits its own copy of the request's record and answers with
// the record's values.
class FactLoadingsWindow final : public gui::RequestDialog {
 public:
  FactLoadingsWindow(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        options_(scoreOptionsFromDialogValues(request.values)),
        surface_(makeWidgetControls([this](int32_t id) { return item(id); })),
        rules_(*surface_, options_) {}

 protected:
  void onInitialise() override { rules_.initialise(); }

  bool exchangeData(bool save) override {
    rules_.exchange(save);
    if (save) writeScoreDialogValues(options_, record());
    return true;
  }

 private:
  ScoreOptions options_;
  std::unique_ptr<CovarDialogControls> surface_;
  FactLoadingsDialog rules_;
};

}  // namespace

void installFactScoreDialogs() {
  (void)kLoadingsRegistered;
  gui::registerRequestDialog(ctl::kLoadingsTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FactLoadingsWindow>(request, owner);
  });
}

}  // namespace tamrix
