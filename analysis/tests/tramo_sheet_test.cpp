// The rules of the TRAMO/SEATS options sheet without its windows: what each
// choice enables, the list entries as texts and back, the list commands,
// the outlier dates and the copies between the record and the sheet's.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/seasonal/tramo_options.h"
#include "analysis/seasonal/tramo_sheet.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The rules are plain functions over list positions, tick marks and small structs, so the tests
// call them directly and compare flags and texts. Entries go to text for the lists and are read
// back from it, with a failed read reported by the result and the thread's error. The last test
// takes a whole record through toTransfer, edits the transfer as a user would and brings it back
// with fromTransfer, which depends on the record remembering the series it was last used for.
TEST(TramoSheetRules, ChoicesEnableTheirControls) {
  using Orders = std::array<bool, 6>;  // AR, MA, D, SAR, SMA, SD
  // Choice 0 opens every order, choice 1 just the two differencing orders, and choices 2 and 3
  // none.
  EXPECT_EQ(tramoOrderEditsEnabled(0), (Orders{true, true, true, true, true, true}));
  EXPECT_EQ(tramoOrderEditsEnabled(1), (Orders{false, false, true, false, false, true}));
  EXPECT_EQ(tramoOrderEditsEnabled(2), Orders{});
  EXPECT_EQ(tramoOrderEditsEnabled(3), Orders{});
  // With position 0 there is no series to describe, so even a ticked holiday box enables nothing.
  const TramoExogControls none = tramoExogControls(0, true);
  EXPECT_FALSE(none.test || none.holidayFlag || none.holidayName);
  const TramoExogControls unticked = tramoExogControls(2, false);
  EXPECT_TRUE(unticked.test && unticked.holidayFlag);
  // The holiday name needs both a chosen series and the tick; the flag itself needs the series
  // alone.
  EXPECT_FALSE(unticked.holidayName);
  EXPECT_TRUE(tramoExogControls(4, true).holidayName);
  EXPECT_TRUE(tramoUserOutliersEnabled(0));
  EXPECT_FALSE(tramoUserOutliersEnabled(1));
}

TEST(TramoSheetRules, EntriesAsTextsAndBack) {
  threadErrorClear();
  // The name is given in lower case and comes out in capitals in the entry's text.
  TramoExogEntry exog{"x1", 0, tramoEffectIndex("trd")};
  EXPECT_EQ(exogEntryText(exog), "X1(regeff=trd)");
  exog.holiday = 1;
  exog.effect = 0;
  EXPECT_EQ(exogEntryText(exog), "X1(holiday, regeff=add)");
  TramoExogEntry back;
  ASSERT_TRUE(readExogEntry("H(holiday, regeff=sa)", back));
  EXPECT_EQ(back.name, "H");
  EXPECT_EQ(back.holiday, 1);
  EXPECT_EQ(tramoEffectText(back.effect), "Seasonally adjusted series");
  // An unknown effect word is refused with an error, not replaced by a default effect.
  EXPECT_FALSE(readExogEntry("H(regeff=xyz)", back));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();

  // An annual sample from 1990 to 2005. Year positions count from its first year, so yearIndex 3
  // means 1993, and the text carries no period.
  const TramoSampleSpan annual{1, 1990, 1, 2005, 1};
  TramoOutlierEntry outlier;
  outlier.ao = 0;
  outlier.ls = 1;
  outlier.yearIndex = 3;
  EXPECT_EQ(outlierEntryText(outlier, annual), "ls=1993, regeff=add");
  ASSERT_TRUE(readOutlierEntry("tc=1993, regeff=cyc", annual, outlier));
  EXPECT_EQ(outlier.tc, 1);
  EXPECT_EQ(outlier.yearIndex, 3);
  EXPECT_EQ(tramoEffectWord(outlier.effect), "cyc");
  EXPECT_FALSE(readOutlierEntry("xx=1993, regeff=cyc", annual, outlier));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
}

TEST(TramoSheetRules, OutlierDatesInsideTheSample) {
  threadErrorClear();
  // The sample runs from 1990q2 to 1999q3, and both positions count from 0. 0/0 is 1990q1, one
  // quarter early; 0/1 and 9/2 are the two ends and count as inside; 9/3 is one quarter late. 5/3
  // is 1995q4, which must pass even though its quarter is beyond the closing one, so year and
  // quarter have to be judged together.
  const TramoSampleSpan quarters{4, 1990, 2, 1999, 3};
  struct Case {
    int32_t yearIndex;
    int32_t periodIndex;
    bool inside;
  } cases[] = {{0, 0, false}, {0, 1, true}, {9, 2, true}, {9, 3, false}, {5, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.yearIndex) + "/" + std::to_string(c.periodIndex));
    TramoOutlierEntry e;
    e.yearIndex = c.yearIndex;
    e.periodIndex = c.periodIndex;
    EXPECT_EQ(checkOutlierDate(e, quarters), c.inside);
    EXPECT_EQ(currentThreadErrorCode(), c.inside ? 0 : 1117);
    threadErrorClear();
  }
}

TEST(TramoSheetRules, ListCommandsKeepOneOfEachEntry) {
  std::vector<std::string> list;
  int32_t selected = -1;
  // The last argument chooses between adding a row, with false, and replacing the selected one,
  // with true.
  EXPECT_TRUE(tramoListPut(list, selected, "X1(regeff=trd)", false));
  // The same text a second time is refused and leaves the list as it was.
  EXPECT_FALSE(tramoListPut(list, selected, "X1(regeff=trd)", false));
  EXPECT_TRUE(tramoListPut(list, selected, "X2(regeff=add)", false));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(selected, 0);
  selected = 1;
  EXPECT_TRUE(tramoListPut(list, selected, "X3(regeff=sa)", true));
  EXPECT_EQ(list[1], "X3(regeff=sa)");
  EXPECT_TRUE(tramoListRemove(list, selected));
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(selected, 0);  // the row removed was the last
  // Position 4 is past the single row left, so there is nothing to remove.
  selected = 4;
  EXPECT_FALSE(tramoListRemove(list, selected));
}

TEST(TramoSheetRules, TheRecordThroughTheSheet) {
  txTramoSeatsOptions options;
  options.runType = 1;
  options.baseName = "base";
  options.arOrder = 2;
  options.sheetOutliers = {"ao=1990.01, regeff=add"};
  TramoSeatsTransfer t;
  // Zeroing the transfer first gives its text fields a defined, empty content before toTransfer
  // fills it.
  std::memset(&t, 0, sizeof t);
  int series1 = 0;
  // The address merely identifies a series here and points at an int, so the test holds only while
  // the two copies compare the pointer and do not follow it.
  const auto* s = reinterpret_cast<const series*>(&series1);
  options.toTransfer(t, s, nullptr);
  // SEATS alone shows ticked and comes back as TRAMO then SEATS.
  EXPECT_EQ(t.runSeats, 1);
  EXPECT_STREQ(t.orders[kOrderAr], "2");
  EXPECT_STREQ(t.horizon, "8");
  // The outliers belonged to another series.
  EXPECT_TRUE(options.sheetOutliers.empty());
  // The sheet's fields are text: leading digits count, so 3x is read as 3, and a text without any
  // gives 0.
  std::strcpy(t.orders[kOrderMa], "3x");
  std::strcpy(t.horizon, "abc");
  options.fromTransfer(t, s, nullptr);
  EXPECT_EQ(options.runType, 2);
  EXPECT_EQ(options.baseName, "BASE");
  EXPECT_EQ(options.maOrder, 3);
  EXPECT_EQ(options.forecastHorizon, 0);
  // The same series again keeps its outliers; clearing the box runs TRAMO alone.
  options.sheetOutliers = {"ao=1990.01, regeff=add"};
  options.toTransfer(t, s, nullptr);
  // The pointer matches the one from the earlier call, so the list is kept this time.
  EXPECT_EQ(options.sheetOutliers.size(), 1u);
  t.runSeats = 0;
  options.fromTransfer(t, s, nullptr);
  EXPECT_EQ(options.runType, 0);
}

}  // namespace
}  // namespace tamrix
