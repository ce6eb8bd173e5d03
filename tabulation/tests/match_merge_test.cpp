// Match merges between pages by identifiers and dates, copies between
// pages of different kinds, and the row comparator of two key lists.

#include "tabulation/match_merge.h"
#include "runtime/error_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "tabulation/between_lists_comparator.h"
#include "tabulation/contraction.h"
#include "tabulation/frequency_conversion.h"
#include "tabulation/index_merge.h"
#include "tabulation/page_periods.h"
#include "tabulation/text_cells.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// These tests run matchMerge, copySeriesBetweenPages and BetweenSerlistComparator on small pages
// built in memory. A PagePeriods object gives the size and dates of a page, and a MatchSide joins
// it with key columns and a flag for matching by the page's dates. Source values travel in
// SeriesData, are contracted per key where several share one, and land in the numbers or text
// cells of a SeriesTarget. Refusals return false, leave an error code on the thread and keep the
// destination as it was, so tests that go on afterwards clear the error first.
class MatchMergeTest : public testing::ThreadErrorFixture {};

// An undated page of n observations, optionally dated by a date series.
class PlainPage final : public PagePeriods {
 public:
  explicit PlainPage(int32_t n, int32_t code = kUndatedCode, std::vector<double> dates = {})
      : n_(n), code_(code), dates_(std::move(dates)) {}
  int32_t frequencyCode() const override { return code_; }
  int32_t obsCount() const override { return n_; }
  // An undated page has no day: the first half is -1 and the second is the observation number
  // counted from 1. With another code, observation i is the single day i days after 2001-01-01,
  // from millisecond 0 to the last one of that day.
  DatePair periodDate(int32_t i, bool end) const override {
    if (code_ == kUndatedCode) return {-1, i + 1};
    return {kDay20010101 + i, end ? kMsPerDay - 1 : 0};
  }
  // The span looks into dates_ and is valid only while the page lives. It is empty when no date
  // series was given, and the periods then date the page.
  std::span<const double> identifierDates() const override { return dates_; }

 private:
  int32_t n_;
  int32_t code_;
  std::vector<double> dates_;
};

// Text identifiers held with their cells.
struct TextIds {
  // Cells of equal width lie back to back, padded with NUL bytes: "a" takes four bytes, and an
  // empty text leaves its cell all NUL, which the merges treat as a missing identifier.
  std::vector<char> storage;
  int32_t width = 4;
  explicit TextIds(const std::vector<std::string>& texts) {
    storage.assign(texts.size() * width, '\0');
    for (size_t i = 0; i < texts.size(); ++i) StrnRef{storage.data() + i * width, width}.copyText(texts[i]);
  }
  // The column views storage without owning it, so this object must outlive the merge that uses
  // the column.
  KeyColumn column() {
    return KeyColumn::ofTexts(
        StrnVector::overData(storage.data(), width, static_cast<int32_t>(storage.size() / width)));
  }
};

// The outcome of one merge. After a refusal, values still holds the start values.
struct Merged {
  bool ok = false;
  bool touched = false;
  std::vector<double> values;
};

// Merges by identifiers alone, with the date flag off on both sides. The page sizes come from the
// value lists and not from the key columns, which lets a test pass a key shorter than its page.
// The merge writes into a copy of start.
Merged merge(std::vector<KeyColumn> sourceIds, std::vector<KeyColumn> destIds, std::vector<double> source,
             std::vector<double> start, const MatchOptions& options) {
  const PlainPage sourcePage(static_cast<int32_t>(source.size()));
  const PlainPage destinationPage(static_cast<int32_t>(start.size()));
  Merged m;
  m.values = start;
  SeriesData data;
  data.numbers = source;
  m.ok = matchMerge(SeriesTarget{m.values, nullptr}, MatchSide{&sourcePage, sourceIds, false},
                    MatchSide{&destinationPage, destIds, false}, data, options, m.touched);
  return m;
}

void expectMergedValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // NA needs its own check because a NaN never compares equal to an expected value.
    if (isNA(expected[i])) {
      EXPECT_TRUE(isNA(actual[i])) << "row " << i << " is " << actual[i];
    } else {
      EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "row " << i;
    }
  }
}

TEST_F(MatchMergeTest, IdentifierMergeTable) {
  TextIds sourceIds({"a", "a", "a", "b", "", "c"});
  // Source "a" holds 1, 2 and NA, so its mean is 1.5, its count 2 and its strict mean NA, and both
  // "a" rows of the destination receive the result. Source "b" has no destination row and is
  // dropped. "z" has no source, and the empty identifier finds its source value 50 only when
  // missing identifiers may match. Rows without a match become NA, or 0 for a count, unless
  // keepOutside leaves them at 9.
  TextIds destIds({"a", "c", "z", "a", ""});
  const std::vector<double> source{1, 2, NA, 10, 50, 7};
  const std::vector<double> start{9, 9, 9, 9, 9};
  struct Case {
    const char* name;
    int32_t contraction;
    bool strict, keepOutside, matchMissing;
    std::vector<double> expected;
    bool touched;
  } cases[] = {
      {"mean", kContractMean, false, false, false, {1.5, 7, NA, 1.5, NA}, true},
      {"strict mean", kContractMean, true, false, false, {NA, 7, NA, NA, NA}, true},
      {"keep outside", kContractMean, false, true, false, {1.5, 7, 9, 1.5, 9}, true},
      {"count: unmatched are 0", kContractNobs, false, false, false, {2, 1, 0, 2, 0}, true},
      {"missing ids match", kContractMean, false, false, true, {1.5, 7, NA, 1.5, 50}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchOptions o;
    o.idCount = 1;
    o.contraction = c.contraction;
    o.strict = c.strict;
    o.keepOutside = c.keepOutside;
    o.matchMissingIds = c.matchMissing;
    const Merged m = merge({sourceIds.column()}, {destIds.column()}, source, start, o);
    EXPECT_TRUE(m.ok);
    EXPECT_EQ(m.touched, c.touched);
    expectMergedValues(m.values, c.expected);
  }
}

TEST_F(MatchMergeTest, NumericIdentifiersAndSourceSample) {
  const std::vector<double> sourceKey{1, 2, NA, 2};
  const std::vector<double> destKey{2, 1, NA};
  MatchOptions o;
  o.idCount = 1;
  o.contraction = kContractSum;
  // The sample leaves out the last source row, so key 2 sums to 20 and not to 20 + 40 = 60.
  const std::vector<uint8_t> sample{1, 1, 1, 0};
  o.sourceSample = sample;
  const Merged m = merge({KeyColumn::ofNumbers(sourceKey)}, {KeyColumn::ofNumbers(destKey)}, {10, 20, 30, 40},
                         {0, 0, 0}, o);
  expectMergedValues(m.values, {20, 10, NA});
  // Now the NA keys of both sides count as equal, and the source value 30 reaches the third row.
  o.matchMissingIds = true;
  const Merged withMissing = merge({KeyColumn::ofNumbers(sourceKey)}, {KeyColumn::ofNumbers(destKey)},
                                   {10, 20, 30, 40}, {0, 0, 0}, o);
  expectMergedValues(withMissing.values, {20, 10, 30});
}

TEST_F(MatchMergeTest, TextValuesWidenTheDestination) {
  TextIds sourceIds({"a", "b"});
  TextIds destIds({"b", "a", "q"});
  std::vector<char> cells(2 * 10, '\0');
  // Ten letters fill the cell completely and leave no room for a NUL, so the end of this text is
  // known only from the width.
  StrnRef{cells.data(), 10}.copyText("kilimanjar");
  StrnRef{cells.data() + 10, 10}.copyText("ural");
  SeriesData data;
  data.texts = StrnVector::overData(cells.data(), 10, 2);
  // The cells start three characters wide. Taking in a ten-character text must widen them all to
  // 10 without damaging "old", which is already stored.
  OwnedTextCells destination(3, 3);
  destination.setText(2, "old");
  const PlainPage sourcePage(2), destinationPage(3);
  MatchOptions o;
  o.idCount = 1;
  o.contraction = kContractFirst;
  // No source row has the identifier "q", so without this option its cell would not keep "old".
  o.keepOutside = true;
  const std::vector<KeyColumn> sid{sourceIds.column()}, did{destIds.column()};
  bool touched = false;
  ASSERT_TRUE(matchMerge(SeriesTarget{{}, &destination}, MatchSide{&sourcePage, sid, false},
                         MatchSide{&destinationPage, did, false}, data, o, touched));
  EXPECT_EQ(destination.text(0), "ural");
  EXPECT_EQ(destination.text(1), "kilimanjar");
  EXPECT_EQ(destination.text(2), "old");
  EXPECT_EQ(destination.width(), 10);
}

TEST_F(MatchMergeTest, DatesOfCalendarAndIntegerPagesDoNotMatch) {
  const PlainPage integerPage(2);
  const PlainPage calendarPage(2, 19);
  const std::vector<double> values{1, 2};
  std::vector<double> out{5, 6};
  SeriesData data;
  data.numbers = values;
  bool touched = false;
  // With no key columns and the date flag set on both sides, the page dates are the only key.
  // Observation numbers and calendar days have no common order, so the merge is refused and out
  // keeps 5 and 6.
  EXPECT_FALSE(matchMerge(SeriesTarget{out, nullptr}, MatchSide{&integerPage, {}, true},
                          MatchSide{&calendarPage, {}, true}, data, MatchOptions{}, touched));
  EXPECT_EQ(currentThreadErrorCode(), kMergeDateKindsError);
  EXPECT_EQ(out, (std::vector<double>{5, 6}));
}

TEST_F(MatchMergeTest, IdentifiersShorterThanTheirPageAreRefused) {
  // One key value for a source page of two observations: the second row would have no identifier
  // to read.
  const std::vector<double> shortKey{1};
  const std::vector<double> key{1, 2};
  MatchOptions o;
  o.idCount = 1;
  const Merged m = merge({KeyColumn::ofNumbers(shortKey)}, {KeyColumn::ofNumbers(key)}, {5, 6}, {0, 0}, o);
  EXPECT_FALSE(m.ok);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInvalidIdSeries);
  expectMergedValues(m.values, {0, 0});
  threadErrorClear();
  // Two identifiers are announced but each side brings only one column, which is refused as well.
  o.idCount = 2;
  EXPECT_FALSE(merge({KeyColumn::ofNumbers(key)}, {KeyColumn::ofNumbers(key)}, {5, 6}, {0, 0}, o).ok);
}

TEST_F(MatchMergeTest, BoundsLeaveDestinationDatesOutsideThemNA) {
  const CalendarPagePeriods days(FrequencyCalendar(dateunit::kDay, 1), 0, 4);
  const std::vector<double> values{1, 2, 3, 4};
  std::vector<double> out(4, 0.0);
  SeriesData data;
  data.numbers = values;
  MatchOptions o;
  // Both bounds are inclusive: 2 and 3 January pass, while 1 and 4 January lie outside. Those two
  // rows are set to NA and do not keep their initial 0, since keepOutside is off.
  o.lowerBound = {kDay20010101 + 1, 0};
  o.upperBound = {kDay20010101 + 2, 0};
  bool touched = false;
  ASSERT_TRUE(matchMerge(SeriesTarget{out, nullptr}, MatchSide{&days, {}, true}, MatchSide{&days, {}, true},
                         data, o, touched));
  expectMergedValues(out, {NA, 2, 3, NA});
}

// By the pages' dates from years to the quarters 2001Q2 to 2003Q3: each
// quarter belongs to its year; FIRST and LAST reach the year's first or last
// quarter of the calendar (NA where that one lies off the page), the other
// contractions every quarter, and NOTALLOWED refuses.
TEST_F(MatchMergeTest, ByDatesToAHigherFrequencyEachPeriodReachesItsOwn) {
  const CalendarPagePeriods years(FrequencyCalendar(dateunit::kYear, 1), 0, 3);
  // The page starts one quarter into 2001, so positions 0 to 2 belong to 2001, 3 to 6 to 2002 and
  // 7 to 9 to 2003. FIRST therefore reaches only positions 3 and 7, and LAST only 2 and 6. The
  // value of 2002 is NA, which shows as NA at its positions, or as 0 in a count.
  const CalendarPagePeriods quarters(FrequencyCalendar(dateunit::kQuarter, 1), 1, 10);
  const std::vector<double> values{1, NA, 3};
  SeriesData data;
  data.numbers = values;
  data.name = "X";
  struct Case {
    int32_t contraction;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {kContractFirst, {NA, NA, NA, NA, NA, NA, NA, 3, NA, NA}},
      {kContractLast, {NA, NA, 1, NA, NA, NA, NA, NA, NA, NA}},
      {kContractMean, {1, 1, 1, NA, NA, NA, NA, 3, 3, 3}},
      {kContractNobs, {1, 1, 1, 0, 0, 0, 0, 1, 1, 1}},
      {kContractUnique, {1, 1, 1, NA, NA, NA, NA, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contraction);
    // The fill value 9 appears in no expected list, so a position that the merge skipped would
    // show.
    std::vector<double> out(10, 9.0);
    MatchOptions o;
    o.contraction = c.contraction;
    bool touched = false;
    ASSERT_TRUE(matchMerge(SeriesTarget{out, nullptr}, MatchSide{&years, {}, true},
                           MatchSide{&quarters, {}, true}, data, o, touched));
    expectMergedValues(out, c.expected);
  }
  // Texts go the same way.
  std::vector<char> cells(3 * 2, '\0');
  // The years 2001, 2002 and 2003 carry the texts "a", "b" and "c". Under LAST, "a" lands at
  // position 2 and "b" at position 6, and the cells in between are empty, as a text has no NA of
  // its own here.
  for (int32_t i = 0; i < 3; ++i) StrnRef{cells.data() + i * 2, 2}.copyText(std::string(1, char('a' + i)));
  SeriesData texts;
  texts.texts = StrnVector::overData(cells.data(), 2, 3);
  OwnedTextCells destination(10, 2);
  MatchOptions o;
  o.contraction = kContractLast;
  bool touched = false;
  ASSERT_TRUE(matchMerge(SeriesTarget{{}, &destination}, MatchSide{&years, {}, true},
                         MatchSide{&quarters, {}, true}, texts, o, touched));
  EXPECT_EQ(destination.text(2), "a");
  EXPECT_EQ(destination.text(6), "b");
  EXPECT_EQ(destination.text(3), "");
  EXPECT_EQ(destination.text(9), "") << "2003's last quarter lies off the page";
  // A fresh fill of 9 proves that the refusal comes before anything is written.
  std::vector<double> out(10, 9.0);
  o.contraction = kContractNotAllowed;
  EXPECT_FALSE(matchMerge(SeriesTarget{out, nullptr}, MatchSide{&years, {}, true},
                          MatchSide{&quarters, {}, true}, data, o, touched));
  EXPECT_EQ(currentThreadErrorCode(), kConversionNotAllowedError);
  EXPECT_EQ(out, std::vector<double>(10, 9.0));
  threadErrorClear();
}

TEST_F(MatchMergeTest, DateSeriesSourceAveragesEqualDates) {
  // Source observations dated 2001-01-01, 2001-01-01 and 2001-01-02 by a
  // date series; the destination is a daily page of those two days.
  const double d0 = kDay20010101, d1 = kDay20010101 + 1;
  const PlainPage source(3, 19, {d0, d0, d1});
  const CalendarPagePeriods days(FrequencyCalendar(dateunit::kDay, 1), 0, 2);
  const std::vector<double> values{2, 4, 10};
  std::vector<double> out(2, NA);
  SeriesData data;
  data.numbers = values;
  CopyOptions o;
  // Values on the same date are averaged although the contraction is a sum: 2 and 4 on 1 January
  // give 3, not 6.
  o.contraction = kContractSum;
  bool touched = false;
  ASSERT_TRUE(copySeriesBetweenPages(SeriesTarget{out, nullptr}, source, days, data, o, touched));
  expectMergedValues(out, {3, 10});
  EXPECT_TRUE(touched);
}

TEST_F(MatchMergeTest, DateSeriesDestinationTakesTheValueOfItsDate) {
  const double d0 = kDay20010101, d2 = kDay20010101 + 2;
  // The destination dates are neither sorted nor unique. Each row looks up its own day, so both
  // rows dated 3 January receive the value 3.
  const PlainPage destination(3, 19, {d2, d0, d2});
  const CalendarPagePeriods days(FrequencyCalendar(dateunit::kDay, 1), 0, 3);
  const std::vector<double> values{1, 2, 3};
  std::vector<double> out(3, NA);
  SeriesData data;
  data.numbers = values;
  bool touched = false;
  ASSERT_TRUE(
      copySeriesBetweenPages(SeriesTarget{out, nullptr}, days, destination, data, CopyOptions{}, touched));
  expectMergedValues(out, {3, 1, 3});
}

TEST_F(MatchMergeTest, IntegerAndCalendarPagesCopyByPosition) {
  // The integer-dated source starts at observation 3: its values land from
  // destination observation 2 on, as many as fit.
  class ShiftedUndated final : public PagePeriods {
   public:
    int32_t frequencyCode() const override { return kUndatedCode; }
    int32_t obsCount() const override { return 3; }
    // Numbering starts at 3, so the first value belongs to observation 3, which is index 2 of a
    // page counted from 1.
    DatePair periodDate(int32_t i, bool) const override { return {-1, 3 + i}; }
  } source;
  const CalendarPagePeriods days(FrequencyCalendar(dateunit::kDay, 1), 0, 4);
  const std::vector<double> values{1, 2, 3};
  std::vector<double> out(4, 0.0);
  SeriesData data;
  data.numbers = values;
  bool touched = false;
  // Values 1 and 2 land at indexes 2 and 3, and the third falls off the end. The two rows before
  // the start keep their 0 and are not set to NA.
  ASSERT_TRUE(copySeriesBetweenPages(SeriesTarget{out, nullptr}, source, days, data, CopyOptions{}, touched));
  expectMergedValues(out, {0, 0, 1, 2});
  std::vector<double> back(2, 0.0);
  // In this direction the start number 3 causes no shift: the copy begins with the first value and
  // ends when the two slots of back are full.
  ASSERT_TRUE(
      copySeriesBetweenPages(SeriesTarget{back, nullptr}, days, source, data, CopyOptions{}, touched));
  expectMergedValues(back, {1, 2});
}

// The row comparator -----------------------------------------------------

TEST_F(MatchMergeTest, ComparatorMixesTextAndNumberKeysAndReportsMissingSides) {
  TextIds a({"x"});
  TextIds b({"x"});
  const std::vector<double> aNumbers{1};
  const std::vector<double> bNumbers{NA};
  const std::vector<KeyColumn> listA{a.column(), KeyColumn::ofNumbers(aNumbers)};
  const std::vector<KeyColumn> listB{b.column(), KeyColumn::ofNumbers(bNumbers)};
  const FrequencyCalendar undated(dateunit::kUndated, 1);
  BetweenSerlistComparator comparator(undated, listA, undated, listB);
  bool missingA = false, missingB = false;
  // The text keys tie, so the number keys decide. A missing number ranks above any present one,
  // which puts A first, and the two flags tell which side was missing.
  EXPECT_EQ(comparator.compare(0, 0, 0, missingA, missingB), -1);
  EXPECT_FALSE(missingA);
  EXPECT_TRUE(missingB);
  // kMissingFirst turns the rank of the missing side round, so B now comes first.
  EXPECT_EQ(comparator.compare(0, 0, rowcompare::kMissingFirst, missingA, missingB), 1);
  // A missing on the A side is above, with or without descending order.
  BetweenSerlistComparator reversed(undated, listB, undated, listA);
  EXPECT_EQ(reversed.compare(0, 0, 0, missingA, missingB), 1);
  // Descending order reverses present values only. If it also reversed missing ones, this result
  // would be -1.
  EXPECT_EQ(reversed.compare(0, 0, rowcompare::kDescending, missingA, missingB), 1);
  EXPECT_TRUE(missingA);
  // A number against a text compares the number's text.
  const std::vector<double> twelve{12};
  TextIds t({"12"});
  const std::vector<KeyColumn> textList{t.column()};
  const std::vector<KeyColumn> numberList{KeyColumn::ofNumbers(twelve)};
  // Both orders of the operands are tried, because the number may stand on either side when it is
  // turned into text.
  BetweenSerlistComparator mixed(undated, textList, undated, numberList);
  EXPECT_EQ(mixed.compare(0, 0, 0, missingA, missingB), 0);
  BetweenSerlistComparator mixedBack(undated, numberList, undated, textList);
  EXPECT_EQ(mixedBack.compare(0, 0, 0, missingA, missingB), 0);
}

TEST_F(MatchMergeTest, ComparatorOrdersByDatesAndConversionPeriods) {
  const FrequencyCalendar daily(dateunit::kDay, 1);
  // Without key columns the dates of the two calendars form the single key, and the row indexes
  // are period numbers.
  BetweenSerlistComparator byDates(daily, {}, daily, {});
  EXPECT_EQ(byDates.keyCount(), 1);
  bool ma = false, mb = false;
  EXPECT_LT(byDates.compare(1, 3, 0, ma, mb), 0);
  EXPECT_EQ(byDates.compare(2, 2, 0, ma, mb), 0);
  // Under descending order the later period 2 comes before period 1, so the result is negative.
  EXPECT_LT(byDates.compare(2, 1, rowcompare::kDescending, ma, mb), 0);
  // Date values of the same month compare equal under a monthly calendar.
  const std::vector<double> a{kDay20010101 + 3.0}, b{kDay20010101 + 20.0, kDay20010101 + 40.0};
  const std::vector<KeyColumn> la{KeyColumn::ofNumbers(a)}, lb{KeyColumn::ofNumbers(b)};
  const FrequencyCalendar monthly(dateunit::kMonth, 1);
  BetweenSerlistComparator byMonth(daily, la, daily, lb, &monthly);
  EXPECT_EQ(byMonth.compare(0, 0, 0, ma, mb), 0);
  EXPECT_LT(byMonth.compare(0, 1, 0, ma, mb), 0);
  BetweenSerlistComparator byValue(daily, la, daily, lb);
  EXPECT_LT(byValue.compare(0, 0, 0, ma, mb), 0);
}

TEST_F(MatchMergeTest, RowMergeOfTwoListsAlignsTheirKeys) {
  const std::vector<double> left{1, 2, 4}, right{2, 3, 4};
  const std::vector<KeyColumn> la{KeyColumn::ofNumbers(left)}, lb{KeyColumn::ofNumbers(right)};
  const FrequencyCalendar undated(dateunit::kUndated, 1);
  BetweenSerlistComparator comparator(undated, la, undated, lb);
  // Six codes are the most that three and three rows can need, namely when no key is shared.
  uint8_t codes[6] = {};
  // The null lists mean that rows are read as they stand, each as a run of its own. Key 1 is on
  // the left only, 2 on both sides, 3 on the right only and 4 on both, so six rows give four
  // codes.
  const int32_t n = mergeRowsBetweenLists(codes, comparator, 3, nullptr, nullptr, 3, nullptr, nullptr, 0);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(codes[0], kAlignLeft);
  EXPECT_EQ(codes[1], kAlignBoth);
  EXPECT_EQ(codes[2], kAlignRight);
  EXPECT_EQ(codes[3], kAlignBoth);
}

}  // namespace
}  // namespace tamrix
