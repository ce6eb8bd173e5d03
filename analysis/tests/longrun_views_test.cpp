// The option records of the long-run views and of the whitening procedure
// as tables of words, and the titles of the five windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/longrun/longrun_views.h"
#include "analysis/tests/option_words.h"
#include "data/series/series.h"
#include "platform/testing/test_support.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix::testing {
namespace {

using testing::wordsOf;

TEST(LongRunVarOptions, WordsIntoTheRecord) {
  threadErrorClear();
  struct Case {
    std::vector<const char*> words;
    int32_t window;
    bool df;
    const char* out;
  };
  // Window words match in any case, and an unknown one leaves window 0 without an error. df wins
  // over nodf in either order. The output name is cut to 24 characters, so the 26 letters lose "y"
  // and "z".
  const Case cases[] = {
      {{}, 0, false, ""},
      {{"window=Lower"}, 1, false, ""},
      {{"WINDOW=SUPPER"}, 4, false, ""},
      {{"window=sideways"}, 0, false, ""},
      {{"nodf", "df"}, 0, true, ""},
      {{"df", "nodf"}, 0, true, ""},
      {{"out=abcdefghijklmnopqrstuvwxyz"}, 0, false, "abcdefghijklmnopqrstuvwx"},
  };
  for (const Case& c : cases) {
    const std::vector<vstring> w = wordsOf(c.words);
    // The 1 after the empty string sets bit 0, which lets the window word be read. The closing
    // false makes the output name optional.
    LongRunVarOptions o(w, vstring(), 1, 8, -1, 2, false);
    EXPECT_EQ(o.window, c.window) << (c.words.empty() ? "" : c.words[0]);
    EXPECT_EQ(o.cov.dfAdjust, c.df) << (c.words.empty() ? "" : c.words[0]);
    EXPECT_EQ(o.outName, c.out);
    EXPECT_EQ(o.validate(true), 1);
  }
  // Without bit 0 the window word is not read; a required output name.
  LongRunVarOptions plain(wordsOf({"window=lower"}), vstring(), 0, 8, -1, 2, true);
  EXPECT_EQ(plain.window, 0);
  EXPECT_EQ(plain.validate(true), 0);
  // The missing output name is reported as error 91, because the last constructor argument asked
  // for one.
  EXPECT_EQ(currentThreadErrorCode(), 91);
  threadErrorClear();
}

// The first argument picks the window wording. The second chooses covariance over variance, the
// third adds "Centered", and a weight name that is not empty is appended at the end.
TEST(LongRunVarOptions, TitlesOfTheWindows) {
  EXPECT_EQ(longRunTitle(0, false, true, ""), "Centered Long-run Variance");
  EXPECT_EQ(longRunTitle(2, true, true, ""), "Centered Strict One-Sided Long-run Covariance (Lags)");
  EXPECT_EQ(longRunTitle(3, true, false, "W"), "One-Sided Long-run Covariance (Leads) - Row weight = W");
  EXPECT_EQ(longRunTitle(4, false, false, ""), "Strict One-Sided Long-run Variance (Leads)");
}

TEST(WhitenOptions, NamesAndWords) {
  threadErrorClear();
  WhitenOptions o;
  // An empty name list takes the pattern in the last argument. Names that are given win over it,
  // as the next init shows.
  o.init("", wordsOf({"grp=gw", "coefs=cw"}), vstring(), -1, "*_w");
  EXPECT_EQ(o.outputNames, "*_w");
  EXPECT_EQ(o.groupName, "gw");
  EXPECT_EQ(o.coefName, "cw");
  // The fixed lag of 1 is the default; "n" and "coef" win over their
  // second names.
  EXPECT_EQ(o.lrcov.fixedLag(), 1);
  o.init("a_w b_w", wordsOf({"n=g1", "grp=g2", "coef=c1"}), vstring(), -1, "*_w");
  EXPECT_EQ(o.outputNames, "a_w b_w");
  EXPECT_EQ(o.groupName, "g1");
  EXPECT_EQ(o.coefName, "c1");
  EXPECT_EQ(o.validate(true), 1);
  // With neither names nor a pattern there is nothing to call the outputs, so validate fails with
  // error 713.
  o.init("", {}, vstring(), -1, "");
  EXPECT_EQ(o.validate(true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 713);
  threadErrorClear();
}

TEST(WhitenProcedure, HistoryLineOfTheOutputs) {
  threadErrorClear();
  CreatedWorkfile book("u 40");
  ASSERT_EQ(runCommandLine("series x = @sin(@trend * @trend)"), 0);
  ASSERT_EQ(runCommandLine("series y = @cos(@trend)"), 0);
  auto* x = dynamic_cast<series*>(book->findObject(vstring("X"), typecode::kSeries, false));
  auto* y = dynamic_cast<series*>(book->findObject(vstring("Y"), typecode::kSeries, false));
  ASSERT_TRUE(x != nullptr && y != nullptr);
  LongRunMembers group;
  // members and names run in parallel, so both must be filled in the same order.
  group.members = {x, y};
  group.names = {"X", "Y"};
  group.group = true;
  // The star stands for each member's name, so X is whitened into X_W. The single series below
  // gets the literal name XA.
  makeWhitenProc(group, "*_w", wordsOf({"lag=2"}), "");
  ASSERT_FALSE(threadErrorPending()) << std::string(formatThreadErrorMessage(false).view());
  LongRunMembers one;
  one.members = {x};
  one.names = {"X"};
  makeWhitenProc(one, "xa", {}, "");
  ASSERT_FALSE(threadErrorPending()) << std::string(formatThreadErrorMessage(false).view());
  auto* xw = dynamic_cast<series*>(book->findObject(vstring("X_W"), typecode::kSeries, false));
  auto* xa = dynamic_cast<series*>(book->findObject(vstring("XA"), typecode::kSeries, false));
  ASSERT_NE(xw, nullptr);
  ASSERT_NE(xa, nullptr);
  // The line names the whole group even on the output of one member. Two series with lag=2 read as
  // a VAR, while one series without options reads as an AR with the default lag of 1.
  EXPECT_EQ(std::string(xw->lastHistoryLine().view()), "Whitened data from X Y using a 2 lag VAR for the sample 1 40");
  EXPECT_EQ(std::string(xa->lastHistoryLine().view()), "Whitened data from X using a 1 lag AR for the sample 1 40");
}

}  // namespace
}  // namespace tamrix::testing
