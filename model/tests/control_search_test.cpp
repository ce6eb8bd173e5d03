// The control search from its dialog, answered by script: the record the
// dialog starts from, the search the answer runs and its log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "model/model_dialogs.h"
#include "model/model.h"
#include "model/model_output.h"
#include "objects/page.h"
#include "objects/view_object.h"
#include "sets/lists/var_list.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class ControlSearch : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerModelObject();
    for (const char* name : {"X", "Z", "P"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      for (int32_t t = 0; t < s->obsCount(); ++t) (void)s->setValueAt(t, name[0] == 'X' ? 4.0 : name[0] == 'Z' ? 1.0 : 3.0);
    }
  }
  series* find(const char* name) { return dynamic_cast<series*>(page_.page().findObject(vstring(name), 0, false)); }
  testing::TestPage page_{"a 1950 1960"};
};

TEST_F(ControlSearch, DialogAnswerRunsTheSearch) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  testing::ScopedScriptedUi script;
  ui::DialogValues typed;
  typed.setText(controldlg::kTarget, "x");
  typed.setText(controldlg::kTrajectory, "p");
  typed.setText(controldlg::kControl, "z");
  typed.setText(controldlg::kSample, "1951 1960");
  script->expectDialog(controldlg::kTemplate, ui::kAnswerOk, typed);
  (void)m.runView(modelcommand::kControlView, 0);
  ASSERT_FALSE(threadErrorPending()) << testing::str(formatThreadErrorMessage(false));
  ASSERT_EQ(script->dialogRequests().size(), 1u);
  // Nothing selected: blank names and the page's sample.
  const ui::DialogValues& shown = script->dialogRequests()[0].values;
  EXPECT_EQ(shown.text(controldlg::kControl), "");
  EXPECT_EQ(shown.text(controldlg::kSample), testing::str(page_.page().currentSampleText()));
  // x = 0.5 x(-1) + z = 3 each year: z = 3 - 0.5 * 4 in 1951, then 1.5.
  series* z0 = find("Z_0");
  ASSERT_NE(z0, nullptr);
  EXPECT_NEAR(z0->valueAt(1), 1.0, 1e-9);
  for (int32_t t = 2; t <= 10; ++t) EXPECT_NEAR(z0->valueAt(t), 1.5, 1e-9) << t;
  EXPECT_EQ(find("Z")->valueAt(5), 1.0);
  const std::vector<std::string> lines = m.messageLog.allLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Control:    \tZ"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Trajectory: \tP"), lines.end());
  const std::vector<std::string>& status = script->statusTexts();
  EXPECT_NE(std::find(status.begin(), status.end(), "Z_0 initialized"), status.end());
}

TEST_F(ControlSearch, CancelSearchesNothing) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  testing::ScopedScriptedUi script;
  script->expectDialog(controldlg::kTemplate, ui::kAnswerCancel);
  (void)m.runView(modelcommand::kControlView, 0);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(find("Z_0"), nullptr);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The merge dialog: an object choice links it; the database-file choices
// are refused with an error that names the kind of file.
TEST_F(ControlSearch, MergeDialogLinksObjectsAndRefusesDatabaseFiles) {
  Model m;
  testing::ScopedScriptedUi script;
  ui::DialogValues object;
  object.setNumber(mergedlg::kSource, MergeRecord::kObject);
  object.setText(mergedlg::kName, "nosuch");
  script->expectDialog(mergedlg::kTemplate, ui::kAnswerOk, object);
  m.merge({}, vstring());
  EXPECT_TRUE(threadErrorPending());
  threadErrorClear();
  ui::DialogValues database;
  database.setNumber(mergedlg::kSource, MergeRecord::kVarFile);
  database.setText(mergedlg::kName, "macro.dbv");
  script->expectDialog(mergedlg::kTemplate, ui::kAnswerOk, database);
  m.merge({}, vstring());
  EXPECT_EQ(currentThreadErrorCode(), 1037);
  EXPECT_NE(testing::str(formatThreadErrorMessage(false)).find("VAR database (DBV) files"), std::string::npos);
  threadErrorClear();
  EXPECT_TRUE(m.allLines().empty() || m.allLines().front().empty());
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

ModelGraphRequest capturedGraphRequest;
viewObject* captureGraph(const ModelGraphRequest& request) {
  capturedGraphRequest = request;
  capturedGraphRequest.graphSample = nullptr;
  return nullptr;
}

// What MAKEGRAPH hands the graph floor: by series type, one panel a type
// with a line a variable, transformed to percent changes.
TEST_F(ControlSearch, MakeGraphPanelsByTypeWithPercentChanges) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  m.solve(vstring());
  ASSERT_FALSE(threadErrorPending());
  const ModelGraphBuilder previous = installModelGraphBuilder(captureGraph);
  const vstring options[] = {vstring("A"), vstring("G=S"), vstring("T=PCH")};
  m.makeGraphProc(options, vstring("gr x"));
  (void)installModelGraphBuilder(previous);
  ASSERT_FALSE(threadErrorPending());
  ASSERT_EQ(capturedGraphRequest.panels.size(), 2u);
  EXPECT_EQ(capturedGraphRequest.panels[0].title, "Actual (% ch.)");
  EXPECT_EQ(capturedGraphRequest.panels[1].title, "Baseline (% ch.)");
  ASSERT_EQ(capturedGraphRequest.panels[1].lines.size(), 1u);
  // x_0: 4, 3, 2.5, ...: the second year falls by a quarter.
  series* x0 = find("X_0");
  ASSERT_NE(x0, nullptr);
  EXPECT_NEAR(capturedGraphRequest.panels[1].lines[0][2], 100 * (x0->valueAt(2) / x0->valueAt(1) - 1), 1e-9);
  EXPECT_TRUE(std::isnan(capturedGraphRequest.panels[1].lines[0][0]));
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

series* pageSeries(const char* name) {
  return dynamic_cast<series*>(currentPage()->findObject(vstring(name), 0, false));
}

// The add-factor dialogs: assignment to stochastic equations only, values
// that close each equation at the actuals, and overrides of every factor
// in the active scenario.
TEST_F(ControlSearch, AddFactorDialogs) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  m.appendSpecificationLine(vstring("@identity p = x + z"));
  testing::ScopedScriptedUi script;
  // OK on the dialog's defaults.
  script->expectDialog(addfactordlg::kAssignTemplate, ui::kAnswerOk);
  (void)m.runView(modelcommand::kAddAssignView, 0);
  ASSERT_TRUE(m.ensureParsed());
  ASSERT_NE(m.addFactorOf("X"), nullptr);
  EXPECT_EQ(m.addFactorOf("P"), nullptr) << "identities get none";
  ASSERT_NE(pageSeries("X_A"), nullptr);

  ui::DialogValues set;
  set.setNumber(addfactordlg::kMethod, 1);  // no residual at the actuals
  set.setNumber(addfactordlg::kApplyTo, AddFactorSetRecord::kAllFactors);
  set.setText(addfactordlg::kSample, "1951 1960");
  script->expectDialog(addfactordlg::kSetTemplate, ui::kAnswerOk, set);
  (void)m.runView(modelcommand::kAddSetView, 0);
  ASSERT_FALSE(threadErrorPending());
  // x = 4, z = 1: the factor closes 4 = 0.5 * 4 + 1 + a.
  EXPECT_NEAR(pageSeries("X_A")->valueAt(3), 1.0, 1e-9);

  // Overrides need a scenario of the user's.
  (void)m.runView(modelcommand::kAddOverrideView, 0);
  EXPECT_EQ(currentThreadErrorCode(), 1736);
  threadErrorClear();
  m.scenarios.active = m.scenarios.at(2);
  ui::DialogValues all;
  all.setNumber(addfactordlg::kOverride, 1);
  all.setNumber(addfactordlg::kCreateSeries, 1);
  script->expectDialog(addfactordlg::kOverrideTemplate, ui::kAnswerOk, all);
  (void)m.runView(modelcommand::kAddOverrideView, 0);
  ASSERT_FALSE(threadErrorPending());
  EXPECT_EQ(testing::str(m.scenarios.active->overrideList), "X_A");
  EXPECT_NE(pageSeries("X_A_1"), nullptr);
}

// The assignment dialog's three answers on a small model: OK on the
// defaults, Cancel, and removing every add factor whatever the other
// choices say.
TEST_F(ControlSearch, AddFactorAssignmentAnswers) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  m.appendSpecificationLine(vstring("@identity p = x + z"));
  m.appendSpecificationLine(vstring("@add(v) p p_v"));
  testing::ScopedScriptedUi script;
  script->expectDialog(addfactordlg::kAssignTemplate, ui::kAnswerOk);
  (void)m.runView(modelcommand::kAddAssignView, 0);
  ASSERT_FALSE(threadErrorPending());
  ASSERT_EQ(script->dialogRequests().size(), 1u);
  const ui::DialogValues& asked = script->dialogRequests()[0].values;
  const int32_t defaults[7] = {0, 1, 0, 1, 0, 1, 1};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(asked.number(addfactordlg::kAssignControls[i], -1), defaults[i]) << i;
  ASSERT_TRUE(m.ensureParsed());
  ASSERT_NE(m.addFactorOf("X"), nullptr);
  EXPECT_EQ(m.addFactorOf("X")->type, 1) << "an intercept shift";
  EXPECT_EQ(m.addFactorOf("P"), nullptr) << "the identity loses its add factor";
  EXPECT_NE(pageSeries("X_A"), nullptr) << "the missing baseline series is made";

  script->expectDialog(addfactordlg::kAssignTemplate, ui::kAnswerCancel);
  (void)m.runView(modelcommand::kAddAssignView, 0);
  ASSERT_TRUE(m.ensureParsed());
  EXPECT_NE(m.addFactorOf("X"), nullptr) << "Cancel changes nothing";

  ui::DialogValues none;
  none.setNumber(addfactordlg::kStochasticOnly, 0);
  none.setNumber(addfactordlg::kRemoveAll, 1);
  none.setNumber(addfactordlg::kInterceptShift, 0);
  none.setNumber(addfactordlg::kVariableShift, 1);
  none.setNumber(addfactordlg::kKeepTypes, 0);
  script->expectDialog(addfactordlg::kAssignTemplate, ui::kAnswerOk, none);
  (void)m.runView(modelcommand::kAddAssignView, 0);
  ASSERT_FALSE(threadErrorPending());
  ASSERT_TRUE(m.ensureParsed());
  EXPECT_TRUE(m.addFactors().empty());
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The Make Group/Table dialog: the listed variables and the actuals with
// the active solution come back as a group, the view of the model window.
TEST_F(ControlSearch, MakeGroupDialogBuildsTheGroup) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  m.solve(vstring());
  ASSERT_FALSE(threadErrorPending());
  testing::ScopedScriptedUi script;
  ui::DialogValues answer;
  answer.setNumber(outputdlg::kActuals, 1);
  answer.setNumber(outputdlg::kActive, 1);
  answer.setNumber(outputdlg::kAllVariables, 1);  // listed
  answer.setText(outputdlg::kVariableList, "x");
  answer.setNumber(outputdlg::kBySeriesType, 1);  // by variable
  script->expectDialog(outputdlg::kGroupTemplate, ui::kAnswerOk, answer);
  // The model window shows the group's dated table; the window would own it.
  const std::unique_ptr<viewObject> shown(m.runView(modelcommand::kMakeGroupView, 0));
  ASSERT_FALSE(threadErrorPending()) << testing::str(formatThreadErrorMessage(false));
  const var_list* group = m.lastOutputGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->count(), 2);
  EXPECT_EQ(testing::str(group->memberText(0)), "X");
  EXPECT_EQ(testing::str(group->memberText(1)), "X_0");
  // The scenario combos list the model's scenarios.
  ASSERT_EQ(script->dialogRequests().size(), 1u);
  EXPECT_EQ(script->dialogRequests()[0].values.text(outputdlg::kActiveScenario).substr(0, 7), "Actuals");
}

}  // namespace
}  // namespace tamrix
