// The unit-root dialog's state: the defaults a series gives it, the refresh
// rules, the copy of an accepted state into the test's options, and the
// dialog run from the view with a scripted user.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "analysis/unitroot/unit_root_dialog.h"
#include "analysis/unitroot/unit_root_test.h"
#include "analysis/unitroot/unit_root_view.h"
#include "data/series/series.h"
#include "output/spool/table_output.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {


// Follows a UnitRootDialogState through its life: setDefaultsForSeries fills it from a series,
// refreshUnitRootControls derives which controls are shown or enabled, and fromDialogState turns
// it into the fields of a UnitRootTest. The last test runs the whole path through unitRootTestView
// with scripted answers. The fixture supplies a workfile of 200 observations and two series with
// different numbers of usable values. The remembered dialog state is shared by all callers and
// outlives a test, so it is reset before each one.
class UnitRootDialogTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // Without this reset, a choice accepted in an earlier test would be the starting point of the
    // next, and the view test could not expect test index 0 in its first dialog.
    rememberedUnitRootDialogState() = UnitRootDialogState();
    x_ = makeWalk("X", 81);
    z_ = makeWalk("Z", 121);
  }
  // A random walk whose first `usable` values are known (the rest NA).
  series* makeWalk(const char* name, int32_t usable) {
    // The steps come from a fixed formula, so the series is the same in every run. The remainder
    // lies between 0 and 12, which puts each step between -1 and 1: t = 0 gives -1, and t = 1
    // gives 2 / 6 - 1, about -0.67.
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    double level = 0;
    for (int32_t t = 0; t < usable; ++t) {
      level += (t * 7919 % 13) / 6.0 - 1.0;
      (void)s->setValueAt(t, level);
    }
    return s;
  }
  // Members are constructed before SetUp runs, so the workfile already exists when the series are
  // made. Its 200 observations leave missing values after the 81 and 121 usable ones.
  testing::CreatedWorkfile book_{"u 200"};
  series* x_ = nullptr;
  series* z_ = nullptr;
};

TEST_F(UnitRootDialogTest, DefaultsComeFromTheSeries) {
  const sample smp(book_->range());
  UnitRootTest onX(x_, smp);
  UnitRootDialogState state;
  onX.setDefaultsForSeries(state);
  // 81 usable levels: maximum lags trunc(0.81^(1/4) * 12) = trunc(11.4),
  // user lag 2, bandwidth floor(4 * 0.81^(2/9)) = floor(3.8).
  EXPECT_EQ(state.userLagText, "2");
  EXPECT_EQ(state.maxLagText, "11");
  EXPECT_EQ(state.spectralMaxLagText, "11");
  EXPECT_EQ(state.userBandwidthText, "3");
  // Counts the usable values and not the 200 observations of the sample. The lag and bandwidth
  // defaults are computed from this number.
  EXPECT_EQ(state.lastObservations, 81);
  EXPECT_EQ(state.lastSeriesName, "X");

  // The same series keeps what the user typed; another one resets it.
  state.userLagText = "5";
  state.maxLagText = "7";
  onX.setDefaultsForSeries(state);
  EXPECT_EQ(state.userLagText, "5");
  EXPECT_EQ(state.maxLagText, "7");
  // The series name recorded in the state decides: "Z" differs from the stored "X", so the typed 5
  // and 7 are replaced.
  UnitRootTest onZ(z_, smp);
  onZ.setDefaultsForSeries(state);
  EXPECT_EQ(state.userLagText, "4");  // 121 observations
  EXPECT_EQ(state.maxLagText, "12");   // (1.21)^(1/4) * 12 = 12.6
  // 121 usable values give floor(4 * 1.21^(2/9)) = floor(4.17).
  EXPECT_EQ(state.userBandwidthText, "4");

  // No value is ever set in this series, so there is nothing to compute defaults from.
  series* empty = series::constructNamed(vstring("E"), true, true, serieskind::kNumeric);
  UnitRootTest onEmpty(empty, smp);
  onEmpty.setDefaultsForSeries(state);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
  // The failed call leaves the recorded name alone, so the state still counts as belonging to Z.
  EXPECT_EQ(state.lastSeriesName, "Z");
}

TEST_F(UnitRootDialogTest, RefreshRules) {
  UnitRootDialogState s;
  s.none = 1;
  s.intercept = 0;
  s.testIndex = 3;  // KPSS
  // The refresh takes the state itself and may change it, besides returning the control states.
  // KPSS does not offer the choice of no exogenous terms, so the selection has to move.
  UnitRootControlStates c = refreshUnitRootControls(s);
  EXPECT_FALSE(c.noneEnabled);
  // Checks two flags at once: 1 means intercept set and none cleared, 10 would mean the selection
  // had not moved, and 11 that both were set.
  EXPECT_EQ(s.intercept + 10 * s.none, 1);
  EXPECT_FALSE(c.lagGroupShown);
  EXPECT_FALSE(c.arMode);
  EXPECT_EQ(c.truncationCaption, "Bandwidth");
  EXPECT_EQ(c.spectralChoices, (std::vector<std::string>{"Newey-West Bandwidth", "Andrews Bandwidth"}));
  EXPECT_EQ(c.spectralMethods[0], "Default  (Bartlett kernel)");

  s.testIndex = 4;  // ERS: the default method is AR spectral
  c = refreshUnitRootControls(s);
  EXPECT_TRUE(c.arMode);
  EXPECT_EQ(c.truncationCaption, "Lag length");
  // In AR mode this list holds the lag criteria in place of the two bandwidth rules, so the same
  // control changes its meaning with the method.
  EXPECT_EQ(c.spectralChoices.size(), 7u);
  EXPECT_EQ(c.spectralMethods[0], "Default  (AR spectral OLS)");
  EXPECT_TRUE(c.spectralMaxLagShown);
  EXPECT_FALSE(c.spectralPValueShown);
  // Index 6 is the criterion based on the t-statistic, which needs a p-value, so that edit appears
  // only now.
  s.spectralCriterionIndex = 6;
  EXPECT_TRUE(refreshUnitRootControls(s).spectralPValueShown);

  s.testIndex = 0;  // ADF, automatic lag by the t-statistic
  s.lagCriterionIndex = 6;
  c = refreshUnitRootControls(s);
  EXPECT_TRUE(c.lagGroupShown);
  EXPECT_TRUE(c.noneEnabled);
  EXPECT_TRUE(c.lagCriterionEnabled);
  // The state still has its default automatic lag selection, which leaves the criterion open and
  // the user's own lag closed.
  EXPECT_FALSE(c.userLagEnabled);
  EXPECT_TRUE(c.lagPValueShown);
}

TEST_F(UnitRootDialogTest, AcceptedStateBecomesTheOptions) {
  const sample smp(book_->range());
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each one changes
    // only what its case needs in a default state.
    void (*set)(UnitRootDialogState&);
    int32_t testType, difference, exogenous, spectralMethod, lagCriterion, lag, maxLag, bandwidthMethod;
    double bandwidth, lagPValue;
  };
  // List positions are not stored as they are: lagCriterionIndex 6 becomes lagCriterion 7, and
  // bandwidthMethodIndex 1 becomes 2. A lagCriterion of 0 marks a lag given by the user. In lag,
  // maxLag and bandwidth, -1 means that no value was set.
  const Case cases[] = {
      {"ADF automatic by t", [](UnitRootDialogState& s) {
         s.lagCriterionIndex = 6;
         s.maxLagText = "8";
         s.lagPValueText = "0.05";
         // Each radio button has its own field in the state, so selecting one also means clearing
         // the one that was set before.
         s.secondDifference = 1;
         s.level = 0;
       }, kUnitRootADF, 2, 1, 8, 7, -1, 8, 1, -1.0, 0.05},
      {"DF-GLS user lag, trend", [](UnitRootDialogState& s) {
         s.testIndex = 1;
         s.automaticLag = 0;
         s.userLag = 1;
         s.userLagText = "3";
         s.trendIntercept = 1;
         s.intercept = 0;
       }, kUnitRootDFGLS, 0, 2, 8, 0, 3, -1, 1, -1.0, 0.1},
      {"PP user bandwidth", [](UnitRootDialogState& s) {
         s.testIndex = 2;
         s.spectralAutomatic = 0;
         s.spectralUser = 1;
         s.userBandwidthText = "4.5";
         s.none = 1;
         s.intercept = 0;
       }, kUnitRootPP, 0, 0, 2, 2, -1, -1, 0, 4.5, 0.1},
      {"KPSS Andrews, Parzen", [](UnitRootDialogState& s) {
         s.testIndex = 3;
         s.bandwidthMethodIndex = 1;
         s.spectralMethodIndex = 2;
       }, kUnitRootKPSS, 0, 1, 3, 2, -1, -1, 2, -1.0, 0.1},
      {"ERS AR, empty maximum", [](UnitRootDialogState& s) {
         s.testIndex = 4;
         // An empty text is taken as 0, which differs from the -1 of the cases where no maximum
         // applies.
         s.spectralMaxLagText = "";
         s.spectralCriterionIndex = 0;
         s.firstDifference = 1;
         s.level = 0;
       }, kUnitRootERS, 1, 1, 5, 1, -1, 0, 5, -1.0, 0.1},
      {"Ng-Perron default GLS AR, NA p-value", [](UnitRootDialogState& s) {
         s.testIndex = 5;
         s.spectralCriterionIndex = 6;
         s.spectralMaxLagText = "6";
         // The record has a single lagPValue and a single maxLag. The ADF case fills them from the
         // lag group, this one from the spectral edits.
         s.spectralPValueText = "na";
       }, kUnitRootNgPerron, 0, 1, 7, 7, -1, 6, 5, -1.0, NA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitRootDialogState state;
    c.set(state);
    UnitRootTest record(x_, smp);
    record.fromDialogState(state);
    EXPECT_EQ(record.testType, c.testType);
    EXPECT_EQ(record.difference, c.difference);
    EXPECT_EQ(record.exogenous, c.exogenous);
    EXPECT_EQ(record.spectralMethod, c.spectralMethod);
    EXPECT_EQ(record.lagCriterion, c.lagCriterion);
    EXPECT_EQ(record.lag, c.lag);
    EXPECT_EQ(record.maxLag, c.maxLag);
    EXPECT_EQ(record.bandwidthMethod, c.bandwidthMethod);
    EXPECT_DOUBLE_EQ(record.bandwidth, c.bandwidth);
    // NA is a NaN and compares unequal even to itself, so it needs a test of its own.
    if (isNA(c.lagPValue))
      EXPECT_TRUE(isNA(record.lagPValue));
    else
      EXPECT_DOUBLE_EQ(record.lagPValue, c.lagPValue);
  }
}

// UROOT with PROMPT asks the user: the dialog opens with the series'
// defaults, OK runs the test the user chose and is remembered, Cancel
// shows nothing and leaves no error.
TEST_F(UnitRootDialogTest, TheViewAsksTheUser) {
  testing::ScopedScriptedUi ui;
  const std::array<vstring, 1> prompt{vstring("PROMPT")};
  ui::DialogValues answer;
  answer.setNumber(urootdialog::kTest, 2);  // Phillips-Perron
  answer.setNumber(urootdialog::kSpectralAutomatic, 1);
  answer.setText(urootdialog::kUserBandwidthText, "3");
  // The answer names just three controls. The rest of the choices come from the values the dialog
  // opened with.
  ui->expectDialog(urootdialog::kTemplate, ui::kAnswerOk, answer);
  std::unique_ptr<Table> table(unitRootTestView(*x_, prompt, vstring()));
  ASSERT_NE(table, nullptr) << currentThreadErrorCode() << " " << threadErrorRecord().subject.view();
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  const ui::DialogValues& shown = ui->dialogRequests()[0].values;
  EXPECT_EQ(shown.text(urootdialog::kUserLagText), "2");
  EXPECT_EQ(shown.text(urootdialog::kMaxLagText), "11");
  // The recorded request holds what the dialog opened with, not the answer: test 0 here, although
  // the script chose 2.
  EXPECT_EQ(shown.number(urootdialog::kTest), 0);
  // A position of 0 means the title cell begins with this text. X in it shows that the view ran on
  // the right series.
  EXPECT_EQ(tableoutput::cellText(*table, 0, 0, false, "NA").find("Null Hypothesis: X has a unit root"), 0u);
  EXPECT_EQ(rememberedUnitRootDialogState().testIndex, 2);

  ui->expectDialog(urootdialog::kTemplate, ui::kAnswerCancel);
  EXPECT_EQ(unitRootTestView(*x_, prompt, vstring()), nullptr);
  // A null table alone could also mean a failure. Error code 0 is what tells Cancel apart from it.
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  // The second dialog opens on the test accepted in the first, so the remembered state reaches the
  // next request.
  EXPECT_EQ(ui->dialogRequests()[1].values.number(urootdialog::kTest), 2);
}

}  // namespace
}  // namespace tamrix
