/*
 * These tests pin down a 16-bit display word and the code that builds, parses and applies it. The
 * low nibble holds a count such as decimals or a date pattern, the next nibble the kind, and the
 * high bits flags whose meaning depends on the kind: 0x2000 swaps in a decimal comma for numbers
 * but puts the day first for dates. Words come from the bit helpers or from parsed format text,
 * then steer formatting of a double to text and reading of text back to a double. Date results
 * also depend on global settings, so those tests set the ones they need before formatting.
 */
#include "runtime/display_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/calendar_page.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/message_table.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/value_label_lookup.h"

namespace tamrix {
namespace {

// Goes through uint16_t to keep the low 16 bits, so a word with the top flag set turns negative:
// 0x8051 becomes -32687.
int16_t word(int32_t bits) { return static_cast<int16_t>(static_cast<uint16_t>(bits)); }
// Undoes the sign before a comparison. A negative int16_t would widen to a negative int and not
// equal a literal such as 0x8437.
uint16_t bits(int16_t w) { return static_cast<uint16_t>(w); }

// Builds the expected double from a day number and milliseconds since midnight. A failed
// conversion is reported, but the test goes on with whatever day and ms then hold.
double dateTimeNumber(int32_t y, int32_t m, int32_t d, int32_t hour = 0, int32_t minute = 0,
                      int32_t second = 0, int32_t milli = 0) {
  int32_t day = 0, ms = 0;
  EXPECT_TRUE(dayFromYearMonthDay(y, m, d, false, day));
  EXPECT_TRUE(timeToMillis(hour, minute, second, milli, ms));
  return datePairToNumber(DatePair{day, ms});
}

// A value map of fixed labels, standing in for the value-map object.
class LabelMap : public ValueLabelLookup {
 public:
  explicit LabelMap(std::map<double, std::string> labels) : labels_(std::move(labels)) {
    // Reads the member, since the parameter has been moved from. texts_ is filled in map order, so
    // its positions match the ones labelIndexOf counts.
    for (const auto& [value, label] : labels_) texts_.emplace_back(label.c_str());
  }
  // Matches the whole text exactly; on a miss it returns false and leaves value untouched.
  bool numberForLabel(std::string_view text, double& value) const override {
    for (const auto& [v, label] : labels_) {
      if (label == text) {
        value = v;
        return true;
      }
    }
    return false;
  }
  // Counts in ascending order of value, not in the order the labels were given: for {1, "yes"},
  // {0, "no"} the value 0 has index 0.
  int32_t labelIndexOf(double value) const override {
    int32_t i = 0;
    for (const auto& entry : labels_) {
      if (entry.first == value) return i;
      ++i;
    }
    return -1;
  }
  // The index must be one that labelIndexOf found; its -1 for "no label" is not valid here. The
  // reference lives as long as the map.
  const vstring& labelAt(int32_t index) const override { return texts_[static_cast<size_t>(index)]; }

 private:
  std::map<double, std::string> labels_;
  std::vector<vstring> texts_;
};

TEST(DisplayFormatWords, Helpers) {
  int16_t w = 0x7FFF;
  // Overwrites the whole word: the sign picks the kind (0x10 for negative, 0x30 otherwise) and the
  // size goes in the low nibble, so -9 gives 0x19. A size above 15 is capped, so 20 gives 0x3F.
  packSignedNibble(w, -9);
  EXPECT_EQ(bits(w), 0x19);
  packSignedNibble(w, 20);
  EXPECT_EQ(bits(w), 0x3F);
  w = word(0x9134);
  // From here each setter must leave the other bits alone: the count goes from 4 to 7 and 0x913
  // stays, then setNibbleHigh replaces all but that 7.
  setLowNibbleCount(w, -7);
  EXPECT_EQ(bits(w), 0x9137);
  setNibbleHigh(w, 0x2050);
  EXPECT_EQ(bits(w), 0x2057);
  // Just the 0xF0 bits are taken from the argument, so 0x1F3F contributes 0x30 and 0x2057 becomes
  // 0x2037.
  setKindBits(w, 0x1F3F);
  EXPECT_EQ(bits(w), 0x2037);
  setHighByte(w, 0x8421);
  EXPECT_EQ(bits(w), 0x8437);
  EXPECT_EQ(displayFormatKind(w), 0x8430);
  SettingsScope settings;
  initDateFormatWord(w);
  EXPECT_EQ(bits(w), 0x80);
  globalSettings().dayFirstDates = 1;
  initDateFormatWord(w);
  EXPECT_EQ(bits(w), 0x2080);
}

TEST(DisplayFormatWords, RecordsAndTheWordOfAValueKind) {
  DisplayFormat format;
  format.init(-7);
  EXPECT_EQ(bits(format.numberWord), 0x17);
  EXPECT_EQ(bits(format.alternateWord), 0x17);
  EXPECT_EQ(bits(format.textWord), 0x8032);
  EXPECT_EQ(format.columnWidth, 120);
  EXPECT_EQ(format.extra, -1);
  EXPECT_EQ(format.settings[2], 8);
  // After init(-7) the number and alternate words are both 0x17, so one must change for the checks
  // below to tell which was returned.
  format.numberWord = 0x83;
  EXPECT_EQ(format.wordFor(1), format.alternateWord);
  EXPECT_EQ(format.wordFor(4), format.textWord);
  EXPECT_EQ(format.wordFor(7), format.alternateWord);
  EXPECT_EQ(format.wordFor(9), format.numberWord);
  SettingsScope settings;
  globalSettings().defaultDisplayFormat.numberWord = 0x33;
  format.init();
  EXPECT_EQ(format.numberWord, 0x33);
  // A fresh object is needed, because format already holds 0x33 from the call above and could not
  // show where the word came from.
  DisplayFormat kindZero;
  kindZero.init(0);
  EXPECT_EQ(kindZero.numberWord, 0x33) << "no value kind: a copy of the default, as objects start";
}

// labelFormatWord turns kind 0x10 into 0x20 and keeps count and flags, so 0x1019 becomes 0x1029.
// Other kinds pass through: 0x32 still shows 1 as "1.00".
TEST(DisplayFormatWords, ALabelWritesFixedCharactersInTheGeneralForm) {
  const struct {
    int16_t word;
    double value;
    const char* shown;
  } cases[] = {
      {0x19, 1.0, "1"},           {0x19, 1991.0, "1991"},   {0x19, -2.5, "-2.5"},
      {0x19, 1.0 / 3.0, "0.333333333"}, {0x32, 1.0, "1.00"}, {0x20, 4.0, "4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    std::string text = formatValueByDisplayCode(c.value, labelFormatWord(c.word), false);
    // Drops the leading blank that formatted numbers can carry, so the table lists bare digits.
    text.erase(0, text.find_first_not_of(' '));
    EXPECT_EQ(text, c.shown);
  }
  EXPECT_EQ(bits(labelFormatWord(static_cast<int16_t>(0x1019))), 0x1029) << "its flags stay";
}

TEST(DisplayFormatWords, ParsingFormatTexts) {
  // Flags add up on the kind and count: FT(.2) is 0x30 fixed, plus 2 decimals, 0x1000 for
  // thousands and 0x4000 for parentheses, giving 0x5032. A G without digits stores 0xF as its
  // count.
  const struct {
    const char* text;
    int32_t word;
  } accepted[] = {{"F.3", 0x33}, {"  f.3 ", 0x33},     {"FT(.2)", 0x5032},    {"G", 0x2F},
                  {"E.4", 0x44}, {"p.1%", 0x8051},     {"c.7", 0x17},         {"F..2", 0x2032},
                  {"R.3", 0x63}, {"YYYY-MM-DD", 0x83}, {"dd/mm/yyyy", 0x2080}};
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.text);
    DisplayFormat format;
    ASSERT_TRUE(format.parse(c.text));
    EXPECT_EQ(bits(format.numberWord), c.word);
    EXPECT_THAT(nullptr, HasPendingError(0));
  }
  const struct {
    const char* text;
    int32_t error;
  } refused[] = {
      {"F10.2", kPadWidthNotAllowedError}, {"S.2", 998}, {"G.0", 1502}, {"F(.2", 1502}, {"nonsense", 1502}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    DisplayFormat format;
    // A marker value: refused text must leave the earlier word in place, not a half-parsed one.
    format.numberWord = 0x35;
    EXPECT_FALSE(format.parse(c.text));
    EXPECT_EQ(format.numberWord, 0x35);
    EXPECT_THAT(nullptr, HasPendingError(c.error));
    // The error stays pending on the thread, so it is cleared before the next case checks its own.
    threadErrorClear();
  }
  EXPECT_EQ(
      errorMessageText(kPadWidthNotAllowedError),
      "Invalid format specified. The setting of pad widths in series and group spreadsheets is not allowed.");
  EXPECT_EQ(errorMessageText(1502), "Invalid display format");
  NumberSpec spec;
  // No conversion letter is given, so 'g' is the default. Eight marks set one flag each, while
  // '<', 12 and 4 go to their own fields.
  spec.fromText("t+($#<012..4%)");
  EXPECT_EQ(spec.conversion, 'g');
  EXPECT_EQ(spec.widthMode, '<');
  EXPECT_EQ(spec.width, 12);
  EXPECT_EQ(spec.precision, 4);
  EXPECT_EQ(spec.flags, 0x8000 | 0x1 | 0x4 | 0x8 | 0x40 | 0x10 | 0x20 | 0x1000);
  // Text left over after a complete format rejects the whole: the conversion comes back as 0.
  spec.fromText("f12.3 x");
  EXPECT_EQ(spec.conversion, 0);
  spec.fromText("y.5");
  EXPECT_EQ(spec.conversion, 'c');
}

TEST(DisplayFormatWords, NumbersShownByAWord) {
  // Positive results start with a blank where a minus or parenthesis would stand, except at full
  // precision, where 0.1 comes out bare. A value too large for the fixed form shows as "###".
  const struct {
    double value;
    int32_t word;
    bool full;
    const char* text;
  } cases[] = {{1234.567, 0x32, false, " 1234.57"},
               {1234.567, 0x1032, false, " 1,234.57"},
               {-1234.567, 0x4032, false, "(1234.57)"},
               {1234.567, 0x19, false, " 1234.567"},
               {0.5, 0x8051, false, " 50.0%"},
               {1234.567, 0x2032, false, " 1234,57"},
               {0.1, 0x32, true, "0.1"},
               {3.25, 0x61, false, " 3 1/4"},
               {1e40, 0x32, false, "###"},
               {NA, 0x32, false, " NA"},
               {12345.678, 0x43, false, " 1.235E+04"},
               {0.001234, 0x25, false, " 0.001234"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(formatValueByDisplayCode(c.value, word(c.word), c.full), c.text) << std::hex << c.word;
  }
}

TEST(DisplayFormatWords, DatesShownByAWord) {
  SettingsScope settings;
  globalSettings().dayFirstDates = 0;
  globalSettings().frequencyLetterDates = 1;
  const double morning = dateTimeNumber(2001, 3, 15, 10, 30);
  // The full flag adds what the pattern leaves out, and just as finely as needed: 10:30 gains no
  // seconds, 10:30:05.250 shows them all. Dates out of range become hashes, whose number depends
  // on the kind.
  const struct {
    double value;
    int32_t word;
    bool full;
    const char* text;
  } cases[] = {{morning, 0x83, false, "2001-03-15"},
               {morning, 0x83, true, "2001-03-15 10:30"},
               {dateTimeNumber(2001, 3, 15, 10, 30, 5, 250), 0x83, true, "2001-03-15 10:30:05.250"},
               {morning, 0x2080, false, "15/3/2001"},
               {morning, 0x180, false, "3/15/01"},
               {morning, 0x81, false, "3/15/2001"},
               {morning, 0x87, false, "March 15, 2001"},
               {dateTimeNumber(2001, 3, 15, 10, 30, 0, 500), 0x98, false, "2001-03-15 10:30:00.500"},
               {dateTimeNumber(2001, 3, 15, 10, 30, 15), 0x96, true, "2001-03-15 10:30:15"},
               {dateTimeNumber(2001, 3, 15, 13, 5), 0xA6, false, "1:05 pm"},
               {morning, 0xA0, true, "3/15/2001 10:30"},
               {morning, 0xA9, false, ""},
               {morning, 0x74, false, "2001:1"},
               {morning, 0x75, false, "2001Q1"},
               {morning, 0x7A, false, "Mar-2001"},
               {morning, 0x7B, false, "3/15/2001"},
               {NA, 0x83, false, " NA"},
               {1e9, 0x83, false, "########"},
               {1e9, 0x74, false, "######"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(formatValueByDisplayCode(c.value, word(c.word), c.full), c.text) << std::hex << c.word;
  }
  // Count 0 of the period kind follows the page's frequency.
  const testing::CalendarPage quarterly(FrequencyCalendar(dateunit::kQuarter, 1, 0));
  EXPECT_STREQ(formatValueByDisplayCode(morning, 0x70, false, &quarterly), "2001:1");
  // Stays on for the remaining checks, so the quarter is now written with Q instead of a colon.
  globalSettings().bracketPeriodDates = 1;
  EXPECT_STREQ(formatValueByDisplayCode(morning, 0x70, false, &quarterly), "2001Q1");
  // With full precision a value inside its period shows its date.
  EXPECT_STREQ(formatValueByDisplayCode(morning, 0x70, true, &quarterly), "3/15/2001 10:30");
  // April 1 is the first instant of the second quarter, so the period name loses nothing and is
  // kept even at full precision.
  EXPECT_STREQ(formatValueByDisplayCode(dateTimeNumber(2001, 4, 1), 0x70, true, &quarterly), "2001Q2");
  const testing::CalendarPage fiveYears(FrequencyCalendar(dateunit::kYear, 5, 0));
  EXPECT_STREQ(formatValueByDisplayCode(morning, 0x70, false, &fiveYears), "2001");
}

TEST(DisplayFormatWords, TextBackToValues) {
  SettingsScope settings;
  globalSettings().dayFirstDates = 0;
  EXPECT_EQ(textToValue("1,234.5", word(0x32)), 1234.5);
  EXPECT_EQ(textToValue("-2.5e3", word(0x25)), -2500);
  EXPECT_EQ(textToValue("1.234,5", word(0x2032)), 1234.5);
  EXPECT_TRUE(isNA(textToValue("abc", word(0x32))));
  EXPECT_TRUE(isNA(textToValue("NA", word(0x32))));
  EXPECT_EQ(textToValue("2001-03-15", word(0x83)), dateTimeNumber(2001, 3, 15));
  EXPECT_EQ(textToValue("3/15/2001 10:30", word(0x90)), dateTimeNumber(2001, 3, 15, 10, 30));
  EXPECT_EQ(textToValue("15/3/2001", word(0x2080)), dateTimeNumber(2001, 3, 15));
  // A time without a date lands on January 1 of year 1.
  EXPECT_EQ(textToValue("10:30", word(0xA0)), dateTimeNumber(1, 1, 1, 10, 30));
  // A period reads back as its first day, so quarter 2 gives April 1.
  EXPECT_EQ(textToValue("2001:2", word(0x74)), dateTimeNumber(2001, 4, 1));
  // An impossible day gives NA instead of rolling over into March.
  EXPECT_TRUE(isNA(textToValue("2001-02-30", word(0x83))));
  EXPECT_EQ(scanFlagsForWord(word(0x5032)), 0x8002 | 0x4);

  // Every numeric word reads back what it shows.
  for (int32_t w : {0x32, 0x1032, 0x4032, 0x2032, 0x1036, 0x26, 0x44}) {
    for (double x : {1234.5, -0.25, 0.0, 98765.4321}) {
      const double back = textToValue(formatValueByDisplayCode(x, word(w), false), word(w));
      NumberSpec spec;
      specFromWord(word(w), spec);
      // The allowed error follows what the word can show. Kinds 0x20 and 0x40 round by significant
      // digits, so 1% of the value is allowed; the others allow one unit of the last decimal, 0.01
      // for 0x32. Under 0x4032, -0.25 must also come back negative from its parentheses.
      const double unit =
          (w & 0xF0) == 0x40 || (w & 0xF0) == 0x20 ? std::fabs(x) * 1e-2 : std::pow(10.0, -(w & 0xF));
      EXPECT_NEAR(back, x, unit + 1e-12) << std::hex << w << " " << x;
    }
  }
}

TEST(DisplayFormatWords, ValueMapsGiveLabels) {
  const LabelMap map({{1, "yes"}, {0, "no"}});
  EXPECT_EQ(textToNumberWithValueMap("yes", -1, word(0x32), &map), 1);
  // The third argument limits the text to its first 2 characters, so "no" matches; -1 takes the
  // whole text.
  EXPECT_EQ(textToNumberWithValueMap("no thanks", 2, word(0x32), &map), 0);
  // No label matches, so the text is read as a number by the word, just as with no map at all.
  EXPECT_EQ(textToNumberWithValueMap("2.5", -1, word(0x32), &map), 2.5);
  EXPECT_EQ(textToNumberWithValueMap("2.5", -1, word(0x32), nullptr), 2.5);
  EXPECT_STREQ(valueText(1, word(0x32), false, &map).text(), "yes");
  EXPECT_STREQ(valueText(2, word(0x32), false, &map).text(), " 2.00");
  EXPECT_STREQ(valueText(2, word(0x32), false, nullptr).text(), " 2.00");
}

}  // namespace
}  // namespace tamrix
