#include "estimation/ui/variable_test_dialogs.h"

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/one_edit.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kOneEditFieldId;

constexpr ControlTemplate kOmittedControls[] = {
    {-1, ControlKind::Static, "One or more test series to add:", {7, 7, 210, 9}},
    {kOneEditFieldId, ControlKind::Edit, "", {7, 18, 210, 12}},
    {1, ControlKind::DefaultButton, "OK", {110, 38, 50, 14}},
    {2, ControlKind::Button, "Cancel", {167, 38, 50, 14}},
};

constexpr ControlTemplate kRedundantControls[] = {
    {-1, ControlKind::Static, "One or more test series to remove:", {7, 7, 210, 9}},
    {kOneEditFieldId, ControlKind::Edit, "", {7, 18, 210, 12}},
    {1, ControlKind::DefaultButton, "OK", {110, 38, 50, 14}},
    {2, ControlKind::Button, "Cancel", {167, 38, 50, 14}},
};

constexpr DialogTemplate kOmittedTemplate = {"EQ_TEST_OMIT_VAR", "Omitted Variables Test", {224, 59}, "MS Shell Dlg",
                                             8, kOmittedControls};
constexpr DialogTemplate kRedundantTemplate = {"EQ_TEST_REDUNDANT_VAR", "Redundant Variables Test", {224, 59},
                                               "MS Shell Dlg", 8, kRedundantControls};

}  // namespace

void installVariableTestDialogs() {
  gui::registerDialogTemplate(kOmittedTemplate);
  gui::registerDialogTemplate(kRedundantTemplate);
}

}  // namespace tamrix
