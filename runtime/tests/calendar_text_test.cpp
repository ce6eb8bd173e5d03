/*
 * Checks the text forms of calendars: weekday and time windows, frequency texts with their
 * anchors, and the pictures used to display dates. Most cases parse a text and compare the
 * resulting fields, or write the result back and compare it with the input. Windows are tested
 * alone first, then inside the parentheses of a frequency text. Tests whose result can depend on
 * the order of day and month set that global setting before they parse or format.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/settings/settings.h"
#include "runtime/tests/date_test_support.h"

namespace tamrix {
namespace {

using testing::dateOf;

std::string windowText(const WeekdayTimeWindow& window, bool names) {
  char buffer[64];
  int32_t written = -1;
  EXPECT_TRUE(window.format(buffer, sizeof buffer, &written, names));
  return std::string(buffer, static_cast<size_t>(written));
}

// A failure comes back as a marker text, so the comparison in the caller fails and shows it.
std::string frequencyTextOf(const FrequencyCalendar& calendar, bool showAnchor = true) {
  char buffer[64];
  int32_t written = -1;
  if (!calendar.frequencyText(buffer, sizeof buffer, &written, true, showAnchor)) return "<failed>";
  return std::string(buffer, static_cast<size_t>(written));
}

using testing::kHour;

TEST(WeekdayTimeWindow, ReadAndWrite) {
  WeekdayTimeWindow w;
  ASSERT_TRUE(w.parse("Mon-Fri, 9:00-17:00", -1));
  EXPECT_EQ(w.firstWeekday, 1);
  EXPECT_EQ(w.lastWeekday, 5);
  EXPECT_EQ(w.startMs, 32400000);
  // An end given to the minute includes that minute: 17:00 is 61200000 ms, and 59999 more reach
  // 17:00:59.999.
  EXPECT_EQ(w.endMs, 61259999);
  EXPECT_EQ(windowText(w, true), "Mon-Fri,9:00-17:00:59");
  EXPECT_EQ(windowText(w, false), "1-5,9:00-17:00:59");
  WeekdayTimeWindow back;
  ASSERT_TRUE(back.parse(windowText(w, true).c_str(), -1));
  // The written text stops at seconds, so the milliseconds of the end are left out of the
  // comparison.
  EXPECT_EQ(back.endMs / 1000, w.endMs / 1000);
  EXPECT_EQ(back.startMs, w.startMs);

  // Ranges may wrap: Sat-Tue keeps first 6 above last 2, and 22:00-1:59 keeps a start later than
  // its end. An end given as a bare hour covers that hour, so 9-17 ends just before 18:00, while a
  // single time such as 9:30 is both start and end. Times without weekdays are refused.
  const struct {
    const char* text;
    bool ok;
    int32_t first, last, start, end;
  } cases[] = {{"Sat-Tue", true, 6, 2, 0, 86399999},
               {"Mon,Fri", true, 1, 5, 0, 86399999},
               {"Wed", true, 3, 3, 0, 86399999},
               {"1-5", true, 1, 5, 0, 86399999},
               {"Mon-Fri,9-17", true, 1, 5, 9 * kHour, 18 * kHour - 1},
               {"Mon-Fri, 9:30", true, 1, 5, 9 * kHour + 1800000, 9 * kHour + 1800000},
               {"Mon-Fri,22:00-1:59", true, 1, 5, 22 * kHour, 2 * kHour - 1},
               {"Mon, 9:00", false, 0, 0, 0, 0},
               {"Mon-Sun,0-24", false, 0, 0, 0, 0},
               {"Mon-Fri x", false, 0, 0, 0, 0},
               {"9:00", false, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WeekdayTimeWindow window;
    EXPECT_EQ(window.parse(c.text, -1), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(window.firstWeekday, c.first);
    EXPECT_EQ(window.lastWeekday, c.last);
    EXPECT_EQ(window.startMs, c.start);
    EXPECT_EQ(window.endMs, c.end);
  }
  int32_t consumed = 0;
  WeekdayTimeWindow window;
  // With a place for the consumed length, parsing stops behind the window and leaves the rest to
  // the caller. Without it, trailing text is an error, as for "Mon-Fri x" above.
  ASSERT_TRUE(window.parse("Mon-Fri) rest", -1, &consumed));
  EXPECT_EQ(consumed, 7);
  EXPECT_EQ(windowText(WeekdayTimeWindow{}, true), "");
  char small[4];
  EXPECT_FALSE(w.format(small, sizeof small, nullptr, true));
  EXPECT_TRUE(window.setFromTexts(1, 5, "9:30", "16:00"));
  // Here the end is taken as the exact time, unlike in parse, which would extend 16:00 to the end
  // of its minute.
  EXPECT_EQ(window.endMs, 16 * kHour);
  EXPECT_FALSE(window.setFromTexts(1, 5, "2001-01-01", "16:00"));
  // Weekdays start at 1, and the last millisecond of a day is 86399999, so both of these calls are
  // out of range by one.
  EXPECT_FALSE(window.set(0, 5, 0, 100));
  EXPECT_FALSE(window.set(1, 5, 0, 86400000));
}

TEST(WeekdayTimeWindow, FailedReadLeavesTheWindow) {
  WeekdayTimeWindow window;
  ASSERT_TRUE(window.parse("Tue-Thu", -1));
  int32_t consumed = -1;
  // In the last text the weekdays are valid and only the times fail, so this also checks that
  // Mon-Fri is not stored before the whole text has been accepted.
  for (const char* text : {"0", "8-9", "Mon-Fri,25:00-26:00"}) {
    EXPECT_FALSE(window.parse(text, -1)) << text;
    EXPECT_FALSE(window.parse(text, -1, &consumed)) << text;
    EXPECT_EQ(consumed, 0);
    EXPECT_TRUE(window.isValid());
    EXPECT_EQ(windowText(window, true), "Tue-Thu") << text;
  }
  // A window set out of range is not written with names it does not have.
  WeekdayTimeWindow invalid;
  // Unlike a failed parse, a failed set does not leave a window that can still be written.
  EXPECT_FALSE(invalid.set(0, 9, 0, 100));
  char buffer[32];
  EXPECT_FALSE(invalid.format(buffer, sizeof buffer, nullptr, true));
}

TEST(FrequencyText, ReadsAndWritesBack) {
  SettingsScope settings;
  globalSettings().dayFirstDates = 0;
  // Each text is already in the form the calendar writes, so it must come back unchanged. Other
  // accepted spellings, such as a bare 5 for D5, are tested separately.
  const char* texts[] = {"A",           "Q",       "M",       "W",          "D5",
                         "D7",          "U",       "5A",      "15Min",      "A(Jul)",
                         "W(Wed)",      "F(Tue2)", "F(Wed1)", "D(Mon-Thu)", "H(Mon-Fri,9:00-16:59:59)",
                         "2H(Sat-Tue)", "BM",      "T",       "S",          "30Sec",
                         "S(Apr)"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    FrequencyCalendar calendar;
    ASSERT_TRUE(calendar.parseFrequencyText(text, -1, nullptr, nullptr, 2, false));
    EXPECT_EQ(frequencyTextOf(calendar), text);
  }
}

TEST(FrequencyText, UnitsWindowsAndAnchors) {
  SettingsScope settings;
  globalSettings().dayFirstDates = 0;
  FrequencyCalendar calendar;
  ASSERT_TRUE(calendar.parseFrequencyText("D5", -1, nullptr, nullptr, 2, false));
  EXPECT_EQ(calendar.frequencyCode(), 18);
  ASSERT_TRUE(calendar.parseFrequencyText("5", -1, nullptr, nullptr, 2, false));
  EXPECT_EQ(calendar.frequencyCode(), 18);
  ASSERT_TRUE(calendar.parseFrequencyText("7", -1, nullptr, nullptr, 2, false));
  EXPECT_EQ(calendar.frequencyCode(), 19);
  EXPECT_FALSE(calendar.parseFrequencyText("6", -1, nullptr, nullptr, 2, false));
  EXPECT_FALSE(calendar.parseFrequencyText("XYZ", -1, nullptr, nullptr, 2, false));
  EXPECT_FALSE(calendar.parseFrequencyText("Q(Fri)", -1, nullptr, nullptr, 2, false));
  EXPECT_FALSE(calendar.parseFrequencyText("D(Mon-Fri", -1, nullptr, nullptr, 2, false));
  ASSERT_TRUE(calendar.parseFrequencyText("D(Mon-Fri)", -1, nullptr, nullptr, 2, false));
  WeekdayTimeWindow window;
  // Daily data with a Monday to Friday window keeps the code of days, 19, and is not turned into
  // the business-day code 18 of D5.
  EXPECT_EQ(calendar.frequencyCode(&window), 19);
  EXPECT_EQ(window.lastWeekday, 5);
  EXPECT_EQ(calendar.anchoredAtDate(), 0);

  ASSERT_TRUE(calendar.parseFrequencyText("A(Jul)", -1, nullptr, "1990", 2, false));
  // The base 1990 means its first day, which lies in the July year that began on July 1, 1989.
  EXPECT_EQ(calendar.anchor(), dateOf(1989, 7, 1));
  EXPECT_EQ(calendar.anchoredAtDate(), 1);
  ASSERT_TRUE(calendar.parseFrequencyText("F(Wed2)", -1, nullptr, nullptr, 2, false));
  // Days of the fortnight run on through the second week: Wednesday is 3, and 7 more make 10.
  EXPECT_EQ(fortnightDayOfDay(calendar.anchor().day), 10);
  EXPECT_EQ(weekdayOfDay(calendar.anchor().day), 3);
  ASSERT_TRUE(calendar.parseFrequencyText("W(Wed)", -1, nullptr, "2001-01-05", 2, false));
  // The base date is a Friday, so the anchor goes back to the Wednesday on or before it.
  EXPECT_EQ(calendar.anchor(), dateOf(2001, 1, 3));
  // January 9 is the seventh day of the week that starts on January 3. It belongs to index 0, and
  // with true it counts towards the next week.
  EXPECT_EQ(calendar.dateToIndex(dateOf(2001, 1, 9), false), 0);
  EXPECT_EQ(calendar.dateToIndex(dateOf(2001, 1, 9), true), 1);
  EXPECT_FALSE(calendar.parseFrequencyText("W", -1, nullptr, "no date", 2, false));

  // The base date in the same text.
  const char* text = "Q 1990:3 rest";
  // The same pointer serves as frequency text and as base date, so the date is read from what
  // follows the frequency. Only the Q counts as consumed, and text left behind the date makes the
  // call fail.
  int32_t consumed = 0;
  EXPECT_FALSE(calendar.parseFrequencyText(text, -1, &consumed, text, 2, false));
  text = "Q 1990:3";
  ASSERT_TRUE(calendar.parseFrequencyText(text, -1, &consumed, text, 2, false));
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(calendar.indexToDate(0, false), dateOf(1990, 7, 1));
  ASSERT_TRUE(calendar.parseFrequencyText("U", -1, nullptr, nullptr, 2, false));
  // Undated observations are numbered from 1 and kept as milliseconds on day -1, so index 0 is the
  // pair -1, 1.
  EXPECT_EQ(calendar.indexToDate(0, false), (DatePair{-1, 1}));
  EXPECT_EQ(calendar.anchoredAtDate(), 1);

  // Days have no anchor text; a shifted anchor shows only when asked.
  ASSERT_TRUE(calendar.configureAt(dateunit::kDay, 1, nullptr, dateOf(2001, 1, 3), 2, false));
  EXPECT_EQ(frequencyTextOf(calendar), "D7");
  ASSERT_TRUE(calendar.configureAt(dateunit::kQuarter, 1, nullptr, dateOf(2001, 2, 3), 2, false));
  // The anchor text names only the month; the 3 of February 3 does not appear in it.
  EXPECT_EQ(frequencyTextOf(calendar, true), "Q(Feb)");
  EXPECT_EQ(frequencyTextOf(calendar, false), "Q");
  // Two characters cannot hold the text with its anchor, and the call fails instead of cutting it.
  char small[2];
  EXPECT_FALSE(calendar.frequencyText(small, sizeof small, nullptr, true, true));
}

TEST(FrequencyText, DisplayPictures) {
  // The first argument sets the year: 0 writes four digits, 1 writes two and 2 leaves it out. The
  // second drops the finer parts: 2 leaves a quarterly calendar only the year, and 1 leaves a
  // daily or hourly one without day and time.
  FrequencyCalendar quarterly(dateunit::kQuarter, 1, 0);
  EXPECT_STREQ(quarterly.displayPicture(0, 0, false), "YYYYFP");
  EXPECT_STREQ(quarterly.displayPicture(1, 0, false), "YYFP");
  EXPECT_STREQ(quarterly.displayPicture(2, 0, false), "P");
  EXPECT_STREQ(quarterly.displayPicture(0, 2, false), "YYYY");
  EXPECT_STREQ(FrequencyCalendar(dateunit::kMonth, 1, 0).displayPicture(0, 0, false), "YYYYFPP");
  // A yearly picture without its year has nothing left to show.
  EXPECT_STREQ(FrequencyCalendar(dateunit::kYear, 1, 0).displayPicture(2, 0, false), "");
  // With quarters starting on February 15, a year and quarter number no longer describe a period,
  // so the picture becomes a full date.
  ASSERT_TRUE(quarterly.configureAt(dateunit::kQuarter, 1, nullptr, dateOf(1990, 2, 15), 2, false));
  EXPECT_STREQ(quarterly.displayPicture(0, 0, false), "mm/DD/YYYY");
  EXPECT_STREQ(quarterly.displayPicture(0, 0, true), "dd/MM/YYYY");
  const FrequencyCalendar daily(dateunit::kDay, 1, 0);
  EXPECT_STREQ(daily.displayPicture(1, 1, false), "mm/YY");
  EXPECT_STREQ(daily.displayPicture(2, 0, false), "mm/DD");
  const FrequencyCalendar hourly(dateunit::kHour, 1, 0);
  EXPECT_STREQ(hourly.displayPicture(0, 0, true), "dd/MM/YYYY HH:MI");
  EXPECT_STREQ(hourly.displayPicture(2, 2, false), "HH:MI");
  EXPECT_STREQ(hourly.displayPicture(0, 1, false), "mm/YYYY");
  EXPECT_STREQ(FrequencyCalendar(dateunit::kSecond, 1, 0).displayPicture(1, 0, false), "mm/DD/YY HH:MI:SS");
  EXPECT_STREQ(FrequencyCalendar(dateunit::kUndated, 1, 0).displayPicture(0, 0, false), "p");
  EXPECT_STREQ(FrequencyCalendar(dateunit::kNone, 1, 0).displayPicture(0, 0, false), "");
  SettingsScope settings;
  // displayPictureAt has no argument for the day order, so the setting is fixed before it is
  // called. Its single number covers both choices: 5 gives the same picture as (1, 1) above, and 6
  // the same as (2, 0).
  globalSettings().dayFirstDates = 0;
  EXPECT_STREQ(daily.displayPictureAt(0), "mm/DD/YYYY");
  EXPECT_STREQ(daily.displayPictureAt(3), "YY");
  EXPECT_STREQ(daily.displayPictureAt(5), "mm/YY");
  EXPECT_STREQ(daily.displayPictureAt(6), "mm/DD");
}

}  // namespace
}  // namespace tamrix
