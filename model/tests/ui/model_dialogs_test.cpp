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

using gui::ScriptedDialogs;
using namespace controldlg;

TEST(LeverSearchDialog, TextsComeBackAtTheRecordsLengths) {
  installModelDialogs();
  ui::DialogRequest request;
  request.templateName = kTemplate;
  request.values.setText(kTarget, "Y");
  request.values.setText(kTrajectory, "Y");
  request.values.setText(kControl, "");
  request.values.setText(kSample, "@ALL");
  ScriptedDialogs script;
  const std::string longSample(300, '1');
  script.expect({kTemplate,
                 {{kTrajectory, "YPATH_WITH_A_VERY_LONG_NAME"}, {kControl, "G"}, {kSample, longSample}},
                 ui::kAnswerOk,
                 {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.text(kTarget), "Y");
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
  request.values.setNumber(mergedlg::kSource, MergeRecord::kObject);
  request.values.setText(mergedlg::kName, "");
  gui::ScriptedDialogs script;
  script.expect({mergedlg::kTemplate,
                 {{736, "1"}, {mergedlg::kName, std::string(200, 'f')}},
                 ui::kAnswerOk,
                 {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.values.number(mergedlg::kSource), MergeRecord::kTextFile);
  EXPECT_EQ(answer.values.text(mergedlg::kName).size(), 128u);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

TEST(AddFactorDialogs, RadioGroupsAndChecksComeBack) {
  installModelDialogs();
  ui::DialogRequest request;
  request.templateName = addfactordlg::kAssignTemplate;
  request.values.setNumber(addfactordlg::kScope, 1);
  request.values.setNumber(addfactordlg::kType, 0);
  request.values.setNumber(addfactordlg::kKeepTypes, 1);
  request.values.setNumber(addfactordlg::kCreateSeries, 1);
  gui::ScriptedDialogs script;
  script.expect({addfactordlg::kAssignTemplate,
                 {{addfactordlg::kRemoveAll, "1"}, {addfactordlg::kVariableShift, "1"}, {addfactordlg::kKeepTypes, "0"}},
                 ui::kAnswerOk,
                 {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.values.number(addfactordlg::kScope), 2);
  EXPECT_EQ(answer.values.number(addfactordlg::kType), 1);
  EXPECT_EQ(answer.values.number(addfactordlg::kKeepTypes), 0);
  EXPECT_EQ(answer.values.number(addfactordlg::kCreateSeries), 1);
}

}  // namespace
}  // namespace tamrix
