// The options of the equality tests and of the hypothesis tests as a typed
// command reads them: the option words, when the dialog opens and what it
// is given, the repairs of the validation with their status texts, Cancel,
// and the errors when no dialog may be shown. Dialogs are answered by the
// scripted backend.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/tests/option_words.h"
#include "runtime/error_codes.h"
#include "analysis/equality/equality_options.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "tabulation/tabulation_map.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Runs the option parsers of the equality and hypothesis tests on short word lists and checks the
// resulting record, the values each dialog was given, the status texts and the thread error code.
// Dialog answers are queued on the scripted backend before the parse that uses them, and the
// fixture fails a test that leaves an answer over or raises an unexpected message. The backend's
// list of requests grows through a whole test, while commandActive and the thread error are shared
// with other code, so the fixture sets them before a test and puts them back afterwards.
constexpr const char* kBetween = "STAT_BETWEENTEST";
constexpr const char* kByGroup = "STAT_ByGroupTest";
constexpr const char* kHypothesis = "STAT_TestStatistics";

using testing::wordsOf;

// Prompts are allowed as while a typed command runs; `batch` keeps them off.
class EqualityOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An error code left by an earlier test would otherwise be read as the result of this one.
    threadErrorClear();
    previous_ = commandActive;
    commandActive = 1;
  }
  void TearDown() override {
    commandActive = previous_;
    threadErrorClear();
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(ui_->unexpectedMessages().empty()) << ui_->unexpectedMessages().front().text;
    EXPECT_EQ(ui_->pendingAnswers(), 0u) << "a scripted dialog did not come";
  }
  void batch() { commandActive = 0; }
  // The index counts dialogs from the start of the test, not from the latest parse: a second parse
  // that opens one dialog is read with shown(1).
  const ui::DialogValues& shown(size_t i) { return ui_->dialogRequests().at(i).values; }
  // Looks for the exact text anywhere in the list, so it proves that a status appeared but not
  // when.
  bool statusShown(const std::string& text) {
    for (const std::string& s : ui_->statusTexts()) {
      if (s == text) return true;
    }
    return false;
  }

  testing::ScopedScriptedUi ui_;

 private:
  // The value commandActive had before SetUp; TearDown puts it back, also after batch().
  int32_t previous_ = 0;
};

TEST_F(EqualityOptionsTest, NoWordsOpenTheDialogWithTheDefaults) {
  ui_->expectDialog(kByGroup, ui::kAnswerOk);
  EqualityTestOptions o;
  ASSERT_TRUE(o.parseByClassification("g3", {}));
  ASSERT_EQ(ui_->dialogRequests().size(), 1u);
  const ui::DialogValues& v = shown(0);
  EXPECT_EQ(v.number(equalityctl::kMean), 1);
  EXPECT_EQ(v.number(equalityctl::kMedian), 0);
  EXPECT_EQ(v.number(equalityctl::kDistinctCheck), 1);
  EXPECT_EQ(v.number(equalityctl::kAvgCheck), 1);
  EXPECT_EQ(v.text(equalityctl::kClassifiers), "g3");
  EXPECT_EQ(v.text(equalityctl::kMaxDistinct), "100");
  EXPECT_EQ(v.text(equalityctl::kMinAverage), "2");
  EXPECT_EQ(v.text(equalityctl::kBinCount), "5");

  // A fresh record is parsed, but its dialog is the second request of this test, hence index 1
  // below.
  ui_->expectDialog(kBetween, ui::kAnswerOk);
  EqualityTestOptions b;
  ASSERT_TRUE(b.parseBetween({}));
  EXPECT_EQ(shown(1).number(equalityctl::kMean), 1);
  EXPECT_EQ(shown(1).number(equalityctl::kCommonSample), 0);
  EXPECT_EQ(b.testMeans, 1);
}

TEST_F(EqualityOptionsTest, WordsWithoutDialog) {
  // Each row holds the words and the fields expected after them. Rows without a statistic word
  // expect means 1, the default, and a statistic word replaces that default instead of adding to
  // it.
  struct Case {
    std::vector<vstring> options;
    int32_t means, medians, variances, distinct, average, keepNA;
    const char* maxDistinct;
  } cases[] = {
      {wordsOf({"VAR"}), 0, 0, 1, 1, 1, 0, "100"},
      // the last statistic word wins
      {wordsOf({"MEAN", "MEDIAN"}), 0, 1, 0, 1, 1, 0, "100"},
      // a limit that is not above 0 is not taken, and its check stays on
      {wordsOf({"V=0", "MED"}), 0, 1, 0, 1, 1, 0, "100"},
      {wordsOf({"V=7", "K"}), 1, 0, 0, 1, 1, 1, "7"},
      {wordsOf({"NOV", "NOA", "KEEPNA", "D"}), 1, 0, 0, 0, 0, 0, "100"},
      // a value longer than the dialog's edit is kept as typed
      {wordsOf({"VAL=3+3+3+3+3+3+3+3+3"}), 1, 0, 0, 1, 1, 0, "3+3+3+3+3+3+3+3+3"},
  };
  for (const Case& c : cases) {
    // The first word labels the row, so a row needs at least one. An empty list would also open
    // the dialog, for which no answer is queued here.
    SCOPED_TRACE(std::string(c.options.front().view()));
    EqualityTestOptions o;
    ASSERT_TRUE(o.parseByClassification("g3", c.options));
    EXPECT_EQ(o.testMeans, c.means);
    EXPECT_EQ(o.testMedians, c.medians);
    EXPECT_EQ(o.testVariances, c.variances);
    EXPECT_EQ(o.distinctCheck, c.distinct);
    EXPECT_EQ(o.avgCheck, c.average);
    EXPECT_EQ(o.keepNA, c.keepNA);
    EXPECT_EQ(o.maxDistinctText.view(), c.maxDistinct);
  }
  EXPECT_EQ(ui_->dialogRequests().size(), 0u);

  EqualityTestOptions b;
  ASSERT_TRUE(b.parseBetween(wordsOf({"VAR", "C"})));
  EXPECT_EQ(b.testVariances, 1);
  EXPECT_EQ(b.testMeans, 0);
  EXPECT_EQ(b.commonSample, 1);
  EXPECT_EQ(ui_->dialogRequests().size(), 0u);
}

TEST_F(EqualityOptionsTest, PromptOpensTheDialogFilledFromTheWords) {
  // The answer changes only the fields it names. MED has already set the median to 1, so it must
  // be put to 0 here, while the common sample is not named and keeps the 1 that the word C gave
  // it.
  ui::DialogValues answer;
  answer.setNumber(equalityctl::kMedian, 0);
  answer.setNumber(equalityctl::kVariance, 1);
  ui_->expectDialog(kBetween, ui::kAnswerOk, answer);
  EqualityTestOptions o;
  ASSERT_TRUE(o.parseBetween(wordsOf({"MED", "C", "PROMPT"})));
  EXPECT_EQ(shown(0).number(equalityctl::kMedian), 1);
  EXPECT_EQ(shown(0).number(equalityctl::kCommonSample), 1);
  // what the dialog handed back
  EXPECT_EQ(o.testVariances, 1);
  EXPECT_EQ(o.testMedians, 0);
  EXPECT_EQ(o.commonSample, 1);
}

TEST_F(EqualityOptionsTest, RefusedLimitsAreRepairedAndTheDialogOpensAgain) {
  ui::DialogValues bad;
  bad.setText(equalityctl::kMaxDistinct, "0");
  bad.setText(equalityctl::kMinAverage, "-1");
  bad.setText(equalityctl::kBinCount, "none");
  ui_->expectDialog(kByGroup, ui::kAnswerOk, bad);
  // The second answer carries no values, so the dialog hands back the repaired texts it was opened
  // with and this time they pass. With a single answer queued, the reopened dialog would have
  // none.
  ui_->expectDialog(kByGroup, ui::kAnswerOk);
  EqualityTestOptions o;
  ASSERT_TRUE(o.parseByClassification("g3", wordsOf({"PROMPT"})));
  ASSERT_EQ(ui_->dialogRequests().size(), 2u);
  EXPECT_EQ(shown(1).text(equalityctl::kMaxDistinct), "100");
  EXPECT_EQ(shown(1).text(equalityctl::kMinAverage), "2");
  EXPECT_EQ(shown(1).text(equalityctl::kBinCount), "5");
  EXPECT_TRUE(statusShown("Maximum number of distinct values must be positive integer"));
  EXPECT_TRUE(statusShown("Minimum average category count must be positive number"));
  EXPECT_TRUE(statusShown("Bin count must be a positive integer"));
  EXPECT_EQ(o.maxDistinctValues(), 100);
  EXPECT_EQ(ui_->statusTexts().back(), "") << "the status line is cleared at the end";
}

TEST_F(EqualityOptionsTest, TheDialogCutsWhatItsEditsCannotHold) {
  ui::DialogValues typed;
  typed.setText(equalityctl::kMaxDistinct, "1+1+1+1+1+1+1+1+1+1");  // 19 characters: 15 are kept, 8
  ui_->expectDialog(kByGroup, ui::kAnswerOk, typed);
  EqualityTestOptions o;
  ASSERT_TRUE(o.parseByClassification("g3", {}));
  EXPECT_EQ(o.maxDistinctText.view(), "1+1+1+1+1+1+1+1");
  // The uncut text would add up to 10; 8 shows that the number is computed from the text that was
  // kept.
  EXPECT_EQ(o.maxDistinctValues(), 8);
}

TEST_F(EqualityOptionsTest, BinCountIsNotExaminedWithBothChecksOff) {
  EqualityTestOptions o;
  o.classifierText = "g3";
  o.binCountText = "0";
  // Neither check has been switched on yet, so the bin count of 0 goes unnoticed.
  EXPECT_TRUE(o.validate());
  o.avgCheck = 1;
  // A valid minimum average leaves the bin count as the only thing to refuse. validate() repairs
  // the text in place but still returns false, so a caller has to call it again to get true.
  o.minAverageText = "2";
  EXPECT_FALSE(o.validate());
  EXPECT_EQ(o.binCountText.view(), "5");
  EXPECT_TRUE(o.validate()) << "the repaired record passes";
}

TEST_F(EqualityOptionsTest, CancelIsSilentAndWithoutDialogsAnEmptyClassifierIs80) {
  ui_->expectDialog(kByGroup, ui::kAnswerCancel);
  EqualityTestOptions o;
  EXPECT_FALSE(o.parseByClassification("g3", {}));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kSilentStop);
  // Without this the next expectation could meet the code that Cancel left.
  threadErrorClear();

  // the dialog would ask for the classifier; in a program it cannot
  batch();
  // The statistic is given, so the empty classifier is what stops the command.
  EXPECT_FALSE(o.parseByClassification("", wordsOf({"MEAN"})));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kIncompleteInBatch);
  threadErrorClear();
  // invalid limits alone never end the command: the defaults serve
  ASSERT_TRUE(o.parseByClassification("g3", wordsOf({"V=-4", "A=x"})));
  EXPECT_EQ(o.maxDistinctText.view(), "100");
  EXPECT_EQ(o.minAverageText.view(), "2");
}

TEST_F(EqualityOptionsTest, HypothesisWordsDialogAndErrors) {
  HypothesisTestOptions h;
  ASSERT_TRUE(h.parse(wordsOf({"MEAN=2", "STD=1.5", "VAR=4", "MED=3"})));
  EXPECT_EQ(h.meanValue(), 2);
  EXPECT_EQ(h.stdDevValue(), 1.5);
  EXPECT_EQ(h.varianceValue(), 4);
  EXPECT_EQ(h.medianValue(), 3);
  EXPECT_EQ(ui_->dialogRequests().size(), 0u);

  // no test chosen: the dialog opens; a mean it cannot read is cleared and
  // the dialog opens again
  ui::DialogValues bad;
  bad.setText(hypothesisctl::kMean, "two");
  ui_->expectDialog(kHypothesis, ui::kAnswerOk, bad);
  ui::DialogValues good;
  good.setText(hypothesisctl::kMean, "1+1");
  ui_->expectDialog(kHypothesis, ui::kAnswerOk, good);
  // The refused STD leaves no hypothesis at all, which is why the dialog opens although a word was
  // typed.
  ASSERT_TRUE(h.parse(wordsOf({"STD=-1"})));
  ASSERT_EQ(ui_->dialogRequests().size(), 2u);
  EXPECT_EQ(shown(0).text(hypothesisctl::kStdDev), "") << "a standard deviation not above 0 is not taken";
  EXPECT_EQ(shown(1).text(hypothesisctl::kMean), "");
  EXPECT_TRUE(statusShown("Please select a statistic"));
  EXPECT_TRUE(statusShown("Invalid input for mean hypothesis"));
  EXPECT_EQ(h.meanValue(), 2);
  // The first parse had set a variance of 4 in this same record, so this also shows that a new
  // parse does not keep earlier hypotheses.
  EXPECT_FALSE(h.hasVariance());

  ui_->expectDialog(kHypothesis, ui::kAnswerCancel);
  EXPECT_FALSE(h.parse({}));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kSilentStop);
  threadErrorClear();

  batch();
  // Unlike the limits of the equality tests, an unreadable hypothesis has no default to fall back
  // on, so without a dialog the command ends in an error.
  EXPECT_FALSE(h.parse(wordsOf({"MEAN=abc"})));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kIncompleteInBatch);
  EXPECT_NE(
      std::string(formatThreadErrorMessage(false).view()).find("Hypothesis test options may be invalid."),
      std::string::npos);
}

}  // namespace
}  // namespace tamrix
