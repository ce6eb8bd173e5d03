/*
 * Checks the text side of dates: printing a date by a picture or in a default form, reading text
 * back by a picture or free-form, and taking single components by code. A date travels as a day
 * and millisecond pair, and a frequency calendar can be passed along to give periods such as
 * quarters a meaning. Several tests send dates out as text and back, so printer and readers have
 * to agree with each other. The two-digit year pivot and the day-first order are global settings
 * that the fixture sets before each test, and the tests clear pending errors where a later check
 * would otherwise see them.
 */
#include "runtime/dates/date_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/test_support.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/message_table.h"
#include "runtime/settings/settings.h"
#include "runtime/tests/date_test_support.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using testing::dateOf;

// capacity must stay below the 64 bytes of the local buffer. The text is cut by the reported
// length and not by a terminator, so the formatter has to set written even when it fails: a
// leftover -1 would become a huge size and std::string would throw.
std::string printed(DatePair date, const char* picture, const FrequencyCalendar* calendar = nullptr,
                    bool letters = false, int32_t capacity = 63, bool* ok = nullptr) {
  char buffer[64];
  int32_t written = -1;
  const bool result = formatDateByPicture(date, picture, buffer, capacity, &written, calendar, letters);
  if (ok != nullptr) *ok = result;
  return std::string(buffer, static_cast<size_t>(written));
}

// Members are constructed before SetUp runs, so the settings scope is already open when the two
// globals are written. The pivot of 30 makes 01 read as 2001 and 45 as 1945.
class DateTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globalSettings().twoDigitYearPivot = 30;
    globalSettings().dayFirstDates = 0;
  }
  SettingsScope settings_;
};

TEST_F(DateTextTest, PrintingByPicture) {
  const FrequencyCalendar quarterly(dateunit::kQuarter, 1, 0);
  // A bracketed part is printed literally, and the letter case of a name token sets the case of
  // its output. Fractions are cut, not rounded: 12.345 prints as 12.34 and 7.999 as 07.9. BBB
  // counts Monday to Friday, and a weekend day takes the number of the next Monday: Sunday
  // 2001-08-05 follows 31 weeks of 5, so it is 156. A pair without a day prints its number
  // whatever the picture.
  const struct {
    DatePair date;
    const char* picture;
    const char* text;
  } cases[] = {
      {dateOf(2001, 3, 5), "yy", "1"},
      {dateOf(2001, 3, 5), "YY", "01"},
      {dateOf(2001, 3, 5), "Mon dd, yyyy", "Mar 5, 2001"},
      {dateOf(2001, 3, 5), "MONTH month Month MON mon", "MARCH march March MAR mar"},
      {dateOf(2001, 3, 5), "YYYY-MM-DD", "2001-03-05"},
      {dateOf(2001, 3, 22), "day [of] Month", "22nd of March"},
      {dateOf(2001, 8, 5), "YYYY[Q]QR qr", "2001QIII iii"},
      {dateOf(2001, 8, 5), "DDD ddd BBB WW w Wdy WEEKDAY S", "217 217 156 31 7 Sun SUNDAY 2"},
      {dateOf(2001, 1, 1, 0, 30), "HM:MI AM", "12:30 AM"},
      {dateOf(2001, 1, 1, 13, 5), "hm:mi am a", "1:5 pm p"},
      {dateOf(2001, 1, 1, 9, 8, 12, 345), "HH:MI:SS.SS", "09:08:12.34"},
      {dateOf(2001, 1, 1, 9, 8, 7, 5), "hh:MI:SS.SSS", "9:08:07.005"},
      {dateOf(2001, 1, 1, 9, 8, 7, 999), "SS.S", "07.9"},
      {dateOf(1990, 5, 15), "YYYYFP", "1990:2"},
      {dateOf(1990, 5, 15), "yyyy:PPP", "1990:002"},
      {kNADate, "YYYY", "?"},
      {DatePair{-1, 17}, "YYYY", "17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    bool ok = false;
    EXPECT_EQ(printed(c.date, c.picture, &quarterly, false, 63, &ok), c.text);
    EXPECT_TRUE(ok);
  }
  // With letters on, the period follows a frequency letter instead of a colon, in the case used by
  // the picture.
  EXPECT_EQ(printed(dateOf(1990, 5, 15), "YYYYFP", &quarterly, true), "1990Q2");
  EXPECT_EQ(printed(dateOf(1990, 5, 15), "yyyyfp", &quarterly, true), "1990q2");
}

TEST_F(DateTextTest, PrintingFailures) {
  bool ok = true;
  // A token that does not fit cuts back to the last field; literals after it go.
  EXPECT_EQ(printed(dateOf(2001, 3, 5), "YYYY-MM-DD", nullptr, false, 8, &ok), "2001-03");
  EXPECT_FALSE(ok);
  // "2001-" takes 5 characters and March 5 more, one over the capacity of 9. The month is dropped
  // whole, together with the dash before it.
  EXPECT_EQ(printed(dateOf(2001, 3, 5), "YYYY-Month", nullptr, false, 9, &ok), "2001");
  EXPECT_FALSE(ok);
  // An unknown letter stops the printing, but the text up to the last field is kept, and the error
  // quotes the whole picture.
  EXPECT_EQ(printed(dateOf(2001, 3, 5), "YYYY-MM-DDX", nullptr, false, 63, &ok), "2001-03-05");
  EXPECT_FALSE(ok);
  EXPECT_THAT(nullptr, HasPendingError(1083));
  EXPECT_STREQ(threadErrorRecord().detail.text(), "'YYYY-MM-DDX'");
  EXPECT_EQ(errorMessageText(1083), "Bad date format");
  threadErrorClear();
  EXPECT_EQ(printed(dateOf(2001, 3, 5), "YYYY [open", nullptr, false, 63, &ok), "2001");
  EXPECT_FALSE(ok);
  EXPECT_EQ(printed(dateOf(2001, 3, 5), "YYYY:P", nullptr, false, 63, &ok), "2001");
  EXPECT_FALSE(ok);
  // Unlike an unknown letter, an unclosed bracket and a period without a calendar fail without
  // raising an error.
  EXPECT_THAT(nullptr, HasPendingError(0));
  // A number is never shortened: 12345 cut to 3 characters would read as another value, so nothing
  // is written.
  EXPECT_EQ(printed(DatePair{-1, 12345}, "YYYY", nullptr, false, 3, &ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(DateTextTest, DefaultTexts) {
  char buffer[32];
  int32_t written = 0;
  // The text shrinks to what fits, still with a true result: 19 characters lose the milliseconds,
  // 8 leave year and month, and 6 leave 01-03. Zero seconds and a midnight time are left out, and
  // day 0 prints only its time.
  const struct {
    DatePair date;
    int32_t capacity;
    const char* text;
  } compact[] = {{dateOf(2001, 3, 5), 31, "2001-03-05"},
                 {dateOf(2001, 3, 5, 10, 30), 31, "2001-03-05 10:30"},
                 {dateOf(2001, 3, 5, 10, 30, 15), 31, "2001-03-05 10:30:15"},
                 {dateOf(2001, 3, 5, 10, 30, 15, 250), 31, "2001-03-05 10:30:15.250"},
                 {dateOf(2001, 3, 5, 10, 30, 15, 250), 19, "2001-03-05 10:30:15"},
                 {dateOf(2001, 3, 5, 10, 30), 8, "2001-03"},
                 {dateOf(2001, 3, 5), 6, "01-03"},
                 {DatePair{0, 32400000}, 31, "9:00"},
                 {DatePair{0, 0}, 31, "0:00"}};
  for (const auto& c : compact) {
    EXPECT_TRUE(formatDateCompact(c.date, buffer, c.capacity, &written)) << c.text;
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(written)), c.text);
  }
  // Even the shortest form, 01-03, needs 5 characters, so 4 is a failure.
  EXPECT_FALSE(formatDateCompact(dateOf(2001, 3, 5), buffer, 4, &written));

  EXPECT_STREQ(formatDateTime(dateOf(2001, 3, 5)).text(), "3/5/2001");
  EXPECT_STREQ(formatDateTime(dateOf(2001, 3, 5, 10, 30)).text(), "3/5/2001 10:30");
  EXPECT_STREQ(formatDateTime(dateOf(2001, 3, 5, 10, 30, 5)).text(), "3/5/2001 10:30:05");
  globalSettings().dayFirstDates = 1;
  EXPECT_STREQ(formatDateTime(dateOf(2001, 3, 5)).text(), "5/3/2001");
  EXPECT_STREQ(formatDateTime(dateOf(2001, 3, 5), "YYYY").text(), "2001");
  // A picture that can't be printed gives an empty text; the clear below keeps any error it raised
  // from the next test.
  EXPECT_STREQ(formatDateTime(dateOf(2001, 3, 5), "Z").text(), "");
  threadErrorClear();
}

TEST_F(DateTextTest, DefaultTextReadsBack) {
  // Years below 1000 in four digits: an unpadded year reads as one of the
  // two-digit window.
  EXPECT_STREQ(formatDateTime(dateOf(1, 1, 1)).text(), "1/1/0001");
  EXPECT_STREQ(formatDateTime(dateOf(999, 12, 31, 10, 30)).text(), "12/31/0999 10:30");
  for (const int32_t dayFirst : {0, 1}) {
    globalSettings().dayFirstDates = dayFirst;
    // The hint must match the order used for printing. With the wrong one, 3/4/0999 would still be
    // a valid date, but April 3 instead of March 4.
    const int32_t hint = dayFirst != 0 ? datehint::kDayFirst : datehint::kMonthFirst;
    // The years 1, 5, 45 and 99 fall in the two-digit range: printed unpadded, 45 would come back
    // as 1945.
    for (const DatePair date :
         {dateOf(1, 1, 1), dateOf(5, 2, 3, 4, 5, 6), dateOf(45, 7, 8), dateOf(99, 12, 31, 23, 59),
          dateOf(100, 1, 2), dateOf(999, 3, 4), dateOf(2024, 2, 29, 12, 0, 1)}) {
      const std::string text = formatDateTime(date).text();
      int32_t day = -1, ms = -1;
      ASSERT_TRUE(parseDateText(day, ms, text.c_str(), -1, nullptr, true, false, nullptr, hint)) << text;
      EXPECT_EQ((DatePair{day, ms}), date) << text;
    }
  }
}

// Every frequency's dates through its display text and back, by the
// picture reader and by the free-form reader, over the years 1 to 9999.
TEST_F(DateTextTest, EveryFrequencysDatesReadBack) {
  int32_t firstDay = 0, lastDay = 0;
  ASSERT_TRUE(dayFromYearMonthDay(1, 1, 1, false, firstDay));
  ASSERT_TRUE(dayFromYearMonthDay(9999, 12, 1, false, lastDay));
  // A fixed seed makes each run draw the same dates, so a failure can be repeated. It must not be
  // zero, because the shifts and XORs below would then yield nothing but zeros.
  uint64_t state = 2463534242ull;
  auto next = [&]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  int32_t checked = 0;
  for (int32_t code = 0; code <= 39; ++code) {
    int32_t count = 1;
    // One frequency code stands for both a unit and a count of units; the count comes back through
    // the second argument.
    const int32_t unit = splitFrequencyCode(code, count);
    const FrequencyCalendar calendar(unit, count, 0);
    const char* picture = calendar.displayPicture(0, 0, false);
    // A frequency without a display picture has no text to read back. The count at the end of the
    // test keeps this skip from emptying it.
    if (*picture == '\0') continue;
    SCOPED_TRACE(std::string("frequency ") + std::to_string(code) + " picture " + picture);
    for (int i = 0; i < 500; ++i) {
      DatePair date{};
      // Undated calendars have plain observation numbers, so an index is drawn directly instead of
      // a day.
      if (unit == dateunit::kUndated) {
        date = calendar.indexToDate(static_cast<int32_t>(next() % 100000), false);
      } else {
        // The remainder is below lastDay - firstDay, so the latest day drawn is 9999-11-30.
        const int32_t day =
            firstDay + static_cast<int32_t>(next() % static_cast<uint64_t>(lastDay - firstDay));
        const int32_t ms = static_cast<int32_t>(next() % kMsPerDay);
        // Going to the index and back moves the random moment to the date that stands for its
        // period, since the text can name only the period.
        date = calendar.indexToDate(calendar.dateToIndex(DatePair{day, ms}, false), false);
        if (!date.hasDay()) continue;  // a period that starts before year 1
      }
      const int32_t position = calendar.dateToIndex(date, false);
      char text[64];
      int32_t length = 0;
      ASSERT_TRUE(formatDateByPicture(date, picture, text, 63, &length, &calendar, true));
      const std::string written(text, static_cast<size_t>(length));
      int32_t day = -1, ms = -1;
      ASSERT_TRUE(parseDateByPicture(day, ms, picture, text, length, nullptr, &calendar)) << written;
      // Positions are compared, not dates, as the test asks only that the text leads back to the
      // same period.
      ASSERT_EQ(calendar.dateToIndex(DatePair{day, ms}, false), position) << written;
      ASSERT_TRUE(
          parseDateText(day, ms, text, length, nullptr, true, false, &calendar, datehint::kMonthFirst))
          << written;
      ASSERT_EQ(calendar.dateToIndex(DatePair{day, ms}, false), position) << written;
      ++checked;
    }
  }
  // With 500 draws for each code, more than 15,000 checks need at least 31 of the 40 codes to take
  // part.
  EXPECT_GT(checked, 15000);
}

struct PictureRead {
  const char* picture;
  const char* text;
  DatePair expected;  // NA: the reading fails
};

TEST_F(DateTextTest, ReadingByPicture) {
  const FrequencyCalendar quarterly(dateunit::kQuarter, 1, 0);
  // Fields missing at the end take their first value, so 2001 alone is January 1, and a time alone
  // lands on 0001-01-01. A weekday name is read but not compared: 2001-03-05 was a Monday, yet Sat
  // is accepted. Bracketed text must match in case, * skips a run of characters and ? just one.
  // Business day 6 of 2001 is January 8, because January 1 was a Monday and the first five days
  // end on Friday.
  const PictureRead cases[] = {
      {"YYYY-MM-DD", "2001", dateOf(2001, 1, 1)},
      {"YYYY-MM-DD", "2001-03-15", dateOf(2001, 3, 15)},
      {"YYYY-MM-DD", "2001-02-30", kNADate},
      {"YYYY-MM-DD", "2001/03/15", kNADate},
      {"mm/dd/yy", "3/15/01", dateOf(2001, 3, 15)},
      {"mm/dd/yy", "3/15/45", dateOf(1945, 3, 15)},
      {"Mon dd, yyyy", "Mar 5, 2001", dateOf(2001, 3, 5)},
      {"Month day yyyy", "September 22nd 2001", dateOf(2001, 9, 22)},
      {"dd Mon yyyy", "5 Sept 2001", kNADate},  // three letters at most
      {"Wdy, dd Mon yyyy", "Sat, 05 Mar 2001", dateOf(2001, 3, 5)},
      {"hh:MI am", "10:30 pm", dateOf(1, 1, 1, 22, 30)},
      {"hh:MI am", "12:05 am", dateOf(1, 1, 1, 0, 5)},
      {"HM:MI", "13:00", kNADate},
      {"YYYY-MM-DD HH:MI:SS.SSS", "2001-03-15 10:30:00.5", dateOf(2001, 3, 15, 10, 30, 0, 500)},
      {"YYYY[Q]Q", "2001Q3", dateOf(2001, 7, 1)},
      {"YYYY[Q]Q", "2001q3", kNADate},
      {"YYYY:Qr", "2001:iv", dateOf(2001, 10, 1)},
      {"YYYY:S", "2001:2", dateOf(2001, 7, 1)},
      {"YYYY DDD", "2001 032", dateOf(2001, 2, 1)},
      {"YYYY bbb", "2001 6", dateOf(2001, 1, 8)},
      {"YYYY*MM", "2001 -- 04", dateOf(2001, 4, 1)},
      {"YYYY?MM", "2001x04", dateOf(2001, 4, 1)},
      {"YYYYFP", "1990Q2", dateOf(1990, 4, 1)},
      {"YYYY", "2001 x", kNADate},
      {"YYYY", "abc", kNADate},
  };
  for (const PictureRead& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " <- " + c.text);
    int32_t day = 0, ms = 0;
    // Length -1 takes the whole string. Without a place to return the consumed length, text left
    // over after the date makes the reading fail, as in "2001 x".
    const bool ok = parseDateByPicture(day, ms, c.picture, c.text, -1, nullptr, &quarterly);
    EXPECT_EQ(ok, !c.expected.isNA());
    // Both parts start at 0, a valid date, so a failed reading has to overwrite them with the
    // missing date.
    EXPECT_EQ((DatePair{day, ms}), c.expected);
  }
  int32_t day = 0, ms = 0, consumed = 0;
  // Once the caller asks for the consumed length, leftover text is allowed and the reading stops
  // after 2001.
  EXPECT_TRUE(parseDateByPicture(day, ms, "YYYY", "2001 x", -1, &consumed));
  EXPECT_EQ(consumed, 4);
  EXPECT_FALSE(parseDateByPicture(day, ms, "YYYY:P", "2001:2", -1, &consumed));  // P needs a calendar
  // WW can be printed but not read; the reader rejects it as a bad picture.
  EXPECT_FALSE(parseDateByPicture(day, ms, "YYYY-WW", "2001-03", -1));
  EXPECT_THAT(nullptr, HasPendingError(1083));
}

struct FreeRead {
  const char* text;
  // Flags joined with |. They settle orders and packed forms that the digits leave open: 031501
  // reads as a date with kMonthFirst and fails without it.
  int32_t hints;
  DatePair expected;  // NA: not a date
  // The finest unit the text names, so 10:30 gives minutes and 2001W12 a week. A failed reading
  // gives 0.
  int32_t unit;
};

TEST_F(DateTextTest, FreeFormReading) {
  using namespace datehint;
  const FrequencyCalendar quarterly(dateunit::kQuarter, 1, 0);
  // A period number takes its meaning from the text, a packed hint or the calendar: 90:2 is a
  // quarter through the calendar, while kPackedMonth turns 1990:2 into February. Week 12 of 2001
  // starts 77 days after Monday, January 1, on March 19. A zone offset is subtracted to reach UTC
  // and can change the day: 02:15 on March 1 at +05:30 is 20:45 on February 29. Numbers out of
  // range are refused, not carried, as with 13pm, quarter 5 and hour 24.
  const FreeRead cases[] = {
      {"12am", 0, dateOf(1, 1, 1, 0), dateunit::kHour},
      {"12pm", 0, dateOf(1, 1, 1, 12), dateunit::kHour},
      {"10:30 PM", 0, dateOf(1, 1, 1, 22, 30), dateunit::kMinute},
      {"13pm", 0, kNADate, 0},
      {"1990Q1", 0, dateOf(1990, 1, 1), dateunit::kQuarter},
      {"1990M3", 0, dateOf(1990, 3, 1), dateunit::kMonth},
      {"2001W12", 0, dateOf(2001, 3, 19), dateunit::kWeek},
      {"90:2", 0, dateOf(1990, 4, 1), dateunit::kQuarter},
      {"1990:5", 0, kNADate, 0},
      {"20010315", 0, dateOf(2001, 3, 15), dateunit::kDay},
      {"031501", kMonthFirst, dateOf(2001, 3, 15), dateunit::kDay},
      {"150301", kDayFirst, dateOf(2001, 3, 15), dateunit::kDay},
      {"010315", kYearFirst, dateOf(2001, 3, 15), dateunit::kDay},
      {"031501", 0, kNADate, 0},
      {"03152001", kMonthFirst, dateOf(2001, 3, 15), dateunit::kDay},
      {"1990", 0, dateOf(1990, 1, 1), dateunit::kYear},
      {"45", 0, dateOf(1945, 1, 1), dateunit::kYear},
      {"15 March 2001", 0, dateOf(2001, 3, 15), dateunit::kDay},
      {"March 15, 2001", 0, dateOf(2001, 3, 15), dateunit::kDay},
      {"2001 March 15", 0, dateOf(2001, 3, 15), dateunit::kDay},
      {"15th March 2001", 0, dateOf(2001, 3, 15), dateunit::kDay},
      {"Mar 2001", 0, dateOf(2001, 3, 1), dateunit::kMonth},
      {"March", 0, kNADate, 0},
      {"2001-03-15T10:30:00.5", 0, dateOf(2001, 3, 15, 10, 30, 0, 500), dateunit::kMillisecond},
      {"2001-03-15 10:30", 0, dateOf(2001, 3, 15, 10, 30), dateunit::kMinute},
      {"2001-03-15T10", 0, dateOf(2001, 3, 15, 10), dateunit::kHour},
      {"2001-03-15 10", 0, kNADate, 0},  // a lone number after a date is no hour
      // ISO 8601 zones read as the UTC time they stand for.
      {"2020-02-29T13:45:56Z", 0, dateOf(2020, 2, 29, 13, 45, 56), dateunit::kSecond},
      {"2020-02-29T13:45:56+01:00", 0, dateOf(2020, 2, 29, 12, 45, 56), dateunit::kSecond},
      {"2020-02-29T23:45:56-05:00", 0, dateOf(2020, 3, 1, 4, 45, 56), dateunit::kSecond},
      {"2020-03-01T02:15:00+05:30", 0, dateOf(2020, 2, 29, 20, 45), dateunit::kSecond},
      {"2020-02-29 13:45:56.5+00:00", 0, dateOf(2020, 2, 29, 13, 45, 56, 500), dateunit::kMillisecond},
      {"2020-02-29T13:45+0100", 0, dateOf(2020, 2, 29, 12, 45), dateunit::kMinute},
      {"2020-02-29T13:45:56-05", 0, dateOf(2020, 2, 29, 18, 45, 56), dateunit::kSecond},
      {"0001-01-01T00:30:00+01:00", 0, kNADate, 0},  // before the first day
      {"2020-02-29T13:45:56+24:00", 0, kNADate, 0},
      {"2020-02-29T13:45:56+1", 0, kNADate, 0},
      {"2020-02-29T13:45:56Zulu", 0, kNADate, 0},
      {"29-02-2020 13:45:56Z", kDayFirst, kNADate, 0},  // zones only after year-first dates
      {"3/15/2001", kMonthFirst, dateOf(2001, 3, 15), dateunit::kDay},
      {"15/3/2001", kDayFirst, dateOf(2001, 3, 15), dateunit::kDay},
      {"3/15/2001", kDayFirst, kNADate, 0},
      {"3/15/01", kMonthFirst, dateOf(2001, 3, 15), dateunit::kDay},
      {"01/03/15", 0, dateOf(2001, 3, 15), dateunit::kDay},
      {"15.03.2001", kDayFirst, dateOf(2001, 3, 15), dateunit::kDay},
      {"2001-02-30", 0, kNADate, 0},
      {"3/15-2001", kMonthFirst, kNADate, 0},
      {"10:30:15", 0, dateOf(1, 1, 1, 10, 30, 15), dateunit::kSecond},
      {"17:00", kTimeOfDay, dateOf(1, 1, 1, 17), dateunit::kMinute},
      {"9", kTimeOfDay, dateOf(1, 1, 1, 9), dateunit::kHour},
      {"24", kTimeOfDay, kNADate, 0},
      {"19902", kPackedQuarter, dateOf(1990, 4, 1), dateunit::kQuarter},
      {"199013", kPackedMonth, kNADate, 0},
      {"2/1990", kPeriodFirst | kPackedQuarter, dateOf(1990, 4, 1), dateunit::kQuarter},
      {"1990:2", kPackedMonth, dateOf(1990, 2, 1), dateunit::kMonth},
      {"", 0, kNADate, 0},
      {"   ", 0, kNADate, 0},
      {"abc", 0, kNADate, 0},
      {"1990Q1 x", 0, kNADate, 0},
      {"1990QMarch", 0, kNADate, 0},
  };
  for (const FreeRead& c : cases) {
    SCOPED_TRACE(c.text);
    // unit starts at -1 so that the 0 expected after a failure must be written by the call.
    int32_t day = 0, ms = 0, unit = -1, count = 0;
    const bool ok = parseDateTextCore(day, ms, c.text, -1, nullptr, true, &quarterly, c.hints, unit, count);
    EXPECT_EQ(ok, !c.expected.isNA());
    EXPECT_EQ((DatePair{day, ms}), c.expected);
    EXPECT_EQ(unit, c.unit);
  }
}

TEST_F(DateTextTest, FreeFormReadingDetails) {
  int32_t day = 0, ms = 0, consumed = 0;
  // The end of the period named.
  ASSERT_TRUE(parseDateText(day, ms, "1990Q1", -1, nullptr, true, true, nullptr, 0));
  EXPECT_EQ((DatePair{day, ms}), dateOf(1990, 3, 31, 23, 59, 59, 999));
  ASSERT_TRUE(parseDateText(day, ms, "17", -1, nullptr, true, true, nullptr, datehint::kTimeOfDay));
  EXPECT_EQ((DatePair{day, ms}), dateOf(1, 1, 1, 17, 59, 59, 999));
  ASSERT_TRUE(parseDateText(day, ms, "2001-03-15", -1, nullptr, true, true, nullptr, 0));
  EXPECT_EQ((DatePair{day, ms}), dateOf(2001, 3, 15, 23, 59, 59, 999));
  // The position after the date.
  ASSERT_TRUE(parseDateText(day, ms, " 1990Q1 rest", -1, &consumed, true, false, nullptr, 0));
  // The position counts the leading blank: one plus the six characters of 1990Q1.
  EXPECT_EQ(consumed, 7);
  // Blanks as separators only when allowed.
  EXPECT_FALSE(parseDateText(day, ms, "15 March 2001", -1, nullptr, false, false, nullptr, 0));
  // A change between digits and letters separates fields by itself, so no blank is needed here.
  ASSERT_TRUE(parseDateText(day, ms, "15March2001", -1, nullptr, false, false, nullptr, 0));
  EXPECT_EQ((DatePair{day, ms}), dateOf(2001, 3, 15));
  // Undated calendars read observation numbers.
  const FrequencyCalendar undated(dateunit::kUndated, 1, 0);
  ASSERT_TRUE(parseDateText(day, ms, "U25", -1, nullptr, true, false, &undated, 0));
  EXPECT_EQ((DatePair{day, ms}), (DatePair{-1, 25}));
  // An observation number has no length, so asking for the end of the period leaves it at 25.
  ASSERT_TRUE(parseDateText(day, ms, "25", -1, nullptr, true, true, &undated, 0));
  EXPECT_EQ((DatePair{day, ms}), (DatePair{-1, 25}));
  // Two numbers without a calendar or packed hint are no date.
  EXPECT_FALSE(parseDateText(day, ms, "1990:2", -1, nullptr, true, false, nullptr, 0));
  // "@NOW" is the current local time.
  testing::ScopedTimeZone zone("UTC0");
  int32_t unit = 0, count = 0;
  ASSERT_TRUE(parseDateTextCore(day, ms, " @now ", -1, nullptr, true, nullptr, 0, unit, count));
  EXPECT_EQ(unit, dateunit::kMillisecond);
  const DatePair now = currentLocalDateTime();
  // Days and milliseconds are joined into one difference, so midnight falling between the two
  // readings does not matter.
  EXPECT_LE(std::abs((now.day - day) * 86400000.0 + (now.ms - ms)), 5000.0);

  // The seven fields are the six from year to second and the fraction. Only three digits of .1234
  // count as milliseconds, but all four are consumed: the length of 24 ends just before the blank.
  const DateFields f = scanDateFields("2001-03-15T10:30:00.1234 tail", -1, true);
  EXPECT_EQ(f.count, 7);
  EXPECT_EQ(f.fractionMs, 123);
  EXPECT_EQ(f.separator, '-');
  EXPECT_EQ(f.length, 24);
}

TEST_F(DateTextTest, ComponentsByCode) {
  // Monday, December 31, 2001 belongs to ISO week 1 of 2002, so the ISO codes YYYI, YI and WI give
  // 2002, 2 and 1, while YYYY and WW give 2001 and 53.
  const DatePair d = dateOf(2001, 12, 31, 12, 30, 15);
  const struct {
    const char* code;
    int32_t value;
  } cases[] = {{"YYYY", 2001}, {" yy ", 1}, {"YYYYI", -1}, {"YYYI", 2002}, {"YI", 2},
               {"MM", 12},     {"Q", 4},    {"S", 2},      {"DD", 31},     {"DDD", 365},
               {"WW", 53},     {"WI", 1},   {"W", 1},      {"BBB", 261},   {"HH", 12},
               {"HM", 12},     {"MI", 30},  {"SS", 15},    {"A", 0},       {"am", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(dateComponentByCode(d, c.code), c.value) << c.code;
    if (c.value != -1) {
      EXPECT_THAT(nullptr, HasPendingError(0)) << c.code;
    }
    threadErrorClear();
  }
  EXPECT_EQ(dateComponentByCode(dateOf(2001, 1, 1, 13), "A"), 1);
  // On the 12-hour clock the hour after midnight is 12, not 0.
  EXPECT_EQ(dateComponentByCode(dateOf(2001, 1, 1, 0), "HM"), 12);
  EXPECT_EQ(dateComponentByCode(kNADate, "YYYY"), -1);
  const FrequencyCalendar monthly(dateunit::kMonth, 1, 0);
  // P takes its meaning from the calendar: in a monthly one, December is period 12.
  EXPECT_EQ(dateComponentByCode(d, "PP", &monthly), 12);
  EXPECT_EQ(dateComponentByCode(d, "XX"), -1);
  EXPECT_THAT(nullptr, HasPendingError(1083));
  EXPECT_STREQ(threadErrorRecord().detail.text(), "'XX'");
  threadErrorClear();
  // Text after a valid code still yields the component, but raises the error as well, so the value
  // alone does not show that the code was good.
  EXPECT_EQ(dateComponentByCode(d, "MM x"), 12);
  EXPECT_THAT(nullptr, HasPendingError(1083));
}

}  // namespace
}  // namespace tamrix
