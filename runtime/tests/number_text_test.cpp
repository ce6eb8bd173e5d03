/*
 * Checks the forgiving readers of amounts, digit texts and dates, and the writers that turn
 * numbers and times into text. Three kinds of shared state run through it: the time zone, the
 * global settings and the calling thread's pending error. A pending error stays until it is
 * cleared, so checks that provoke one look at it and then clear it before the next. Several
 * writers report a bad format by returning an empty text, and some of those cases leave an error
 * behind as well, which is why text and error are checked separately.
 */
#include "runtime/text/number_text.h"
#include "runtime/error_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/testing/test_support.h"
#include "runtime/message_table.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// Reads the number at the front and ignores what follows it. Commas before the point are skipped
// without regard to grouping, so "1,2,3" is 123, but after the point a comma ends the number and
// "1.5,2" is 1.5.
TEST(NumberText, LenientReadingOfAmounts) {
  const struct {
    const char* text;
    double value;  // NA: not a number
  } cases[] = {{"$ 1,234.50", 1234.5},
               {"-1,000", -1000},
               {"1.5,2", 1.5},
               {".5", 0.5},
               {"abc", NA},
               {"$", NA},
               {" + 12abc", 12},
               {"- .25", -0.25},
               {"1e3", 1000},
               {"", NA},
               {"1,2,3", 123},
               {"1e999", INFINITY}};
  for (const auto& c : cases) {
    const double value = vstring(c.text).parseNumberLenient();
    // NaN compares unequal to itself, so the NA rows need their own branch.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(value)) << c.text;
    } else {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// This test is stricter than the lenient reader: "1,234" is refused here. The missing-value text
// passes in either case and with blanks around it, while "NAN" does not. The free function and the
// method must give the same answers.
TEST(NumberText, NumericAndDigitTexts) {
  const struct {
    const char* text;
    bool numeric;
  } numeric[] = {{" na ", true},  {"NA", true},  {"NAN", false}, {"1e3", true},
                 {"1e3x", false}, {"", false},   {"-2.5", true}, {"1,234", false},
                 {" 7 ", true},   {"(3)", true}, {"x1", false}};
  for (const auto& c : numeric) {
    EXPECT_EQ(isNumericText(c.text), c.numeric) << c.text;
    EXPECT_EQ(vstring(c.text).isNumericText(), c.numeric) << c.text;
  }
  // Blanks are allowed in front but not behind, and a sign needs at least one digit after it.
  const struct {
    const char* text;
    bool digits;
  } digitStrings[] = {{"-12", true},   {"12 ", false}, {"+", false},
                      {"  007", true}, {"1.0", false}, {"", false}};
  for (const auto& c : digitStrings) EXPECT_EQ(vstring(c.text).isDigitString(), c.digits) << c.text;
}

TEST(NumberText, LeadingNumbersAndTimeStamps) {
  // Each call changes the text: it skips to the first digit, reads the run and cuts off all it has
  // passed. "ab12/31x" thus gives 12 and then 31.
  vstring text("ab12/31x");
  EXPECT_EQ(takeLeadingNumber(text), 12);
  EXPECT_STREQ(text.text(), "/31x");
  EXPECT_EQ(takeLeadingNumber(text), 31);
  EXPECT_STREQ(text.text(), "x");
  // With no digit left the answer is 0 and the text ends up empty, so a loop over a text must
  // watch the text and not the number.
  EXPECT_EQ(takeLeadingNumber(text), 0);
  EXPECT_STREQ(text.text(), "");

  testing::ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  // 2010-01-02 10:30:01 in New York winter time is 15:30:01 UTC.
  EXPECT_EQ(parseTimeStamp("01/02/2010 10:30"), 1262446201);
  // Dashes, a comma and an h separate the parts as well as slashes and a colon do. The result lies
  // one second past the written minute, hence the same 1262446201.
  EXPECT_EQ(parseTimeStamp("1-2-2010, 10h30"), 1262446201);
  // A year of two digits counts from 1900.
  EXPECT_EQ(parseTimeStamp("01/02/99 00:00"), 915253201);
  // 1900 itself is a year in full, not 1900 years past 1900.
  EXPECT_EQ(parseTimeStamp("01/02/1900 00:00"), -2208884399);
}

TEST(NumberText, FormattingNumbers) {
  // A half goes away from zero here, where printf would round the exact tie 2.5 to the even 2. The
  // decimals are held between 0 and 9: asking for 12 gives nine, and -5 acts like 0.
  EXPECT_STREQ(formatFixed(2.5, 0).text(), "3");
  EXPECT_STREQ(formatFixed(1.0 / 3.0, 12).text(), "0.333333333");
  EXPECT_STREQ(formatFixed(-1234.5678, 2).text(), "-1234.57");
  EXPECT_STREQ(formatFixed(1234.5678, -5).text(), "1235");
  EXPECT_STREQ(formatFixed(NA, 2).text(), "NA");

  EXPECT_STREQ(formatWithPrintf(3.14159, "%.2f").text(), "3.14");
  // "+1.234e+03" is exactly 10 characters, so the width adds no blanks. %% is literal text and not
  // a second conversion.
  EXPECT_STREQ(formatWithPrintf(1234.5, "x=%+10.3e %%").text(), "x=+1.234e+03 %");
  EXPECT_STREQ(formatWithPrintf(NA, "%.2f").text(), "NA");
  // Just one conversion that takes a double is accepted. The others would have printf fetch an
  // argument of another type or one that was never passed, or would print no number.
  for (const char* unsafe : {"%s", "%d", "%n", "%.2f %.2f", "%*f", "%Lf", "plain", "%"}) {
    EXPECT_STREQ(formatWithPrintf(1.5, unsafe).text(), "") << unsafe;
  }
  // These refusals leave no pending error, unlike the oversized widths below.
  EXPECT_THAT(nullptr, HasPendingError(0));
  // A width or precision no string can hold is refused before any text is made.
  for (const char* huge : {"%999999999f", "%.999999999f", "%1500000e", "x%.99999999999999999999g"}) {
    EXPECT_STREQ(formatWithPrintf(1.5, huge).text(), "") << huge;
    EXPECT_THAT(nullptr, HasPendingError(2121)) << huge;
    // Cleared in each round, or the next format would pass on the error of the one before.
    threadErrorClear();
  }
  EXPECT_EQ(formatWithPrintf(1.5, "%1499990f").length(), 1499990) << "the longest width a string holds";
  EXPECT_THAT(nullptr, HasPendingError(0));
  EXPECT_STREQ(formatWithPrintf(1.5, "%1499990f...........").text(), "")
      << "a text too long with its literals";
  EXPECT_THAT(nullptr, HasPendingError(2121));
  threadErrorClear();

  // Width 8 puts four blanks before "3.14". A number too wide for its field is not cut but
  // replaced by # signs, as 1e30 is in a field of 5.
  EXPECT_STREQ(formatWithDisplayFormat(3.14159, "f8.2").text(), "    3.14");
  EXPECT_STREQ(formatWithDisplayFormat(3.14159, nullptr).text(), "3.14159");
  EXPECT_STREQ(formatWithDisplayFormat(1e30, "f<5.2").text(), "#####");
  EXPECT_STREQ(formatWithDisplayFormat(NA, "f8.2").text(), "NA");
  // Twelve significant digits, rounded, with no padding: the form option
  // texts and records write numbers in.
  EXPECT_EQ(g12Text(2.0 / 3.0), "0.666666666667");
  EXPECT_EQ(g12Text(0.95), "0.95");
  EXPECT_EQ(g12Text(-1250), "-1250");
  EXPECT_EQ(g12Text(NA), "NA");
  EXPECT_THAT(nullptr, HasPendingError(0));
  EXPECT_STREQ(formatWithDisplayFormat(1, "xyz").text(), "");
  EXPECT_THAT(nullptr, HasPendingError(errorcode::kBadNumberFormat));
  // The error record keeps the offending format as its detail, so this must be read before the
  // error is cleared.
  EXPECT_STREQ(threadErrorRecord().detail.text(), "xyz");
  EXPECT_EQ(errorMessageText(errorcode::kBadNumberFormat), "Bad number format");
  threadErrorClear();
  EXPECT_STREQ(formatWithDisplayFormat(1, "q").text(), "");
  threadErrorClear();
  // Texts past the 79 characters of the short form need the long one.
  EXPECT_EQ(std::string(formatWithDisplayFormat(1e300, "f.2").text()), std::string(79, '#'));
  EXPECT_EQ(formatWithDisplayFormatLong(1e300, "f.2").length(), 301);
  EXPECT_STREQ(formatWithDisplayFormatLong(2.5, "f6.1").text(), "   2.5");

  // The width is a minimum filled with zeros: 123 in width 2 stays whole, and a negative number
  // such as -5 gets no zeros.
  const struct {
    int64_t value;
    int32_t width;
    const char* text;
  } digits[] = {{5, 3, "005"}, {7, 2, "07"}, {123, 2, "123"}, {0, 3, "000"}, {-5, 3, "-5"}, {0, 2, "00"}};
  for (const auto& c : digits) EXPECT_STREQ(formatDigits(c.value, c.width).text(), c.text);
  EXPECT_STREQ(repeatChar('x', 3).text(), "xxx");
  EXPECT_STREQ(repeatChar('x', -1).text(), "");
  EXPECT_STREQ(spaces(2).text(), "  ");

  int local = 0;
  char expected[32];
  // The form of %p is left to the C library, so the expected text is made by the same library and
  // not written out.
  std::snprintf(expected, sizeof expected, "%p", static_cast<void*>(&local));
  EXPECT_STREQ(formatPointer(&local).text(), expected);
  std::snprintf(expected, sizeof expected, "%p", static_cast<void*>(nullptr));
  EXPECT_STREQ(formatPointer(nullptr).text(), expected);

  EXPECT_EQ(integerPower(2, 10), 1024);
  EXPECT_EQ(integerPower(2, -2), 0.25);
  EXPECT_EQ(integerPower(7.5, 0), 1);
  EXPECT_EQ(integerPower(-3, 3), -27);
  // A tolerance is used because rounding errors can add up over an exponent of a million.
  EXPECT_NEAR(integerPower(1.0000001, 1000000), std::pow(1.0000001, 1000000), 1e-9);
  // INT32_MIN has no positive counterpart in 32 bits, so simply negating the exponent would
  // overflow. The true result is far below the smallest double, hence 0.
  EXPECT_EQ(integerPower(2, INT32_MIN), 0);
}

TEST(NumberText, TimeStampTexts) {
  testing::ScopedTimeZone zone("UTC0");
  SettingsScope settings;
  // The date writers read this setting on each call, so it is set before the checks that depend on
  // it.
  globalSettings().dayFirstDates = 0;
  const int64_t t = 978352496;  // 2001-01-01 12:34:56 UTC
  EXPECT_STREQ(formatDateShort(t).text(), "01/01/01");
  EXPECT_STREQ(formatTimeShort(t).text(), "12:34");
  EXPECT_STREQ(formatTimeLong(t).text(), "12:34:56");
  EXPECT_STREQ(formatDateTimeStamp(t).text(), "Date: 01/01/01   Time: 12:34");
  EXPECT_STREQ(formatLastUpdated(&t).text(), "Last updated: 01/01/01 - 12:34");
  // The 15th cannot be a month, so this date shows which order was used; 1 January looks the same
  // in both. The last-updated line keeps the month first whatever the setting.
  const int64_t march = 984659696;  // 2001-03-15 12:34:56 UTC
  globalSettings().dayFirstDates = 1;
  EXPECT_STREQ(formatDateShort(march).text(), "15/03/01");
  EXPECT_STREQ(formatDateTimeStamp(march).text(), "Date: 15/03/01   Time: 12:34");
  EXPECT_STREQ(formatLastUpdated(&march).text(), "Last updated: 03/15/01 - 12:34");
  // About 127 billion years, which does not fit the int that holds a year in std::tm, so no date
  // can be made from it.
  const int64_t tooFar = 4000000000000000000LL;
  EXPECT_STREQ(formatLastUpdated(&tooFar).text(), "Last updated: unknown");

  // Time 0 is now.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ASSERT_NE(localtime_r(&now, &tm), nullptr);
  char expected[32];
  // dayFirstDates is still 1 here, so the day comes first. tm_mon counts from 0 and tm_year from
  // 1900: the year 2001 is stored as 101, and % 100 gives 01.
  std::snprintf(expected, sizeof expected, "%02d/%02d/%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
  EXPECT_STREQ(formatDateShort(0).text(), expected);
  // For a null pointer only the fixed beginning of the line is checked.
  EXPECT_EQ(std::string(formatLastUpdated(nullptr).text()).rfind("Last updated: ", 0), 0u);

  // One part that is not negative is enough to count as set; in both false cases the two parts are
  // negative.
  EXPECT_TRUE(isDateValueSet(DatePair{5, 0}));
  EXPECT_TRUE(isDateValueSet(DatePair{-1, 5}));
  EXPECT_FALSE(isDateValueSet(DatePair{-1, -1}));
  EXPECT_FALSE(isDateValueSet(DatePair{-3, -1}));
}

}  // namespace
}  // namespace tamrix
