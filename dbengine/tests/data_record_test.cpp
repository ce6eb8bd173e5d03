/*
 * Exercises the data record helpers on small records built in memory: copying out and resizing,
 * stored sizes, the choice of a display format, building from a description, and comparison. Two
 * builders, one for numbers and one for fixed-width texts, supply nearly all the records, and the
 * tests then change single fields to isolate one rule. The format tests also depend on an option
 * handler that must stay installed while a format is chosen or reset. In the comparison tests the
 * return code says only whether two records can be compared; what differs is read from the result
 * structure, which successive calls reuse.
 */
#include "dbengine/model/data_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dbengine/model/data_record_compare.h"
#include "dbengine/model/data_record_format.h"
#include "dbengine/tests/index_test_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using testing::cs;

using testing::doubleBuffer;

using testing::codeOf;

// Day numbers (days from 0001-01-01; Python: date(...).toordinal() - 1).
constexpr double kJan1st2000 = 730119;
constexpr double kFeb1st2000 = 730150;
// 2000 is a leap year, so 1 April is 31 + 29 + 31 = 91 days after 1 January: 730119 + 91 = 730210.
// For the same reason 1 January 2001 lies 366 days on.
constexpr double kApr1st2000 = 730210;
constexpr double kJul1st2000 = 730301;
constexpr double kJan15th2000 = 730133;
constexpr double kJan1st2001 = 730485;

// The host's default display format for one test: significant digits, nine
// of them, with the thousands flag.
class HostDefaultFormat {
 public:
  static constexpr int16_t kWord = 0x1019;
  HostDefaultFormat() { (void)set_option_handler(answer); }
  ~HostDefaultFormat() { (void)set_option_handler(nullptr); }

 private:
  static int answer(char* buffer, int capacity, const char* request) {
    // Any other request, or another capacity, gets 0 and leaves the buffer untouched. The copy
    // below writes the whole record, which therefore has to fit in these 16 bytes.
    if (std::strcmp(request, "GETDEFDISPLAYFORMAT") != 0 || capacity != 16) return 0;
    display_format_record record = display_format_builtin_default();
    record.words[0] = kWord;
    std::memcpy(buffer, &record, sizeof record);
    return 1;
  }
};

// The end is derived from the count, start plus size minus one periods, so four quarters from
// 1990001 end at 1990274, which is 1 October. An empty list would put the end one period before
// the start.
data_record series(int32_t frequency, db_date start, const std::vector<double>& values) {
  data_record r;
  r.type = 44;
  r.frequency = frequency;
  r.start = start;
  r.end = db_date_add_periods(start, static_cast<int32_t>(values.size()) - 1);
  r.observations = static_cast<int32_t>(values.size());
  r.value_kind = valuekind::kDoubles;
  r.values = doubleBuffer(values);
  return r;
}

// Lays the elements end to end in cells of equal width, filled up with NULs and cut when too long.
// {"abc", "de", ""} at width 3 gives nine bytes: abc, de and one NUL, then three NULs.
data_record texts(const std::vector<std::string>& elements, int32_t width) {
  data_record r;
  r.type = 44;
  r.frequency = 20;
  r.start = db_date{1990001, 20};
  r.value_kind = valuekind::kTexts;
  r.element_width = width;
  std::string bytes;
  for (const std::string& e : elements) {
    std::string padded = e;
    padded.resize(static_cast<size_t>(width), '\0');
    bytes += padded;
  }
  r.bytes = shared_buffer_create_from(1, static_cast<int32_t>(bytes.size()), bytes.data());
  r.observations = static_cast<int32_t>(elements.size());
  r.end = db_date_add_periods(r.start, r.observations - 1);
  return r;
}

TEST(DataRecord, TextsAndValuesAreCopiedOutAndResized) {
  data_record r = texts({"abc", "de", ""}, 3);
  // Three characters of width plus the terminator. "abc" fills its cell and has no NUL in the
  // record, so the copy has to add one.
  char first[4], second[4];
  char* out[] = {first, second};
  data_record_get_texts(r, out, 2);
  EXPECT_STREQ(first, "abc");
  EXPECT_STREQ(second, "de");
  data_record_set_count(r, 5);
  // Five elements of width 3 make 15 bytes. With the width at -1, as set next, the buffer comes
  // out empty instead of getting a negative size.
  EXPECT_EQ(r.bytes.count(), 15);
  r.element_width = -1;
  data_record_set_count(r, 5);
  EXPECT_EQ(r.bytes.count(), 0);

  data_record n = series(20, db_date{1990001, 20}, {1, 2, 3});
  double values[5] = {9, 9, 9, 9, 9};
  // Five values are asked of a record holding three: the copy stops at the third, and the 9 in
  // values[3] shows the rest of the caller's array is not cleared.
  data_record_get_values(n, values, 5);
  EXPECT_EQ(values[2], 3);
  EXPECT_EQ(values[3], 9);
  data_record_set_count(n, 1);
  EXPECT_EQ(n.values.count(), 1);
}

// Numeric records are classed by the format word alone; 0x75 still gives 1 although it is one of
// the words chosen for dates further down. Texts give 2.
TEST(DataRecord, TheValueRepresentationFollowsTheFirstFormatWord) {
  data_record r = series(20, db_date{1990001, 20}, {1});
  const std::vector<std::pair<int16_t, int32_t>> cases = {
      {0x83, 3}, {0x96, 4}, {0xA1, 5}, {0x32, 1}, {0x75, 1}};
  for (const auto& [word, representation] : cases) {
    r.display_format.words[0] = word;
    EXPECT_EQ(data_record_value_representation(r), representation) << word;
  }
  EXPECT_EQ(data_record_value_representation(texts({"a"}, 1)), 2);
}

TEST(DataRecord, StoredSizesAddUpTheForm) {
  data_record withText = series(40, db_date{1990001, 40}, {1, 2, 3});
  withText.attribute_text.text = cs("0123456789");
  // The last term is the values: 3 * 8 = 24 bytes as doubles, 3 * 4 = 12 as floats. The kind
  // passed in decides, not the kind the record holds. The attribute text counts 11, one more than
  // its ten characters.
  EXPECT_EQ(data_record_stored_size(withText, valuekind::kDoubles), 180 + 11 + 94 + 24);
  EXPECT_EQ(data_record_stored_size(withText, valuekind::kFloats), 180 + 11 + 94 + 12);
  data_record string;
  string.type = 11;
  string.bytes = shared_buffer_create_from(1, 5, "hello");
  EXPECT_EQ(data_record_stored_size(string, valuekind::kTexts), 180 + 5 + 19);
}

// Up to four decimals get a word of their own, and values that need more fall back to the host's
// default. Missing values are ignored, and 0.1 + 0.2 counts as one decimal despite its rounding
// error.
TEST(DataRecord, NumbersChooseTheLayoutThatShowsThemExactly) {
  HostDefaultFormat host;
  struct Case {
    const char* what;
    std::vector<double> values;
    int16_t word;
  };
  const std::vector<Case> cases = {
      {"two decimals", {1.5, 2.25, kDbMissing}, 0x1032},
      {"hundreds", {100, 2500}, 0x102C},
      {"thirteen digits", {1234567890123.0}, HostDefaultFormat::kWord},
      {"a sum that rounds", {0.1 + 0.2, 0.5}, 0x1031},
      {"four decimals", {0.0001, 3}, 0x1034},
      {"five decimals", {0.00001}, HostDefaultFormat::kWord},
      {"zeros", {0, 0}, 0x102C},
      {"a third", {1.0 / 3}, HostDefaultFormat::kWord},
      {"ten decades at once", {1, 1e-10}, HostDefaultFormat::kWord},
      {"negative", {-12.5, 3}, 0x1031},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data_record r = series(20, db_date{1990001, 20}, c.values);
    // None of the expected words is 0x45, so a record left unchanged fails its case.
    r.display_format.words[0] = 0x45;
    data_record_choose_display_format(r);
    EXPECT_EQ(r.display_format.words[0], c.word);
  }
  data_record r = texts({"a"}, 1);
  r.display_format.words[0] = 0x45;
  data_record_choose_display_format(r);
  EXPECT_EQ(r.display_format.words[0], 0x45);  // texts keep their format
}

// The coarsest picture that fits every value wins, so one finer value decides for the whole list:
// 1 February is no start of a quarter and turns the list to months. Missing values have no say.
TEST(DataRecord, DatesChooseThePictureTheirValuesNeed) {
  HostDefaultFormat host;
  struct Case {
    const char* what;
    std::vector<double> values;
    int16_t word;
    int16_t width;
  };
  // 10.5 / 24 = 0.4375 of a day, which is 10:30. Added to a day number it gives a date with a
  // time; alone, with day number 0, it is a time only.
  const double halfPast10 = 10.5 / 24;
  const std::vector<Case> cases = {
      {"first days of years", {kJan1st2000, kJan1st2001, kDbMissing}, 0x71, 120},
      {"a quarter", {kJan1st2000, kApr1st2000}, 0x75, 120},
      {"a half", {kJan1st2000, kJul1st2000}, 0x73, 120},
      {"a month", {kJan1st2000, kFeb1st2000, kApr1st2000}, 0x77, 120},
      {"a day", {kJan1st2000, kJan15th2000}, 0x83, 120},
      {"a time", {kJan1st2000, kJan1st2000 + halfPast10}, 0x96, 170},
      {"seconds", {kJan1st2000 + (10 * 3600 + 15) / 86400.0}, 0x97, 200},
      {"fractions", {kJan1st2000 + 0.5 / 86400.0, kJan15th2000}, 0x98, 240},
      {"times alone", {halfPast10}, 0xA0, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data_record r = series(20, db_date{1990001, 20}, c.values);
    // The incoming word is what marks these doubles as dates; as a plain number 0.4375 would just
    // have four decimals. The 0x1000 bit does not survive into the chosen word.
    r.display_format.words[0] = static_cast<int16_t>(0x1083);
    data_record_choose_display_format(r);
    EXPECT_EQ(r.display_format.words[0], c.word);
    EXPECT_EQ(r.display_format.width, c.width);
  }
  display_format_record f = display_format_builtin_default();
  display_format_set_date(f);
  EXPECT_EQ(f.words[0], 0x83);
  display_format_reset(f);
  EXPECT_EQ(f.words[0], HostDefaultFormat::kWord);
}

// The second text is split by tabs into frequency, start and an optional end. Without an end, it
// follows from the number of values. One record is reused throughout, so each call must replace
// what the previous one left.
TEST(DataRecord, ARecordIsBuiltFromADescription) {
  data_record r;
  data_record_from_description(r, 44, 7, cs("[Units] bn\t"), cs("Q\t1990Q1"), valuekind::kDoubles,
                               doubleBuffer({1, 2, 3, 4}));
  EXPECT_EQ(r.frequency, 40);
  EXPECT_EQ(r.end, (db_date{1990274, 40}));
  EXPECT_EQ(r.observations, 4);
  EXPECT_EQ(r.rows, 4);
  EXPECT_EQ(r.columns, 1);
  EXPECT_EQ(r.last_update, 7);
  EXPECT_EQ(r.attribute_text.position, (text_position{0, 11}));
  data_record_from_description(r, 44, 0, cs(""), cs("M\t1990M11\t1991M2"), valuekind::kDoubles,
                               doubleBuffer({1, 2, 3, 4}));
  // November 1990 to February 1991 is four months, matching the four values; 1991032 is day 32 of
  // the year, 1 February.
  EXPECT_EQ(r.end, (db_date{1991032, 50}));
  data_record_from_description(r, 44, 0, cs(""), cs(""), valuekind::kDoubles, doubleBuffer({1, 2, 3}));
  EXPECT_EQ(r.frequency, 0);
  EXPECT_EQ(r.observations, 3);

  // Q1 to Q3 is three periods, but four values are given.
  EXPECT_EQ(codeOf([&] {
              data_record_from_description(r, 44, 0, cs(""), cs("Q\t1990Q1\t1990Q3"), valuekind::kDoubles,
                                           doubleBuffer({1, 2, 3, 4}));
            }),
            1513);
  EXPECT_EQ(codeOf([&] {
              data_record_from_description(r, 44, 0, cs(""), cs("sometimes\t1990"), valuekind::kDoubles,
                                           doubleBuffer({1}));
            }),
            900);
  EXPECT_EQ(codeOf([&] {
              data_record_from_description(r, 44, 0, cs(""), cs("Q\t1990Q7"), valuekind::kDoubles,
                                           doubleBuffer({1}));
            }),
            1512);
}

// Missing values at both ends are trimmed before the overlap is measured, leaving 3 of 5 and a
// start one quarter later. The offsets stay 0, and the relative figures are NaN rather than 0.
TEST(DataRecordCompare, ASeriesAgreesWithItself) {
  const data_record a = series(40, db_date{1990001, 40}, {kDbMissing, 1, 2, 3, kDbMissing});
  data_record_comparison c;
  EXPECT_EQ(data_record_compare(a, a, 1e-9, cs(""), kDbMissing, c), 0);
  EXPECT_EQ(c.differences, 0);
  EXPECT_EQ(c.overlap_length, 3);
  EXPECT_EQ(c.first_offset, 0);
  EXPECT_EQ(c.last_offset, 0);
  EXPECT_EQ(c.overlap_start, (DatePair{726557, 0}));  // 1990-04-01, the first present value
  EXPECT_TRUE(std::isnan(c.smallest_relative));
  EXPECT_TRUE(std::isnan(c.largest_relative));
}

TEST(DataRecordCompare, RecordsThatCannotBeComparedSaySo) {
  data_record_comparison c;
  const data_record quarterly = series(40, db_date{1990001, 40}, {1, 2});
  data_record matrix = quarterly;
  matrix.type = 41;
  EXPECT_EQ(data_record_compare(quarterly, matrix, 0, cs(""), kDbMissing, c), 4);
  EXPECT_EQ(
      data_record_compare(quarterly, series(50, db_date{1990001, 50}, {1, 2}), 0, cs(""), kDbMissing, c),
      5);
  data_record alpha = texts({"a", "b"}, 1);
  // Frequency and start are matched to the quarterly record so that only the kind of value is left
  // to refuse; a differing frequency would give 5 instead of 6.
  alpha.frequency = 40;
  alpha.start = quarterly.start;
  EXPECT_EQ(data_record_compare(quarterly, alpha, 0, cs(""), kDbMissing, c), 6);
}

TEST(DataRecordCompare, DatesAlignTheValuesAndDifferencesAreCounted) {
  const data_record a = series(40, db_date{1990001, 40}, {1, 2, 3, 4});
  const data_record b = series(40, db_date{1990182, 40}, {3, 4.0001, 5});
  data_record_comparison c;
  EXPECT_EQ(data_record_compare(a, b, 1e-6, cs(""), kDbMissing, c), 0);
  // b starts two quarters after a and ends one quarter after it, so the overlap is Q3 and Q4.
  // Differences are numbered from zero within a, not within the overlap: Q4 is 3.
  EXPECT_EQ(c.first_offset, 2);
  EXPECT_EQ(c.last_offset, 1);
  EXPECT_EQ(c.overlap_length, 2);
  EXPECT_EQ(c.overlap_start, (DatePair{726648, 0}));  // 1990-07-01
  EXPECT_EQ(c.differences, 1);
  EXPECT_EQ(c.first_difference, 3);
  EXPECT_EQ(c.last_difference, 3);
  EXPECT_EQ(c.smallest_relative, 0);
  // The difference is divided by the mean of the two values: 0.0001 / 4.00005. That lies between
  // the tolerances 1e-6, which counts it, and 1e-4, which does not.
  EXPECT_NEAR(c.largest_relative, 2.4999687503906204e-05, 1e-15);
  EXPECT_EQ(data_record_compare(a, b, 1e-4, cs(""), kDbMissing, c), 0);
  EXPECT_EQ(c.differences, 0);

  // A missing value against a present one differs; two missing agree.
  const data_record m = series(40, db_date{1990001, 40}, {1, kDbMissing, kDbMissing, 4});
  const data_record n = series(40, db_date{1990001, 40}, {1, 2, kDbMissing, 4});
  EXPECT_EQ(data_record_compare(m, n, 0, cs(""), kDbMissing, c), 0);
  EXPECT_EQ(c.differences, 1);
  EXPECT_EQ(c.first_difference, 1);
}

TEST(DataRecordCompare, CalendarsOfOneFrequencyAlignByPosition) {
  // Weeks that start on Monday and weeks that start on Wednesday.
  const data_record a = series(60, db_date{2001001, 60}, {1, 2, 3});
  // The starts are two days apart, yet the offset is 0 and each week is paired with the one at the
  // same position.
  const data_record b = series(60, db_date{2001003, 60}, {1, 2, 3});
  data_record_comparison c;
  EXPECT_EQ(data_record_compare(a, b, 0, cs(""), kDbMissing, c), 0);
  EXPECT_EQ(c.first_offset, 0);
  EXPECT_EQ(c.overlap_length, 3);
  EXPECT_EQ(c.differences, 0);
}

// A text ends at its first NUL or at the full width, whichever comes first, so the x behind the
// NUL in the first case is ignored. Both orders are compared because the widths may differ.
TEST(DataRecordCompare, TextsCompareAlikeWhicheverRecordIsFirst) {
  struct Case {
    std::string a;
    int32_t widthA;
    std::string b;
    int32_t widthB;
    int32_t differences;
  };
  const std::vector<Case> cases = {
      {std::string("AB\0x", 4), 4, "AB", 2, 0},
      {"AB", 2, "ABC", 3, 1},
      {std::string("AB\0\0", 4), 4, std::string("AB\0\0", 4), 4, 0},
      {"AB", 2, "AC", 2, 1},
      {"", 2, "A", 2, 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.a + "/" + t.b);
    // The equal neighbours X and Y catch a wrong step between cells. A text that fills its cell is
    // followed directly by Y, so reading past the width would join them.
    const data_record a = texts({"X", t.a, "Y"}, t.widthA);
    const data_record b = texts({"X", t.b, "Y"}, t.widthB);
    data_record_comparison c;
    EXPECT_EQ(data_record_compare(a, b, 0, cs(""), kDbMissing, c), 0);
    EXPECT_EQ(c.differences, t.differences);
    EXPECT_TRUE(std::isnan(c.largest_relative));
    EXPECT_EQ(data_record_compare(b, a, 0, cs(""), kDbMissing, c), 0);
    EXPECT_EQ(c.differences, t.differences);
  }
}

// Case is ignored, so the two descriptions agree. Units are set only in b and the source only in
// a, each with its own counter; just the remarks, set in both, count as different.
TEST(DataRecordCompare, AttributesAreCountedByWhereTheyAreSet) {
  data_record a = series(40, db_date{1990001, 40}, {1});
  data_record b = a;
  a.description.text = cs("output");
  b.description.text = cs("OUTPUT");
  b.units.text = cs("bn");
  a.source.text = cs("office");
  a.remarks.text = cs("r1");
  b.remarks.text = cs("r2");
  data_record_comparison c;
  EXPECT_EQ(
      data_record_compare(a, b, 0, cs("description, units, source, remarks, start, type"), kDbMissing, c),
      0);
  EXPECT_EQ(c.attributes_different, 1);
  EXPECT_EQ(c.only_in_second, 1);
  EXPECT_EQ(c.only_in_first, 1);
}

}  // namespace
}  // namespace tamrix
