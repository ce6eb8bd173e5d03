// Display formats inferred from the values a foreign source gave a series,
// the display names of source formats, and the cleaned formula errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/tests/import_page_fixture.h"
#include "import/transfer/display_formats.h"
#include "import/transfer/transfer_spec.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using testing::ymd;

// Adds nothing to the fixture but the suite's name; sourcePage, dates and numeric are inherited.
class DisplayFormats : public testing::ImportPageFixture {};

TEST_F(DisplayFormats, DatesShowTheFinestUnitInWhichTheyVary) {
  // Dates count days and the time is the fraction, so a minute is 1/1440 and 90 of them make
  // 01:30.
  const double minute = 1.0 / 1440;
  struct Case {
    const char* what;
    std::vector<double> values;
    int32_t kind, count, width;  // width -1: left as it was
  };
  // One value with a finer unit decides for the whole series, and NA has no say. Thirty seconds
  // past midnight give count 7 and width 200; half a second more needs a fraction, hence 8 and
  // 240.
  const Case cases[] = {
      {"new years", {ymd(2001, 1, 1), ymd(2002, 1, 1), NA}, 0x70, 1, -1},
      {"a first of July", {ymd(2001, 1, 1), ymd(2001, 7, 1)}, 0x70, 3, -1},
      {"a first of April", {ymd(2001, 1, 1), ymd(2001, 4, 1)}, 0x70, 5, -1},
      {"a first of February", {ymd(2001, 1, 1), ymd(2001, 2, 1)}, 0x70, 7, -1},
      {"a second of January", {ymd(2001, 1, 1), ymd(2001, 1, 2)}, 0x80, 3, -1},
      {"whole minutes", {ymd(2001, 1, 1) + 90 * minute, ymd(2001, 1, 2)}, 0x90, 6, 170},
      {"whole seconds", {ymd(2001, 1, 1) + 30.0 / 86400}, 0x90, 7, 200},
      {"half a second", {ymd(2001, 1, 1) + 30.5 / 86400}, 0x90, 8, 240},
      {"times of day only", {0.5, 0.25}, 0xa0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    workfile& p = sourcePage(static_cast<int32_t>(c.values.size()));
    series* s = dates("DT", c.values);
    ASSERT_NE(s, nullptr);
    // Taken before the inference, since a case with width -1 must find the same width afterwards.
    const int16_t widthBefore = s->displayFormatRecord()->columnWidth;
    inferDisplayFormat(*s);
    const auto word = static_cast<uint16_t>(s->displayFormatRecord()->numberWord);
    // This mask keeps the high byte too, so a date format must leave it zero: whole minutes give
    // the word 0x0096, kind 0x90 and count 6.
    EXPECT_EQ(word & 0xFFF0, c.kind);
    EXPECT_EQ(word & 0xF, c.count);
    EXPECT_EQ(s->displayFormatRecord()->columnWidth, c.width < 0 ? widthBefore : c.width);
    // Each case builds its own page, and its workbook goes before the next case creates "DT"
    // again; p and s must not be used after this.
    closeWorkbook(p.workbookOf());
  }
}

TEST_F(DisplayFormats, NumbersShowTheDecimalsTheyCarry) {
  struct Case {
    const char* what;
    std::vector<double> values;
    bool changed;
    int32_t kind, count;
  };
  // The value with the most decimals sets the count: 1.25, -3.5 and 10 give 2. More than four, as
  // in 1.000001, leaves the format as it was, and the zeros in kind and count are then not looked
  // at.
  const Case cases[] = {
      {"integers", {1, -250, 999999999, NA}, true, 0x20, 12},
      {"hundreds", {100, 2500}, true, 0x20, 12},
      {"all zero", {0, 0}, true, 0x20, 12},
      {"two decimals", {1.25, -3.5, 10}, true, 0x30, 2},
      {"four decimals", {0.0001, 2}, true, 0x30, 4},
      {"six decimals", {1.000001, 2}, false, 0, 0},
      // Past four decimals the values after cannot bring a format back.
      {"six decimals first, then whole numbers", {-271.828183, 2, 3, 4}, false, 0, 0},
      {"two decimals, then five", {1.25, 2, 0.00001, 3}, false, 0, 0},
      {"two decimals, then a zero and four", {1.25, 0, 0.0001}, true, 0x30, 4},
      {"a third", {1.0 / 3}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    workfile& p = sourcePage(static_cast<int32_t>(c.values.size()));
    series* s = numeric("X", c.values);
    ASSERT_NE(s, nullptr);
    const int16_t before = s->displayFormatRecord()->numberWord;
    inferDisplayFormat(*s);
    const auto word = static_cast<uint16_t>(s->displayFormatRecord()->numberWord);
    if (c.changed) {
      EXPECT_EQ(word & 0xF0, c.kind);
      EXPECT_EQ(word & 0xF, c.count);
      // Unlike a date format, a number format keeps the high byte the series had before.
      EXPECT_EQ(word & 0xFF00, static_cast<uint16_t>(before) & 0xFF00) << "only the kind and count change";
    } else {
      EXPECT_EQ(s->displayFormatRecord()->numberWord, before);
    }
    closeWorkbook(p.workbookOf());
  }
}

TEST_F(DisplayFormats, FormatNamesAndFormulaErrors) {
  const std::pair<int32_t, const char*> names[] = {
      {113, "Text file"}, {100, "Stata file"}, {201, "Unknown file"}, {203, "Brenlock file"},
      {204, "Tamrix Workfile"}, {205, "Tamrix Workfile"}, {215, "Tamrix Workfile"}, {206, "Tamrix Program file"},
      {207, "Tamrix Individual Db file"}, {208, "Unknown file"}, {-1, "Unknown file"}, {199, "Unknown file"}};
  for (const auto& [id, name] : names) {
    TransferSpec spec;
    spec.formatId = id;
    // Compares the characters; EXPECT_EQ would compare the two pointers.
    EXPECT_STREQ(foreignFormatName(spec), name) << id;
  }
  // The outer pairs <" and "> go, then the words "syntax error", but the blank after them stays,
  // so the result begins with one. Other messages lose only the pairs.
  EXPECT_EQ(cleanFormulaErrorText("<\"syntax error near x\">"), " near x");
  EXPECT_EQ(cleanFormulaErrorText("<\"unknown name y\">"), "unknown name y");
  EXPECT_EQ(cleanFormulaErrorText("<\"\">"), "<\"\">") << "too short to lose its pairs";
  EXPECT_EQ(cleanFormulaErrorText("plain text"), "plain text");
}

}  // namespace
}  // namespace tamrix
