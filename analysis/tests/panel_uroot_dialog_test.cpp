// The panel unit-root dialog's rules and its runs from the three entries
// with a scripted user: what each test lets take part, the proposed lag and
// bandwidth, OK and Cancel, and the pool dialog asked again until its pool
// series name expands.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_support.h"
#include "analysis/panelroot/panel_uroot.h"
#include "analysis/panelroot/panel_uroot_dialog.h"
#include "analysis/panelroot/pool_unit_root.h"
#include "data/series/series.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix::testing {
namespace {


// Each row builds a fresh record, sets the test, the "None" choice and balancing, and passes it to
// refreshPanelUrootControls. That call takes the record by reference and may rewrite it, so a row
// states two results: the control states returned, and the exogenous code and user-lag flag left
// in the record. A rule that greyed a control but left a forbidden choice in the record would fail
// here.
TEST(PanelUrootDialog, TheTestDecidesWhatTakesPart) {
  struct Case {
    int32_t test;
    // When false, the record keeps its default terms, which the Fisher-ADF row shows to end at
    // code 1, the intercept.
    bool noneChecked;
    bool balanced;
    // The expected control states, checked against the returned structure and not against the
    // record.
    bool noneEnabled, lagGroup, spectral;
    int32_t exogenousAfter;  // 0 none, 1 intercept, 2 trend
    // 1 in the balanced row alone; elsewhere the refresh must leave the flag at 0.
    int32_t userLagsAfter;
  };
  const Case cases[] = {
      {kPanelSummary, true, false, true, true, true, 0, 0},
      {kPanelLLC, true, true, true, true, true, 0, 1},  // balancing takes a user lag
      {kPanelBreitung, true, false, false, true, false, 2, 0},
      {kPanelIPS, true, false, false, true, false, 1, 0},  // "None" gives way
      {kPanelFisherADF, false, false, true, true, false, 1, 0},
      {kPanelFisherPP, true, false, true, false, true, 0, 0},
      {kPanelHadri, true, false, false, false, true, 1, 0},
  };
  for (const Case& c : cases) {
    PanelUrootSpec s;
    s.testType = c.test;
    if (c.noneChecked) {
      s.noExogenous = 1;
      s.intercept = 0;
    }
    s.balanced = c.balanced ? 1 : 0;
    // The record is read after this call because the rule corrects it in place: Breitung with
    // "None" checked ends at code 2, while IPS and Hadri with the same start end at code 1.
    const PanelUrootControlStates st = refreshPanelUrootControls(s);
    EXPECT_EQ(st.noneEnabled, c.noneEnabled) << c.test;
    EXPECT_EQ(st.lagGroupEnabled, c.lagGroup) << c.test;
    EXPECT_EQ(st.spectralEnabled, c.spectral) << c.test;
    EXPECT_EQ(s.exogenousCode(), c.exogenousAfter) << c.test;
    EXPECT_EQ(s.userLags, c.userLagsAfter) << c.test;
    // Breitung is the one test here with the intercept greyed, in line with its row being moved on
    // to the trend.
    EXPECT_EQ(st.interceptEnabled, c.test != kPanelBreitung) << c.test;
    if (c.balanced) {
      // Balancing and automatic lags exclude each other, which is why the same row expects the
      // user-lag flag at 1.
      EXPECT_FALSE(st.automaticLagsEnabled);
    }
  }
  // The p-value edit shows only for the t-statistic rule with automatic lags.
  PanelUrootSpec t;
  t.testType = kPanelLLC;
  t.lagCriterion = 7;
  EXPECT_TRUE(refreshPanelUrootControls(t).lagPValueShown);
  // The two lag flags are separate fields, so both are changed by hand. The criterion stays at 7,
  // so the p-value edit disappears because of the lag choice alone.
  t.automaticLags = 0;
  t.userLags = 1;
  const PanelUrootControlStates user = refreshPanelUrootControls(t);
  EXPECT_FALSE(user.lagPValueShown);
  EXPECT_TRUE(user.userLagEnabled);
  EXPECT_FALSE(user.criterionEnabled);
}

// The rows sit on both sides of the steps in the lag rule: 60 gives 1 and 61 gives 2, 100 still
// gives 2 and 101 jumps to 4. The row for 0 observations shows that an empty sample still gets
// usable proposals, lag 0 and bandwidth 2.
TEST(PanelUrootDialog, ProposedLagAndBandwidth) {
  // The lag by the steps of the rule; the bandwidth floor(4 (n/100)^(2/9)),
  // never below 2.
  const std::array<std::array<int32_t, 3>, 8> cases{{{0, 0, 2},
                                                     {10, 1, 2},
                                                     {30, 1, 3},
                                                     {60, 1, 3},
                                                     {61, 2, 3},
                                                     {100, 2, 4},
                                                     {101, 4, 4},
                                                     {1000, 4, 6}}};
  for (const auto& [n, lag, band] : cases) {
    EXPECT_EQ(panelUrootDefaultLag(n), lag) << n;
    EXPECT_EQ(panelUrootDefaultBandwidth(n), band) << n;
    // Recomputes the bandwidth column so that a mistyped table entry is caught too. For n = 30 the
    // power is about 0.765, times 4 is 3.06, so 3; for n = 10 it is about 2.4, so 2; for n = 0 the
    // floor is 0 and the lower limit lifts it to 2.
    EXPECT_EQ(band, std::max(2, static_cast<int32_t>(std::floor(4.0 * std::pow(n / 100.0, 2.0 / 9.0)))));
  }
}

// The dialog values hold list positions while the record holds codes, so writing and reading must
// be exact inverses for codes that are in the lists. The second half covers codes that have no
// position.
TEST(PanelUrootDialog, ValuesRoundTripAndCodesOutsideTheListsTakeTheFirst) {
  PanelUrootSpec s;
  s.testType = kPanelFisherPP;
  s.firstDifference = 1;
  s.level = 0;
  s.intercept = 0;
  s.interceptTrend = 1;
  s.kernel = 4;
  s.bandwidthMethod = 2;
  s.userBandwidthText = "5";
  s.objectName = "y?";
  ui::DialogValues v;
  writePanelUrootDialogValues(s, v);
  EXPECT_EQ(v.number(purootdialog::kTest), 5);
  // Kernel code 4 sits at position 2, and bandwidth method 2 at position 1. Comparing a position
  // with a code directly would pick the wrong entry.
  EXPECT_EQ(v.number(purootdialog::kKernel), 2);
  EXPECT_EQ(v.number(purootdialog::kBandwidthMethod), 1);
  // A fresh record, so the fields checked below can't be left over from the one that was written.
  PanelUrootSpec back;
  readPanelUrootDialogValues(back, v);
  EXPECT_EQ(back.testType, kPanelFisherPP);
  EXPECT_EQ(back.differenceOrder(), 1);
  EXPECT_EQ(back.exogenousCode(), 2);
  EXPECT_EQ(back.kernel, 4);
  EXPECT_EQ(back.bandwidthMethod, 2);
  EXPECT_EQ(back.objectName, "Y?");  // the pool series name upper-cased

  // "HT" and an unknown kernel are not in the lists: the first entries show.
  s.testType = kPanelHT;
  // Written into the same values as before, so positions 5 and 2 from the first half must be
  // overwritten with 0 and not merely left unset.
  s.kernel = 9;
  writePanelUrootDialogValues(s, v);
  EXPECT_EQ(v.number(purootdialog::kTest), 0);
  EXPECT_EQ(v.number(purootdialog::kKernel), 0);
}

// Returns words that own their text, so a temporary list lasts until the view call it is passed to
// has returned.
std::vector<vstring> promptWords(std::vector<const char*> words) {
  std::vector<vstring> out;
  for (const char* w : words) out.emplace_back(w);
  return out;
}

// The scripted user answers dialogs in the order they were queued and keeps each request. Requests
// are counted across both blocks, so the panel series dialog is number 3, at index 2.
TEST(PanelUrootDialog, GroupAndPanelEntriesAsk) {
  threadErrorClear();
  ScopedScriptedUi ui;
  // The record of each kind outlives a run and seeds the next dialog. Without the resets an
  // earlier test could decide what these dialogs open with.
  panelUrootSpec(PanelUrootKind::kGroup).reset();
  panelUrootSpec(PanelUrootKind::kPanelSeries).reset();
  {
    CreatedWorkfile book("a 1901 1980");
    ASSERT_EQ(runCommandLine("rndseed 3"), 0);
    ASSERT_EQ(runCommandLine("series a = @cumsum(nrnd)"), 0);
    ASSERT_EQ(runCommandLine("series b = @cumsum(nrnd)"), 0);
    ASSERT_EQ(runCommandLine("group g a b"), 0);
    auto* g = dynamic_cast<series_list*>(activePage()->findObject(vstring("G"), typecode::kAny, false));
    ASSERT_NE(g, nullptr);
    ui::DialogValues answer;
    answer.setNumber(purootdialog::kTest, 1);  // Levin, Lin, Chu
    // Position 1 of this choice is user lags, so the run uses the fixed lag "0" given below.
    answer.setNumber(purootdialog::kAutomaticLags, 1);
    answer.setText(purootdialog::kUserLagText, "0");
    ui->expectDialog(purootdialog::kGroupTemplate, ui::kAnswerOk, answer);
    std::unique_ptr<Table> t(groupUnitRootView(*g, promptWords({"PROMPT"})));
    ASSERT_NE(t, nullptr) << std::string(formatThreadErrorMessage(false).view());
    EXPECT_EQ(panelUrootSpec(PanelUrootKind::kGroup).testType, kPanelLLC);
    EXPECT_EQ(panelUrootSpec(PanelUrootKind::kGroup).userLagText, "0");
    // Cancel: nothing and no error; the record keeps the last accepted run.
    ui->expectDialog(purootdialog::kGroupTemplate, ui::kAnswerCancel);
    EXPECT_EQ(groupUnitRootView(*g, promptWords({"PROMPT"})), nullptr);
    // A null table with error code 0 is how a cancelled dialog differs from a failed run, which
    // leaves a code behind.
    EXPECT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(ui->dialogRequests().size(), 2u);
    EXPECT_EQ(ui->dialogRequests()[1].values.number(purootdialog::kTest), 1);
  }
  {
    // A panel series asked the first time outside a program starts from user
    // lags with the lag of its shortest cross-section: 30 values, lag 1.
    CreatedWorkfile book("a 1901 1940 3");
    ASSERT_EQ(runCommandLine("series x = @cumsum(nrnd)"), 0);
    ASSERT_EQ(runCommandLine("smpl 1911 1940"), 0);
    auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), typecode::kAny, false));
    ASSERT_NE(x, nullptr);
    // Cancel is enough here: the check reads what the dialog opened with, not a result.
    ui->expectDialog(purootdialog::kPanelTemplate, ui::kAnswerCancel);
    EXPECT_EQ(panelUnitRootView(*x, promptWords({"PROMPT"})), nullptr);
    ASSERT_EQ(ui->dialogRequests().size(), 3u);
    EXPECT_EQ(ui->dialogRequests()[2].values.number(purootdialog::kAutomaticLags), 1);
    EXPECT_EQ(ui->dialogRequests()[2].values.text(purootdialog::kUserLagText), "1");
  }
  // No queued answer is left, so no expected dialog was skipped.
  EXPECT_EQ(ui->pendingAnswers(), 0u);
}

// Stands in for the pool: Y? is Y_A and Y_B.
bool expandTwo(const nobject&, const vstring& name, vstring& names) {
  if (!name.equalsChars("Y?")) {
    // The pool test looks for this same text among the status texts after the first, wrong answer.
    threadErrorSetWithTexts(14, vstring(), vstring("Please specify the name of a valid pool series"));
    return false;
  }
  // The names go back as one string separated by blanks.
  names = vstring("Y_A Y_B");
  return true;
}

// The wrong answer "y" is upper-cased to "Y", which the expander refuses, so the dialog must come
// up a second time; "y?" then becomes "Y?" and expands. The last checks look at the record kept
// for the pool kind.
TEST(PanelUrootDialog, PoolAsksAgainUntilTheNameExpands) {
  threadErrorClear();
  // The expander is shared state, so the earlier one is kept and put back at the end.
  const PoolSeriesExpander previous = installPoolSeriesExpander(&expandTwo);
  {
    ScopedScriptedUi ui;
    panelUrootSpec(PanelUrootKind::kPool).reset();
    CreatedWorkfile book("a 1951 2000");
    ASSERT_EQ(runCommandLine("rndseed 5"), 0);
    ASSERT_EQ(runCommandLine("series y_a = @cumsum(nrnd)"), 0);
    ASSERT_EQ(runCommandLine("series y_b = @cumsum(nrnd)"), 0);
    // A plain series serves as the pool object, because expandTwo ignores its first argument.
    nobject* pool = activePage()->findObject(vstring("Y_A"), typecode::kAny, false);
    ASSERT_NE(pool, nullptr);
    ui::DialogValues wrong;
    wrong.setText(purootdialog::kPoolSeries, "y");
    ui::DialogValues right;
    right.setText(purootdialog::kPoolSeries, "y?");
    right.setNumber(purootdialog::kTest, 6);  // Hadri
    ui->expectDialog(purootdialog::kPoolTemplate, ui::kAnswerOk, wrong);
    ui->expectDialog(purootdialog::kPoolTemplate, ui::kAnswerOk, right);
    // The pool series name is passed empty, so the dialog has to supply it.
    std::unique_ptr<Table> t(poolUnitRootView(*pool, vstring(""), promptWords({"PROMPT"})));
    ASSERT_NE(t, nullptr) << std::string(formatThreadErrorMessage(false).view());
    ASSERT_EQ(ui->dialogRequests().size(), 2u);
    // The second showing keeps what the user typed.
    EXPECT_EQ(ui->dialogRequests()[1].values.text(purootdialog::kPoolSeries), "Y");
    // The refusal is looked for in the status texts, since the view goes on to return a table and
    // so does not end with that error.
    bool told = false;
    for (const std::string& s : ui->statusTexts())
      if (s.find("Please specify the name of a valid pool series") != std::string::npos) told = true;
    EXPECT_TRUE(told);
    EXPECT_EQ(panelUrootSpec(PanelUrootKind::kPool).objectName, "Y?");
    EXPECT_EQ(panelUrootSpec(PanelUrootKind::kPool).testType, kPanelHadri);
    EXPECT_EQ(ui->pendingAnswers(), 0u);
  }
  (void)installPoolSeriesExpander(previous);
}

// The page sample is 1911 to 1940, 30 years per cross-section. The second one starts in 1921
// because its earlier years are missing, which leaves 20, and that is also the minimum over the
// three.
TEST(PanelUrootDialog, CrossSectionSamples) {
  threadErrorClear();
  CreatedWorkfile book("a 1901 1940 3");
  ASSERT_EQ(runCommandLine("series x = @recode(@crossid = 2 and @year < 1921, na, @year)"), 0);
  ASSERT_EQ(runCommandLine("smpl 1911 1940"), 0);
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), typecode::kAny, false));
  ASSERT_NE(x, nullptr);
  std::unique_ptr<sample> page = currentSampleCopy();
  ASSERT_NE(page, nullptr);
  sample out(*page);
  // Starts at a value that is neither answer, so the 1 below must have been written by the call.
  int32_t hasData = -1;
  // Cross-section 1 (the second) lacks 1911 to 1920: 20 of its 30.
  EXPECT_EQ(crossSectionSample(*x, 0, *page, out, &hasData), 30);
  EXPECT_EQ(hasData, 1);
  EXPECT_EQ(crossSectionSample(*x, 1, *page, out, &hasData), 20);
  // Indices run from 0 to 2 here, so 3 lies past the last cross-section: it gives no observations
  // and hasData 0.
  EXPECT_EQ(crossSectionSample(*x, 3, *page, out, &hasData), 0);
  EXPECT_EQ(hasData, 0);
  EXPECT_EQ(crossSectionMinObs(*x, *page), 20);
}

}  // namespace
}  // namespace tamrix::testing
