/*
 * Checks how a sample drops observations whose values, lags or leads are missing, and how it then
 * describes itself, by comparing its flags with rows of 0 and 1 worked out by hand. The fixtures
 * open a workfile page, put short series on it and turn a row of flags into a sample; a test then
 * runs an adjustment and reads back the flags, the included count or the thread's error code. The
 * page has to be opened first, because series and samples are made on it. The last test replaces
 * the hand-made rows with a reference loop and compares a worker pool with one thread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/tests/pool_test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestPage;

// The braces hold two byte pointers, which cannot convert to int32_t, so the vector takes them as
// a range and widens each byte. A failed comparison then prints numbers rather than characters.
std::vector<int32_t> flagsOf(const sample& s) { return {s.flagBytes(), s.flagBytes() + s.obsCount()}; }

// Tests open a page with usePage before they call the two helpers; page_ only borrows from made_
// and is set again with each new page.
class Adjustment : public testing::ThreadErrorFixture {
 protected:
  series* seriesOf(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    // The loop is bounded by the values and not by the page, so a caller passes at most as many
    // values as the page has observations.
    for (size_t t = 0; t < values.size(); ++t) s->elements()[t] = values[t];
    return s;
  }
  // A sample of the page with exactly the given flags.
  std::unique_ptr<sample> sampleWith(const std::vector<int32_t>& flags) {
    // A count of -1 takes the page's whole frame with every observation included, so flags must
    // hold one entry per observation: one left out would stay included.
    auto s = std::make_unique<sample>(&*page_, -1, nullptr);
    for (size_t i = 0; i < flags.size(); ++i) s->flagBytes()[i] = static_cast<uint8_t>(flags[i]);
    // Writing through flagBytes changes the flags alone. The first and last observation and the
    // counts are right again only after this call.
    s->recompute(true);
    return s;
  }
  // A new workfile of the WFCREATE specification in place of the last.
  void usePage(const std::string& spec) {
    made_.reset();  // first, so that the old page's end leaves the new one active
    made_.emplace(spec);
    page_ = &made_->page();
  }

  // Optional, so that a test can close its page and open another one halfway through.
  std::optional<TestPage> made_;
  workfile* page_ = nullptr;
};

// A page of ten annual observations; X is 1..10 with NA at 5, Y has no NA.
class TenObservations : public Adjustment {
 protected:
  // X holds its NA at index 5, counted from 0, which is where the value 6 would stand. The
  // expected rows of the tests below follow from that position.
  void SetUp() override {
    usePage("a 1990 1999");
    x_ = seriesOf("X", {1, 2, 3, 4, 5, NA, 7, 8, 9, 10});
    y_ = seriesOf("Y", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  }
  // Both are made while the page of SetUp is active. A test that calls usePage again makes series
  // of its own.
  series* x_ = nullptr;
  series* y_ = nullptr;
};

// An observation stays when each member, read at its lag and at up to depth periods before that,
// lies inside the page and has a value. With X at depth 2, observations 0 and 1 lack two
// predecessors, and 5, 6 and 7 each reach the NA at 5.
TEST_F(TenObservations, ListAdjustments) {
  struct Case {
    const char* what;
    std::vector<std::pair<series*, int32_t>> members;
    int32_t depth;
    std::vector<int32_t> flags;
  };
  const std::vector<int32_t> all(10, 1);
  // In the fourth row X is read one period back, so the NA at 5 clears 6 and not 5 itself. In the
  // last row X is read one period ahead, so it clears 4, and also 9, whose lead is past the end.
  const Case cases[] = {
      {"lag -2", {{y_, -2}}, 0, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"lead +1", {{y_, 1}}, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"NA at 5, depth 2", {{x_, 0}}, 2, {0, 0, 1, 1, 1, 0, 0, 0, 1, 1}},
      {"NA at 5 read with lag -1", {{x_, -1}, {y_, 0}}, 0, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1}},
      {"lag and lead", {{y_, -1}, {x_, 1}}, 0, {0, 1, 1, 1, 0, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    var_list list(kGroupElementKind, 0);
    // The second argument is the lag: a negative number reads an earlier observation, a positive
    // one a later.
    for (const auto& [s, lag] : c.members) (void)list.addMember(s, lag, false, -1, true, nullptr);
    auto smpl = sampleWith(all);
    smpl->adjustForLags(list, nullptr, c.depth);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(flagsOf(*smpl), c.flags);
    // The count is compared with the sum of the expected flags, which shows that the adjustment
    // recounts by itself, with no recompute call from here.
    int32_t included = 0;
    for (const int32_t f : c.flags) included += f;
    EXPECT_EQ(smpl->includedCount(), included);
  }
}

// These adjustments differ in what they test: the lag window looks at positions only, the others
// at values. The expected rows keep apart cases that are easily confused, such as an NA and a
// number that is not 0 or 1.
TEST_F(TenObservations, LagWindowBinaryAndMissingRules) {
  auto window = sampleWith({0, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  // The window is measured against the page and not against the sample's own start. The sample
  // begins at 1, yet 3 survives because 3 - 3 = 0 exists on the page; counting from the sample's
  // start would have cleared 3 as well.
  window->adjustForLagWindow(-3, 0);
  EXPECT_EQ(flagsOf(*window), (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
  // This works on what the first window left. 8 and 9 go because 8 + 2 and 9 + 2 are past the last
  // index, 9.
  window->adjustForLagWindow(0, 2);
  EXPECT_EQ(flagsOf(*window), (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 1, 0, 0}));

  series* w = seriesOf("W", {0, 1, NA, 2, 0.5, 1, 0, -1, 1, 1});
  auto binary = sampleWith(std::vector<int32_t>(10, 1));
  // The values 2, 0.5 and -1 clear 3, 4 and 7. The NA at 2 stays included: this call rejects
  // numbers other than 0 and 1, and missing values are left to the other adjustments.
  binary->excludeNonBinary(*w);
  EXPECT_EQ(flagsOf(*binary), (std::vector<int32_t>{1, 1, 1, 0, 0, 1, 1, 0, 1, 1}));

  // At 5 X is NA and Y is not: kept when all must be missing, cleared when any is.
  series* v = seriesOf("V", {NA, 1, 1, 1, 1, NA, 1, 1, 1, 1});
  var_list list(kGroupElementKind, 0);
  (void)list.addMember(x_, 0, false, -1, true, nullptr);
  (void)list.addMember(v, 0, false, -1, true, nullptr);
  // V is missing at 0 and 5 and X only at 5, so 5 is the one place where both are missing. 0 is
  // kept because X has a value there.
  auto allMissing = sampleWith(std::vector<int32_t>(10, 1));
  allMissing->excludeWhereAllMissing(list, 0);
  EXPECT_EQ(flagsOf(*allMissing), (std::vector<int32_t>{1, 1, 1, 1, 1, 0, 1, 1, 1, 1}));
  (void)list.addMember(y_, 0, false, -1, true, nullptr);
  // A fresh sample is needed, since the one before has already lost 5. With Y in the list, which
  // has no NA, no observation is missing in all members and the ten stay.
  allMissing = sampleWith(std::vector<int32_t>(10, 1));
  allMissing->excludeWhereAllMissing(list, 0);
  EXPECT_EQ(allMissing->includedCount(), 10);
  // The same three members under the stricter rule: V alone is enough to clear 0, and V or X
  // clears 5.
  auto anyMissing = sampleWith(std::vector<int32_t>(10, 1));
  anyMissing->adjustForListNAs(list, 0);
  EXPECT_EQ(flagsOf(*anyMissing), (std::vector<int32_t>{0, 1, 1, 1, 1, 0, 1, 1, 1, 1}));

  // An alpha member counts as missing where its text is empty.
  seriesAlpha* a = seriesAlpha::constructNamed(4, vstring("A"), true, true);
  ASSERT_NE(a, nullptr);
  for (int32_t t = 0; t < 10; ++t) {
    // Text is set everywhere but at 7, which makes 7 the one observation the list adjustment has
    // to clear.
    if (t != 7) (void)a->setTextAt(t, "ab", true);
  }
  var_list withAlpha(kGroupElementKind, 0);
  (void)withAlpha.addMember(a, 0, false, -1, true, nullptr);
  auto alphaMissing = sampleWith(std::vector<int32_t>(10, 1));
  alphaMissing->adjustForListNAs(withAlpha, 0);
  EXPECT_EQ(flagsOf(*alphaMissing), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 0, 1, 1}));
}

// The adjusted text is worked out by comparing the sample's text with its flags. The return value
// tells whether the text had to be tightened, and it goes with "(adjusted)" in the first line and
// "after adjustments" in the second.
TEST_F(TenObservations, TheSampleLinesNameTheIncludedObservations) {
  // Eleven years, so index 0 is 1990 and index 10 is 2000.
  usePage("a 1990 2000");
  series* z = seriesOf("Z", {NA, NA, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  var_list list(kGroupElementKind, 0);
  (void)list.addMember(z, 0, false, -1, true, nullptr);
  auto smpl = sampleWith(std::vector<int32_t>(11, 1));
  smpl->setText(vstring("1990 2000"));
  // Z is missing at 0 and 1, so the included range starts at index 2, which is 1992, and 9 of the
  // 11 observations remain.
  smpl->adjustForLags(list, nullptr, 0);
  vstring lines[2];
  EXPECT_TRUE(smpl->reportAdjustedSample(lines, false));
  EXPECT_EQ(str(lines[0]), "Sample (adjusted): 1992 2000");
  EXPECT_EQ(str(lines[1]), "Included observations: 9 after adjustments");
  // The report also stores the tightened range as the sample's own text; it does more than format
  // two lines.
  EXPECT_EQ(str(smpl->text()), "1992 2000");

  auto whole = sampleWith(std::vector<int32_t>(11, 1));
  whole->setText(vstring("1990 2000"));
  // Nothing was dropped, so the result is false and the text stays as it was. The second argument
  // only changes the wording, from observations to cases.
  EXPECT_FALSE(whole->reportAdjustedSample(lines, true));
  EXPECT_EQ(str(lines[0]), "Sample: 1990 2000");
  EXPECT_EQ(str(lines[1]), "Included cases: 11");

  // Each pair is tightened on its own; a pair with nothing left goes.
  auto pairs = sampleWith({0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0});
  pairs->setText(vstring("1990 1993 1994 1995 1997 2000"));
  // The pairs cover indexes 0 to 3, 4 to 5 and 7 to 10. The first shrinks to 1 to 3, the second
  // has no flag left and disappears, and the third shrinks to 7 to 9, which leaves 3 + 3 = 6
  // observations.
  EXPECT_TRUE(pairs->reportAdjustedSample(lines, false));
  EXPECT_EQ(str(lines[0]), "Sample (adjusted): 1991 1993  1997 1999");
  EXPECT_EQ(str(lines[1]), "Included observations: 6 after adjustments");

  auto conditioned = sampleWith({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0});
  conditioned->setText(vstring("1990 2000 if z > 2"));
  // With an IF condition the gaps belong to the condition, so the range is not narrowed although
  // 1990 and 2000 are both excluded.
  EXPECT_FALSE(conditioned->reportAdjustedSample(lines, false));
  EXPECT_EQ(str(lines[0]), "Sample: 1990 2000 IF Z > 2") << "the normalised text, not tightened";
  EXPECT_EQ(str(lines[1]), "Included observations: 5");
}

// Covers two ways of reaching back before the estimation sample: joining it with a given
// presample, and adding a fixed number of earlier observations.
TEST_F(TenObservations, PresampleArrangements) {
  auto estimation = sampleWith({0, 0, 0, 0, 1, 1, 1, 1, 1, 0});
  auto presample = sampleWith({0, 1, 1, 1, 0, 0, 0, 0, 0, 0});
  // Without a target sample in the third argument the call stops with error 500.
  estimation->arrangeArchSamples(*presample, nullptr, nullptr, false);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  // The pending error has to go first, or the check for 0 after the next call would still see 500.
  threadErrorClear();
  auto target = sampleWith(std::vector<int32_t>(10, 1));
  estimation->arrangeArchSamples(*presample, nullptr, target.get(), false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // The presample, 1 to 3, has taken in the estimation sample, 4 to 8, and now runs from 1 to 8.
  // The target, full before the call, comes back empty.
  EXPECT_EQ(flagsOf(*presample), (std::vector<int32_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(target->includedCount(), 0);

  // Each included observation brings in the two before it.
  auto extended = sampleWith({0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
  var_list list(kGroupElementKind, 0);
  (void)list.addMember(x_, 0, false, -1, true, nullptr);
  // 6 brings in 4 and 5, and 9 brings in 7 and 8. The NA then removes 5 alone: 6 and 7 stay,
  // because here the list is tested without lags.
  extended->extendBackAndExcludeNAs(2, &list, nullptr);
  EXPECT_EQ(flagsOf(*extended), (std::vector<int32_t>{0, 0, 0, 0, 1, 0, 1, 1, 1, 1})) << "5 is NA";
}

TEST_F(TenObservations, EquationAdjustmentWalksFromTheFirstObservation) {
  // Member 0 is the dependent (not tested); AR(1) terms need the members a
  // period back.
  series* d = seriesOf("DEP", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  var_list list(kGroupElementKind, 0);
  (void)list.addMember(d, 0, false, -1, true, nullptr);
  (void)list.addMember(x_, 0, false, -1, true, nullptr);
  ArmaSampleFields arma;
  arma.maxLag = 1;
  arma.arLags = {1};
  EquationSample equation;
  equation.list = &list;
  // The equation holds pointers to the list and the ARMA fields, so both must live as long as it
  // is used. It also lets the second half change the list and keep the AR term.
  equation.arma = &arma;
  auto smpl = sampleWith(std::vector<int32_t>(10, 1));
  smpl->adjustForEquation(equation, false, false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // 0 has no period before it, 5 is the NA itself, and 6 needs X at 5 for its AR(1) term.
  EXPECT_EQ(flagsOf(*smpl), (std::vector<int32_t>{0, 1, 1, 1, 1, 0, 0, 1, 1, 1}));

  series* empty = seriesOf("EMPTY", std::vector<double>(10, NA));
  var_list none(kGroupElementKind, 0);
  (void)none.addMember(d, 0, false, -1, true, nullptr);
  (void)none.addMember(empty, 0, false, -1, true, nullptr);
  equation.list = &none;
  auto nothing = sampleWith(std::vector<int32_t>(10, 1));
  nothing->adjustForEquation(equation, false, false);
  // When no observation survives, the call raises error 52 and leaves the sample empty, so a
  // caller has to look at the error code as well as at the flags.
  EXPECT_EQ(currentThreadErrorCode(), 52);
  EXPECT_EQ(nothing->includedCount(), 0);
}

TEST_F(TenObservations, AnAutomaticSeriesRaisesTheErrorItsNACarries) {
  // nanFromThreadError builds its NA from the error that is pending on the thread. The code is
  // therefore set just before and cleared right after, so that only the value at index 3 still
  // carries 404.
  threadErrorSet(404);
  const double carrying = nanFromThreadError();
  threadErrorClear();
  series automatic(serieskind::kFormula);
  ASSERT_TRUE(automatic.isUnnamedDerived());
  for (int32_t t = 0; t < 10; ++t) automatic.elements()[t] = t == 3 ? carrying : 1.0;
  var_list list(kGroupElementKind, 0);
  (void)list.addMember(&automatic, 0, false, -1, true, nullptr);
  SettingsScope settings;
  // The same data runs under both settings: with 1 the carried 404 becomes the thread's error,
  // with 0 the observation is merely excluded.
  for (const int32_t report : {1, 0}) {
    SCOPED_TRACE(report);
    globalSettings().autoSeriesReportErrors = report;
    auto smpl = sampleWith(std::vector<int32_t>(10, 1));
    smpl->adjustForLags(list, nullptr, 0);
    EXPECT_EQ(currentThreadErrorCode(), report != 0 ? 404 : 0);
    // Without this the 404 of the first pass would still be pending in the second, which expects
    // 0.
    threadErrorClear();
    if (report == 0) {
      EXPECT_EQ(smpl->flagBytes()[3], 0) << "a plain NA without the setting";
    }
  }
  // The list was given the address of a local series, so it is emptied while that series still
  // exists.
  list.clear();
}

// An expression is judged by its result: x * y is NA where either factor is, which here is 5 only.
TEST_F(TenObservations, ExpressionAdjustments) {
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("x * y"), 0));
  auto plain = sampleWith(std::vector<int32_t>(10, 1));
  plain->adjustForExpression(e, 0, 0);
  EXPECT_EQ(flagsOf(*plain), (std::vector<int32_t>{1, 1, 1, 1, 1, 0, 1, 1, 1, 1}));
  // With a lag depth of 2 the two observations before must exist and have values.
  auto lagged = sampleWith(std::vector<int32_t>(10, 1));
  // The depth counts back from each observation. 0 and 1 have too few before them, and 5, 6 and 7
  // have the NA among the three results they need.
  lagged->adjustForExpression(e, 2, 0);
  EXPECT_EQ(flagsOf(*lagged), (std::vector<int32_t>{0, 0, 1, 1, 1, 0, 0, 0, 1, 1}));
  auto oneThread = sampleWith(std::vector<int32_t>(10, 1));
  oneThread->excludeExpressionNAs(e);
  EXPECT_EQ(flagsOf(*oneThread), flagsOf(*plain));

  // Moving-average arrangement: presample and estimation sample from the
  // presample length on, each cleared where the expression or its lag is NA.
  ArmaSampleFields arma;
  arma.maxLag = 1;
  arma.movingAverage = true;
  arma.maPresample = 2;
  EquationSample equation;
  equation.expression = &e;
  equation.arma = &arma;
  auto smpl = sampleWith({0, 0, 0, 1, 1, 1, 1, 1, 1, 1});
  std::unique_ptr<sample> presample;
  std::unique_ptr<sample> estimation;
  // A start value that differs from the expected -1, so the check shows that the call has written
  // it.
  int32_t backcast = 99;
  smpl->arrangeMaSamples(equation, presample, estimation, backcast, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(backcast, -1);
  ASSERT_NE(presample, nullptr);
  ASSERT_NE(estimation, nullptr);
  // Both start at 2, the presample length, although the given sample starts at 3. 5 is NA, and 6
  // goes because its lag of one period is 5.
  const std::vector<int32_t> expected = {0, 0, 1, 1, 1, 0, 0, 1, 1, 1};
  EXPECT_EQ(flagsOf(*presample), expected);
  EXPECT_EQ(flagsOf(*estimation), expected);
  arma.movingAverage = false;
  smpl->arrangeMaSamples(equation, presample, estimation, backcast, false);
  // Without the moving-average part the lag is no longer tested, so 6 comes back while 5 stays
  // out. The start at 2 is unchanged.
  EXPECT_EQ(flagsOf(*estimation), (std::vector<int32_t>{0, 0, 1, 1, 1, 0, 1, 1, 1, 1}));
}

// Two cross-sections of five annual observations each (0-4 and 5-9).
class TwoCrossSections : public Adjustment {
 protected:
  // Index 7 is the third year of the second cross-section, so lags of the NA show up at 8 and
  // leads at 6.
  void SetUp() override {
    usePage("a 1990 1994 2");
    ASSERT_EQ(page_->structure().crossSectionCount(), 2);
    x_ = seriesOf("X", {1, 2, 3, 4, 5, 6, 7, NA, 9, 10});
  }
  series* x_ = nullptr;
};

// 5 is the first year of the second cross-section. Its lag would land on 4, which has a value, so
// only the rule that a lag may not cross the border clears 5. In the same way 4 loses its lead.
TEST_F(TwoCrossSections, LagsStayInsideEachCrossSection) {
  struct Case {
    const char* what;
    int32_t lag;
    int32_t depth;
    std::vector<int32_t> flags;
  };
  const Case cases[] = {
      {"lag -1", -1, 0, {0, 1, 1, 1, 1, 0, 1, 1, 0, 1}},
      {"lead +1", 1, 0, {1, 1, 1, 1, 0, 1, 0, 1, 1, 0}},
      {"NA at 7 with depth 1", 0, 1, {0, 1, 1, 1, 1, 0, 1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    var_list list(kGroupElementKind, 0);
    (void)list.addMember(x_, c.lag, false, -1, true, nullptr);
    auto smpl = sampleWith(std::vector<int32_t>(10, 1));
    smpl->adjustForLags(list, nullptr, c.depth);
    EXPECT_EQ(flagsOf(*smpl), c.flags);
  }
  auto window = sampleWith(std::vector<int32_t>(10, 1));
  // 0, 1, 5 and 6 lack two earlier years in their own cross-section. 7 stays, since the window
  // does not look at values.
  window->adjustForLagWindow(-2, 0);
  EXPECT_EQ(flagsOf(*window), (std::vector<int32_t>{0, 0, 1, 1, 1, 0, 0, 1, 1, 1}));
  auto one = sampleWith(std::vector<int32_t>(10, 1));
  auto target = sampleWith(std::vector<int32_t>(10, 1));
  // The target starts full, so the zeros at 0 to 4 show that the copy also clears what lies
  // outside cross-section 1.
  one->copyCrossSection(*target, 1);
  EXPECT_EQ(flagsOf(*target), (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
  auto estimation = sampleWith(std::vector<int32_t>(10, 1));
  auto presample = sampleWith(std::vector<int32_t>(10, 1));
  // A target is given, so this is not the error 500 of the single-series case: a page with two
  // cross-sections is refused with an error of its own.
  estimation->arrangeArchSamples(*presample, nullptr, target.get(), false);
  EXPECT_EQ(currentThreadErrorCode(), 1303);
  EXPECT_EQ(str(threadErrorRecord().subject), "ARCH terms not allowed");
}

// The pool splits the NA exclusion into parts that write disjoint flag
// ranges; the result must not depend on the split.
TEST_F(Adjustment, PoolAndOneThreadAgreeOnAHundredThousandObservations) {
  constexpr int32_t kObs = 100000;
  usePage(testing::undatedOf(kObs));
  std::vector<double> a(kObs);
  std::vector<double> b(kObs);
  for (int32_t t = 0; t < kObs; ++t) {
    a[static_cast<size_t>(t)] = (int64_t{t} * 7919) % 613 == 0 ? NA : t;
    // The product is formed in 64 bits because 99,999 times 104,729 is over ten thousand million,
    // far beyond what an int32_t holds.
    b[static_cast<size_t>(t)] = (int64_t{t} * 104729) % 997 == 0 ? NA : -t;
  }
  series* sa = seriesOf("A", a);
  series* sb = seriesOf("B", b);
  var_list list(kGroupElementKind, 0);
  (void)list.addMember(sa, -3, false, -1, true, nullptr);
  (void)list.addMember(sb, 2, false, -1, true, nullptr);
  // Reference: the rule written out directly.
  std::vector<int32_t> expected(kObs, 0);
  // The bounds keep the reads inside the arrays. The earliest read is a[t - 2 - 3], so t starts at
  // 5; the latest is b[t + 2], so t stops before kObs - 2.
  for (int32_t t = 5; t < kObs - 2; ++t) {
    bool missing = false;
    for (int32_t k = 0; k <= 2; ++k) {
      missing = missing || isNA(a[static_cast<size_t>(t - k - 3)]) || isNA(b[static_cast<size_t>(t - k + 2)]);
    }
    expected[static_cast<size_t>(t)] = missing ? 0 : 1;
  }
  auto oneThread = sampleWith(std::vector<int32_t>(kObs, 1));
  oneThread->adjustForLags(list, nullptr, 2);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(flagsOf(*oneThread), expected);
  // Created only after the single-thread run, and it lasts to the end of the test, so the
  // expression part below is pooled too.
  testing::ScopedPool pool(4);
  auto pooled = sampleWith(std::vector<int32_t>(kObs, 1));
  pooled->adjustForLags(list, nullptr, 2);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(flagsOf(*pooled), expected);
  EXPECT_EQ(pooled->includedCount(), oneThread->includedCount());

  // The expression task splits the same way: a + b(-1) with a depth of 1.
  RPNequation e;
  ASSERT_TRUE(compileExpression(e, vstring("a + b(-1)"), 0));
  std::vector<int32_t> expectedExpression(kObs, 0);
  // b is read at most 1 + 1 = 2 periods back, so 0 and 1 can never qualify.
  for (int32_t t = 2; t < kObs; ++t) {
    bool missing = false;
    for (int32_t k = 0; k <= 1; ++k) {
      missing = missing || isNA(a[static_cast<size_t>(t - k)]) || isNA(b[static_cast<size_t>(t - k - 1)]);
    }
    expectedExpression[static_cast<size_t>(t)] = missing ? 0 : 1;
  }
  auto pooledExpression = sampleWith(std::vector<int32_t>(kObs, 1));
  pooledExpression->adjustForExpression(e, 1, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(flagsOf(*pooledExpression), expectedExpression);
}

}  // namespace
}  // namespace tamrix
