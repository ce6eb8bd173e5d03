// The leverage plots' dialog offscreen, answered by script: the naming
// suffix follows the partial-out box, and the choices come back.

#include <gtest/gtest.h>

#include <QWidget>

#include "estimation/diagnostics/leverage_plots.h"
#include "estimation/ui/leverage_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using leverageplotdlg::kPartialOut;
using leverageplotdlg::kSuffix;
using leverageplotdlg::kSuffixLabel;
using leverageplotdlg::kVariables;

using testing::enabled;

// Opens the dialog with the default options, then again with the partial-out box cleared, and
// compares the state of the suffix controls.
TEST(LeveragePlotDialog, TheSuffixFollowsThePartialOutBox) {
  installLeveragePlotDialog();
  LeveragePlotOptions settings;
  settings.variables = "X1 X2";
  ui::DialogRequest request;
  request.templateName = leverageplotdlg::kTemplate;
  leveragePlotOptionsToDialog(settings, request.values);
  // Both flags start at the value that would fail, so each check depends on its callback having
  // run.
  bool before = false, after = true;
  ScriptedDialogs script;
  // No entries are made, so this shows the state that the default options give: the suffix can be
  // edited.
  script.expect({leverageplotdlg::kTemplate, {}, ui::kAnswerCancel, [&](ModalWindow& d) {
                   before = enabled(d, kSuffix);
                 }});
  (void)gui::runRequestDialog(request, nullptr);
  // Clearing the box has to disable the edit and its label together. The flag joins them with
  // "or", so either one left enabled makes the check fail.
  script.expect({leverageplotdlg::kTemplate,
                 {{kPartialOut, "0"}, {kVariables, "x3"}},
                 ui::kAnswerOk,
                 [&](ModalWindow& d) { after = enabled(d, kSuffix) || enabled(d, kSuffixLabel); }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  LeveragePlotOptions back;
  leveragePlotOptionsFromDialog(back, answer.values);
  EXPECT_EQ(back.partialOut, 0);
  // The typed variable replaces the "X1 X2" the dialog opened with and keeps its lower case.
  EXPECT_EQ(back.variables, "x3");
}

}  // namespace
}  // namespace tamrix
