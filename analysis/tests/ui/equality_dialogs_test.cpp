// The dialogs of the equality and hypothesis tests in their windows,
// offscreen and answered by script: what each form shows and enables, the
// statistic buttons and edit widths going out and in, Cancel, and a typed
// command that reaches the dialog through the window backend.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <string>

#include "gui/testing/dialog_probes.h"
#include "runtime/error_codes.h"
#include "analysis/equality/equality_options.h"
#include "analysis/equality/ui/equality_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "objects/view_object.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"
#include "tabulation/tabulation_map.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;

using testing::enabled;
using testing::ticked;
// Whether the control lies inside the dialog's client area.
bool inView(const ModalWindow& d, int32_t id) {
  // The control's geometry is in its parent's coordinates, so the comparison holds for direct
  // children of the dialog. The whole control has to fit: one that sticks out counts as outside,
  // and so does an id that finds no control.
  const QWidget* w = d.item(id);
  return w != nullptr && d.rect().contains(w->geometry());
}

// The common starting record: a test of means classified by g3, with both limit checks on. The
// tests take a copy and change only the values they are about.
ui::DialogRequest byGroupRequest() {
  ui::DialogRequest r;
  r.templateName = "STAT_ByGroupTest";
  r.values.setNumber(equalityctl::kMean, 1);
  r.values.setNumber(equalityctl::kMedian, 0);
  r.values.setNumber(equalityctl::kVariance, 0);
  r.values.setNumber(equalityctl::kCommonSample, 0);
  r.values.setNumber(equalityctl::kKeepNA, 0);
  r.values.setNumber(equalityctl::kDistinctCheck, 1);
  r.values.setNumber(equalityctl::kAvgCheck, 1);
  r.values.setText(equalityctl::kClassifiers, "g3");
  r.values.setText(equalityctl::kMaxDistinct, "100");
  r.values.setText(equalityctl::kMinAverage, "2");
  r.values.setText(equalityctl::kBinCount, "5");
  return r;
}

// Shares one script among the tests and installs the dialogs before each. The checks in TearDown
// cover both directions: a dialog nobody expected and an expected dialog that never opened.
class EqualityDialogs : public ::testing::Test {
 protected:
  void SetUp() override { installEqualityTestDialogs(); }
  void TearDown() override {
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(script_.unexpected().empty()) << script_.unexpected().front();
    EXPECT_EQ(script_.pending(), 0u) << "a dialog the test expected did not come";
  }
  ScriptedDialogs script_;
};

TEST_F(EqualityDialogs, ChecksEnableTheirLimitEditsAndTheChoiceComesBack) {
  // The fill is made before the probe runs. The request opens with Mean chosen, and choosing
  // Variance takes the tick away from it, as the statistics exclude each other.
  script_.expect({"STAT_ByGroupTest", {{equalityctl::kVariance, "1"}}, ui::kAnswerOk, [](ModalWindow& d) {
                    EXPECT_EQ(d.windowTitle().toStdString(), "Tests By Classification");
                    EXPECT_FALSE(ticked(d, equalityctl::kMean)) << "the script chose Variance";
                    EXPECT_TRUE(ticked(d, equalityctl::kVariance));
                    EXPECT_FALSE(enabled(d, equalityctl::kCommonSample));
                    // A control this form does not use lies outside the client area, so its place
                    // is checked besides its enabled state.
                    EXPECT_FALSE(inView(d, equalityctl::kCommonSample));
                    EXPECT_TRUE(inView(d, equalityctl::kClassifiers));
                    // Each row gives the state of the two checks and the edits they should enable.
                    // Each limit edit follows its own check, while the bin count needs either one:
                    // with 0 and 1 the maximum is off but the minimum and the bins are on, and
                    // only 0 and 0 turns the bins off.
                    struct Case {
                      const char* distinct;
                      const char* average;
                      bool maxDistinct, minAverage, bins;
                    } cases[] = {
                        {"1", "1", true, true, true},
                        {"0", "1", false, true, true},
                        {"1", "0", true, false, true},
                        {"0", "0", false, false, false},
                    };
                    for (const Case& c : cases) {
                      // Names the row in a failure message, such as 01 for the distinct check off
                      // and the average check on.
                      SCOPED_TRACE(std::string(c.distinct) + c.average);
                      ASSERT_TRUE(d.fillItem(equalityctl::kDistinctCheck, c.distinct));
                      ASSERT_TRUE(d.fillItem(equalityctl::kAvgCheck, c.average));
                      EXPECT_EQ(enabled(d, equalityctl::kMaxDistinct), c.maxDistinct);
                      EXPECT_EQ(enabled(d, equalityctl::kMinAverage), c.minAverage);
                      EXPECT_EQ(enabled(d, equalityctl::kBinCount), c.bins);
                    }
                    // The last row leaves both checks off. Ticking the average check again makes
                    // the answer 0 and 1, which differs both from the request's 1 and 1 and from
                    // the last row.
                    ASSERT_TRUE(d.fillItem(equalityctl::kAvgCheck, "1"));
                  }});
  const ui::DialogAnswer answer = gui::runRequestDialog(byGroupRequest(), nullptr);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  // The fallback of -1 keeps a value absent from the answer from passing as an unticked 0.
  EXPECT_EQ(answer.values.number(equalityctl::kMean, -1), 0);
  EXPECT_EQ(answer.values.number(equalityctl::kMedian, -1), 0);
  EXPECT_EQ(answer.values.number(equalityctl::kVariance, -1), 1);
  EXPECT_EQ(answer.values.number(equalityctl::kDistinctCheck, -1), 0);
  EXPECT_EQ(answer.values.number(equalityctl::kAvgCheck, -1), 1);
  EXPECT_EQ(answer.values.text(equalityctl::kClassifiers), "g3");
}

TEST_F(EqualityDialogs, OpeningStateFollowsTheRecord) {
  ui::DialogRequest between;
  between.templateName = "STAT_BETWEENTEST";
  // The by-group values are copied whole, so the record still carries the classifier g3 and the
  // limits, although this form has no use for them.
  between.values = byGroupRequest().values;
  between.values.setNumber(equalityctl::kMean, 0);
  between.values.setNumber(equalityctl::kMedian, 1);
  between.values.setNumber(equalityctl::kCommonSample, 1);
  // as the parse between series leaves them
  between.values.setNumber(equalityctl::kDistinctCheck, 0);
  between.values.setNumber(equalityctl::kAvgCheck, 0);
  script_.expect({"STAT_BETWEENTEST", {}, ui::kAnswerOk, [](ModalWindow& d) {
                    EXPECT_EQ(d.windowTitle().toStdString(), "Test Between Series");
                    EXPECT_FALSE(ticked(d, equalityctl::kMean));
                    EXPECT_TRUE(ticked(d, equalityctl::kMedian));
                    EXPECT_TRUE(ticked(d, equalityctl::kCommonSample));
                    // The controls that belong to classification have to be both disabled and
                    // outside the client area. The common sample box is the reverse of the
                    // by-group form: here it is in view.
                    for (int32_t id :
                         {equalityctl::kClassifiers, equalityctl::kKeepNA, equalityctl::kDistinctCheck,
                          equalityctl::kMaxDistinct, equalityctl::kAvgCheck, equalityctl::kMinAverage,
                          equalityctl::kBinCount}) {
                      EXPECT_FALSE(enabled(d, id)) << id;
                      EXPECT_FALSE(inView(d, id)) << id;
                    }
                    EXPECT_TRUE(inView(d, equalityctl::kCommonSample));
                  }});
  const ui::DialogAnswer answer = gui::runRequestDialog(between, nullptr);
  EXPECT_EQ(answer.values.number(equalityctl::kMedian, -1), 1);
  EXPECT_EQ(answer.values.number(equalityctl::kMean, -1), 0);
  EXPECT_EQ(answer.values.number(equalityctl::kCommonSample, -1), 1);

  // With only the distinct check off, its own edit is disabled, but the bin count stays enabled
  // because the average check is still on. This tests the state on opening, where the table in the
  // test above tests changes made by hand.
  ui::DialogRequest noDistinct = byGroupRequest();
  noDistinct.values.setNumber(equalityctl::kDistinctCheck, 0);
  noDistinct.values.setNumber(equalityctl::kKeepNA, 1);
  script_.expect({"STAT_ByGroupTest", {}, ui::kAnswerOk, [](ModalWindow& d) {
                    EXPECT_TRUE(ticked(d, equalityctl::kMean));
                    EXPECT_TRUE(ticked(d, equalityctl::kKeepNA));
                    EXPECT_FALSE(enabled(d, equalityctl::kMaxDistinct));
                    EXPECT_TRUE(enabled(d, equalityctl::kMinAverage));
                    EXPECT_TRUE(enabled(d, equalityctl::kBinCount));
                  }});
  EXPECT_EQ(gui::runRequestDialog(noDistinct, nullptr).values.number(equalityctl::kKeepNA, -1), 1);
}

TEST_F(EqualityDialogs, EditsHoldTheRecordsWidthsAndCancelKeepsTheValues) {
  // Longer than the 255 characters a hypothesis edit holds, so the cut is visible.
  const std::string long300(300, '7');
  // Both texts are longer than their edits: 20 digits, of which the first 15 come back, and 2100
  // letters, of which 2047 do.
  script_.expect({"STAT_ByGroupTest",
                  {{equalityctl::kMaxDistinct, "12345678901234567890"},
                   {equalityctl::kClassifiers, std::string(2100, 'g')}},
                  ui::kAnswerOk});
  const ui::DialogAnswer group = gui::runRequestDialog(byGroupRequest(), nullptr);
  EXPECT_EQ(group.values.text(equalityctl::kMaxDistinct), "123456789012345");
  EXPECT_EQ(group.values.text(equalityctl::kClassifiers).size(), 2047u);

  // One request serves both openings of this form, so the second starts again from a mean of 1
  // whatever was typed in the first.
  ui::DialogRequest h;
  h.templateName = "STAT_TestStatistics";
  h.values.setText(hypothesisctl::kMean, "1");
  h.values.setText(hypothesisctl::kStdDev, "");
  h.values.setText(hypothesisctl::kVariance, "");
  h.values.setText(hypothesisctl::kMedian, "");
  script_.expect(
      {"STAT_TestStatistics", {{hypothesisctl::kMedian, long300}}, ui::kAnswerOk, [](ModalWindow& d) {
         EXPECT_EQ(d.windowTitle().toStdString(), "Series Distribution Tests");
       }});
  const ui::DialogAnswer typed = gui::runRequestDialog(h, nullptr);
  EXPECT_EQ(typed.values.text(hypothesisctl::kMedian), long300.substr(0, 255));
  // Filling the median leaves the mean as the request had it.
  EXPECT_EQ(typed.values.text(hypothesisctl::kMean), "1");

  // The 9 is typed before Escape is pressed, so the 1 found below shows that Cancel gives back the
  // request's values and not the edited ones.
  script_.expect({"STAT_TestStatistics", {{hypothesisctl::kMean, "9"}}, gui::kPressEscape});
  const ui::DialogAnswer cancelled = gui::runRequestDialog(h, nullptr);
  EXPECT_EQ(cancelled.button, ui::kAnswerCancel);
  EXPECT_EQ(cancelled.values.text(hypothesisctl::kMean), "1");
}

// A typed TESTBTW without options asks through the window backend and
// builds the test the dialog chose; the group window's view of the code
// builds the default one.
TEST_F(EqualityDialogs, TypedCommandRunsTheChosenTest) {
  // The typed command finds its dialog through the installed backend, so the Qt one must be in
  // place first. The previous one returns after the inner block has closed the workfile.
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    // Six undated observations: a runs from 0 to 5 and b holds the squares, 0 to 25.
    testing::CreatedWorkfile book("u 6");
    ASSERT_EQ(testing::runCommandLine("series a = @trend"), 0);
    ASSERT_EQ(testing::runCommandLine("series b = @trend ^ 2"), 0);
    ASSERT_EQ(testing::runCommandLine("group g a b"), 0);
    // Variance is chosen because the default is the test of means: the title checked below can
    // then come only from the choice in the dialog.
    script_.expect({"STAT_BETWEENTEST", {{equalityctl::kVariance, "1"}}, ui::kAnswerOk});
    ASSERT_EQ(testing::runCommandLine("freeze(t) g.testbtw"), 0);
    auto* t = dynamic_cast<Table*>(book->findObject(vstring("T"), 0, false));
    ASSERT_NE(t, nullptr);
    // The table's title is in its first cell, and it names the statistic that was tested.
    const vstring* title = t->textCellText(0, 0, false);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title->view()), "Test for Equality of Variances Between Series");

    // The same command once more, now cancelled: it returns the silent code, and no table T2 may
    // be left in the workfile.
    script_.expect({"STAT_BETWEENTEST", {}, gui::kPressEscape});
    EXPECT_EQ(testing::runCommandLine("freeze(t2) g.testbtw"), errorcode::kSilentStop);
    EXPECT_EQ(book->findObject(vstring("T2"), 0, false), nullptr);

    // the group window's view of the code, built outside any command,
    // asks nothing and tests the means
    nobject* group = book->findObject(vstring("G"), 0, false);
    ASSERT_NE(group, nullptr);
    // The test takes over the view that makeView returns and deletes it through the pointer. No
    // answer is queued at this point, so a dialog opening here would be reported by the check in
    // TearDown.
    std::unique_ptr<viewObject> view(group->makeView(14, 1));
    auto* means = dynamic_cast<Table*>(view.get());
    ASSERT_NE(means, nullptr);
    // The Variance chosen earlier does not carry over: the view built from the code starts again
    // with the means.
    EXPECT_EQ(std::string(means->textCellText(0, 0, false)->view()),
              "Test for Equality of Means Between Series");
    EXPECT_EQ(group->makeView(1, 1), nullptr) << "a code the router does not serve builds nothing";
    // Clears what the refused code may have left as the thread's error, so that it cannot be taken
    // for a failure of a later test.
    threadErrorClear();
  }
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix
