// The series properties' rules without the sheet: the conversion code the
// frequency-conversion page stores, the formula choice (an empty text
// keeps the data, leaving a formula freezes it), the value map attached by
// its upper-cased name, the alpha text width, and the display page's digits
// and date lists.

#include "data/series/series_properties.h"

#include <gtest/gtest.h>

#include <string>

#include "data/series/series.h"
#include "output/table/table_options.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using serprop::kDay;
using serprop::kDayTime;
using serprop::kFixedCharacters;
using serprop::kFixedDecimal;
using serprop::kFormula;
using serprop::kFraction;
using serprop::kNumericData;
using serprop::kPercentage;
using serprop::kPeriod;
using serprop::kScientific;
using serprop::kSignificantDigits;
using serprop::kTime;

TEST(SeriesProperties, ConversionCodes) {
  struct Case {
    int32_t lowToHigh, highToLow;
    bool propagate;
    int32_t code;
  };
  const Case cases[] = {
      {0, 2, true, 0x82},    // "Sum observations", default up, propagate
      {0, 0, true, 0},       // no method: the propagate bit is not stored
      {3, 1, false, 0x301},  // quadratic-match average up, average down
      {7, 7, true, 0x787},
  };
  for (const Case& c : cases) EXPECT_EQ(conversionCodeOf(c.lowToHigh, c.highToLow, c.propagate), c.code);
}

TEST(SeriesProperties, DigitsAndDateLists) {
  struct Case {
    int32_t from, to;
    const char* digits;
    const char* want;
  };
  const Case cases[] = {
      {kFixedCharacters, kFixedDecimal, "9", "2"},  {kFixedDecimal, kPercentage, "3", "3"},
      {kFixedCharacters, kScientific, "9", "4"},    {kFixedDecimal, kSignificantDigits, "3", "8"},
      {kFixedCharacters, kSignificantDigits, "9", "9"}, {kFixedDecimal, kFraction, "3", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    EXPECT_EQ(digitsOnFormatChange(c.from, c.to, c.digits), c.want);
  }
  EXPECT_STREQ(digitsLabelOf(kFixedCharacters), "Number of chars:");
  EXPECT_STREQ(digitsLabelOf(kPercentage), "Decimal places:");
  EXPECT_STREQ(digitsLabelOf(kFraction), "Max denom digits:");
  EXPECT_EQ(datePicturesOf(kPeriod, false).size(), 11u);
  EXPECT_EQ(datePicturesOf(kDay, true).front(), "dd/mm/YYYY");
  EXPECT_EQ(datePicturesOf(kDay, false).front(), "mm/dd/YYYY");
  EXPECT_EQ(datePicturesOf(kDayTime, true)[3], "dd/MM/YYYY HH:MI");
  EXPECT_EQ(datePicturesOf(kTime, false).back(), "hm:MI:SS.SSS am");
}

class SeriesPropertiesOnAPage : public testing::ThreadErrorFixture {
 protected:
  series& named(const char* name) {
    return *dynamic_cast<series*>(book_->findObjectOfType(vstring(name), 0, true));
  }
  testing::CreatedWorkfile book_{"q 2000 2001"};
};

TEST_F(SeriesPropertiesOnAPage, ConversionAndValueMapAreStored) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  ASSERT_EQ(testing::runCommandLine("valmap codes"), 0);
  series& x = named("X");
  SeriesPropTransfer t = readSeriesProperties(x);
  EXPECT_EQ(t.valueChoice, kNumericData);
  t.highToLow = 2;
  t.propagate = true;
  t.valMapName = "codes";
  EXPECT_TRUE(applySeriesProperties(x, t));
  EXPECT_EQ(x.conversionCode(), 0x82);
  EXPECT_EQ(std::string(x.valMapName().view()), "CODES");
  const SeriesPropTransfer again = readSeriesProperties(x);
  EXPECT_EQ(again.highToLow, 2);
  EXPECT_TRUE(again.propagate);
  EXPECT_EQ(again.valMapName, "CODES");
}

TEST_F(SeriesPropertiesOnAPage, FormulaChoices) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  ASSERT_EQ(testing::runCommandLine("series y = 5"), 0);
  series& y = named("Y");
  // "Formula" with an empty text: the series stays data.
  SeriesPropTransfer t = readSeriesProperties(y);
  t.valueChoice = kFormula;
  t.formulaText = "   ";
  EXPECT_TRUE(applySeriesProperties(y, t));
  EXPECT_EQ(y.kind(), serieskind::kNumeric);
  EXPECT_EQ(y.valueAt(3), 5);
  // A formula follows its source.
  t = readSeriesProperties(y);
  t.valueChoice = kFormula;
  t.formulaText = "x * 2";
  EXPECT_TRUE(applySeriesProperties(y, t));
  EXPECT_EQ(y.kind(), serieskind::kFormula);
  EXPECT_EQ(y.valueAt(3), 6);
  // Back to data: the values are kept and no longer follow x.
  t = readSeriesProperties(y);
  EXPECT_EQ(t.valueChoice, kFormula);
  t.valueChoice = kNumericData;
  EXPECT_TRUE(applySeriesProperties(y, t));
  EXPECT_EQ(y.kind(), serieskind::kNumeric);
  ASSERT_EQ(testing::runCommandLine("series x = 100"), 0);
  EXPECT_EQ(y.valueAt(3), 6);
}

TEST_F(SeriesPropertiesOnAPage, AlphaTextWidthOutsideItsRangeReopens) {
  ASSERT_EQ(testing::runCommandLine("alpha a = \"text\""), 0);
  series& a = named("A");
  for (const char* width : {"0", "1001", "abc"}) {
    SCOPED_TRACE(width);
    SeriesPropTransfer t = readSeriesProperties(a);
    t.textWidth = width;
    t.valMapName = "nomap";
    EXPECT_FALSE(applySeriesProperties(a, t));
    EXPECT_TRUE(a.valMapName().isEmpty()) << "nothing after the refused width is applied";
  }
  SeriesPropTransfer t = readSeriesProperties(a);
  t.textWidth = "40";
  EXPECT_TRUE(applySeriesProperties(a, t));
}

}  // namespace
}  // namespace tamrix
