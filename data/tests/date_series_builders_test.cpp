// Date series built from texts, date numbers and groups of date parts.

#include "data/series/date_series_builders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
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

}  // namespace
}  // namespace tamrix
