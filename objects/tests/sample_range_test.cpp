// The date base and the sample range: constructors at other frequencies,
// bound keywords, calendar parts of observations and their stored form.

#include "objects/sample_range.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::ThreadErrorFixture;

// Day numbers of 0001-01-01 = 0, from Python's calendar (data/calendar_part_days.txt).
constexpr int32_t k19900101 = 726467;
// This is 4018 days after the constant above: eleven years of 365 days plus the leap days of 1992,
// 1996 and 2000. It falls on a Monday, which the weekday cases below build on.
constexpr int32_t k20010101 = 730485;

std::string str(const vstring& v) { return std::string(v.view()); }

// Start and end are the same day, so the range begins with the quarter holding it, and setCount
// then stretches it to n quarters. With n = 40 observation 0 is 1990Q1 and observation 39 is
// 1999Q4.
vsample quarterlyFrom1990(int32_t n) {
  vsample range(12, DatePair{k19900101, 0}, DatePair{k19900101, 0}, nullptr);
  (void)range.setCount(n);
  return range;
}

class SampleRange : public ThreadErrorFixture {};

TEST_F(SampleRange, PlainRangesAndSetCount) {
  const vsample none;
  EXPECT_EQ(none.frequency(), 39);
  EXPECT_EQ(none.obsCount(), 0);
  EXPECT_EQ(none.last(), -1);
  EXPECT_EQ(str(none.obsLabel(0)), "1") << "undated ranges are numbered from 1";

  vsample range(10);
  // The expected result equals last() of the emptied range: first + count - 1 = 0 + 0 - 1 = -1.
  EXPECT_EQ(range.setCount(0), -1);
  EXPECT_EQ(range.first(), 0);
  EXPECT_EQ(range.last(), -1);
  EXPECT_EQ(range.includedCount(), 0);
  for (const int32_t obs : {-1, 0, 1}) EXPECT_FALSE(range.obsInRange(obs, 0)) << obs;

  (void)range.setCount(5);
  EXPECT_TRUE(range.obsInRange(4, 0));
  // Observation 4 was accepted with 0 as the second argument, so these refusals come from that
  // argument alone: a plain range takes neither 1 nor -1 there.
  EXPECT_FALSE(range.obsInRange(4, 1));
  EXPECT_FALSE(range.obsInRange(0, -1));
  EXPECT_EQ(*range.includedFlagPointer(3), 1);
  EXPECT_TRUE(range.crossSectionHasIncluded(0));
  // Neither result can be -7, so an output that firstLast leaves unwritten shows up as a failure.
  int32_t first = -7, last = -7;
  EXPECT_TRUE(range.firstLast(0, first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 4);
}

TEST_F(SampleRange, BoundKeywordsOfAPlainRange) {
  struct Case {
    const char* text;
    int32_t count;
    int32_t obs;
    const char* label;
  };
  // The offset is applied to the bound and the label is one more than the observation: "@LAST-2"
  // of 10 gives 9 - 2 = 7, labelled "8". Results are not clamped to the range: "@LAST+1" of 4
  // gives 4, and "@FIRST-1" gives -1, labelled "0". Case, surrounding quotes and blanks around the
  // sign make no difference.
  const Case cases[] = {
      {"@LAST-2", 10, 7, "8"},   {"@FIRST", 0, 0, "1"},        {"@FIRSTALL+2", 10, 2, "3"},
      {"@FIRST+3", 10, 3, "4"},  {"\"@last\"", 10, 9, "10"},   {"@LASTALL", 10, 9, "10"},
      {"@FIRST-1", 10, -1, "0"}, {"@first - 2", 10, -2, "-1"}, {"@LAST+1", 4, 4, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vsample range(c.count);
    // The parser replaces the keyword with the label of the observation found, so every case needs
    // its own string.
    vstring text(c.text);
    EXPECT_EQ(range.parseBoundKeyword(text, false), c.obs);
    EXPECT_EQ(str(text), c.label);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(SampleRange, BoundKeywordErrorsAndDates) {
  vsample range(10);
  vstring bad("@LASTX");
  EXPECT_EQ(range.parseBoundKeyword(bad, false), 9) << "the last observation after an error";
  EXPECT_THAT(0, HasPendingError(errorcode::kIllegalDate));
  EXPECT_EQ(str(bad), "@LASTX");
  // A pending error outlasts the call that raised it, and the checks that follow must start
  // without one.
  threadErrorClear();

  vsample quarters = quarterlyFrom1990(40);
  vstring date("1991Q3");
  // One full year of four quarters plus two more: 1 * 4 + 2 = 6.
  EXPECT_EQ(quarters.parseBoundKeyword(date, false), 6);
  EXPECT_EQ(str(date), "1991Q3") << "a date text is left as it is";
  vstring last("@LAST");
  EXPECT_EQ(quarters.parseBoundKeyword(last, false), 39);
  EXPECT_EQ(str(last), "1999Q4");
  vstring notADate("199x");
  // The fallback differs from that of the unknown keyword above: an unreadable date gives
  // observation 0, not the last one. Either number is also a valid answer, so callers have to look
  // at the pending error.
  EXPECT_EQ(quarters.parseBoundKeyword(notADate, false), 0);
  EXPECT_THAT(0, HasPendingError(errorcode::kIllegalDate));
  EXPECT_NE(str(formatThreadErrorMessage(false)).find("Illegal date"), std::string::npos);
  EXPECT_NE(str(formatThreadErrorMessage(false)).find("199x"), std::string::npos);
}

TEST_F(SampleRange, FrequencyTables) {
  struct Case {
    int32_t frequency;
    int32_t perYear;
    int32_t cycle;
    int32_t frequencyClass;
  };
  // None of the three numbers follows from the others. Codes 17 and 18 share a cycle of 5 but have
  // 52 and 261 periods a year, and codes 10 and 14 agree in both yet belong to classes 0 and 2.
  const Case cases[] = {{10, 1, 1, 0},  {11, 2, 2, 1},   {12, 4, 4, 1},   {13, 12, 12, 1}, {14, 1, 1, 2},
                        {17, 52, 5, 2}, {18, 261, 5, 2}, {19, 365, 7, 2}, {39, 1, 1, 0},   {25, 1, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    vsample range;
    (void)range.setFrequency(c.frequency, nullptr, nullptr);
    EXPECT_EQ(range.periodsPerYear(), c.perYear);
    EXPECT_EQ(range.cycleLength(), c.cycle);
    EXPECT_EQ(range.frequencyClass(), c.frequencyClass);
  }
}

TEST_F(SampleRange, FrequencyTextsAndTheBareDaily) {
  for (const char* text : {"D", "d", " D "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(frequencyCodeOfText(text, nullptr), kNoFrequency);
    EXPECT_THAT(0, HasPendingError(kDailyNeedsWeekdaysError));
    EXPECT_NE(str(formatThreadErrorMessage(false)).find("requires specification of intraweek range"),
              std::string::npos);
    // Without this the error of the first spelling would still be pending and would satisfy the
    // check for the next ones.
    threadErrorClear();
  }
  EXPECT_EQ(frequencyCodeOfText("D5", nullptr), 18);
  EXPECT_EQ(frequencyCodeOfText("D7", nullptr), 19);
  EXPECT_EQ(frequencyCodeOfText("Q", nullptr), 12);
  WeekdayTimeWindow window;
  // The code is the same 19 that "D7" gives, so the restriction to days 1 to 4 is carried by the
  // window alone.
  EXPECT_EQ(frequencyCodeOfText("D(1,4)", &window), 19);
  EXPECT_EQ(window.firstWeekday, 1);
  EXPECT_EQ(window.lastWeekday, 4);
  // An unknown text returns the same code as a bare "D" but raises no error, so the pending error
  // is what tells the two apart.
  EXPECT_EQ(frequencyCodeOfText("XYZ", nullptr), kNoFrequency);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(SampleRange, CopyDateBaseKeepsTheCalendarOfAFrequencyless) {
  vsample target = quarterlyFrom1990(8);
  // Taken by value, because the target is changed before the comparison.
  const FrequencyCalendar before = target.calendar();
  const basedate none;
  target.copyDateBase(none);
  EXPECT_EQ(target.frequency(), kNoFrequency);
  EXPECT_EQ(target.calendar(), before);

  const vsample source = quarterlyFrom1990(3);
  vsample undated(4);
  undated.copyDateBase(source);
  EXPECT_EQ(undated.frequency(), 12);
  EXPECT_EQ(undated.calendar(), source.calendar());
  // Only the date base is copied. The source has 3 observations, so a copied count would show
  // here.
  EXPECT_EQ(undated.obsCount(), 4);
}

TEST_F(SampleRange, RangesAtOtherFrequencies) {
  // Months January 1990 to December 1991 as quarters: 8, from 1990Q1.
  vsample months(13, DatePair{k19900101, 0}, DatePair{k19900101 + 700, 0}, nullptr);
  (void)months.setCount(24);
  // Three months make a quarter, so 24 months give 24 / 3 = 8 observations, numbered 0 to 7.
  const vsample quarters(12, months);
  EXPECT_EQ(quarters.obsCount(), 8);
  EXPECT_EQ(quarters.obsToDate(0), (DatePair{k19900101, 0}));
  EXPECT_EQ(str(quarters.obsLabel(7)), "1991Q4");

  // Days of January 2001.
  const vsample days(19, DatePair{k20010101, 0}, DatePair{k20010101 + 30, 0}, nullptr);
  // Both end days belong to the range: 30 - 0 + 1 = 31.
  EXPECT_EQ(days.obsCount(), 31);
  EXPECT_EQ(days.last(), 30);

  // Business days from Wednesday 2001-01-03 to Saturday 2001-01-13: the
  // Saturday is skipped, so the range ends on Friday the 12th.
  FrequencyCalendar business(dateunit::kBusinessDay, 1, 0);
  // The days kept are the 3rd to the 5th and the 8th to the 12th, 3 + 5 = 8. The start carries a
  // time of one hour in milliseconds, which observation 0 drops.
  const vsample working(business, DatePair{k20010101 + 2, 3600000}, DatePair{k20010101 + 12, 0});
  EXPECT_EQ(working.frequency(), 18);
  EXPECT_EQ(working.obsToDate(0), (DatePair{k20010101 + 2, 0}));
  EXPECT_EQ(working.obsCount(), 8);
  EXPECT_EQ(working.obsToDate(7), (DatePair{k20010101 + 11, 0}));
}

TEST_F(SampleRange, CalendarPartsAndRebasing) {
  const vsample quarters = quarterlyFrom1990(40);
  int32_t parts[3] = {-9, -9, -9};
  // Observation 5 is one year of four quarters plus one, hence the second quarter of 1991. Parts a
  // frequency has no use for come back as 0.
  ASSERT_TRUE(quarters.obsToCalendar(5, parts));
  EXPECT_THAT(parts, ::testing::ElementsAre(1991, 2, 0));

  const vsample days(19, DatePair{k20010101, 0}, DatePair{k20010101 + 60, 0}, nullptr);
  // January and February 2001 have 31 + 28 = 59 days, so the observation numbered 59 from 0 is
  // March 1.
  ASSERT_TRUE(days.obsToCalendar(59, parts));
  EXPECT_THAT(parts, ::testing::ElementsAre(2001, 3, 1));

  const vsample undated(6);
  ASSERT_TRUE(undated.obsToCalendar(4, parts));
  EXPECT_THAT(parts, ::testing::ElementsAre(5, 0, 0));
  EXPECT_EQ(str(undated.obsLabel(-3)), "-2");

  threadErrorSet(14);
  // The call before left 5 here, so the marker has to be set again for the check to prove
  // anything.
  parts[0] = -9;
  EXPECT_FALSE(quarters.obsToCalendar(0, parts));
  EXPECT_EQ(parts[0], -9) << "nothing is written while an error is pending";
  threadErrorClear();

  // Observation i of the moved base is observation i + 6 of the old one. Numbers below 0 stay
  // valid and reach dates before the new start.
  const basedate moved = quarters.rebasedAt(6);
  EXPECT_EQ(moved.obsToDate(0), quarters.obsToDate(6));
  EXPECT_EQ(moved.obsToDate(-6), quarters.obsToDate(0));
  // Observation 1 is 1990Q2, and with true the text names the last day of the period, not the
  // first.
  EXPECT_EQ(str(quarters.obsDateText(1, "YYYY-MM-DD", true)), "1990-06-30");
}

// Each line of the fixture: frequency, three calendar parts, the day
// numbers of the start and of the end of the period they name.
struct PartCase {
  int32_t frequency;
  int32_t parts[3];
  int32_t firstDay;
  int32_t lastDay;
};

// A file that cannot be opened gives an empty vector and no error, so callers must check the size.
// Fields missing from a line stay 0.
std::vector<PartCase> readPartCases() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/calendar_part_days.txt");
  std::vector<PartCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PartCase c{};
    fields >> c.frequency >> c.parts[0] >> c.parts[1] >> c.parts[2] >> c.firstDay >> c.lastDay;
    cases.push_back(c);
  }
  return cases;
}

TEST_F(SampleRange, NumericDatesAgreeWithAnIndependentCalendar) {
  const std::vector<PartCase> cases = readPartCases();
  // Stops the test when the fixture was not found or is nearly empty; the loop below would
  // otherwise pass without checking anything.
  ASSERT_GE(cases.size(), 10u);
  for (const PartCase& c : cases) {
    SCOPED_TRACE(c.frequency * 100000 + c.parts[0]);
    basedate base;
    (void)base.setFrequency(c.frequency, nullptr, nullptr);
    // Asked before any base date is set, so the conversion may depend on the frequency only.
    EXPECT_EQ(base.datePairOfNumeric(c.parts), (DatePair{c.firstDay, 0}));
    ASSERT_TRUE(base.setBaseFromNumericDate(c.parts[0], c.parts[1], c.parts[2]));
    EXPECT_EQ(base.obsToDate(0), (DatePair{c.firstDay, 0}));
    // The end of a period is the last millisecond of its last day.
    EXPECT_EQ(base.obsToDateWithOption(0, true), (DatePair{c.lastDay, kMsPerDay - 1}));
    EXPECT_EQ(base.daysFromFirstObs(c.parts), 0.0);

    // The stored parts of observation 0 name the same date again.
    vsample range;
    // Dates are compared here, not parts, since all that matters is that the parts read back lead
    // to the same first day.
    range.setDateBase(base.frequency(), base.calendar());
    int32_t parts[3] = {};
    ASSERT_TRUE(range.obsToCalendar(0, parts));
    EXPECT_EQ(range.datePairOfNumeric(parts), (DatePair{c.firstDay, 0}));
  }
  basedate weekly;
  (void)weekly.setFrequency(17, nullptr, nullptr);
  // February 30 does not exist. The setter reports it by returning false, the day count by
  // returning NA.
  const int32_t bad[3] = {2003, 2, 30};
  EXPECT_FALSE(weekly.setBaseFromNumericDate(bad[0], bad[1], bad[2]));
  EXPECT_TRUE(isNA(weekly.daysFromFirstObs(bad)));
}

// The bytes of a stored range, built field by field.
struct Bytes {
  std::vector<uint8_t> data;
  // The type decides how many bytes are written, so calls name it: put<int16_t>(4) adds two bytes,
  // while a deduced put(4) would add four on common platforms.
  template <typename T>
  void put(T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    data.insert(data.end(), raw, raw + sizeof(T));
  }
};

// Reports a chosen version number for a file already written, so that one set of bytes can be read
// as if it came from files of different ages.
class OldFile : public workIOFile {
 public:
  explicit OldFile(int32_t version) : version_(version) {}
  int32_t version() const override { return version_; }

 private:
  int32_t version_;
};

TEST_F(SampleRange, StoredRangeBytesAndVersions) {
  const std::filesystem::path path = testing::testRunDirectory() / "range85.bin";
  vsample quarters = quarterlyFrom1990(40);
  ObjRef ref;
  {
    workIOFile file;
    ASSERT_TRUE(file.create(path));
    quarters.write(file, ref);
    file.close();
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, 85);
  // The field sizes add up as 4 + 3 * 2 + 3 * 4 + 8 + 2 * 2 + 5 * 4 = 54, in the order in which
  // they are put below.
  EXPECT_EQ(ref.size, 54);

  Bytes expected;
  expected.put<int32_t>(40);
  expected.put<int16_t>(1);  // legacy code of quarters
  expected.put<int16_t>(4);
  expected.put<int16_t>(1);
  expected.put<int32_t>(1990);
  expected.put<int32_t>(1);
  expected.put<int32_t>(0);
  expected.put<double>(k19900101);  // anchored at the start date
  expected.put<int16_t>(dateunit::kQuarter);
  expected.put<int16_t>(1);
  expected.put<int32_t>(0);
  for (int32_t i = 0; i < 4; ++i) expected.put<int32_t>(0);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Must come before the slice below, whose iterators would otherwise run past the end of a short
  // file.
  ASSERT_GE(stored.size(), static_cast<size_t>(ref.position) + 54);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + ref.position, stored.begin() + ref.position + 54),
            expected.data);

  // Both versions must give the same dates, count and labels; they differ in where the calendar
  // comes from.
  for (const int32_t version : {800613, 800599}) {
    SCOPED_TRACE(version);
    OldFile file(version);
    ASSERT_TRUE(file.open(path));
    diskBuffer record(file);
    // The buffer has to be placed on the record before the range is constructed, as the
    // constructor reads from it.
    record.openRecord(ref);
    const vsample read(record);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(read.frequency(), 12);
    EXPECT_EQ(read.obsCount(), 40);
    EXPECT_EQ(read.last(), 39);
    EXPECT_EQ(read.obsToDate(0), (DatePair{k19900101, 0}));
    // Older files rebuild the calendar from the parts: the default anchor,
    // 1990Q1 being 44 quarters before 2001Q1.
    if (version == 800599) {
      // Eleven years of four quarters lie between the two dates: (1990 - 2001) * 4 = -44.
      EXPECT_EQ(read.calendar().startOffset(), -44);
    }
    EXPECT_EQ(str(read.obsLabel(39)), "1999Q4");
  }
}

TEST_F(SampleRange, StoredRangesOfOtherCalendars) {
  const std::filesystem::path path = testing::testRunDirectory() / "range85b.bin";
  // Ten-day periods: no legacy code, parts 1, 0, 0; the descriptor keeps the calendar.
  vsample tenDays(16, DatePair{k20010101 + 10, 0}, DatePair{k20010101 + 99, 0}, nullptr);
  vsample undated(7);
  ObjRef tenRef, undatedRef, badRef;
  workIOFile file;
  ASSERT_TRUE(file.create(path));
  tenDays.write(file, tenRef);
  undated.write(file, undatedRef);
  // A descriptor whose folding keeps more than its cycle holds.
  Bytes bad;
  // The fields have the same order and total of 54 bytes as a valid record, so the error expected
  // below cannot come from a short one.
  bad.put<int32_t>(3);
  for (int16_t w : {int16_t{5}, int16_t{5}, int16_t{2}}) bad.put<int16_t>(w);
  for (int32_t l : {2001, 1, 1}) bad.put<int32_t>(l);
  bad.put<double>(k20010101);
  bad.put<int16_t>(dateunit::kDay);
  bad.put<int16_t>(1);
  // The second and third numbers are the broken pair: 9 kept out of a cycle of 7.
  for (int32_t l : {0, 9, 7, 0, 0}) bad.put<int32_t>(l);
  (void)file.writeRecord(badRef, 85, bad.data.data(), static_cast<int32_t>(bad.data.size()), nullptr, 0);

  diskBuffer record(file);
  record.openRecord(tenRef);
  // Days 10 to 99 are 90 days, which make nine periods of ten. The count comes first in the record
  // and must be read before the range block.
  EXPECT_EQ(record.readInt32(), 9);
  const RangeRecord block = record.readRange();
  EXPECT_EQ(block.words, (std::array<int16_t, 3>{6, 1, 0}));
  EXPECT_EQ(block.longs, (std::array<int32_t, 3>{1, 0, 0}));
  // The two reads above moved the position, and the constructor needs the record from its start.
  record.openRecord(tenRef);
  const vsample readTen(record);
  EXPECT_EQ(readTen.frequency(), 16);
  EXPECT_EQ(readTen.calendar(), tenDays.calendar());

  record.openRecord(undatedRef);
  const vsample readUndated(record);
  EXPECT_EQ(readUndated.frequency(), 39);
  EXPECT_EQ(readUndated.obsCount(), 7);
  EXPECT_EQ(str(readUndated.obsLabel(0)), "1");

  record.openRecord(badRef);
  // A constructor has no return value to signal failure, so a damaged record is reported through
  // the pending error.
  const vsample damaged(record);
  EXPECT_THAT(0, HasPendingError(51));
}

}  // namespace
}  // namespace tamrix
