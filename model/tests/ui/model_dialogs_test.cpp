// The control search's dialog in its window, offscreen and answered by
// script: the names hold 24 characters and the sample 256.

#include <gtest/gtest.h>

#include <string>

#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "model/model_dialogs.h"
#include "model/ui/model_dialogs.h"

namespace tamrix {
namespace {

using controldlg::kControl;
using controldlg::kSample;
using controldlg::kTarget;
using controldlg::kTemplate;
using controldlg::kTrajectory;
using gui::ScriptedDialogs;

// Each test fills a DialogRequest with a template name and starting values, queues scripted
// answers, sends the request through runRequestDialog and compares what comes back with what was
// typed. The script has to be queued before the request runs, because the dialog is answered
// inside that call. The tests share no state: each one calls installModelDialogs itself and has
// its own request and script. The final check that unexpected() is empty ties the answers to the
// script, so a wrong template fails there as well as in the values.
TEST(LeverSearchDialog, TextsComeBackAtTheRecordsLengths) {
  installModelDialogs();
  ui::DialogRequest request;
  request.templateName = kTemplate;
  request.values.setText(kTarget, "Y");
  request.values.setText(kTrajectory, "Y");
  request.values.setText(kControl, "");
  request.values.setText(kSample, "@ALL");
  ScriptedDialogs script;
  // 300 characters are 44 more than the sample's 256, so the answer shows whether the text was
  // cut.
  const std::string longSample(300, '1');
  // The target is left out of the script on purpose: its "Y" must come back as the request set it.
  script.expect({kTemplate,
                 {{kTrajectory, "YPATH_WITH_A_VERY_LONG_NAME"}, {kControl, "G"}, {kSample, longSample}},
                 ui::kAnswerOk,
                 {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.text(kTarget), "Y");
  // The typed name has 27 characters; the first 24 end at the N of NAME.
  EXPECT_EQ(answer.values.text(kTrajectory), "YPATH_WITH_A_VERY_LONG_N");
  EXPECT_EQ(answer.values.text(kControl), "G");
  EXPECT_EQ(answer.values.text(kSample).size(), 256u);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

TEST(ModelMergeDialog, SourceAndNameComeBack) {
  installModelDialogs();
  ui::DialogRequest request;
  request.templateName = mergedlg::kTemplate;
  // Starts on the choice that is not expected back, so the final kTextFile can come from the
  // script alone.
  request.values.setNumber(mergedlg::kSource, MergeRecord::kObject);
  request.values.setText(mergedlg::kName, "");
  gui::ScriptedDialogs script;
  // 736 is the id of one button, while the answer is read under kSource: checking that button has
  // to turn the group's number from kObject to kTextFile.
  script.expect({mergedlg::kTemplate,
                 {{736, "1"}, {mergedlg::kName, std::string(200, 'f')}},
                 ui::kAnswerOk,
                 {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.values.number(mergedlg::kSource), MergeRecord::kTextFile);
  // 200 characters were typed, so 72 are dropped; this name is longer than the 24 characters of
  // the control search.
  EXPECT_EQ(answer.values.text(mergedlg::kName).size(), 128u);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

TEST(AddFactorDialogs, EveryChoiceComesBackAsItsCheckState) {
  installModelDialogs();
  namespace af = addfactordlg;
  ui::DialogRequest request;
  request.templateName = af::kAssignTemplate;
  const AddFactorAssignOptions defaults;
  // The boxes start from the defaults of AddFactorAssignOptions, so a changed default also changes
  // what the test expects below.
  for (const auto& [id, value] : {std::pair{af::kAllEquations, defaults.allEquations},
                                  {af::kStochasticOnly, defaults.stochasticOnly}, {af::kRemoveAll, defaults.removeAll},
                                  {af::kInterceptShift, defaults.interceptShift},
                                  {af::kVariableShift, defaults.variableShift},
                                  {af::kKeepTypes, defaults.keepExistingTypes},
                                  {af::kCreateSeries, defaults.createBaselineSeries}})
    request.values.setNumber(id, value);
  gui::ScriptedDialogs script;
  script.expect({af::kAssignTemplate,
                 {{af::kRemoveAll, "1"}, {af::kVariableShift, "1"}, {af::kKeepTypes, "0"}},
                 ui::kAnswerOk,
                 [](gui::ModalWindow& dialog) { EXPECT_EQ(dialog.windowTitle().toStdString(), "Add Factor Assignment"); }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  // The values stand in the order of kAssignControls. The script checks two boxes, so the third 1
  // belongs to a box it never names and shows that an untouched box keeps its starting state.
  const int32_t expected[7] = {0, 0, 1, 0, 1, 0, 1};
  // The fallback of -1 is neither check state, so a control missing from the answer cannot pass as
  // an unchecked box.
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(answer.values.number(af::kAssignControls[i], -1), expected[i]) << i;
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The Select Series dialog: its own title, no units, and the sixth
// solution kind (every deterministic and stochastic series); the Open
// Series dialog keeps the units.
TEST(ModelOutputDialogs, SelectionHasNoUnitsAndEverySolutionKind) {
  installModelDialogs();
  ui::DialogRequest request;
  request.templateName = outputdlg::kSelectTemplate;
  // One id carries both parts of the list: its text holds the choices, separated by newlines, and
  // its number the chosen index, counted from 0. The sixth choice therefore comes back as 5.
  request.values.setText(outputdlg::kSolutionKind,
                         "Deterministic Solutions\nMean of Stochastic\nMean & Std.Deviation\nMean & Confidence Bounds\n"
                         "All Stochastic\nAll Deterministic & Stochastic");
  request.values.setNumber(outputdlg::kSolutionKind, 0);
  gui::ScriptedDialogs script;
  script.expect({outputdlg::kSelectTemplate,
                 {{outputdlg::kSolutionKind, "All Deterministic & Stochastic"}},
                 ui::kAnswerOk,
                 [](gui::ModalWindow& dialog) {
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Series");
                   // A null item means that the dialog has no such control, which is stricter than
                   // finding it hidden or disabled.
                   EXPECT_EQ(dialog.item(outputdlg::kTransformation), nullptr);
                   EXPECT_EQ(dialog.item(outputdlg::kSample), nullptr);
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.values.number(outputdlg::kSolutionKind), 5);
  // The same request runs again under the other template, so the values set for the first dialog
  // are still in it.
  request.templateName = outputdlg::kOpenTemplate;
  script.expect({outputdlg::kOpenTemplate, {}, ui::kAnswerOk, [](gui::ModalWindow& dialog) {
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Open Series");
                   EXPECT_NE(dialog.item(outputdlg::kTransformation), nullptr);
                 }});
  (void)gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
}

}  // namespace
}  // namespace tamrix
