// The panel unit-root options and the work record's checks as tables of
// cases: option words into the remembered record, and the errors a run on
// a panel page or a group stops with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/panelroot/panel_uroot.h"
#include "analysis/panelroot/pool_unit_root.h"
#include "analysis/tests/option_words.h"
#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix::testing {
namespace {

using testing::wordsOf;

// Two parts: single calls on a fresh record for the error code and message, then a chain of calls
// on one record to show which settings stay and which are dropped between calls.
TEST(PanelUrootOptions, WordsIntoTheRecord) {
  threadErrorClear();
  CreatedWorkfile book("a 1990 2009 3");
  struct Case {
    std::vector<const char*> words;
    int32_t error;
    // The offending word or value as the message must quote it.
    const char* subject;
    // Where the word was found: a bad value names its option and the command, an unknown word the
    // command alone.
    const char* detail;
  };
  const Case cases[] = {
      {{"INFO=BIC"}, 0, "", ""},
      {{"EXOG=FOO"}, 1014, "FOO", "EXOG in UROOT"},
      {{"INFO=XYZ"}, 1014, "XYZ", "INFO in UROOT"},
      {{"HAC=XX"}, 1014, "XX", "HAC in UROOT"},
      {{"COLOR=1"}, 1014, "COLOR", "UROOT"},
      {{"LLC", "WHAT"}, 1014, "WHAT", "UROOT"},
  };
  for (const Case& c : cases) {
    PanelUrootSpec spec;
    const std::vector<vstring> words = wordsOf(c.words);
    // The return value and the thread error must agree: true goes with code 0, false with a code
    // set.
    EXPECT_EQ(spec.parseOptions(words), c.error == 0) << c.words[0];
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.words[0];
    if (c.error != 0) {
      const std::string message(formatThreadErrorMessage(false).view());
      EXPECT_NE(message.find(c.subject), std::string::npos) << message;
      EXPECT_NE(message.find(c.detail), std::string::npos) << message;
    }
    // The error stays with the thread until cleared, so without this the next row would see the
    // last row's code.
    threadErrorClear();
  }
  // One record for the calls that follow, because the point is what a later call does to an
  // earlier setting.
  PanelUrootSpec spec;
  ASSERT_TRUE(spec.parseOptions(wordsOf({"INFO=SC"})));
  EXPECT_EQ(spec.lagCriterion, 2);
  ASSERT_TRUE(spec.parseOptions(wordsOf({"BAND=3"})));
  // A number is kept as the text given, with method 0, and converted when asked for.
  EXPECT_EQ(spec.userBandwidthText, "3");
  EXPECT_EQ(spec.bandwidthMethod, 0);
  EXPECT_EQ(spec.userBandwidthValue(), 3.0);
  ASSERT_TRUE(spec.parseOptions(wordsOf({"BAND=A"})));
  EXPECT_EQ(spec.bandwidthMethod, 2);
  // An automatic rule has no user bandwidth, which is reported as -1; the "3" of the earlier call
  // must not come through.
  EXPECT_EQ(spec.userBandwidthValue(), -1.0);
  // MATCH and SHOWTSTAT belong to the call that gives them.
  ASSERT_TRUE(spec.parseOptions(wordsOf({"MATCH", "SHOWTSTAT"})));
  // Both are flags, so a sum of 2 means both are on, and the 0 after the next call means both were
  // dropped although IPS mentions neither.
  EXPECT_EQ(spec.match + spec.showTStat, 2);
  ASSERT_TRUE(spec.parseOptions(wordsOf({"IPS"})));
  EXPECT_EQ(spec.match + spec.showTStat, 0);
  // BALANCE on a panel page: no effect.
  ASSERT_TRUE(spec.parseOptions(wordsOf({"BALANCE"})));
  EXPECT_EQ(spec.balanced, 0);
  ASSERT_TRUE(spec.parseOptions(wordsOf({"LAG=2", "INFO=TSTAT", "LAGPVAL=0.05"})));
  // LAG=2 asks for a fixed lag and INFO=TSTAT for a chosen one; given together in this order, the
  // record ends on automatic lags.
  EXPECT_EQ(spec.automaticLags, 1);
  EXPECT_DOUBLE_EQ(spec.lagPValue(), 0.05);
}

// The counterpart to the panel page above: the same word takes effect on a dated page without
// cross-sections.
TEST(PanelUrootOptions, BalanceOnADatedPage) {
  threadErrorClear();
  CreatedWorkfile book("a 1990 2009");
  PanelUrootSpec spec;
  ASSERT_TRUE(spec.parseOptions(wordsOf({"BALANCE"})));
  EXPECT_EQ(spec.balanced, 1);
}

// The Dickey-Fuller probabilities need the coefficient file beside the
// program, so these runs keep to the tests that use none.
// Runs the panel view of X with the words; the error it stops with (0 for a table).
int32_t panelRun(const std::vector<const char*>& words, std::string* message = nullptr) {
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), typecode::kAny, false));
  // -1 marks a missing X, so a faulty setup can't be taken for an error of the view.
  if (x == nullptr) return -1;
  // Named so that the words outlive the view call.
  const std::vector<vstring> w = wordsOf(words);
  std::unique_ptr<Table> table(panelUnitRootView(*x, w));
  // The code and the message are both taken before the thread error is cleared.
  const int32_t code = currentThreadErrorCode();
  if (message != nullptr) *message = std::string(formatThreadErrorMessage(false).view());
  threadErrorClear();
  // No table and no error would otherwise be returned as 0 and read as success; -2 keeps the two
  // apart.
  if (table == nullptr && code == 0) return -2;
  return code;
}

// The page has four cross-sections of 50 years. A list option takes one value for all of them or
// one for each, so two values stop with 215 and four pass. A lag that is too large or not a number
// stops with 28, and a test combined with terms it does not take stops with 1401.
TEST(PanelUrootWork, ErrorsOfTheRecord) {
  threadErrorClear();
  CreatedWorkfile book("a 1951 2000 4");
  ASSERT_EQ(runCommandLine("rndseed 5"), 0);
  ASSERT_EQ(runCommandLine("series x = @cumsum(nrnd)"), 0);
  struct Case {
    std::vector<const char*> words;
    int32_t error;
    const char* detail;
  };
  // The last row mixes -1 entries with numbers in a four-value list, which must be accepted and
  // not refused as out of range.
  const Case cases[] = {
      {{"LLC"}, 0, ""},
      {{"LLC", "MAXLAG=1 2"}, 215, "in user-specified maximum lags"},
      {{"LLC", "MAXLAG=1 2 3 4"}, 0, ""},
      {{"LLC", "LAG=40000"}, 28, "in user-specified lags"},
      {{"LLC", "LAG=1 X 1 1"}, 28, "in user-specified lags"},
      {{"PP", "BAND=1 2"}, 215, "in user-specified bandwidth selection"},
      {{"IPS", "NONE"}, 1401, "for IPS UROOT test"},
      {{"HADRI", "NONE"}, 1401, "for Hadri UROOT test"},
      {{"BREIT", "CONST"}, 1401, "for Breitung UROOT test"},
      {{"HT"}, 1401, "for UROOT"},
      {{"LLC", "INFO=TSTAT"}, 0, ""},
      {{"LLC", "MAXLAG=2 -1 3 -1", "INFO=AIC"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(panelRun(c.words, &message), c.error) << c.words[0] << " " << (c.words.size() > 1 ? c.words[1] : "");
    // Rows that succeed have no message to look at.
    if (c.error != 0) {
      EXPECT_NE(message.find(c.detail), std::string::npos) << message;
    }
  }
}

// A panel test needs more than one cross-section, so a panel page with a single one stops with
// error 3. The second block reads the maximum lag back from the saved matrix.
TEST(PanelUrootWork, OnePanelCrossSectionAndObservationBasedMaximumLag) {
  threadErrorClear();
  {
    CreatedWorkfile book("a 1951 2000 1");
    ASSERT_EQ(runCommandLine("series x = @cumsum(nrnd)"), 0);
    EXPECT_EQ(panelRun({"LLC"}), 3);
  }
  // "*" with 50 observations and level data without terms: k = 1,
  // (50 - 1) / 3 = 16 capped at 12, 12 * 0.5^0.25 = 10.09: at most lag 10.
  CreatedWorkfile book("a 1951 2000 3");
  ASSERT_EQ(runCommandLine("rndseed 8"), 0);
  ASSERT_EQ(runCommandLine("series x = @cumsum(nrnd)"), 0);
  std::string message;
  // SAVE=M puts the results on the page as a matrix, the way these tests reach the numbers behind
  // the table.
  ASSERT_EQ(panelRun({"LLC", "NONE", "INFO=AIC", "SAVE=M"}, &message), 0) << message;
  auto* m = dynamic_cast<Matrix*>(activePage()->findObject(vstring("M"), typecode::kAny, false));
  ASSERT_NE(m, nullptr);
  // The first index picks the quantity, here the maximum lag; the second runs over the
  // cross-sections. They have equal lengths, so they share the limit.
  for (int32_t cs = 0; cs < 3; ++cs) EXPECT_EQ(*m->elementAt(4, cs), 10.0) << cs;
}

// Small inputs whose results can be worked out on paper check the steps the tests are built from,
// without a workfile until the pooled moments need a sample.
TEST(CrossSectionUnitRootTest, KernelsByHand) {
  threadErrorClear();
  std::vector<double> out;
  // With t counted from 0 the fitted values are 1.5, 2 and 2.5, which leaves -0.5, 1 and -0.5.
  ASSERT_TRUE(detrendByCode(2, {1.0, 3.0, 2.0}, out));  // line 1.5 + 0.5 t
  EXPECT_NEAR(out[0], -0.5, 1e-12);
  EXPECT_NEAR(out[1], 1.0, 1e-12);
  EXPECT_NEAR(out[2], -0.5, 1e-12);
  // Code 1 takes off the mean of the values present, (1 + 5) / 2 = 3. The missing value keeps its
  // place, so the output stays in line with the input.
  ASSERT_TRUE(detrendByCode(1, {1.0, NA, 5.0}, out));
  EXPECT_DOUBLE_EQ(out[0], -2.0);
  EXPECT_TRUE(isNA(out[1]));
  // A code without a rule is refused with error 400 instead of returning the data unchanged.
  EXPECT_FALSE(detrendByCode(7, {1.0, 2.0}, out));
  EXPECT_EQ(currentThreadErrorCode(), 400);
  threadErrorClear();

  double b = 0.0;
  double ssr = 0.0;
  // The slope is (1*2 + 2*4.5) / (1 + 4) = 11 / 5 = 2.2. The residuals are -0.2 and 0.1, so the
  // sum of squares is 0.04 + 0.01.
  ASSERT_TRUE(regressThroughOrigin({1.0, 2.0}, {2.0, 4.5}, b, ssr));
  EXPECT_NEAR(b, 2.2, 1e-12);
  EXPECT_NEAR(ssr, 0.05, 1e-12);
  // A regressor of zeros has no sum of squares to divide by; this must end in error 15 and not in
  // an infinite slope.
  EXPECT_FALSE(regressThroughOrigin({0.0, 0.0}, {1.0, 1.0}, b, ssr));
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();

  // y = 1, 2, 4, 7: sum D(y) y(-1) = 1 + 4 + 12, sum y(-1)^2 = 1 + 4 + 16.
  CrossSectionData data{{1.0, 2.0, 4.0, 7.0}, {1, 1, 1, 1}, "A"};
  CreatedWorkfile book("u 4");
  const sample smp(book->range());
  CrossSectionUnitRootTest r(smp);
  // The test holds a pointer to data, so data has to live as long as r is used.
  r.data = &data;
  r.exogenous = 1;

  std::vector<double> acc(2, 0.0);
  // Adds into acc, which is why it starts at zero: slot 0 takes the squared lagged levels, slot 1
  // their products with the differences.
  ASSERT_TRUE(r.accumulatePooledMoments(acc, 1));
  EXPECT_DOUBLE_EQ(acc[1], 17.0);
  EXPECT_DOUBLE_EQ(acc[0], 21.0);
  // 0 means the lag fits and -1 that it does not; the return value is not a truth value.
  EXPECT_EQ(r.lagFits(), 0);
  r.lag = 2;  // 1 + 2 + 2 is not below the one usable row
  EXPECT_EQ(r.lagFits(), -1);
}

// Z keeps the last two of 40 observations, because @trend counts from 0 and 38 and 39 pass. The
// cross-section must be dropped and the test still run on A and B.
TEST(PanelUrootWork, HadriLeavesOutTwoObservationCrossSections) {
  threadErrorClear();
  CreatedWorkfile book("u 40");
  ASSERT_EQ(runCommandLine("rndseed 9"), 0);
  ASSERT_EQ(runCommandLine("series a = nrnd"), 0);
  ASSERT_EQ(runCommandLine("series b = nrnd"), 0);
  ASSERT_EQ(runCommandLine("series z = @recode(@trend < 38, na, nrnd)"), 0);  // two observations
  ASSERT_EQ(runCommandLine("group g a b z"), 0);
  auto* g = dynamic_cast<series_list*>(activePage()->findObject(vstring("G"), typecode::kAny, false));
  ASSERT_NE(g, nullptr);
  std::unique_ptr<Table> t(groupUnitRootView(*g, wordsOf({"HADRI", "BAND=2", "SAVE=H"})));
  ASSERT_NE(t, nullptr) << std::string(formatThreadErrorMessage(false).view());
  auto* h = dynamic_cast<Matrix*>(activePage()->findObject(vstring("H"), typecode::kAny, false));
  ASSERT_NE(h, nullptr);
  // Columns: A, B, the pooled row, then the Z slot with N = 2 and 80 observations.
  EXPECT_EQ(*h->elementAt(5, 3), 2.0);
  // 40 from A and 40 from B; counting Z as well would give 82.
  EXPECT_EQ(*h->elementAt(6, 3), 80.0);
  // The second slot carries no counts.
  EXPECT_TRUE(isNA(*h->elementAt(5, 4)));
}

// The status line follows the run: the sample check, then each test on its
// own or, within a summary, one count for all of them.
TEST(PanelUrootWork, ProgressTexts) {
  threadErrorClear();
  ScopedScriptedUi ui;
  CommandProcessorState& state = commandProcessorState();
  // A copy, whereas state refers to the shared record itself. The copy is what the last line puts
  // back, so later tests don't run as if inside a program.
  const CommandProcessorState saved = state;
  state.programRunning = true;  // a program without PROMPT: no dialog
  state.verboseProgram = true;
  CreatedWorkfile book("a 1951 2000");
  ASSERT_EQ(runCommandLine("rndseed 4"), 0);
  ASSERT_EQ(runCommandLine("series a = @cumsum(nrnd)"), 0);
  ASSERT_EQ(runCommandLine("series b = @cumsum(nrnd)"), 0);
  ASSERT_EQ(runCommandLine("group g a b"), 0);
  auto* g = dynamic_cast<series_list*>(activePage()->findObject(vstring("G"), typecode::kAny, false));
  ASSERT_NE(g, nullptr);
  // Looks through the texts recorded so far for one that starts with the prefix, since what
  // follows it, such as a count, may vary.
  auto shown = [&](const char* prefix) {
    for (const std::string& t : ui->statusTexts())
      if (t.rfind(prefix, 0) == 0) return true;
    return false;
  };
  std::unique_ptr<Table> t(groupUnitRootView(*g, wordsOf({"LLC", "LAG=0"})));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(shown("Checking sample ... "));
  EXPECT_TRUE(shown("Determining lags ... "));
  EXPECT_TRUE(shown("LLC test ... "));
  // Checked before the summary run, which does show this text.
  EXPECT_FALSE(shown("Panel unit root test ... "));
  // Hadri needs a bandwidth where the LLC run needed lags, so the step shown before the test
  // differs.
  std::unique_ptr<Table> h(groupUnitRootView(*g, wordsOf({"HADRI"})));
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(shown("Determining bandwidth ... "));
  std::unique_ptr<Table> s(groupUnitRootView(*g, wordsOf({"SUM", "LAG=0"})));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(shown("Panel unit root test ... "));
  state = saved;
}

// Stands in for the pool: Y? is the three series Y_A, Y_B and Y_C.
bool expandThree(const nobject&, const vstring& name, vstring& names) {
  if (!name.equalsChars("Y?")) {
    // The two refused names below are checked by this code, 14.
    threadErrorSetWithTexts(14, vstring(), vstring("Please specify the name of a valid pool series"));
    return false;
  }
  names = vstring("Y_A Y_B Y_C");
  return true;
}

// Compares a pool run with a group run over the same three series: the pool only supplies the
// names, so the statistic must match. The rest covers an empty name, a name the expander refuses,
// and a panel page.
TEST(PanelUrootPool, ExpandsThePoolSeriesAndChecksThePage) {
  threadErrorClear();
  const PoolSeriesExpander previous = installPoolSeriesExpander(&expandThree);
  {
    CreatedWorkfile book("a 1951 2000");
    ASSERT_EQ(runCommandLine("rndseed 6"), 0);
    for (const char* n : {"Y_A", "Y_B", "Y_C"})
      ASSERT_EQ(runCommandLine(std::string("series ") + n + " = @cumsum(nrnd)"), 0);
    // Any object will do as the pool here, because expandThree doesn't look at it.
    nobject* pool = activePage()->findObject(vstring("Y_A"), typecode::kAny, false);
    ASSERT_NE(pool, nullptr);
    std::unique_ptr<Table> t(poolUnitRootView(*pool, vstring("y?"), wordsOf({"LLC", "LAG=0", "BAND=2", "SAVE=PM"})));
    ASSERT_NE(t, nullptr) << std::string(formatThreadErrorMessage(false).view());
    auto* m = dynamic_cast<Matrix*>(activePage()->findObject(vstring("PM"), typecode::kAny, false));
    ASSERT_NE(m, nullptr);
    // Three cross-section columns and the pooled one come first, so the Z slot is column 4, not 3
    // as in the Hadri test with two cross-sections used.
    EXPECT_EQ(*m->elementAt(5, 4), 3.0);  // three cross-sections used
    // The same series as a group give the same statistic.
    ASSERT_EQ(runCommandLine("group g y_a y_b y_c"), 0);
    auto* g = dynamic_cast<series_list*>(activePage()->findObject(vstring("G"), typecode::kAny, false));
    ASSERT_NE(g, nullptr);
    std::unique_ptr<Table> gt(groupUnitRootView(*g, wordsOf({"LLC", "LAG=0", "BAND=2", "SAVE=GM"})));
    ASSERT_NE(gt, nullptr);
    auto* gm = dynamic_cast<Matrix*>(activePage()->findObject(vstring("GM"), typecode::kAny, false));
    ASSERT_NE(gm, nullptr);
    // First index 0 is the statistic. Both runs fix the lag and the bandwidth, so nothing but the
    // source of the series differs.
    EXPECT_DOUBLE_EQ(*gm->elementAt(0, 4), *m->elementAt(0, 4));
    EXPECT_EQ(poolUnitRootView(*pool, vstring(""), wordsOf({"LLC"})), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 14);
    threadErrorClear();
    EXPECT_EQ(poolUnitRootView(*pool, vstring("Z?"), wordsOf({"LLC"})), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 14);
    threadErrorClear();
  }
  {
    CreatedWorkfile book("a 1951 2000 3");
    ASSERT_EQ(runCommandLine("series x = 1"), 0);
    nobject* pool = activePage()->findObject(vstring("X"), typecode::kAny, false);
    // The expander accepts Y?, so the name is not what stops this run: a pool view is refused on a
    // page that is itself a panel.
    EXPECT_EQ(poolUnitRootView(*pool, vstring("Y?"), wordsOf({"LLC"})), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 1301);
    threadErrorClear();
  }
  (void)installPoolSeriesExpander(previous);
}

}  // namespace
}  // namespace tamrix::testing
