// The variance ratio options as the command gives them: the period list and
// grid, what validation refuses with which detail, what each method forces,
// the tie words, the panel outputs and the run flags; the dialog's method
// resets and enabling rules; the stacked pairing gap; Fisher's combination;
// and the panel table's dropped and truncated cross-sections.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/independence/vratio_options.h"
#include "analysis/independence/vratio_tables.h"
#include "analysis/independence/vratio_view.h"
#include "analysis/tests/option_words.h"
#include "data/series/series.h"
#include "objects/view_object.h"
#include "output/table/cells.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/independence/vratio_bootstrap.h"
#include "stats/independence/vratio_result.h"
#include "workfile/active_page.h"

namespace tamrix::testing {
namespace {

using testing::wordsOf;

// The outcome of reading one set of option words: detail stays empty unless validation refused, so
// comparing it also proves that an accepted case left no message.
struct Parsed {
  VratioOptions options;
  bool valid = false;
  std::string detail;
};

// Runs the words and the argument text through init and then validate. After a refusal the detail
// is copied out before the thread error is cleared, so the next parse starts without a pending
// error and the caller still gets its text.
Parsed parse(std::initializer_list<const char*> options, const char* arguments, bool panel = false) {
  Parsed p;
  const std::vector<vstring> o = wordsOf(options);
  p.options.init(o, vstring(arguments), panel);
  p.valid = p.options.validate(true);
  if (!p.valid) {
    EXPECT_EQ(currentThreadErrorCode(), errorcode::kIllegalSpecification);
    p.detail = std::string(threadErrorRecord().detail.view());
    threadErrorClear();
  }
  return p;
}

// These texts are compared whole, not searched for, so a change of wording in validation has to be
// made here too.
const char* kListDetail =
    "for the user-specified number of periods (must be a unique set of integer values greater than 1).";
const char* kGridDetail = "for the grid defining the number of periods.";
const char* kRepsDetail = "for the number of bootstrap iterations (must be between 1 and 1000000).";

TEST(VratioOptions, PeriodsAndWhatValidationRefuses) {
  threadErrorClear();
  CreatedWorkfile book("u 50");
  struct Case {
    // The array behind these braces lives as long as the cases array it initializes, so the lists
    // stay readable in the loop. A Case copied out of that scope would not keep it alive.
    std::initializer_list<const char*> options;
    const char* arguments;
    std::vector<int32_t> periods;  // empty: refused
    const char* detail;
  };
  // Fractions are cut, not rounded: "2.7 4" gives 2 and 4, while "2 2.5 4" gives 2 twice and is
  // refused as not unique. An accepted list comes back sorted. A grid is start, end and step: "2 9
  // 3" stops at 8 because 11 passes the end, a step left out counts as 1, and a start equal to the
  // end is refused.
  const Case cases[] = {
      {{}, "", {2, 4, 8, 16}, ""},
      {{}, "4 2 8", {2, 4, 8}, ""},
      {{}, "2 2.5 4", {}, kListDetail},
      {{}, "2.7 4", {2, 4}, ""},
      {{}, "1 4", {}, kListDetail},
      {{}, "2 nosuch", {}, kListDetail},
      {{"GRID"}, "2 9 3", {2, 5, 8}, ""},
      {{"GRID"}, "2 16", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, ""},
      {{"GRID"}, "1 9 3", {}, kGridDetail},
      {{"GRID"}, "9 9 1", {}, kGridDetail},
      {{"GRID"}, "2 9 0", {}, kGridDetail},
      {{"GRID"}, "2 nosuch", {}, kGridDetail},
      {{"PROBCALC=WILDBOOT", "BTREPS=0"}, "2", {}, kRepsDetail},
      {{"PROBCALC=WILDBOOT", "BTREPS=1000001"}, "2", {}, kRepsDetail},
      {{"PROBCALC=WILDBOOT", "BTREPS=1000000"}, "2", {2}, ""},
      {{"PROBCALC=WILDBOOT", "BTSEED=abc"}, "2", {}, "for the random number seed."},
      // Replications count only with a bootstrap.
      {{"BTREPS=0"}, "2", {2}, ""},
  };
  for (const Case& c : cases) {
    // Just the first option word goes into the trace; the size check keeps begin() of an empty
    // list from being read.
    SCOPED_TRACE(std::string(c.arguments) +
                 (c.options.size() > 0 ? " " + std::string(*c.options.begin()) : ""));
    const Parsed p = parse(c.options, c.arguments);
    // An empty period list marks a refusal, which is why the periods are compared only for valid
    // options.
    EXPECT_EQ(p.valid, !c.periods.empty());
    EXPECT_EQ(p.detail, c.detail);
    if (p.valid) {
      EXPECT_EQ(p.options.periods(), c.periods);
    }
  }
}

TEST(VratioOptions, MethodsForceTheirSettings) {
  threadErrorClear();
  CreatedWorkfile book("u 50");
  const Parsed plain = parse({}, "2");
  // The whole flag word is compared, so an extra flag fails the test as much as a lost one.
  EXPECT_EQ(plain.options.runFlags(), vrflag::kLevel | vrflag::kDemean | vrflag::kUnbiased | vrflag::kRobust);
  const Parsed choices = parse({"DATA=EXP", "NOC", "BIASED", "IID"}, "2");
  // Each word takes away one default: EXP puts the exponential flag in place of the level flag,
  // and NOC, BIASED and IID drop demean, unbiased and robust.
  EXPECT_EQ(choices.options.runFlags(), vrflag::kExponential);
  // INNOV sets neither the level nor the exponential flag, so with robust gone two flags are left.
  EXPECT_EQ(parse({"DATA=INNOV", "IID"}, "2").options.runFlags(), vrflag::kDemean | vrflag::kUnbiased);
  const Parsed wild =
      parse({"PROBCALC=WILDBOOT", "BTDIST=NORMAL", "BTREPS=99", "BTSEED=12", "BTRNG=LE"}, "2");
  EXPECT_EQ(wild.options.probabilities, 1);
  EXPECT_EQ(wild.options.distribution, 2);
  EXPECT_EQ(wild.options.replicationCount(), 99);
  EXPECT_EQ(wild.options.generator.value(), 12);
  EXPECT_EQ(wild.options.generator.generator, 2);
  // Signs take the permutation bootstrap and no data checks; the wild
  // bootstrap is read for the original data only.
  const Parsed sign = parse({"METHOD=SIGN", "PROBCALC=WILDBOOT"}, "2");
  EXPECT_EQ(sign.options.method, 3);
  EXPECT_EQ(sign.options.probabilities, 2);
  // No word asked for it, yet demean, unbiased and robust are off: the method alone clears them.
  EXPECT_EQ(sign.options.runFlags(), vrflag::kLevel);
  struct Ties {
    const char* option;
    int32_t handling;
    int32_t rule;
  };
  for (const Ties t :
       {Ties{"RANKTIES=R", 2, vrties::kShuffled}, Ties{"RANKTIES=I", 0, vrties::kSortOrder},
        Ties{"RANKTIES=RANDOMIZE", 1, vrties::kAverage}, Ties{"RANKTIES=IGNORE", 1, vrties::kAverage}}) {
    SCOPED_TRACE(t.option);
    const Parsed p = parse({"METHOD=RANK", t.option}, "2");
    EXPECT_EQ(p.options.tieHandling, t.handling);
    EXPECT_EQ(p.options.tieRule(), t.rule);
  }
}

TEST(VratioOptions, OutputsOnSeriesAndPanelPages) {
  threadErrorClear();
  CreatedWorkfile book("u 50");
  struct Case {
    std::initializer_list<const char*> options;
    bool panel;
    int32_t output;
    bool stacked;
  };
  // STACK counts on a panel page only, and there an explicit OUT=TABLE wins over it: the result is
  // the Fisher table without the stacked flag. OUT=GRAPH on a panel gives individual graphs unless
  // STACK is there too.
  const Case cases[] = {
      {{"OUT=GRAPH"}, false, vroutput::kGraph, false},
      {{"STACK"}, false, vroutput::kTable, false},
      {{"STACK"}, true, vroutput::kStackedTable, true},
      {{"STACK", "OUT=GRAPH"}, true, vroutput::kStackedGraph, true},
      {{"OUT=GRAPH"}, true, vroutput::kIndividualGraphs, false},
      {{"OUT=TABLE", "STACK"}, true, vroutput::kFisherTable, false},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.options, "2", c.panel);
    EXPECT_EQ(p.options.output, c.output);
    EXPECT_EQ((p.options.runFlags() & vrflag::kStacked) != 0, c.stacked);
  }
}

TEST(VratioDialogRules, MethodChangesResetAndEnable) {
  VratioOptions o;
  // A reset to method 0 would write 1 here, as the sum of 3 further down shows, so a 0 that
  // survives proves the call returned without resetting.
  o.demean = 0;
  o.changeMethod(0);  // the same method changes nothing
  EXPECT_EQ(o.demean, 0);
  o.changeMethod(1);
  EXPECT_EQ(o.demean + o.unbiased + o.robust, 0);
  EXPECT_EQ(o.probabilities, 2);
  // The states are a snapshot taken from the fields at the time of the call, so they are fetched
  // again after each change.
  VratioControlStates s = o.controlStates();
  EXPECT_FALSE(s.showDataChecks);
  EXPECT_TRUE(s.enableTies);
  EXPECT_FALSE(s.enableDistribution);
  EXPECT_TRUE(s.enableBootstrap);
  // Method 3 is the sign method, which ranks nothing and so has no ties to settle.
  o.changeMethod(3);
  EXPECT_FALSE(o.controlStates().enableTies);
  o.changeMethod(0);
  EXPECT_EQ(o.demean + o.unbiased + o.robust, 3);
  EXPECT_EQ(o.probabilities, 0);
  s = o.controlStates();
  EXPECT_TRUE(s.showDataChecks);
  EXPECT_FALSE(s.enableBootstrap);
  // Probabilities 1, the wild bootstrap, is the setting that opens the distribution choice; the
  // permutation bootstrap above enabled the bootstrap controls without it.
  o.probabilities = 1;
  o.useGrid = 1;
  s = o.controlStates();
  EXPECT_TRUE(s.enableDistribution);
  EXPECT_TRUE(s.enableBootstrap);
  EXPECT_TRUE(s.enableGrid);
  EXPECT_FALSE(s.enableList);
}

TEST(VratioPanel, StackedGapKeepsCrossSectionsApart) {
  // Both gaps are wider than the argument, 105 against 95 and 100 against 16, so a step of that
  // many observations cannot reach from one cross-section into the next.
  EXPECT_EQ(stackedPairingGap(95), 105);
  EXPECT_EQ(stackedPairingGap(16), 100);
}

TEST(FisherCombine, OfProbabilitiesWithNAAndZero) {
  std::vector<int32_t> valid;
  double statistic = 0, probability = 0;
  // The NA is left out of the sum, and valid receives the positions of the values used, here
  // position 0, rather than their count.
  const std::vector<double> one = {0.05, NA};
  fisherCombine(valid, statistic, probability, one);
  EXPECT_EQ(valid, std::vector<int32_t>{0});
  EXPECT_NEAR(statistic, -2 * std::log(0.05), 1e-12);
  EXPECT_NEAR(statistic, 5.991, 5e-4);
  // With 2 degrees of freedom the upper tail of -2 ln p is p itself.
  EXPECT_NEAR(probability, 0.05, 1e-12);
  const std::vector<double> zero = {0.3, 0.0, 0.7};
  // The outputs of the first call are passed in again: a size of 3 shows that valid is replaced
  // and not added to. A probability of 0 is a usable value; its logarithm makes the statistic
  // infinite and the tail exactly 0.
  fisherCombine(valid, statistic, probability, zero);
  EXPECT_TRUE(std::isinf(statistic));
  EXPECT_EQ(probability, 0.0);
  EXPECT_EQ(valid.size(), 3u);
}

// A cell that is absent or has no text reads as an empty string, so the search below treats both
// as no match.
std::string cellText(Table& t, int32_t c, int32_t r) {
  cell* x = t.cellAt(c, r);
  const vstring* s = x != nullptr ? x->text(false, "NA") : nullptr;
  return s != nullptr ? std::string(s->view()) : std::string();
}

// Looks for a part of the cell text, not the whole. The truncation line says "# 501" without an S
// before it, so it does not count as the label S501.
bool holds(Table& t, int32_t column, const std::string& text, int32_t rows) {
  for (int32_t r = 0; r < rows; ++r) {
    if (cellText(t, column, r).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(PanelVratioTable, DroppedAndTruncatedCrossSections) {
  threadErrorClear();
  CreatedWorkfile book("u 50");
  sample smp(book->range());
  VratioOptions o;
  o.init({}, vstring("2 4"), true);
  o.robust = 0;
  PanelVratioColumns c;
  const int32_t sections = 600;
  std::vector<std::string> labels;
  for (int32_t v = 0; v < sections; ++v) {
    // Index 1, labelled S2, is the dropped section. The other 599 have 20 observations each, which
    // gives the expected total of 11980.
    const bool dropped = v == 1;
    c.n.push_back(dropped ? 0 : 20);
    c.validCount.push_back(dropped ? NA : 2);
    c.maxAbsZ.push_back(dropped ? NA : 1.5);
    c.maxProbability.push_back(dropped ? NA : 0.25);
    c.wald.push_back(dropped ? NA : 2.0);
    c.waldProbability.push_back(dropped ? NA : v == 2 ? 0.0 : 0.4);
    labels.push_back("S" + std::to_string(v + 1));
  }
  // The caller owns the returned table. Its 600 sections are more than it prints, but the totals
  // still count all of them.
  std::unique_ptr<Table> t(panelVratioTable(c, o, "X", smp, labels, kPanelVratioRowLimit, 2));
  ASSERT_NE(t, nullptr);
  // The 500 printed sections leave 60 rows of this range for headings, totals and the closing
  // line.
  const int32_t rows = 560;
  EXPECT_TRUE(holds(*t, 0, "Cross-sections included: 599 (1 dropped)", rows));
  EXPECT_TRUE(holds(*t, 0, "Total panel observations: 11980 (after adjustments)", rows));
  EXPECT_TRUE(holds(*t, 1, "-- dropped --", rows));
  EXPECT_TRUE(holds(*t, 0, "S500", rows));
  EXPECT_FALSE(holds(*t, 0, "S501", rows));
  EXPECT_TRUE(holds(*t, 0, "Report results truncated at cross-section # 501", rows));
  // One zero Wald probability makes its Fisher statistic infinite.
  EXPECT_TRUE(holds(*t, 3, "+inf", rows));
  EXPECT_FALSE(threadErrorPending());
}

}  // namespace
}  // namespace tamrix::testing

namespace tamrix::testing {
namespace {

// The view's dialog loop: options that cannot be used show their error
// and the dialog comes back; Cancel ends the view without an error.
TEST(VratioView, DialogComesBackUntilTheOptionsAreUsable) {
  threadErrorClear();
  CreatedWorkfile book("u 80");
  ASSERT_EQ(runCommandLine("series x = @trend + @sin(@trend)"), 0);
  auto* s = dynamic_cast<series*>(book->findObject(vstring("X"), 0, false));
  ASSERT_NE(s, nullptr);
  ScopedScriptedUi ui;
  ui::DialogValues bad;
  bad.setText(vratiodialog::kListEdit, "2 2.5");
  // The script answers the dialogs in this order. "2 2.5" is cut to 2 and 2 and refused, which
  // brings up the second dialog, and Cancel then ends the loop.
  ui->expectDialog(vratiodialog::kTemplate, ui::kAnswerOk, bad);
  ui->expectDialog(vratiodialog::kTemplate, ui::kAnswerCancel);
  const std::vector<vstring> options = wordsOf({"PROMPT"});
  std::unique_ptr<viewObject> none(runVarianceRatioView(*s, options, vstring("2 4")));
  // A null view with no pending error is how a cancel differs from a failure.
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(threadErrorPending());
  const auto& requests = ui->dialogRequests();
  ASSERT_EQ(requests.size(), 2u);
  // The first dialog opens with the command's own periods, the second with the refused text, so
  // the user can correct what was typed.
  EXPECT_EQ(requests[0].values.text(vratiodialog::kListEdit), "2 4");
  EXPECT_EQ(requests[1].values.text(vratiodialog::kListEdit), "2 2.5");
  bool shown = false;
  for (const auto& m : ui->shownMessages())
    shown = shown || m.text.find("unique set of integer values") != std::string::npos;
  EXPECT_TRUE(shown);

  // OK with usable options runs the test.
  ui::DialogValues good;
  good.setText(vratiodialog::kListEdit, "2 3");
  ui->expectDialog(vratiodialog::kTemplate, ui::kAnswerOk, good);
  std::unique_ptr<viewObject> view(runVarianceRatioView(*s, options, vstring("2 4")));
  EXPECT_NE(view, nullptr);
  EXPECT_FALSE(threadErrorPending());
}

}  // namespace
}  // namespace tamrix::testing
