// The X12 options sheet's record without widgets: the copy in and back is
// lossless, and the copy back rebuilds the regression texts from the
// calendar and outlier choices.

#include "analysis/seasonal/x12_sheet_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/seasonal/x12_options.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(X12SheetData, CopyInAndBackKeepsTheSettings) {
  testing::CreatedWorkfile book("m 1990m1 1999m12");
  X12Options o;
  o.baseName = "SALES";
  o.saveList = " D10 D11 D13";
  o.mode = 2;
  o.seasonalFilter = 4;
  o.trendLength = 13;
  o.transformKind = 3;
  o.transformPower = 0.5;
  o.slidingSpans = 1;
  o.checkBlock = 1;
  o.outlierBlock = 1;
  o.plotSpectra = 1;
  o.arimaSource = 1;
  o.arimaModelText = "(2 1 0)(0 1 1)";
  // Placement 2 sends the calendar regressors to regressionText; 1 would send them to
  // x11RegressionText.
  o.calendarPlacement = 2;
  o.tradingDayKind = 1;
  o.easterEffect = 1;
  o.easterWindow = 7;
  o.aicTestChosen = 1;
  X12SheetData d;
  o.fillSheetData(d, nullptr);
  // The mode number becomes four separate button states, of which exactly one may be set.
  EXPECT_EQ(d.modePseudoAdditive + d.modeAdditive + d.modeLogAdditive + d.modeMultiplicative, 1);
  EXPECT_EQ(d.trendManual, 1);
  EXPECT_EQ(d.trendLengthText, "13");
  EXPECT_EQ(d.powerText, "0.5");
  // The dates are set after the sheet data was filled and are handed from record to record, so
  // they do not travel through d. takeSheetData needs them in the target record to put them at the
  // end of the regression text.
  o.regressionOutlierDates = {"ao1995.jan"};

  X12Options back;
  back.regressionOutlierDates = o.regressionOutlierDates;
  back.takeSheetData(d, nullptr);
  EXPECT_EQ(back.baseName, "SALES");
  EXPECT_EQ(back.saveList, " D10 D11 D13");
  EXPECT_EQ(back.mode, 2);
  EXPECT_EQ(back.seasonalFilter, 4);
  EXPECT_EQ(back.trendLength, 13);
  EXPECT_EQ(back.transformKind, 3);
  EXPECT_DOUBLE_EQ(back.transformPower, 0.5);
  EXPECT_EQ(back.slidingSpans, 1);
  EXPECT_EQ(back.historyDiagnostics, 0);
  EXPECT_EQ(back.checkBlock, 1);
  EXPECT_EQ(back.outlierBlock, 1);
  EXPECT_EQ(back.plotSpectra, 1);
  EXPECT_EQ(back.arimaSource, 1);
  EXPECT_EQ(back.arimaModelText, "(2 1 0)(0 1 1)");
  // The single aicTestChosen flag comes back as both AIC settings, although neither was set in the
  // first record.
  EXPECT_EQ(back.aicX11, 1);
  EXPECT_EQ(back.aicRegression, 1);
  // td, then Easter with argument position + 1, then the outlier dates.
  EXPECT_EQ(back.regressionText, "td easter[8] ao1995.jan ");
  EXPECT_EQ(back.x11RegressionText, "");
}

TEST(X12SheetData, CalendarRegressorArguments) {
  struct Case {
    int32_t thanksWindow;
    int32_t placement;
    const char *x11, *regression;
  };
  // The bracketed argument is the window's list position minus 8: position 0 gives -8 and position
  // 25 gives 17. Placement 1 fills the X-11 text, 2 the regression text, and 0 leaves both empty
  // even with the effect switched on.
  const Case cases[] = {{0, 1, "thank[-8] ", ""}, {25, 2, "", "thank[17] "}, {25, 0, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thanksWindow);
    X12Options o;
    o.thanksEffect = 1;
    o.thanksWindow = c.thanksWindow;
    o.calendarPlacement = c.placement;
    o.addCalendarRegressors();
    EXPECT_EQ(o.x11RegressionText, c.x11);
    EXPECT_EQ(o.regressionText, c.regression);
  }
}

// Labor Day, Thanksgiving and stock trading days are dropped as soon as the record is shown on a
// quarterly page, and copying the sheet back stores the dropped state.
TEST(X12SheetData, QuarterlyPagesDropMonthlyChoicesAndTheTrendSwitches) {
  testing::CreatedWorkfile book("q 1990q1 1999q4");
  X12Options o;
  o.laborEffect = 1;
  o.thanksEffect = 1;
  o.tradingDayKind = 3;
  o.trendLength = 13;
  o.x11OutlierDates = {"ls1995.1"};
  X12SheetData d;
  o.fillSheetData(d, nullptr);
  EXPECT_EQ(d.laborDayEffect, 0);
  EXPECT_EQ(d.thanksgivingEffect, 0);
  EXPECT_EQ(d.tradingDayStock, 0);
  // The dropped stock choice must leave the none button set, or the group would have no selection
  // to copy back.
  EXPECT_EQ(d.tradingDayNone, 1);
  // Another page than the remembered one: its outlier dates go.
  EXPECT_TRUE(o.x11OutlierDates.empty());
  // The length text filled from 13 stays in d. The automatic switch must win over it and bring
  // trendLength back to 0.
  d.trendManual = 0;
  d.trendAuto = 1;
  o.takeSheetData(d, nullptr);
  EXPECT_EQ(o.trendLength, 0);
  EXPECT_EQ(o.tradingDayKind, 0);
  EXPECT_EQ(o.laborEffect, 0);
}

// The outlier entries of the date dialog on a monthly sample 1990m3 to
// 1995m10: texts, the dates read back, and the checks of each type.
TEST(X12OutlierDate, EntriesReadBackAndTheSampleBoundsHold) {
  // Years in an X12OutlierDate are offsets from the span's first year and periods count from 0,
  // while the texts use calendar numbers. Thus 1995.03 is year 5, period 2.
  const TramoSampleSpan monthly{12, 1990, 3, 1995, 10};
  // A new entry starts as an additive outlier with both of its dates at the first observation of
  // the sample.
  X12OutlierDate start = newX12OutlierDate(monthly);
  EXPECT_EQ(start.additive, 1);
  EXPECT_EQ(start.firstPeriod, 2) << "March";
  EXPECT_EQ(start.secondPeriod, 2);
  EXPECT_EQ(x12OutlierEntryText(start, monthly), "ao1990.03");

  // The ramp crosses a year end, so its two dates need different year offsets: 0 and 11 give
  // 1990.12, 1 and 0 give 1991.01.
  X12OutlierDate ramp;
  ramp.ramp = 1;
  ramp.firstYear = 0;
  ramp.firstPeriod = 11;
  ramp.secondYear = 1;
  ramp.secondPeriod = 0;
  EXPECT_EQ(x12OutlierEntryText(ramp, monthly), "rp1990.12-1991.01");
  X12OutlierDate read;
  ASSERT_TRUE(readX12OutlierEntry("rp1990.12-1991.01", monthly, read));
  EXPECT_EQ(read.ramp, 1);
  EXPECT_EQ(read.firstYear, 0);
  EXPECT_EQ(read.firstPeriod, 11);
  EXPECT_EQ(read.secondYear, 1);
  EXPECT_EQ(read.secondPeriod, 0);
  ASSERT_TRUE(readX12OutlierEntry("ls1995.03", monthly, read));
  EXPECT_EQ(read.levelShift, 1);
  EXPECT_EQ(read.firstYear, 5);
  EXPECT_EQ(read.firstPeriod, 2);
  EXPECT_EQ(x12OutlierEntryText(X12OutlierDate{}, monthly), "") << "no type, no entry";

  threadErrorClear();
  EXPECT_FALSE(readX12OutlierEntry("xx1991.07", monthly, read));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("unknown X12 outlier type"), std::string::npos);
  threadErrorClear();
  // An unknown type fails with 500, but its date is still stored: 1991.07 becomes year 1, period
  // 6. A false result therefore does not mean that the target is unchanged.
  EXPECT_EQ(read.firstYear, 1) << "still read as one date";
  EXPECT_EQ(read.firstPeriod, 6);

  // The initialisers give the four type flags (additive, level shift, temporary change, ramp),
  // then both years, then both periods. The additive cases in year 5 leave the second date at 0
  // and 0, before the sample, and the one at the last observation still passes: the second date
  // counts for ramps alone. A level shift needs an observation before it, so it is refused at
  // period 2 and accepted at period 3.
  struct Case {
    const char* what;
    X12OutlierDate date;
    int32_t error;
  } cases[] = {
      {"additive at the first observation", {1, 0, 0, 0, 0, 0, 2, 2}, 0},
      {"level shift at the first observation", {0, 1, 0, 0, 0, 0, 2, 2}, 1117},
      {"level shift one period later", {0, 1, 0, 0, 0, 0, 3, 3}, 0},
      {"temporary change before the sample", {0, 0, 1, 0, 0, 0, 1, 1}, 1117},
      {"additive at the last observation", {1, 0, 0, 0, 5, 0, 9, 0}, 0},
      {"additive after the sample", {1, 0, 0, 0, 5, 0, 10, 0}, 1117},
      {"ramp ending where it starts", {0, 0, 0, 1, 2, 2, 4, 4}, 0},
      {"ramp ending a period early", {0, 0, 0, 1, 2, 2, 4, 3}, 1118},
      {"ramp ending after the sample", {0, 0, 0, 1, 2, 5, 4, 11}, 1117},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A refused date leaves its code on the thread, and the next case may expect 0.
    threadErrorClear();
    EXPECT_EQ(checkX12OutlierDate(c.date, monthly), c.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
