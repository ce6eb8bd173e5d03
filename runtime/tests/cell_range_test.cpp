/*
 * Checks how A1 references are formatted and parsed, first through the free functions and then
 * through CellRange, which keeps a sheet name, zero-based corners and the formatted text together.
 * Written references count rows from 1, the stored corners from 0, so B2 is row 1, column 1.
 * Ranges travel both ways: text is parsed into corners and written back with its sheet, quoted
 * where the name needs it. The later tests change a range through setters and single steps and
 * check that corners and text stay in agreement, including after refusals.
 */
#include "runtime/text/cell_range.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tamrix {
namespace {

// Returns an empty string for a cell outside the limits, because the formatter then leaves an
// empty text in the buffer.
std::string cellText(int32_t row, int32_t column) {
  char buffer[kCellTextCapacity];
  formatA1Cell(buffer, row, column);
  return buffer;
}

std::string qualified(const CellRange& r) {
  char buffer[kQualifiedRangeCapacity];
  r.toText(buffer, sizeof buffer);
  return buffer;
}

// Column letters are bijective base 26; each is read back by the parser.
TEST(A1Cells, ColumnLettersWriteAndReadBack) {
  // The columns sit on both sides of the places where a letter rolls over or is added. XFD is
  // 24*676 + 6*26 + 4 = 16384 counted from 1, hence column 16383; ZZ is 701 and the next column,
  // 702, is the first with three letters.
  const struct {
    int32_t column;
    const char* letters;
  } cases[] = {{0, "A"},    {25, "Z"},    {26, "AA"},    {675, "YZ"},   {676, "ZA"},
               {701, "ZZ"}, {702, "AAA"}, {1352, "AZA"}, {16383, "XFD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    EXPECT_EQ(cellText(0, c.column), std::string("$") + c.letters + "$1");
    // -5 is no valid index, so a value the parser failed to write is noticed.
    int32_t row = -5, column = -5;
    // Small letters and row 7 are used for reading back, so "xfd7" must give column 16383 and row
    // 6, with all 4 characters consumed.
    const std::string lower = [&] {
      std::string s = c.letters;
      for (char& ch : s) ch = static_cast<char>(ch - 'A' + 'a');
      return s + "7";
    }();
    EXPECT_EQ(parseA1Cell(lower.c_str(), row, column, true), static_cast<int32_t>(lower.size()));
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, 6);
  }
  EXPECT_EQ(cellText(kA1LastRow, kA1LastColumn), "$XFD$1048576");
  EXPECT_EQ(cellText(kA1LastRow + 1, 0), "");
}

TEST(A1Ranges, FormattedWithinTheLimitsOnly) {
  const struct {
    int32_t r0, c0, r1, c1;
    bool ok;
    const char* text;
  } cases[] = {
      {0, 0, 0, 0, true, "$A$1"},
      {0, 0, 19, 2, true, "$A$1:$C$20"},
      {kA1LastRow, kA1LastColumn, kA1LastRow, kA1LastColumn, true, "$XFD$1048576"},
      {0, 0, kA1LastRow, kA1LastColumn + 1, false, ""},
      {0, 0, kA1LastRow + 1, 0, false, ""},
      {-1, 0, 3, 3, false, ""},
      {0, 0, -1, -1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The buffer starts with other text to show that a refused range clears it instead of leaving
    // the old contents.
    char buffer[kRangeTextCapacity] = "junk";
    EXPECT_EQ(formatA1Range(buffer, c.r0, c.c0, c.r1, c.c1), c.ok);
    EXPECT_STREQ(buffer, c.text);
  }
  char longest[kRangeTextCapacity];
  // The widest text has two different corners with three letters and seven digits:
  // "$XFC$1048576:$XFD$1048576" is 12 + 1 + 12 = 25 characters. Equal corners would collapse into
  // a single cell.
  ASSERT_TRUE(formatA1Range(longest, kA1LastRow, kA1LastColumn - 1, kA1LastRow, kA1LastColumn));
  EXPECT_EQ(std::strlen(longest), 25u);
}

TEST(A1Ranges, ParseTable) {
  // "A:C" covers whole columns, but a lone "B" is just the cell B1. Blanks and "$" signs are
  // skipped between the parts, while reversed corners, row 0 and text left over after the range
  // are refused.
  const struct {
    const char* text;
    bool ok;
    int32_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  } cases[] = {
      {"B2:D10", true, 1, 1, 9, 3},
      {" $b$2 : $d$10 ", true, 1, 1, 9, 3},
      {"$ B $ 2", true, 1, 1, 1, 1},
      {"A:C", true, 0, 0, kA1LastRow, 2},
      {"B", true, 0, 1, 0, 1},
      {"A1:XFD1048576", true, 0, 0, kA1LastRow, kA1LastColumn},
      {"C5:A1", false},
      {"A1:B2 x", false},
      {"ABCD1", false},
      {"A0", false},
      {"A1048577", false},
      {"XFE1", false},
      {"1A", false},
      {"A1:", false},
      {"A1:B2:C3", false},
      {"", false},
      {"A99999999999999999999", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t r0 = -7, c0 = -7, r1 = -7, c1 = -7;
    ASSERT_EQ(parseA1Range(c.text, r0, c0, r1, c1), c.ok);
    // The corners after a refusal are not part of what this test fixes.
    if (!c.ok) continue;
    EXPECT_EQ(r0, c.r0);
    EXPECT_EQ(c0, c.c0);
    EXPECT_EQ(r1, c.r1);
    EXPECT_EQ(c1, c.c1);
  }
}

TEST(A1SheetNames, RefusedNames) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {{"Sheet1", true},   {"My Sheet", true}, {"It''s", true}, {"#REF", false}, {"a/b", false},
               {"'quoted", false}, {"tail'", false},   {"x[1]", false}, {"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char out[kSheetNameCapacity];
    // A length of -1 means the name runs to its NUL.
    EXPECT_EQ(copySheetName(out, c.name, -1), c.ok);
  }
  char out[kSheetNameCapacity];
  EXPECT_TRUE(copySheetName(out, nullptr, -1));
  EXPECT_STREQ(out, "");
  // 255 characters are the longest name accepted; one more is refused.
  const std::string longest(255, 'n');
  EXPECT_TRUE(copySheetName(out, longest.c_str(), -1));
  EXPECT_FALSE(copySheetName(out, (longest + "n").c_str(), -1));
  // A given length ends the name before its NUL.
  EXPECT_TRUE(copySheetName(out, "Data!A1", 4));
  EXPECT_STREQ(out, "Data");
}

TEST(CellRanges, ReferencesParseAndWriteBack) {
  CellRange r;
  ASSERT_TRUE(r.parse("=Sheet1!B2:D10"));
  EXPECT_STREQ(r.sheet, "Sheet1");
  EXPECT_EQ(r.firstRow, 1);
  EXPECT_EQ(r.lastRow, 9);
  EXPECT_EQ(r.firstColumn, 1);
  EXPECT_EQ(r.lastColumn, 3);
  EXPECT_EQ(qualified(r), "Sheet1!$B$2:$D$10");

  ASSERT_TRUE(r.parse("'My Sheet'!A1"));
  EXPECT_STREQ(r.sheet, "My Sheet");
  EXPECT_TRUE(r.isSingleCell());
  // The apostrophes are not part of the stored name; they are added again on writing because the
  // name contains a blank.
  EXPECT_EQ(qualified(r), "'My Sheet'!$A$1");
  CellRange back;
  ASSERT_TRUE(back.parse(qualified(r).c_str()));
  EXPECT_TRUE(back.equals(r));

  // A "!" inside apostrophes belongs to the name; without a "!" the sheet stays.
  ASSERT_TRUE(r.parse("'a!b'!C3"));
  EXPECT_STREQ(r.sheet, "a!b");
  ASSERT_TRUE(r.parse("D4"));
  EXPECT_STREQ(r.sheet, "a!b");
  EXPECT_EQ(qualified(r), "'a!b'!$D$4");
}

TEST(CellRanges, FailuresLeaveTheEmptyRangeWithItsSheet) {
  // The texts fail for different reasons: reversed corners, a refused sheet name, trailing text,
  // too many column letters and an apostrophe that is not closed.
  const char* refused[] = {"Data!C5:A1", "#REF!A1", "Data!A1:B2 x", "Data!ABCD1", "'x!A1"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    CellRange r;
    // Starting from a valid range shows that a failed parse really empties it to rows 0 to -1.
    ASSERT_TRUE(r.setSheetAndArea("Kept", 2, 2, 4, 4));
    EXPECT_FALSE(r.parse(text));
    EXPECT_FALSE(r.isValid());
    EXPECT_EQ(r.firstRow, 0);
    EXPECT_EQ(r.lastRow, -1);
    EXPECT_STREQ(r.text, "");
    EXPECT_EQ(qualified(r), "");
  }
  CellRange r;
  ASSERT_TRUE(r.setSheetAndArea("Kept", 2, 2, 4, 4));
  EXPECT_FALSE(r.parse("#REF!A1"));
  // A sheet name that is refused does not replace the one already stored.
  EXPECT_STREQ(r.sheet, "Kept");
}

TEST(CellRanges, SettersCheckBoundsAndNames) {
  CellRange r;
  EXPECT_FALSE(r.setArea(0, 0, kA1LastRow + 1, 0));
  EXPECT_FALSE(r.isValid());
  EXPECT_TRUE(r.setSheetAndAddress("S", "b3:c4"));
  EXPECT_STREQ(r.text, "$B$3:$C$4");
  EXPECT_FALSE(r.setSheetAndArea("a:b", 0, 0, 1, 1));
  // Unlike a failed parse, this setter leaves no sheet name behind when the name is refused.
  EXPECT_STREQ(r.sheet, "");
  // A sub-range beyond the limits keeps its bounds without a text.
  CellRange base;
  ASSERT_TRUE(base.setSheetAndArea("S", 10, 2, 20, 5));
  // Offsets count from the first cell of the base: rows 10 + 1 to 10 + 2 and columns 2 + 1 to 2 +
  // 2, which is written as $D$12:$E$13.
  r.subRange(base, 1, 1, 2, 2);
  EXPECT_EQ(r.firstRow, 11);
  EXPECT_EQ(r.lastColumn, 4);
  EXPECT_STREQ(r.text, "$D$12:$E$13");
  r.subRange(base, 0, 0, kA1LastRow, 0);
  EXPECT_EQ(r.lastRow, 10 + kA1LastRow);
  EXPECT_STREQ(r.text, "");
}

TEST(CellRanges, StartAndEndCellsPushTheOtherCorner) {
  CellRange r;
  ASSERT_TRUE(r.setArea(0, 0, 1, 1));
  // D5 is row 4, column 3, beyond the old end at B2, so the end moves to the same cell. The end
  // cell B2 then pulls the start back in the same way.
  ASSERT_TRUE(r.setStartCell("D5"));
  EXPECT_EQ(r.lastRow, 4);
  EXPECT_EQ(r.lastColumn, 3);
  EXPECT_STREQ(r.text, "$D$5");
  ASSERT_TRUE(r.setEndCell("B2"));
  EXPECT_EQ(r.firstRow, 1);
  EXPECT_EQ(r.firstColumn, 1);
  // A column without a row, given as the end, reaches down to the last row.
  ASSERT_TRUE(r.setEndCell("C"));
  EXPECT_EQ(r.lastRow, kA1LastRow);
  EXPECT_FALSE(r.setStartCell("5D"));
  EXPECT_FALSE(r.isValid());
}

TEST(CellRanges, StepsStopAtTheRowLimitAndTheColumns) {
  // The row limit is an argument of the step, so the same moves must stop at the last row of
  // either sheet size. From index limit - 2 one step succeeds and lands on row number limit.
  for (const int32_t limit : {65536, 1048576}) {
    SCOPED_TRACE(limit);
    CellRange r;
    ASSERT_TRUE(r.setArea(limit - 2, 0, limit - 2, 0));
    ASSERT_TRUE(r.stepStart(kStepDown, limit));
    EXPECT_EQ(r.firstRow, limit - 1);
    EXPECT_EQ(r.lastRow, limit - 1);
    EXPECT_EQ(r.text, "$A$" + std::to_string(limit));
    EXPECT_FALSE(r.stepStart(kStepDown, limit));
    EXPECT_FALSE(r.stepEnd(kStepDown, limit));
    EXPECT_EQ(r.lastRow, limit - 1);
  }
  CellRange r;
  // The column limit does not depend on the row limit passed in: either corner stops at the last
  // column.
  ASSERT_TRUE(r.setArea(3, kA1LastColumn - 1, 5, kA1LastColumn - 1));
  EXPECT_TRUE(r.stepEnd(kStepRight, 65536));
  EXPECT_FALSE(r.stepEnd(kStepRight, 65536));
  EXPECT_TRUE(r.stepStart(kStepRight, 65536));
  EXPECT_FALSE(r.stepStart(kStepRight, 65536));
  // The end moving above the start pulls the start along.
  ASSERT_TRUE(r.setArea(3, 3, 3, 3));
  EXPECT_TRUE(r.stepEnd(kStepUp, 65536));
  EXPECT_EQ(r.firstRow, 2);
  EXPECT_TRUE(r.stepEnd(kStepLeft, 65536));
  EXPECT_EQ(r.firstColumn, 2);
  ASSERT_TRUE(r.setArea(0, 0, 0, 0));
  EXPECT_FALSE(r.stepStart(kStepUp, 65536));
  EXPECT_FALSE(r.stepStart(kStepLeft, 65536));
  EXPECT_FALSE(r.stepEnd(kStepUp, 65536));
  // An unknown direction is refused like a step off the sheet, and the range keeps its text.
  EXPECT_FALSE(r.stepStart(7, 65536));
  EXPECT_STREQ(r.text, "$A$1");
}

}  // namespace
}  // namespace tamrix
