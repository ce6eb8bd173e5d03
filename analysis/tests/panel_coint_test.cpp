// The panel cointegration options as tables of cases, and the work
// object's checks and per-section rules on small sections: the
// observation-based maximum lag, the fixed Newey-West bandwidth, sections
// outside the sample, and the Kao lag search without observations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_support.h"
#include "analysis/panelcoint/panel_coint_dialog.h"
#include "analysis/panelcoint/panel_coint_test.h"
#include "analysis/tests/option_words.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix::testing {
namespace {

using testing::wordsOf;

TEST(PanelCointOptions, WordsIntoTheRecord) {
  threadErrorClear();
  CreatedWorkfile book("u 50");
  struct Case {
    std::vector<const char*> words;
    int32_t error;
    const char* subject;
    const char* detail;
  };
  const Case errors[] = {
      {{"FOO"}, 1014, "FOO", "COINT"},
      {{"EXOG=BOTH"}, 1014, "BOTH", "EXOG in COINT"},
      {{"INFO=XYZ"}, 1014, "XYZ", "INFO in COINT"},
      {{"HAC=XX"}, 1014, "XX", "HAC in COINT"},
      {{"LAG=-1"}, 428, "-1", ": negative lags"},
  };
  for (const Case& c : errors) {
    PanelCointOptions o;
    EXPECT_FALSE(o.parse("", wordsOf(c.words))) << c.words[0];
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.words[0];
    const std::string message(formatThreadErrorMessage(false).view());
    EXPECT_NE(message.find(c.subject), std::string::npos) << message;
    EXPECT_NE(message.find(c.detail), std::string::npos) << message;
    threadErrorClear();
  }
  struct Lag {
    const char* word;
    const char* userLag;
    const char* interval;
  };
  for (const Lag& l : {Lag{"LAG=3", "3", "1 3"}, Lag{"LAG=0", "0", "0 0"}, Lag{"LAG=1 4", "1", "1 4"}}) {
    PanelCointOptions o;
    ASSERT_TRUE(o.parse("", wordsOf({l.word}))) << l.word;
    EXPECT_EQ(o.userLagText.view(), l.userLag) << l.word;
    EXPECT_EQ(o.johansenLags, l.interval) << l.word;
  }
  PanelCointOptions o;
  // An unknown word is reported, and the words after it are still read.
  EXPECT_FALSE(o.parse("", wordsOf({"WHAT", "FISHER"})));
  EXPECT_EQ(o.testType, kPanelCointFisher);
  threadErrorClear();
  // The later of INFO and LAG decides.
  o.reset();
  ASSERT_TRUE(o.parse("", wordsOf({"INFO=SIC", "LAG=2"})));
  EXPECT_EQ(o.userLagValue(), 2);
  ASSERT_TRUE(o.parse("", wordsOf({"LAG=2", "INFO=SIC"})));
  EXPECT_EQ(o.autoLag, 1);
  EXPECT_EQ(o.userLagValue(), -1);
  EXPECT_EQ(o.infoCriterion, 2);
  // B=AND is a user bandwidth text that is no number.
  ASSERT_TRUE(o.parse("", wordsOf({"B=AND"})));
  EXPECT_EQ(o.bandwidthMethod, 0);
  EXPECT_TRUE(isNA(o.userBandwidth()));
  ASSERT_TRUE(o.parse("", wordsOf({"BW=NWFIXED"})));
  EXPECT_EQ(o.bandwidthMethod, 3);
  ASSERT_TRUE(o.parse("", wordsOf({"BW=NW"})));
  EXPECT_EQ(o.userBandwidth(), -1.0);
  // Kao takes the intercept whatever was asked; a name=value of another
  // reader is passed over.
  ASSERT_TRUE(o.parse("", wordsOf({"TREND", "KAO", "COLOR=2"})));
  EXPECT_EQ(o.deterministicCode(), 1);
  // Maximum lag readings.
  o.maxLagText = "*";
  EXPECT_EQ(o.maxLag(), -1);
  o.maxLagText = "2+2";
  EXPECT_EQ(o.maxLag(), 4);
  o.maxLagText = "abc";
  EXPECT_EQ(o.maxLag(), -2);
  EXPECT_FALSE(threadErrorPending());
  // The lag p-value counts only for the t-statistic rule.
  ASSERT_TRUE(o.parse("", wordsOf({"INFO=TSTAT", "LAGPVAL=0.05"})));
  EXPECT_DOUBLE_EQ(o.lagPValue(), 0.05);
  ASSERT_TRUE(o.parse("", wordsOf({"INFO=AIC"})));
  EXPECT_TRUE(isNA(o.lagPValue()));
}

// Sections of two series, `rows` rows each, y = x + a small cycle and x a
// trend with a wobble; rows from `firstOut` on are outside the sample.
CointSection section(int32_t number, int32_t rows, int32_t firstOut = 1 << 30) {
  CointSection s;
  s.number = number;
  s.label = std::to_string(number);
  s.levels.assign(2, {});
  for (int32_t t = 0; t < rows; ++t) {
    const double x = t + std::sin(1.7 * t * t + number);
    s.levels[1].push_back(x);
    s.levels[0].push_back(x + std::cos(0.9 * t * t + 2.0 * number));
    s.inSample.push_back(t < firstOut ? 1 : 0);
  }
  return s;
}

TEST(PanelCointWork, ChecksAndPerSectionRules) {
  threadErrorClear();
  CreatedWorkfile book("u 100");
  std::unique_ptr<sample> smp = currentSampleCopy();
  ASSERT_NE(smp, nullptr);
  PanelCointOptions o;
  ASSERT_TRUE(o.parse("", wordsOf({"MAXLAG=*", "INFO=SIC", "BW=NWFIXED"})));
  {
    PanelCointTest one(*smp, o, {"Y", "X"}, {section(1, 40)});
    EXPECT_EQ(one.validate(), 0);
    EXPECT_EQ(currentThreadErrorCode(), 1435);
    threadErrorClear();
  }
  {
    PanelCointOptions p = o;
    p.testType = kPanelCointPedroni;
    std::vector<std::string> eight(8, "X");
    PanelCointTest many(*smp, p, eight, {section(1, 40), section(2, 40)});
    EXPECT_EQ(many.validate(), 0);
    EXPECT_EQ(currentThreadErrorCode(), 1434);
    threadErrorClear();
  }
  {
    // The dialog's lag edit takes any text.
    PanelCointOptions p;
    p.userLagText = "-3";
    PanelCointTest bad(*smp, p, {"Y", "X"}, {section(1, 40), section(2, 40)});
    EXPECT_EQ(bad.validate(), 0);
    EXPECT_EQ(currentThreadErrorCode(), 1912);
    EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("for the number of lags"), std::string::npos);
    threadErrorClear();
  }
  // k = 3 (intercept and two series): 40 observations give the maximum lag
  // trunc(min(12, 37/3) x 0.4^(1/4)) = 9; 100 observations the fixed
  // Newey-West bandwidth 4. A section wholly outside the sample is not
  // included and takes no part.
  PanelCointTest work(*smp, o, {"Y", "X"}, {section(1, 40), section(2, 100), section(3, 30, 0)});
  ASSERT_EQ(work.validate(), 1);
  ASSERT_TRUE(work.preprocess());
  EXPECT_EQ(work.sectionResult(0).maxLag, 9);
  EXPECT_EQ(work.sectionResult(1).secondaryBandwidth, 4.0);
  EXPECT_EQ(work.sectionResult(1).ar1Bandwidth, 4.0);
  EXPECT_FALSE(work.sectionResult(2).included);
  ASSERT_TRUE(work.runPedroni());
  std::unique_ptr<Table> table(work.pedroniTable());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::string(table->textCellText(0, 4, false)->view()), "Cross-sections included: 2");

  // Nothing in the sample: error 1093.
  PanelCointTest none(*smp, o, {"Y", "X"}, {section(1, 30, 0), section(2, 30, 0)});
  EXPECT_FALSE(none.preprocess());
  EXPECT_EQ(currentThreadErrorCode(), 1093);
  threadErrorClear();
}

TEST(PanelCointWork, PedroniListsStopAtTheReportLimit) {
  threadErrorClear();
  CreatedWorkfile book("u 100");
  std::unique_ptr<sample> smp = currentSampleCopy();
  PanelCointOptions o;
  ASSERT_TRUE(o.parse("", wordsOf({"LAG=0", "BW=2"})));
  std::vector<CointSection> sections;
  for (int32_t i = 1; i <= 600; ++i) sections.push_back(section(i, 20));
  PanelCointTest work(*smp, o, {"Y", "X"}, std::move(sections));
  ASSERT_EQ(work.validate(), 1);
  ASSERT_TRUE(work.runPedroni());
  std::unique_ptr<Table> table(work.pedroniTable());
  ASSERT_NE(table, nullptr);
  // Each list shows 499 cross-sections and then the note with 500.
  std::vector<int32_t> notes;
  int32_t listed = 0;
  for (int32_t r = 0; r < table->rows(); ++r) {
    const vstring* t = table->textCellText(0, r, false);
    if (t == nullptr) continue;
    const std::string text(t->view());
    if (text == "Report results truncated at cross section # 500") notes.push_back(r);
    if (text == "499") ++listed;
    EXPECT_NE(text, "500");
  }
  EXPECT_EQ(notes.size(), 2u);
  EXPECT_EQ(listed, 2);
}

TEST(PanelCointWork, KaoLagSearchWithoutObservationsStops) {
  threadErrorClear();
  CreatedWorkfile book("u 100");
  std::unique_ptr<sample> smp = currentSampleCopy();
  PanelCointOptions o;
  ASSERT_TRUE(o.parse("", wordsOf({"KAO", "INFO=TSTAT", "MAXLAG=2", "BW=1"})));
  // Two rows in one section and one in the other leave a single row for
  // the regression without lags: error 29, not a lag of -1.
  PanelCointTest work(*smp, o, {"Y", "X"}, {section(1, 2), section(2, 1)});
  ASSERT_EQ(work.validate(), 1);
  EXPECT_FALSE(work.runKao());
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
}

TEST(PanelCointDialogRules, LayoutByTestAndChoices) {
  PanelCointOptions o;
  o.seriesCount = 8;
  EXPECT_EQ(pcointTestEntries(8).size(), 2u);
  pcointSelectTest(o, 0);
  EXPECT_EQ(o.testType, kPanelCointKao);
  o.seriesCount = 2;
  EXPECT_EQ(pcointTestEntries(2).front(), "Pedroni (Engle-Granger based)");
  o.setDeterministic(2);
  pcointSelectTest(o, 1);
  EXPECT_EQ(o.deterministicCode(), 1);  // Kao takes the intercept
  PCointLayout l = pcointLayout(o, false);
  EXPECT_FALSE(l.trendEnabled || l.noneEnabled || l.varianceGroup || l.seriesVisible);
  o.autoLag = 1;
  o.userLag = 0;
  o.infoCriterion = 7;
  l = pcointLayout(o, true);
  EXPECT_TRUE(l.pValue && l.criterionEnabled && l.seriesVisible);
  EXPECT_FALSE(l.userLagEnabled);
  pcointSelectTest(o, 2);
  l = pcointLayout(o, false);
  EXPECT_TRUE(l.johansen);
  EXPECT_FALSE(l.engleGranger || l.pValue);
  o.bwNeweyWest = 0;
  o.bwNeweyWestFixed = 1;
  pcointApplyRules(o);
  EXPECT_EQ(o.bandwidthMethod, 3);
  EXPECT_EQ(pcointKernelOfSelection(pcointKernelSelection(4)), 4);
  EXPECT_EQ(pcointKernelSelection(9), 0);
}

}  // namespace
}  // namespace tamrix::testing
