// Table cells: where texts live, how numbers read as text under their
// display word and format bits, digit counts, chart pictures and copies.

#include <gtest/gtest.h>

#include <string>

#include "output/table/cells.h"
#include "output/table/dense_table.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Checks table cells through a small dense table that is built anew for each test. A test writes
// through the table's setters or through a cell object, then looks at the result from two sides:
// slotAt gives the stored form (kind, format bits, text handle), and cellAt gives a cell object
// that turns it into text. Long texts and comments live in the table's stores, so their counts and
// handles show who owns what. Coordinates are zero-based, column before row.
class TableCells : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    table_.constructSized(3, 3, 100, false);
  }
  std::string textOf(int32_t c, int32_t r) {
    const vstring* text = table_.cellAt(c, r)->text(false, nullptr);
    return text == nullptr ? std::string("<none>") : std::string(text->view());
  }
  DenseTable table_;
};

TEST_F(TableCells, NineCharactersStayInTheSlotAndTenGetAStringOfTheirOwn) {
  table_.setTextFrom(0, 0, vstring("123456789"));
  table_.setTextFrom(1, 0, vstring("1234567890"));
  EXPECT_EQ(table_.slotAt(0, 0)->kind, cellkind::kShortText);
  EXPECT_EQ(table_.slotAt(1, 0)->kind, cellkind::kLongText);
  EXPECT_EQ(textOf(0, 0), "123456789");
  EXPECT_EQ(textOf(1, 0), "1234567890");
  // The nine-character text lives inside its slot and adds nothing to the stores, so the count of
  // one belongs to the ten-character text.
  EXPECT_EQ(table_.stores().textCount(), 1);
  // Rewriting the long text as a short one frees its string.
  table_.setTextFrom(1, 0, vstring("short"));
  EXPECT_EQ(table_.slotAt(1, 0)->kind, cellkind::kShortText);
  EXPECT_EQ(table_.stores().textCount(), 0);
}

// The formatter writes 1.5 with three decimals in a field of one leading
// blank (" 1.500"), -2.25 as "-2.250".
TEST_F(TableCells, NumberTextFollowsJustificationAndParentheses) {
  // Right and automatic justification drop the formatter's leading blank, while left and centre
  // keep it. Parentheses go around the digits and leave the blank outside, so " 1.500" becomes "
  // (1.500)". The minus of -2.25 stands where the blank would be and ends up inside: "(-2.250)".
  const struct {
    double x;
    uint32_t format;
    const char* text;
  } cases[] = {
      {1.5, cellformat::kRight, "1.500"},
      {1.5, cellformat::kAuto, "1.500"},
      {1.5, cellformat::kLeft, " 1.500"},
      {1.5, cellformat::kCentre, " 1.500"},
      {1.5, cellformat::kRight | cellformat::kParentheses, " (1.500)"},
      {-2.25, cellformat::kRight | cellformat::kParentheses, "(-2.250)"},
      {NA, cellformat::kRight, "NA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    table_.setNumberWithDisplayWord(0, 0, c.x, 0x33, c.format);
    EXPECT_EQ(textOf(0, 0), c.text);
  }
  table_.setNumberWithDisplayWord(0, 0, NA, 0x33, cellformat::kRight);
  // For NA the caller's label replaces the default "NA". The editing text of the same cell is
  // empty, so a user who opens it doesn't start from the letters of a label.
  EXPECT_EQ(std::string(table_.cellAt(0, 0)->text(false, "n/a")->view()), "n/a");
  EXPECT_EQ(std::string(table_.cellAt(0, 0)->text(true, nullptr)->view()), "");
  table_.setNumberWithDisplayWord(0, 0, 0.1, 0x33, cellformat::kRight);
  EXPECT_EQ(std::string(table_.cellAt(0, 0)->text(true, nullptr)->view()), "0.1")
      << "editing shows full precision";
}

// A number that overflows the 30-character field the cell shows it in
// fills it with "#"; its file text keeps the display format's digits
// whatever their count, and reads back as the number.
TEST_F(TableCells, FileTextsKeepNumbersTheFieldCannotHold) {
  const auto fileText = [this](int32_t c, int32_t r, const char* na) {
    const auto* number = dynamic_cast<const numCell*>(table_.cellAt(c, r));
    return number == nullptr ? std::string("<none>") : std::string(number->fileText(na)->view());
  };
  const struct {
    double x;
    uint16_t word;
    uint32_t format;
    const char* shown;  // the cell's text; null: the file text is the same
  } cases[] = {
      {-1e300, 0x33, cellformat::kRight, "####"},
      {1e300, 0x33, cellformat::kRight | cellformat::kParentheses, "(####)"},
      {-1e25, 0x1030 | 2, cellformat::kRight, "###"},  // with thousands separators
      {3.14159, 0x32, cellformat::kRight, nullptr},
      {1e-300, 0x43, cellformat::kRight, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // The case rewrites one slot, so both texts below come from the same number, display word and
    // format.
    table_.setNumberWithDisplayWord(0, 0, c.x, static_cast<int16_t>(c.word), c.format);
    const std::string shown = textOf(0, 0);
    const std::string file = fileText(0, 0, nullptr);
    if (c.shown == nullptr) {
      EXPECT_EQ(file, shown);
      continue;
    }
    EXPECT_EQ(shown, c.shown);
    // Commas, blanks and parentheses would stop std::stod, so they are dropped; the minus stays.
    // Parentheses carry no sign here: 1e300 in parentheses must read back positive. The comparison
    // is exact, so the file text must hold enough digits to give the same double.
    std::string digits;
    for (const char ch : file) {
      if (ch != ',' && ch != '(' && ch != ')' && ch != ' ') digits.push_back(ch);
    }
    EXPECT_EQ(std::stod(digits), c.x) << file;
    if ((c.format & cellformat::kParentheses) != 0) {
      EXPECT_EQ(file.front(), ' ');
      EXPECT_EQ(file.back(), ')');
    }
  }
  table_.setNumberWithDisplayWord(0, 0, NA, 0x33, cellformat::kRight);
  EXPECT_EQ(fileText(0, 0, "n/a"), "n/a");
  EXPECT_EQ(fileText(0, 0, nullptr), "NA");
}

TEST_F(TableCells, DigitCountsAndWidthSpecificationsSetTheDisplayWord) {
  // The low four bits take the digit count, which is capped at 15: 20 gives 0x3F. A count of zero
  // or more sets 0x30 above it and a negative one 0x10, so -3 gives 0x13. -99 means no change and
  // leaves the 0x1234 that was set just before.
  const struct {
    int32_t n;
    uint16_t word;
  } digits[] = {{-99, 0x1234}, {-3, 0x13}, {20, 0x3F}, {0, 0x30}};
  for (const auto& d : digits) {
    SCOPED_TRACE(d.n);
    cell* number = table_.numberCellAt(0, 0);
    number->setDisplayWord(0x1234);
    number->setNumberDigits(2.0, d.n);
    EXPECT_EQ(number->displayWord(), d.word);
  }
  // In a width such as 12.3 the digit after the point becomes the digit count, giving 0x33; 12 has
  // none and gives 0x30. A negative whole number acts like a negative count, so -5 gives 0x15, and
  // zero leaves the word alone.
  const struct {
    double w;
    uint16_t word;
  } widths[] = {{12.3, 0x33}, {12, 0x30}, {-5, 0x15}, {0, 0x1234}};
  for (const auto& w : widths) {
    SCOPED_TRACE(w.w);
    cell* number = table_.numberCellAt(0, 0);
    number->setDisplayWord(0x1234);
    number->setNumberWidthSpec(2.0, w.w);
    EXPECT_EQ(number->displayWord(), w.word);
  }
}

TEST_F(TableCells, TextCellsTakeNumbersAsFormattedTextAndNumbersReadText) {
  cell* text = table_.textCellAt(0, 0, 10);
  // A text cell given a number keeps the formatted text, leading blank included.
  text->setNumberDigits(3.14159, 2);
  EXPECT_EQ(std::string(text->text(false, nullptr)->view()), " 3.14");
  cell* number = table_.numberCellAt(1, 0);
  // Reading skips the currency sign, the blank and the thousands separator. Text that holds no
  // number turns the cell into NA rather than leaving the old 1234.5.
  number->setFromText(vstring("$ 1,234.50"));
  EXPECT_DOUBLE_EQ(dynamic_cast<numCell*>(number)->value(), 1234.5);
  number->setFromText(vstring("abc"));
  EXPECT_TRUE(isNA(dynamic_cast<numCell*>(number)->value()));
}

TEST_F(TableCells, CopiesAreWritableAndOwnTheirTextsAndComments) {
  table_.setText(0, 0, vstring("a long text here"), cellformat::kLeft | cellformat::kReadOnly);
  cell* source = table_.cellAt(0, 0);
  source->setComment(vstring("note"));
  // The comment was set on the cell object; storing that object puts it into the slot before the
  // copy is taken.
  table_.storeCell(0, 0, *source);
  DenseTable other;
  other.constructSized(2, 2, 100, false);
  // This slot belongs to no table, but its handles refer to the stores of the other table. They
  // must be looked up and released there, not in the stores of the source.
  CellSlot copy;
  table_.cellAt(0, 0)->copyToSlot(copy, other.stores());
  EXPECT_EQ(copy.format & cellformat::kReadOnly, 0u);
  EXPECT_EQ(copy.kind, cellkind::kLongText);
  ASSERT_NE(other.stores().text(copy.textHandle()), nullptr);
  EXPECT_EQ(other.stores().text(copy.textHandle())->view(), "a long text here");
  ASSERT_NE(other.stores().commentText(copy), nullptr);
  EXPECT_EQ(other.stores().commentText(copy)->view(), "note");
  other.stores().releaseSlot(copy, true);
  EXPECT_EQ(textOf(0, 0), "a long text here") << "the source keeps its own";
}

TEST_F(TableCells, ChartPicturesPlaceTicksBarsAndPoints) {
  graphCell& chart = table_.chartPrototype();
  chart.reset(0x19);
  // The picture has the full ten characters even with nothing to place: the bar at the left and
  // nine blanks.
  EXPECT_EQ(std::string(chart.textForWidth(10)->view()), "|         ") << "every byte absent";
  chart.setPosition(graphCell::kMajor1, 0);
  chart.setPosition(graphCell::kMajor2, 253);
  chart.setPosition(graphCell::kPoint, 126);
  // Position p maps to (p * (n - 1) + 127) / 253: 126 gives 4, 253 gives 9.
  EXPECT_EQ(std::string(chart.textForWidth(10)->view()), "|   *    |");
  // The point has to go first: it stood at index 4, where the bar below ends, and would hide a bar
  // drawn one character short. With n = 10, 60 maps to 667 / 253 = 2 and 120 to 1207 / 253 = 4, so
  // the bar fills 2, 3 and 4, both ends included.
  chart.setPosition(graphCell::kPoint, kChartAbsent);
  chart.setPosition(graphCell::kBarFrom, 60);
  chart.setPosition(graphCell::kBarTo, 120);
  EXPECT_EQ(std::string(chart.textForWidth(10)->view()), "| ***    |");
  chart.setPosition(graphCell::kMinor2, 100);
  chart.fillPositions();
  // The loop runs over position numbers and so relies on kPoint to kMinor1 being consecutive. The
  // point, absent until now, is filled too.
  for (int32_t b = graphCell::kPoint; b <= graphCell::kMinor1; ++b) EXPECT_EQ(chart.position(b), 99);
  EXPECT_FALSE(chart.takesContent());
}

}  // namespace
}  // namespace tamrix
