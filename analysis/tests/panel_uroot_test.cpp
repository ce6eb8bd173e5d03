// The panel unit-root options and the work record's checks as tables of
// cases: option words into the remembered record, and the errors a run on
// a panel page or a group stops with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/panelroot/panel_uroot.h"
#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix::testing {
namespace {

std::vector<vstring> wordsOf(const std::vector<const char*>& words) {
  std::vector<vstring> out;
  for (const char* w : words) out.emplace_back(w);
  return out;
}

TEST(PanelUrootOptions, WordsIntoTheRecord) {
  threadErrorClear();
  CreatedWorkfile book("a 1990 2009 3");
  struct Case {
    std::vector<const char*> words;
    int32_t error;
    const char* subject;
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
    EXPECT_EQ(spec.parseOptions(words), c.error == 0) << c.words[0];
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.words[0];
    if (c.error != 0) {
      const std::string message(formatThreadErrorMessage(false).view());
      EXPECT_NE(message.find(c.subject), std::string::npos) << message;
      EXPECT_NE(message.find(c.detail), std::string::npos) << message;
    }
    threadErrorClear();
  }
  PanelUrootSpec spec;
  ASSERT_TRUE(spec.parseOptions(wordsOf({"INFO=SC"})));
  EXPECT_EQ(spec.lagCriterion, 2);
  ASSERT_TRUE(spec.parseOptions(wordsOf({"BAND=3"})));
  EXPECT_EQ(spec.userBandwidthText, "3");
  EXPECT_EQ(spec.bandwidthMethod, 0);
  EXPECT_EQ(spec.userBandwidthValue(), 3.0);
  ASSERT_TRUE(spec.parseOptions(wordsOf({"BAND=A"})));
  EXPECT_EQ(spec.bandwidthMethod, 2);
  EXPECT_EQ(spec.userBandwidthValue(), -1.0);
  // MATCH and SHOWTSTAT belong to the call that gives them.
  ASSERT_TRUE(spec.parseOptions(wordsOf({"MATCH", "SHOWTSTAT"})));
  EXPECT_EQ(spec.match + spec.showTStat, 2);
  ASSERT_TRUE(spec.parseOptions(wordsOf({"IPS"})));
  EXPECT_EQ(spec.match + spec.showTStat, 0);
  // BALANCE on a panel page: no effect.
  ASSERT_TRUE(spec.parseOptions(wordsOf({"BALANCE"})));
  EXPECT_EQ(spec.balanced, 0);
  ASSERT_TRUE(spec.parseOptions(wordsOf({"LAG=2", "INFO=TSTAT", "LAGPVAL=0.05"})));
  EXPECT_EQ(spec.automaticLags, 1);
  EXPECT_DOUBLE_EQ(spec.lagPValue(), 0.05);
}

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
  if (x == nullptr) return -1;
  const std::vector<vstring> w = wordsOf(words);
  std::unique_ptr<Table> table(panelUnitRootView(*x, w));
  const int32_t code = currentThreadErrorCode();
  if (message != nullptr) *message = std::string(formatThreadErrorMessage(false).view());
  threadErrorClear();
  if (table == nullptr && code == 0) return -2;
  return code;
}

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
    if (c.error != 0) {
      EXPECT_NE(message.find(c.detail), std::string::npos) << message;
    }
  }
}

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
  ASSERT_EQ(panelRun({"LLC", "NONE", "INFO=AIC", "SAVE=M"}, &message), 0) << message;
  auto* m = dynamic_cast<Matrix*>(activePage()->findObject(vstring("M"), typecode::kAny, false));
  ASSERT_NE(m, nullptr);
  for (int32_t cs = 0; cs < 3; ++cs) EXPECT_EQ(*m->elementAt(4, cs), 10.0) << cs;
}

}  // namespace
}  // namespace tamrix::testing
