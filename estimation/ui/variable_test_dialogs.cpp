/*
 * Describes the four one-field prompts of the equation tests and registers them by template name.
 * They differ in caption, text and size but share the field id kOneEditFieldId and the button ids
 * 1 for OK and 2 for Cancel, so the same one-field dialog code can serve them. Three are fixed
 * records, while the Wald prompt is built by a function so that it can also be registered under
 * another name.
 */
#include "estimation/ui/variable_test_dialogs.h"

#include <string_view>

#include "estimation/eqtests/specification_tests.h"
#include "estimation/eqtests/wald_test.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/one_edit.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kOneEditFieldId;

// Controls keep a margin of 7 units, and the template sizes below follow from it. Here the field
// ends at 7 + 210 = 217, giving a width of 224, and the buttons end at 38 + 14 = 52, giving a
// height of 59. Moving a control means recomputing the size.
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

constexpr ControlTemplate kWaldControls[] = {
    {-1, ControlKind::Static, "Coefficient restrictions separated by commas (e.g. c(1)=0, c(2)=2*c(3)):",
     {7, 7, 250, 9}},
    {kOneEditFieldId, ControlKind::Edit, "", {7, 20, 250, 12}},
    {1, ControlKind::DefaultButton, "OK", {150, 40, 50, 14}},
    {2, ControlKind::Button, "Cancel", {207, 40, 50, 14}},
};

constexpr ControlTemplate kResetControls[] = {
    {-1, ControlKind::Static, "Number of fitted terms:", {7, 9, 90, 9}},
    {kOneEditFieldId, ControlKind::Edit, "", {99, 7, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {32, 28, 50, 14}},
    {2, ControlKind::Button, "Cancel", {89, 28, 50, 14}},
};

constexpr DialogTemplate kOmittedTemplate = {"EQ_TEST_OMIT_VAR", "Omitted Variables Test", {224, 59}, "MS Shell Dlg",
                                             8, kOmittedControls};
constexpr DialogTemplate kRedundantTemplate = {"EQ_TEST_REDUNDANT_VAR", "Redundant Variables Test", {224, 59},
                                               "MS Shell Dlg", 8, kRedundantControls};

constexpr DialogTemplate kResetTemplateRecord = {kResetTemplate, "RESET Specification", {146, 49}, "MS Shell Dlg",
                                                 8, kResetControls};

}  // namespace

DialogTemplate waldRestrictionsTemplate(std::string_view name) {
  // Only the name varies between callers. The control table has static storage, so the record can
  // go on referring to it after this call returns.
  return DialogTemplate{name, "Wald Test", {264, 61}, "MS Shell Dlg", 8, kWaldControls};
}

void installVariableTestDialogs() {
  gui::registerDialogTemplate(kOmittedTemplate);
  gui::registerDialogTemplate(kRedundantTemplate);
  gui::registerDialogTemplate(kResetTemplateRecord);
  gui::registerDialogTemplate(waldRestrictionsTemplate(kEquationWaldTemplate));
}

}  // namespace tamrix
