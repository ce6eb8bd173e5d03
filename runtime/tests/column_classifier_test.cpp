// Column type and date layout detection: the types of cell columns, the
// date layouts of texts, packed and fractional numbers and rows of parts,
// and the dates built from them.

#include "runtime/dates/column_classifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

class ColumnClassifierTest : public testing::ThreadErrorFixture {};

// Feeds the cells one by one and then decides, in that order, since the decision rests on the
// cells added before it. The classifier is returned by value, so a test can go on to convert cells
// with the layout that was found. The result of the decision goes out through the optional
// pointer.
ColumnClassifier classify(const std::vector<std::string>& cells, double threshold = 0.9,
                          const char* naText = nullptr, bool* decided = nullptr) {
  ColumnClassifier c;
  for (const std::string& cell : cells)
    c.addCell(cell.data(), static_cast<int32_t>(cell.size()), true, false);
  const bool ok = c.decide(threshold, false, naText);
  if (decided != nullptr) *decided = ok;
  return c;
}

// 2001-03-15 and friends as day numbers.
int32_t dayOf(int32_t year, int32_t month, int32_t day) {
  // The milliseconds are required by the call but not used; the -1 stays visible if no day is
  // written.
  int32_t d = -1, ms = -1;
  EXPECT_TRUE(dateFromNumericCode(d, ms, datecode::kYearMonthDay, year, month, day, false));
  return d;
}

TEST_F(ColumnClassifierTest, ColumnTypes) {
  // Integer columns get the smallest type that holds their values: 300 is above 255 and needs 16
  // bits, 200 is above 127 and needs the unsigned byte, -40000 is below -32768 and needs 32 bits.
  // Thousands separators do not turn a number into text, and NA cells do not change the type.
  struct Case {
    std::vector<std::string> cells;
    int32_t type;
    uint32_t flags;  // bits that must be set
  } cases[] = {
      {{"1", "2", "300"}, columntype::kUInt16, dateformat::kIntegers},
      {{"-5", "100"}, columntype::kInt8, dateformat::kIntegers},
      {{"1.5", "2"}, columntype::kDouble, dateformat::kNumbers},
      {{"7", "200"}, columntype::kUInt8, dateformat::kIntegers},
      {{"-40000", "5"}, columntype::kInt32, dateformat::kIntegers},
      {{"1,234,567", "2,000", "5"}, columntype::kUInt32, dateformat::kThousandsSeparators},
      {{"2001-01-15", "2001-02-15", "NA"}, columntype::kDate, dateformat::kDates | dateformat::kYearMonthDay},
      {{"tokyo", "lima", "'quoted'"}, columntype::kText, dateformat::kText},
      {{"1", "2", "na", "na", "3"}, columntype::kUInt8, dateformat::kIntegers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells.front());
    const ColumnClassifier k = classify(c.cells);
    EXPECT_EQ(k.type(), c.type);
    // The mask ignores further flags the classifier may set, so a case names just the bits it
    // depends on.
    EXPECT_EQ(k.flags() & c.flags, c.flags);
  }
  const ColumnClassifier text = classify({"tokyo", "  'lima'  "});
  int32_t type = 0, width = 0;
  uint32_t flags = 0;
  EXPECT_EQ(text.typeInfo(type, width, flags), 1);
  // The width is that of "tokyo". With its apostrophes 'lima' would be 6 wide, so quotes and outer
  // blanks do not count.
  EXPECT_EQ(width, 5);
  EXPECT_EQ(text.quotedCells(), 1);
}

TEST_F(ColumnClassifierTest, ColumnOfTheNATextIsNumbers) {
  bool decided = false;
  // There is no number in the column, just the NA text and an empty cell. The decision still
  // succeeds and gives a numeric type, and the NA text converts to NA.
  const ColumnClassifier k = classify({"missing", "missing", ""}, 0.9, "missing", &decided);
  EXPECT_TRUE(decided);
  EXPECT_EQ(k.type(), columntype::kDouble);
  EXPECT_TRUE(isNA(k.convertCell("missing", -1)));
}

TEST_F(ColumnClassifierTest, DateFieldOrders) {
  SettingsScope settings;
  globalSettings().dayFirstDates = 0;
  // 15 and 20 cannot be months, so the cells themselves settle the order here and in the day-first
  // column below.
  const ColumnClassifier mdy = classify({"3/15/2001", "4/20/2001"});
  EXPECT_NE(mdy.flags() & dateformat::kMonthDayYear, 0u);
  EXPECT_EQ(mdy.convertCell("3/15/2001", -1), dayOf(2001, 3, 15));
  const ColumnClassifier dmy = classify({"15/03/2001", "20/04/2001"});
  EXPECT_NE(dmy.flags() & dateformat::kDayMonthYear, 0u);
  EXPECT_EQ(dmy.convertCell("20/04/2001", -1), dayOf(2001, 4, 20));
  // No number before the year is above 12, so both orders fit and the setting decides.
  const ColumnClassifier ambiguous = classify({"3/4/2001", "5/6/2001"});
  EXPECT_NE(ambiguous.flags() & dateformat::kMonthDayYear, 0u);
  // The setting changes before the same cells are classified again: "3/4/2001" now becomes 3
  // April.
  globalSettings().dayFirstDates = 1;
  const ColumnClassifier dayFirst = classify({"3/4/2001", "5/6/2001"});
  EXPECT_NE(dayFirst.flags() & dateformat::kDayMonthYear, 0u);
  EXPECT_EQ(dayFirst.convertCell("3/4/2001", -1), dayOf(2001, 4, 3));
}

// What the detection found for a list of single numbers, with the dates those numbers convert to.
struct NumberLayout {
  bool ok;
  uint32_t flags;
  int32_t code;
  std::vector<DatePair> dates;
};

// Adds each value as a row of one number, decides on a layout for the whole list, and then
// converts the values with that layout. A value is therefore read in the light of the others.
NumberLayout layoutOfNumbers(const std::vector<double>& values) {
  DateFormatStats stats;
  for (double v : values) stats.addNumbers(&v, 1);
  NumberLayout out{};
  int32_t first = 0;
  out.ok = stats.decide(false, 0.9, first, out.flags, out.code);
  // The order is filled in from the flags and needed by the conversion below. The returned code is
  // dropped because the decision has already supplied one.
  int32_t order[3];
  (void)conversionCodeOfFlags(out.flags, 1, order);
  // The values are converted even if no layout was found, so a test checks ok before it looks at
  // the dates.
  for (double v : values) {
    DatePair d;
    datePairFromValues(d, out.code, 1, order, &v);
    out.dates.push_back(d);
  }
  return out;
}

TEST_F(ColumnClassifierTest, DatesFromSingleNumbers) {
  const NumberLayout packed = layoutOfNumbers({20010315, 20010316});
  ASSERT_TRUE(packed.ok);
  EXPECT_NE(packed.flags & dateformat::kYearMonthDay, 0u);
  EXPECT_EQ(packed.dates[0].day, dayOf(2001, 3, 15));
  EXPECT_EQ(packed.dates[1].day, dayOf(2001, 3, 16));

  // With .1 to .4 as the only fractions the digit is a quarter, so 1990.2 starts on 1 April.
  const NumberLayout quarters = layoutOfNumbers({1990.1, 1990.2, 1990.3, 1990.4});
  ASSERT_TRUE(quarters.ok);
  EXPECT_NE(quarters.flags & dateformat::kQuarter, 0u);
  EXPECT_EQ(quarters.code, datecode::kRealYearQuarter);
  EXPECT_EQ(quarters.dates[1].day, dayOf(1990, 4, 1));

  const NumberLayout years = layoutOfNumbers({1990, 1991});
  ASSERT_TRUE(years.ok);
  // A plain year stands for its 1 January.
  EXPECT_EQ(years.dates[1].day, dayOf(1991, 1, 1));

  // The shared scale: 1990.1 and 1990.12 are months 10 and 12.
  const NumberLayout months = layoutOfNumbers({1990.1, 1990.12});
  ASSERT_TRUE(months.ok);
  // 1990.12 needs two decimals, so 1990.1 is read as 1990.10 and means October, although the same
  // number was a first quarter in the list above.
  EXPECT_NE(months.flags & dateformat::kMonth, 0u);
  EXPECT_EQ(months.dates[0].day, dayOf(1990, 10, 1));
  EXPECT_EQ(months.dates[1].day, dayOf(1990, 12, 1));

  // No layout fits both numbers, so the decision fails.
  EXPECT_FALSE(layoutOfNumbers({5, 77777}).ok);
}

TEST_F(ColumnClassifierTest, DatesFromRowsOfParts) {
  DateFormatStats stats;
  const std::vector<std::vector<double>> rows{{2001, 3, 15}, {2001, 4, 20}, {2002, 12, 31}};
  for (const auto& r : rows) stats.addNumbers(r.data(), 3);
  int32_t first = 0, code = 0;
  uint32_t flags = 0;
  ASSERT_TRUE(stats.decide(false, 0.9, first, flags, code));
  EXPECT_NE(flags & dateformat::kYearMonthDay, 0u);
  int32_t order[3];
  // This call also fills the order, which the conversions below depend on; it has to come before
  // them.
  EXPECT_EQ(conversionCodeOfFlags(flags, 3, order), datecode::kYearMonthDay);
  DatePair d;
  datePairFromValues(d, code, 3, order, rows[2].data());
  EXPECT_EQ(d.day, dayOf(2002, 12, 31));
  // Times after the date: hour, minute, second.
  const double withTime[] = {2001, 3, 15, 10, 30, 15};
  datePairFromValues(d, code, 6, order, withTime);
  EXPECT_EQ(d.day, dayOf(2001, 3, 15));
  // 10:30:15 is 630 minutes, 37,815 seconds and so 37,815,000 ms.
  EXPECT_EQ(d.ms, ((10 * 60 + 30) * 60 + 15) * 1000);
  // Fractional parts and too many values give NA.
  const double fractional[] = {2001, 3.5, 15};
  datePairFromValues(d, code, 3, order, fractional);
  EXPECT_TRUE(d.isNA());
  const double eight[] = {2001, 3, 15, 1, 2, 3, 4, 5};
  datePairFromValues(d, code, 8, order, eight);
  EXPECT_TRUE(d.isNA());
}

}  // namespace
}  // namespace tamrix
