// The Select Series and Open Series dialogs of a model: the names a
// selection chooses, the delete that runs on them, and the windows that
// open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/series/series.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The page is declared before the model, so it exists when the model is built and outlives it. The
// single equation makes x endogenous and z exogenous, which gives the tests one variable of each
// sort.
class SeriesSelection : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerModelObject();
    // Z_1 is the name an overridden z takes in Scenario 1. No X_1 is made here, so one found later
    // must come from a solve.
    for (const char* name : {"X", "Z", "Z_1"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      for (int32_t t = 0; t < s->obsCount(); ++t) (void)s->setValueAt(t, name[0] == 'X' ? 4.0 : 1.0);
    }
    model_.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
    // The active scenario "Scenario 1" (_1) overrides z; the alternate is
    // the baseline (_0).
    model_.scenarios.active = model_.scenarios.at(2);
    // The call names no scenario, so the active role has to be set before it.
    model_.overrideProc(std::vector<vstring>{}, vstring("z"));
    ASSERT_FALSE(threadErrorPending());
  }
  // A failed lookup leaves a thread error, which is cleared here so that a test can ask for a
  // series it expects to be gone. Earlier errors are wiped too, so check threadErrorPending()
  // before calling this.
  series* find(const char* name) {
    nobject* o = page_.page().findObject(vstring(name), 0, false);
    threadErrorClear();
    return dynamic_cast<series*>(o);
  }
  testing::TestPage page_{"a 1950 1960"};
  Model model_;
};

// Nothing is solved here, so the names are worked out without their series having to exist. Each
// variable lists its actual name first, then active, alternate and deviation names. z has no Z_0
// since the baseline does not override it, and its actual name appears only when actuals are asked
// for. Statistics such as "_1M" are made for x alone; z, being exogenous, adds at most Z_1.
TEST_F(SeriesSelection, NamesFollowTheSolutionKindAndTheRows) {
  struct Case {
    int32_t kind;
    bool actuals, active, alternate, deviations;
    const char* names;
  };
  const Case cases[] = {
      {0, true, true, true, false, "X X_1 X_0 Z Z_1"},
      {4, false, true, true, true,
       "X_1M X_1S X_1H X_1L X_0M X_0S X_0H X_0L X_1_0M X_1_0S X_1_0H X_1_0L Z_1"},
      {5, false, true, false, false, "X_1 X_1M X_1S X_1H X_1L Z_1"},
      {3, false, false, true, false, "X_0M X_0H X_0L"},
      {2, true, false, false, true, "X X_1_0M X_1_0S Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    ModelOutputSpec spec;
    spec.mode = 2;
    spec.solutionKind = c.kind;
    spec.includeActuals = c.actuals;
    spec.includeActive = c.active;
    spec.includeAlternate = c.alternate;
    spec.includeDeviations = c.deviations;
    // These are positions in the scenario list: 2 is Scenario 1 with "_1", and 1 is the baseline
    // with "_0".
    spec.activeIndex = 2;
    spec.alternateIndex = 1;
    ASSERT_TRUE(model_.ensureParsed());
    // The spec is resolved before it is used, so the names below are read from the resolved
    // selection.
    model_.resolveOutputSpec(spec);
    EXPECT_EQ(model_.selectedSeriesNames(spec), c.names);
    EXPECT_FALSE(threadErrorPending());
  }
}

// Delete (view 29): the selection dialog, then D of the chosen series; the
// dialog lists the selection's own classes and solution kinds.
TEST_F(SeriesSelection, DeleteRemovesTheChosenSeries) {
  // The solve makes X_1. Finding it first is what gives the later null result its meaning.
  model_.solve(vstring());
  ASSERT_FALSE(threadErrorPending());
  ASSERT_NE(find("X_1"), nullptr);
  testing::ScopedScriptedUi script;
  ui::DialogValues typed;
  // Actuals off and active on, with kind 0, choose X_1 and leave X alone.
  typed.setNumber(outputdlg::kActuals, 0);
  typed.setNumber(outputdlg::kActive, 1);
  typed.setNumber(outputdlg::kAllVariables, 0);
  typed.setNumber(outputdlg::kVariableClass, 1);
  typed.setNumber(outputdlg::kSolutionKind, 0);
  // The answers are queued before the view runs, in the order they are asked for: first the
  // dialog, then the question.
  script->expectDialog(outputdlg::kSelectTemplate, ui::kAnswerOk, typed);
  // D asks before it deletes.
  script->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  (void)model_.runView(modelcommand::kDeleteView, 0);
  EXPECT_FALSE(threadErrorPending()) << testing::str(formatThreadErrorMessage(false));
  ASSERT_EQ(script->dialogRequests().size(), 1u);
  const ui::DialogValues& shown = script->dialogRequests()[0].values;
  EXPECT_EQ(shown.text(outputdlg::kVariableClass).find("Overriden"), std::string::npos);
  EXPECT_NE(shown.text(outputdlg::kSolutionKind).find("All Deterministic & Stochastic"), std::string::npos);
  // The scenario was not among the typed values; 2 is the list index of the model's active
  // scenario.
  EXPECT_EQ(shown.number(outputdlg::kActiveScenario), 2);
  EXPECT_EQ(find("X_1"), nullptr);
  EXPECT_NE(find("X"), nullptr);
  // A cancelled dialog deletes nothing.
  model_.solve(vstring());
  // The second solve has made X_1 again. No answer to the question is queued, because a cancelled
  // dialog ends the command before it gets that far.
  script->expectDialog(outputdlg::kSelectTemplate, ui::kAnswerCancel, typed);
  (void)model_.runView(modelcommand::kDeleteView, 0);
  EXPECT_NE(find("X_1"), nullptr);
}

// Open: several series open as a group, one series by itself; nothing
// selected asks nothing.
class ShownObjects : public ObjectViewServices {
 public:
  // The name is copied into the list before the object may be deleted, since the pointer belongs
  // to the object. A named series stays with its page and must not be deleted here.
  bool showInNewWindow(nobject& object) override {
    const char* name = object.name();
    shown.emplace_back(name != nullptr ? name : "");
    // The window takes over what it shows: an untitled group goes with it.
    if (name == nullptr || *name == 0) delete &object;
    return true;
  }
  // Names in the order the windows opened; an untitled group is recorded as an empty string.
  std::vector<std::string> shown;
};

TEST_F(SeriesSelection, OpenShowsAGroupOrASeries) {
  model_.solve(vstring());
  ASSERT_FALSE(threadErrorPending());
  ShownObjects windows;
  // The services are installed as a pointer to a local object, so the previous ones are kept and
  // put back before the test ends.
  ObjectViewServices* previous = installObjectViewServices(&windows);
  testing::ScopedScriptedUi script;
  model_.openSeriesDialog({});
  EXPECT_TRUE(script->dialogRequests().empty());
  ui::DialogValues typed;
  typed.setNumber(outputdlg::kActuals, 1);
  typed.setNumber(outputdlg::kActive, 1);
  script->expectDialog(outputdlg::kOpenTemplate, ui::kAnswerOk, typed);
  model_.openSeriesDialog({"X"});
  ASSERT_EQ(script->dialogRequests().size(), 1u);
  EXPECT_EQ(script->dialogRequests()[0].values.text(outputdlg::kVariableList), "X");
  // With actuals off, X_1 is the only name left and opens by itself. The first dialog chose both X
  // and X_1, which opened as one untitled group, hence the empty string ahead of "X_1" in the
  // result.
  typed.setNumber(outputdlg::kActuals, 0);
  script->expectDialog(outputdlg::kOpenTemplate, ui::kAnswerOk, typed);
  model_.openSeriesDialog({"X"});
  (void)installObjectViewServices(previous);
  EXPECT_FALSE(threadErrorPending()) << testing::str(formatThreadErrorMessage(false));
  EXPECT_EQ(windows.shown, (std::vector<std::string>{"", "X_1"}));
}

}  // namespace
}  // namespace tamrix
