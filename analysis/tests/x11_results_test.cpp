// The readers of the X11 program's table file and listing, over fixtures
// written by hand from the file layouts (tests/data/x11).

#include "analysis/seasonal/x11_results.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

std::string fixture(const std::string& name) {
  return testing::readFileBytes(std::string(TAMRIX_TEST_DATA_DIR) + "/x11/" + name);
}

X11TableLayout marchToSeptember(bool withFactors) {
  X11TableLayout layout;
  layout.cycle = 12;
  layout.firstPeriod = 3;
  layout.lastPeriod = 9;
  layout.observations = 7;
  layout.withFactors = withFactors;
  return layout;
}

TEST(X11Tables, FactorsForecastsAndAdjustedSkipTheMonthsOutsideTheSample) {
  const std::string text = fixture("d10_d11_march_to_september.tbl");
  ASSERT_FALSE(text.empty());
  X11Tables tables;
  ASSERT_EQ(readX11Tables(text, marchToSeptember(true), tables), X11ReadStatus::ok);
  ASSERT_EQ(tables.factors.size(), 7u);
  ASSERT_EQ(tables.forecasts.size(), 12u);
  ASSERT_EQ(tables.adjusted.size(), 7u);
  EXPECT_DOUBLE_EQ(tables.factors[0], 0.93);
  EXPECT_DOUBLE_EQ(tables.factors[6], 0.99);
  // The forecasts run from October: three values for the rest of the year.
  EXPECT_DOUBLE_EQ(tables.forecasts[0], 1.10);
  EXPECT_DOUBLE_EQ(tables.forecasts[3], 1.01);
  EXPECT_DOUBLE_EQ(tables.forecasts[11], 1.09);
  EXPECT_DOUBLE_EQ(tables.adjusted[0], 103.0);
  EXPECT_DOUBLE_EQ(tables.adjusted[6], 109.0);
}

TEST(X11Tables, ShortOrDamagedFilesAreReadErrors) {
  const std::string text = fixture("d10_d11_march_to_september.tbl");
  ASSERT_FALSE(text.empty());
  X11Tables tables;
  const std::string cases[] = {
      text.substr(0, text.rfind("109.0")),          // the last adjusted value is missing
      "",                                           // nothing at all
      "-1 -1 0.93 0.94 x 0.96",                     // not a number
      "-1 -1 0.93 0.94 1e999 0.96 0.97 0.98 0.99",  // out of range
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.substr(0, 40));
    EXPECT_EQ(readX11Tables(c, marchToSeptember(true), tables), X11ReadStatus::readError);
  }
  // Without factors the file is D11 alone, so the same text is short.
  X11Tables adjusted;
  EXPECT_EQ(readX11Tables("-3 -3 103 104 105 106 107 108 109", marchToSeptember(false), adjusted),
            X11ReadStatus::ok);
  EXPECT_DOUBLE_EQ(adjusted.adjusted[6], 109.0);
}

TEST(X11Listing, MaskedYearsAreWrittenOut) {
  const std::string text = fixture("listing_masked_years.res");
  ASSERT_FALSE(text.empty());
  std::string got;
  for (const std::string& line : fillX11ListingYears(text, 1998, 2003, false)) got += line;
  EXPECT_EQ(got, fixture("listing_masked_years.expected"));
}

TEST(X11Listing, AheadTablesOfAYearEndSampleKeepCounting) {
  const std::string text = "  YEAR\n   19**   1\n ONE YEAR AHEAD\n   19**   2\n";
  std::string got;
  for (const std::string& line : fillX11ListingYears(text, 2001, 2004, true)) got += line;
  // The "ONE YEAR AHEAD" line also names a YEAR; at a year end the counter
  // runs on from the table before.
  EXPECT_EQ(got, "  YEAR\n   2001  1\n ONE YEAR AHEAD\n   2002  2\n");
}

}  // namespace
}  // namespace tamrix
