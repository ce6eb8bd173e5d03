// What the table options sheet and the display-format dialog read from a
// selection and write back: shared values shown, differing ones mixed and
// left alone, the format page's digits and widths, the borders page's
// buttons, the font picker's sizes and styles, and a confirmed sheet applied
// in its order (a break in the font step keeps what was changed).

#include "output/table/table_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "data/series/series.h"
#include "data/views/object_tables.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "workfile/active_page.h"
#include "platform/draw/font_metrics.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/break_check.h"
#include "runtime/display_format.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using cellformat::kBottomBorder;
using cellformat::kDoubleRule;
using cellformat::kLeftBorder;
using cellformat::kRightBorder;
using cellformat::kTopBorder;

// A table of numbers shown fixed with 3 decimals; the tests select its
// first 3 x 3 cells (a selection of the whole table would set the table's
// own colours instead).
class TableOptions : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    t_.constructSized(4, 3, 100, true);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c) t_.setNumberFormatted(c, r, c + r * 10 + 0.5, 0x33);
  }
  uint16_t display(int32_t c, int32_t r) { return t_.cellAt(c, r)->displayWord(); }
  // Everything a cell shows, to tell whether OK changed it.
  std::string snapshot() {
    std::string s;
    for (int32_t r = 0; r < 3; ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        const TableFont f = t_.cellFont(c, r);
        s += std::to_string(t_.cellFormatWord(c, r)) + "/" + std::to_string(display(c, r)) + "/" +
             std::string(f.faceName()) + std::to_string(f.height) + "/" + std::to_string(f.weight) +
             std::to_string(f.underline) + "/" + std::to_string(t_.cellFillColour(c, r)) + "/" +
             std::to_string(t_.cellTextColour(c, r)) + "/" + std::to_string(t_.cellIndent(c, r)) + ";";
      }
    }
    return s;
  }
  DenseTable t_;
  const CellBlock all_{0, 0, 2, 2};
};

TEST_F(TableOptions, FormatTransferReadsSharedValuesAndWritesOnlyWhatWasChosen) {
  FormatTransfer f = FormatTransfer::fromRange(t_, all_);
  EXPECT_EQ(f.format, 2);
  EXPECT_EQ(f.digits, "3");
  EXPECT_EQ(f.width, "10.0");
  EXPECT_EQ(f.twoDigitYear, kStateOff);

  // 0 decimals open with an empty digits box, and OK keeps the format.
  t_.setCellDisplayWord(1, 1, 0x30);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) t_.setCellDisplayWord(c, r, 0x30);
  f = FormatTransfer::fromRange(t_, all_);
  EXPECT_EQ(f.digits, "");
  f.applyToRange(t_, all_);
  EXPECT_EQ(display(2, 2), 0x30);

  // Digits typed as 0: at least one for fixed characters, none for fixed decimal.
  struct Digits {
    int32_t format;
    const char* digits;
    uint16_t word;
  };
  for (const Digits& k : {Digits{0, "0", 0x11}, Digits{2, "0", 0x30}, Digits{3, "22", 0x4F}, Digits{2, "x", 0x30}}) {
    SCOPED_TRACE(k.digits);
    FormatTransfer chosen;
    chosen.format = k.format;
    chosen.digits = k.digits;
    chosen.applyToRange(t_, CellBlock{0, 0, 0, 0});
    EXPECT_EQ(display(0, 0), k.word);
    t_.setCellDisplayWord(0, 0, 0x30);
  }

  // 12.75 characters: 127 tenths in a table, whole characters in a spreadsheet.
  FormatTransfer wide;
  wide.width = "12.75";
  wide.applyToRange(t_, all_);
  EXPECT_EQ(t_.columnWidth(1), 127);
  DisplayFormat column;
  column.init();
  wide.applyToDisplayRecord(column, 0);
  EXPECT_EQ(column.columnWidth, 120);
  // An indent of 127 is refused by tables, 150 taken by spreadsheets.
  FormatTransfer indent;
  indent.indent = "127";
  indent.applyToRange(t_, all_);
  EXPECT_EQ(t_.cellIndent(0, 0), 1);
  indent.indent = "150";
  indent.applyToDisplayRecord(column, 0);
  EXPECT_EQ(column.settings[0], 150);
}

TEST_F(TableOptions, AMixedTwoDigitYearIsLeftAloneUntilTicked) {
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) t_.setCellDisplayWord(c, r, (c == 1 ? 0x180 : 0x80) | 3);
  FormatTransfer f = FormatTransfer::fromRange(t_, all_);
  EXPECT_EQ(f.twoDigitYear, kStateMixed);
  EXPECT_EQ(f.format, 7) << "Day";
  EXPECT_EQ(f.digits, "6");
  EXPECT_EQ(f.datePicture, 3);
  f.applyToRange(t_, all_);
  EXPECT_EQ(display(1, 0), 0x183);
  EXPECT_EQ(display(0, 0), 0x83);
  f.twoDigitYear = kStateOn;
  f.applyToRange(t_, all_);
  EXPECT_EQ(display(0, 2), 0x183);
}

TEST(FormatControls, DigitsDefaultsLabelsAndDatePictures) {
  EXPECT_EQ(digitsOnFormatChange(2, 3, "3"), "4");
  EXPECT_EQ(digitsOnFormatChange(1, 0, "5"), "5");
  EXPECT_EQ(digitsOnFormatChange(3, 0, "5"), "8");
  EXPECT_EQ(digitsOnFormatChange(0, 2, "5"), "2");
  EXPECT_EQ(digitsOnFormatChange(4, 2, "5"), "5");
  EXPECT_STREQ(digitsLabelOf(4), "Decimal places:");
  EXPECT_STREQ(digitsLabelOf(7), "");
  // The day-first tick switches the Day list and keeps the position.
  const auto monthFirst = datePicturesOf(7, false);
  const auto dayFirst = datePicturesOf(7, true);
  ASSERT_EQ(monthFirst.size(), dayFirst.size());
  EXPECT_EQ(monthFirst[4], "Mon dd YYYY");
  EXPECT_EQ(dayFirst[4], "dd Mon YYYY");
  EXPECT_EQ(datePicturesOf(9, true)[6], "hm:MI am");
}

TEST_F(TableOptions, BordersShowCommonEdgesAndPresetsSetAndClearThem) {
  // One cell: no inside controls; "All" gives the outline and four edges.
  BorderTransfer one = BorderTransfer::fromRange(t_, CellBlock{1, 1, 1, 1});
  BorderButtons oneButtons(one);
  EXPECT_FALSE(oneButtons.isShown(BorderButtons::kInside));
  oneButtons.click(BorderButtons::kAll);
  EXPECT_EQ(one.setMask(), 0x1u | kTopBorder | kBottomBorder | kLeftBorder | kRightBorder);

  // Some cells of the block's first row have a top line: mixed, untouched.
  t_.setCellBorder(0, 0, kTopBorder);
  BorderTransfer block = BorderTransfer::fromRange(t_, CellBlock{0, 0, 2, 1});
  EXPECT_EQ(block.top, -1);
  BorderButtons blockButtons(block);
  EXPECT_FALSE(blockButtons.isOn(BorderButtons::kTop));
  EXPECT_EQ(block.setMask() & kTopBorder, 0u);
  EXPECT_EQ(block.clearMask() & kTopBorder, 0u);

  // A full box: "Outside" off clears the four edges and keeps the inside.
  (void)t_.setRangeBorders(0, 0, 2, 2, 0x0D, 0, false);
  BorderTransfer box = BorderTransfer::fromRange(t_, all_);
  EXPECT_EQ(box.insideHorizontal, 1);
  BorderButtons boxButtons(box);
  EXPECT_TRUE(boxButtons.isOn(BorderButtons::kAll));
  boxButtons.click(BorderButtons::kOutside);
  EXPECT_EQ(box.clearMask(), kTopBorder | kBottomBorder | kLeftBorder | kRightBorder);
  EXPECT_EQ(box.setMask(), 0x0Cu);
  TableOptionsResult result;
  result.borders = box;
  ASSERT_TRUE(applyTableOptions(t_, all_, result));
  EXPECT_EQ(t_.cellFormatWord(0, 0) & (kTopBorder | kLeftBorder), 0u);
  EXPECT_NE(t_.cellFormatWord(1, 1) & kTopBorder, 0u) << "inside lines stay";

  // A column hides the inside vertical button.
  BorderTransfer column = BorderTransfer::fromRange(t_, CellBlock{1, 0, 1, 2});
  EXPECT_EQ(column.shape, 1);
  EXPECT_FALSE(BorderButtons(column).isShown(BorderButtons::kVertical));
}

TEST(FontPicker, SizesStylesMasksAndTheSample) {
  const auto sizes = [](const char* s) { return fontSizeEntries(s); };
  EXPECT_EQ(sizes("9").size(), 15u);
  const auto thirteen = sizes("13");
  EXPECT_EQ(thirteen[5], "13");
  EXPECT_EQ(thirteen[4], "12");
  EXPECT_EQ(thirteen[6], "14");
  EXPECT_EQ(sizes("72").back(), "72");
  EXPECT_EQ(sizes("").front(), "") << "a mixed size opens on an empty first entry";
  EXPECT_EQ(sizes("6").front(), "6");
  // Typing completes only a whole entry, case aside; the faces come from
  // the system and hold the stand-in of the table face.
  const std::vector<std::string> faces = draw::installedFontFamilies();
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
  const int32_t found = completedEntry(faces, "liberation sans");
  ASSERT_GE(found, 0);
  EXPECT_EQ(faces[static_cast<size_t>(found)], "Liberation Sans");
  EXPECT_EQ(completedEntry(faces, "lib"), -1);
  EXPECT_EQ(completedEntry(fontSizeEntries("9"), "14"), 5);
  EXPECT_EQ(fontWeightOfStyle("Bold"), 700);
  EXPECT_EQ(fontWeightOfStyle("Italic"), 400);
  EXPECT_EQ(fontStyleText(700, true), "Bold Italic");
  EXPECT_EQ(fontStyleText(300, false), "");
  EXPECT_EQ(fontPartMask("Arial", 0, ""), 0x1);
  EXPECT_EQ(fontPartMask("", 12, "Bold"), 0x2 | 0x4 | 0x10);
  EXPECT_EQ(fontSampleBackground(0x00FF00, 0xFFFFFF, true), 0x808080);
  EXPECT_EQ(fontSampleBackground(0x00FF00, 0x000000, true), 0xFFFFFF);
  EXPECT_EQ(fontSampleBackground(0x00FF00, 0xFFFFFF, false), 0x00FF00);
  EXPECT_EQ(fontSampleBackground(-1, 0xFFFFFF, true), -1);
}

TEST_F(TableOptions, MixedSelectionsOpenMixedAndOkWithoutTouchingChangesNothing) {
  TableFont big = t_.cellFont(0, 0);
  big.setFaceName("Courier New");
  big.height = 14;
  big.weight = 700;
  t_.setRangeFont(0, 0, 0, 0, big, false, 63);
  TableFont underlined = t_.cellFont(1, 1);
  underlined.underline = 1;
  t_.setRangeFont(1, 1, 1, 1, underlined, false, 63);
  (void)t_.setRangeFillColour(2, 2, 2, 2, 0x0000FF, false);
  t_.orCellFlags(1, 0, kDoubleRule);
  t_.setCellBorder(0, 0, kTopBorder);
  t_.setCellDisplayWord(2, 0, 0x133);

  const FontSelectionState s = FontSelectionState::fromRange(t_, all_);
  EXPECT_EQ(s.font.faceName(), "");
  EXPECT_EQ(s.font.height, 0);
  EXPECT_EQ(s.font.weight, -1);
  EXPECT_EQ(s.underline, kStateMixed);
  EXPECT_EQ(s.fillColour, -1);
  EXPECT_EQ(s.doubleLine, kStateMixed);

  const std::string before = snapshot();
  TableOptionsResult untouched;
  untouched.format = FormatTransfer::fromRange(t_, all_);
  untouched.borders = BorderTransfer::fromRange(t_, all_);
  BorderButtons buttons(untouched.borders);
  untouched.doubleLine = s.doubleLine;
  ASSERT_TRUE(applyTableOptions(t_, all_, untouched));
  EXPECT_EQ(snapshot(), before);

  // Ticking underline underlines every cell, each keeping its face and size.
  TableOptionsResult ticked = untouched;
  ticked.underlineChanged = true;
  ticked.underline = kStateOn;
  ticked.fillChosen = true;
  ticked.fill = 0x00FFFF;
  ASSERT_TRUE(applyTableOptions(t_, all_, ticked));
  EXPECT_EQ(t_.cellFont(0, 0).underline, 1);
  EXPECT_EQ(t_.cellFont(0, 0).faceName(), "Courier New");
  EXPECT_EQ(t_.cellFont(0, 0).height, 14);
  EXPECT_EQ(t_.cellFont(2, 2).underline, 1);
  EXPECT_EQ(t_.cellFillColour(2, 2), 0x00FFFFu);
  EXPECT_EQ(t_.cellFillColour(0, 1), 0x00FFFFu);
}

TEST_F(TableOptions, ABreakDuringTheFontChangeKeepsWhatWasChanged) {
  testing::ScopedScriptedUi ui;
  TableOptionsResult result;
  result.fontEdited = true;
  result.font = t_.cellFont(0, 0);
  result.font.height = 20;
  result.fontMask = 0x2;
  result.doubleLine = kStateOn;
  ui::UiEvent escape;
  escape.kind = ui::UiEventKind::KeyPress;
  escape.key = ui::Key::Escape;
  ui->postEvent(escape);
  EXPECT_FALSE(applyTableOptions(t_, all_, result));
  EXPECT_FALSE(threadErrorPending()) << "the break is cleared";
  EXPECT_EQ(t_.cellFont(0, 0).height, 20) << "the cell changed before the break keeps its font";
  EXPECT_NE(t_.cellFont(2, 2).height, 20);
  EXPECT_EQ(t_.cellFormatWord(0, 0) & kDoubleRule, 0u) << "the steps after the font do not run";
}

// The selector names the very word wordFor shows each kind with, for a
// numeric and for a date number word.
TEST(DisplayFormatDialog, TheWordSelectorFollowsWordFor) {
  for (const int16_t numberWord : {int16_t{0x33}, int16_t{0x80}}) {
    DisplayFormat f;
    f.numberWord = numberWord;
    f.alternateWord = 0x45;
    f.textWord = 0x26;
    const int16_t words[] = {f.numberWord, f.alternateWord, f.textWord};
    for (int32_t kind = 0; kind <= 8; ++kind) {
      SCOPED_TRACE(kind);
      EXPECT_EQ(words[displayWordSelector(f, kind)], f.wordFor(kind));
    }
  }
}

// The "Display Format" dialog of a series spreadsheet edits the series'
// own display format; widths are whole characters there.
TEST(DisplayFormatDialog, ASeriesSpreadsheetEditsItsSeriesFormat) {
  static const bool installed = [] {
    installEngineServices();
    return true;
  }();
  (void)installed;
  threadErrorClear();
  testing::CreatedWorkfile page(testing::undatedOf(3));
  ASSERT_EQ(testing::runCommandLine("series x = 1.5"), 0);
  auto* x = dynamic_cast<series*>(page->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  SeriesSpreadSheet sheet(*x);
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer;
  FormatTransfer chosen = FormatTransfer::fromDisplayRecord(x->displayFormat(), true, 0);
  chosen.format = 2;
  chosen.digits = "4";
  chosen.width = "12.75";
  chosen.thousands = kStateOn;
  putFormatTransfer(chosen, answer);
  ui->expectDialog(formatctl::kSeriesTemplate, ui::kAnswerOk, answer);
  EXPECT_TRUE(showDisplayFormatDialog(sheet, 1, 1));
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(ui->dialogRequests()[0].templateName, formatctl::kSeriesTemplate);
  EXPECT_EQ(static_cast<uint16_t>(x->displayFormat().numberWord), 0x1034);
  EXPECT_EQ(x->displayFormat().columnWidth, 120);
  EXPECT_EQ(sheet.columnWidth(1), 120);

  // Tables that are no spreadsheets open nothing.
  DenseTable plain;
  plain.constructSized(2, 2, 100, true);
  EXPECT_FALSE(showDisplayFormatDialog(plain, 0, 1));
  EXPECT_EQ(ui->dialogRequests().size(), 1u);
}

}  // namespace
}  // namespace tamrix
