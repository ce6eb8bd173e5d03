// Date series built from texts, date numbers and groups of date parts.

#include "data/series/date_series_builders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/column_classifier.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class DateSeriesBuilders : public testing::ThreadErrorFixture {
 protected:
  testing::TestPage page_{"a 1990 1992"};
};

double dayOf(int32_t year, int32_t month, int32_t day) {
  int32_t d = -1, ms = -1;
  EXPECT_TRUE(dateFromNumericCode(d, ms, datecode::kYearMonthDay, year, month, day, false));
  return d;
}

std::unique_ptr<series> numbers(std::vector<double> values) {
  auto s = series::constructEmpty();
  for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
  return s;
}

TEST_F(DateSeriesBuilders, PackedNumbersMakeANamedDateSeries) {
  const auto packed = numbers({20010315, NA, 20010316});
  series* out = nullptr;
  ASSERT_TRUE(makeDateSeriesFromVector(*packed, out, vstring("BIRTH"), false, 0.9, datebuild::kListed, true));
  EXPECT_EQ(out, nullptr) << "detection only";
  ASSERT_TRUE(makeDateSeriesFromVector(*packed, out, vstring("BIRTH"), false, 0.9, datebuild::kListed, false))
      << currentThreadErrorCode();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->elements()[0], dayOf(2001, 3, 15));
  EXPECT_TRUE(isNA(out->elements()[1]));
  EXPECT_EQ(out->elements()[2], dayOf(2001, 3, 16));
  EXPECT_TRUE(isDateFormatWord(out->displayFormat().numberWord));
  EXPECT_NE(page_->findObject(vstring("BIRTH"), 0, false), nullptr);
  // The name is taken now: the next build takes a free one.
  series* second = nullptr;
  ASSERT_TRUE(
      makeDateSeriesFromVector(*packed, second, vstring("BIRTH"), false, 0.9, datebuild::kListed, false));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, out);

  series* none = nullptr;
  EXPECT_FALSE(makeDateSeriesFromVector(*numbers({5, 77777, 3}), none, vstring("E"), false, 0.9, 0, false));
  EXPECT_EQ(none, nullptr);
}

TEST_F(DateSeriesBuilders, DateTextsOfAnAlphaSeries) {
  auto texts = seriesAlpha::constructSized(12);
  (void)texts->setTextAt(0, "15/03/2001", true);
  (void)texts->setTextAt(1, "20/04/2001", true);
  (void)texts->setTextAt(2, "garbage", true);
  auto target = series::constructEmpty();
  series* out = target.get();
  ASSERT_TRUE(makeDateSeriesFromVector(*texts, out, vstring("UNUSED"), false, 0.6, 0, false));
  EXPECT_EQ(out, target.get());
  EXPECT_EQ(out->elements()[0], dayOf(2001, 3, 15));
  EXPECT_EQ(out->elements()[1], dayOf(2001, 4, 20));
  EXPECT_TRUE(isNA(out->elements()[2]));
}

TEST_F(DateSeriesBuilders, GroupsOfYearMonthAndDay) {
  const auto year = numbers({2001, 2001, 2002});
  const auto month = numbers({3, 4, 12});
  const auto day = numbers({15, 20, 31});
  auto target = series::constructEmpty();
  series* out = target.get();
  const series* members[] = {year.get(), month.get(), day.get()};
  ASSERT_TRUE(makeDateSeriesFromList(members, out, vstring("X"), false, 0.9, 0, false));
  EXPECT_EQ(out->elements()[0], dayOf(2001, 3, 15));
  EXPECT_EQ(out->elements()[2], dayOf(2002, 12, 31));

  auto names = seriesAlpha::constructSized(8);
  (void)names->setTextAt(0, "March", true);
  (void)names->setTextAt(1, "April", true);
  (void)names->setTextAt(2, "December", true);
  const series* withNames[] = {year.get(), names.get(), day.get()};
  ASSERT_TRUE(makeDateSeriesFromList(withNames, out, vstring("X"), false, 0.9, 0, false));
  EXPECT_EQ(out->elements()[1], dayOf(2001, 4, 20));

  const series* twoAlpha[] = {names.get(), names.get()};
  EXPECT_FALSE(makeDateSeriesFromList(twoAlpha, out, vstring("X"), false, 0.9, 0, false));
  std::vector<const series*> eight(8, year.get());
  EXPECT_FALSE(makeDateSeriesFromList(eight, out, vstring("X"), false, 0.9, 0, false));
}

// The display a write leaves: dates alone drop a time the word shows, times
// raise the word's precision within its picture, a word that already shows
// what the values need stays, and series that show numbers, or alpha
// series, are left alone.
TEST_F(DateSeriesBuilders, TheDateDisplayFitsTheValues) {
  const double day = dayOf(2001, 3, 15);
  const double minutes = day + (6 * 60 + 30) / 1440.0;
  const double seconds = day + (6 * 3600 + 30 * 60 + 15) / 86400.0;
  const double fraction = day + (6 * 3600 + 30 * 60 + 15.25) / 86400.0;
  int16_t dateOnly = 0;
  initDateFormatWord(dateOnly);
  const auto word = [](int32_t kind, int32_t count) { return static_cast<int16_t>(kind | count); };
  using formatkind::kDate, formatkind::kDateTime, formatkind::kTimeOfDay;
  struct Case {
    const char* what;
    int16_t word;
    double second;
    int16_t wanted;
  } cases[] = {
      {"numbers stay numbers", 0x19, minutes, 0x19},
      {"a time dropped", word(kDateTime, 9), day + 1, dateOnly},
      {"a chosen date picture kept", word(kDate, 3), day + 1, word(kDate, 3)},
      {"a date picture gains minutes", word(kDate, 3), minutes, word(kDateTime, 6)},
      {"minutes kept", word(kDateTime, 3), minutes, word(kDateTime, 3)},
      {"seconds in the word's picture", word(kDateTime, 3), seconds, word(kDateTime, 4)},
      {"fractions in the ISO picture", word(kDateTime, 6), fraction, word(kDateTime, 8)},
      {"fractions shown cover seconds", word(kDateTime, 2), seconds, word(kDateTime, 2)},
      {"the default word gains seconds", word(kDateTime, 9), seconds, word(kDateTime, 4)},
      {"times of a date leave a time-of-day word", word(kTimeOfDay, 3), minutes, word(kDateTime, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = numbers({day, c.second, NA});
    s->displayFormatRecord()->numberWord = c.word;
    fitDateDisplay(*s);
    EXPECT_EQ(s->displayFormat().numberWord, c.wanted);
  }
  // Times of the first day alone keep a word that shows times of day.
  auto times = numbers({0.25, 0.5, NA});
  times->displayFormatRecord()->numberWord = word(kTimeOfDay, 3);
  fitDateDisplay(*times);
  EXPECT_EQ(times->displayFormat().numberWord, word(kTimeOfDay, 3));
  auto texts = seriesAlpha::constructSized(4);
  const int16_t before = texts->displayFormat().numberWord;
  fitDateDisplay(*texts);
  EXPECT_EQ(texts->displayFormat().numberWord, before);
}

// The reading of a long column stops once it plainly holds no dates; the
// answer is the one the whole column gives. The reference is the classifier
// fed every value, with no stop.
class DateSeriesGivingUp : public testing::ThreadErrorFixture {
 protected:
  static constexpr int32_t kRows = 5000;
  testing::TestPage page_{"u 5000"};
};

TEST_F(DateSeriesGivingUp, SameAnswerAsTheWholeColumn) {
  // Row i of a case: a packed date (20010101 + i % 28) or a value that is no
  // date, as the case's rule says; NA where it says so.
  enum class Cell { kDate, kNoDate, kNA };
  struct Case {
    const char* what;
    bool expected;
    Cell (*cell)(int32_t row);
  };
  const Case cases[] = {
      {"all dates", true, [](int32_t) { return Cell::kDate; }},
      {"no dates at all", false, [](int32_t) { return Cell::kNoDate; }},
      {"exactly 10% no dates, at the start", true,
       [](int32_t i) { return i < kRows / 10 ? Cell::kNoDate : Cell::kDate; }},
      {"one more than 10% no dates, at the start", false,
       [](int32_t i) { return i <= kRows / 10 ? Cell::kNoDate : Cell::kDate; }},
      {"20% no dates, at the end", false,
       [](int32_t i) { return i >= kRows * 8 / 10 ? Cell::kNoDate : Cell::kDate; }},
      {"no dates first, then NA: the NA do not count", false,
       [](int32_t i) { return i < 1000 ? Cell::kNoDate : (i < 4000 ? Cell::kNA : Cell::kDate); }},
      {"NA first, 10% no dates among the rest", true,
       [](int32_t i) { return i < 4000 ? Cell::kNA : (i < 4100 ? Cell::kNoDate : Cell::kDate); }},
      {"every third value no date", false,
       [](int32_t i) { return i % 3 == 0 ? Cell::kNoDate : Cell::kDate; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto numeric = series::constructEmpty();
    auto texts = seriesAlpha::constructSized(12);
    ASSERT_EQ(numeric->obsCount(), kRows);
    DateFormatStats numberStats, textStats, rowStats;
    for (int32_t i = 0; i < kRows; ++i) {
      const Cell cell = c.cell(i);
      // A signed fraction (no date) or a packed date; "x1.5" and a day of
      // 2001 as their texts.
      const double value = cell == Cell::kDate ? 20010101 + i % 28 : (cell == Cell::kNoDate ? -1.5 - i : NA);
      numeric->elements()[i] = value;
      const std::string text = cell == Cell::kDate ? "2001-01-" + std::to_string(1 + i % 28)
                                                   : (cell == Cell::kNoDate ? "x1.5" : "");
      (void)texts->setTextAt(i, text, true);
      if (!isNA(value)) numberStats.addNumbers(&value, 1);
      rowStats.addNumbers(&value, 1);  // a list's rows count NA as no date
      if (!text.empty()) (void)textStats.addText(text.data(), static_cast<int32_t>(text.size()));
    }
    int32_t first = 0, code = 0;
    uint32_t flags = 0;
    const bool wholeNumbers = numberStats.decide(false, 0.9, first, flags, code);
    const bool wholeTexts = textStats.decide(false, 0.9, first, flags, code);
    const bool wholeRows = rowStats.decide(false, 0.9, first, flags, code);
    EXPECT_EQ(wholeNumbers, c.expected);
    EXPECT_EQ(wholeTexts, c.expected);
    series* unused = nullptr;
    EXPECT_EQ(makeDateSeriesFromVector(*numeric, unused, vstring(), false, 0.9, 0, true), wholeNumbers);
    EXPECT_EQ(parsesAsDates(*texts, 0.9), wholeTexts);
    // Built for real, the accepted column is the dates themselves.
    series* built = nullptr;
    const bool made = makeDateSeriesFromVector(*numeric, built, vstring("DATES"), false, 0.9, 0, false);
    EXPECT_EQ(made, wholeNumbers) << currentThreadErrorCode();
    if (made) {
      ASSERT_NE(built, nullptr);
      EXPECT_EQ(built->elements()[kRows - 1], dayOf(2001, 1, 1 + (kRows - 1) % 28));
    }
    delete built;
    // A list of one member reads its rows the same way.
    const series* members[] = {numeric.get()};
    series* listed = nullptr;
    EXPECT_EQ(makeDateSeriesFromList(members, listed, vstring(), false, 0.9, 0, true), wholeRows);
  }
}

}  // namespace
}  // namespace tamrix
