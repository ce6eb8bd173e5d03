// Copying, cutting, clearing and pasting the selection of a table pane
// through the scripted port, and applying fonts: the copy read back by an
// independent reader, the repeat question, the shape error, transposition,
// missing numbers, and the errors of the paste and font commands.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "output/table/cells.h"
#include "output/table/dense_sheet.h"
#include "output/table/table_cell_commands.h"
#include "output/table/table_section.h"
#include "output/tests/read_back.h"
#include "platform/testing/test_support.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/scripted_backend.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using tablegeom::Metrics;
using tablegeom::PaneShape;
using testing::readFileBytes;
using testing::rowsOf;
using testing::runReader;
using testing::scratch;

// The cell's text at full precision, or as the window shows it.
std::string clipboardTextAt(Table& t, int32_t c, int32_t r, bool shown = false) {
  // The third argument of textCellText asks for full precision, hence the negation: 1.5 reads
  // "1.5" by default and "1.500000" as shown.
  const vstring* text = t.textCellText(c, r, !shown);
  return text == nullptr ? std::string() : std::string(text->view());
}

// Rows of tab-separated fields of a plain text.
std::vector<std::vector<std::string>> tabRows(const std::string& plain) {
  std::vector<std::vector<std::string>> rows;
  size_t at = 0;
  while (at < plain.size()) {
    size_t end = plain.find('\n', at);
    // A last line without a break runs to the end of the text.
    if (end == std::string::npos) end = plain.size();
    std::string line = plain.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    // Blank lines give no row, so row numbers count only lines with content.
    if (line.empty()) continue;
    rows.emplace_back();
    size_t f = 0;
    // The loop has no condition of its own, because the field after the last tab must still be
    // stored before it stops. "a\tb\t" gives three fields, the last one empty, which is why
    // callers ask for at least two fields and not exactly two.
    for (size_t tab = line.find('\t');; tab = line.find('\t', f)) {
      rows.back().push_back(line.substr(f, tab == std::string::npos ? std::string::npos : tab - f));
      if (tab == std::string::npos) break;
      f = tab + 1;
    }
  }
  return rows;
}

// Gives each test an 8 by 8 sheet in edit mode, a section showing it, and a scripted user
// interface. A test queues the answers to the dialogs and messages it expects before it calls the
// command, then reads the clipboard, the sheet and the recorded requests. Arguments run column
// first, then row.
class TableClipboard : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    sheet.constructSized(8, 8, 100, true);
    sheet.settings().editMode = 1;
    section = std::make_unique<TableSection>(sheet, 0);
    section->build(Metrics{16, 8}, PaneShape{});
    section->geometry().setClientSize(600, 300);
  }
  void select(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    // The first corner becomes the current cell and anchors the range, so it has to be set before
    // the selection is extended.
    section->setCurrentCell(c1, r1);
    (void)section->extendSelectionTo(c2, r2);
  }
  void putOnClipboard(const std::string& text) {
    // Only plain text is offered, so the pastes work from tabs and line breaks and from no richer
    // format.
    const ui::ClipboardItem item{ui::kPlainTextFormat, text};
    ASSERT_TRUE(ui->clipboard().setContents(std::span(&item, 1)));
  }
  // The block of cells as rows of texts joined by blanks ("." for empty).
  std::string block(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    std::string out;
    for (int32_t r = r1; r <= r2; ++r) {
      for (int32_t c = c1; c <= c2; ++c) {
        const std::string t = clipboardTextAt(sheet, c, r);
        // The dot keeps empty cells visible: a row holding 2 and an empty cell reads "2 .".
        out += (c > c1 ? " " : "") + (t.empty() ? std::string(".") : t);
      }
      out += "\n";
    }
    return out;
  }
  // Declared first, so the scripted interface exists before the sheet and section and outlives
  // them; the section in turn goes before the sheet it refers to.
  testing::ScopedScriptedUi ui;
  DenseSheet sheet;
  std::unique_ptr<TableSection> section;
};

TEST(TableCopyChoice, UnformattedStartsSelectedExceptForCellTablesReportsAndTableObjects) {
  const std::pair<int16_t, bool> cases[] = {{0, false}, {1, false}, {10, false}, {12, false},
                                            {2, true},  {3, true},  {4, true},   {14, true}};
  for (const auto& [kind, unformatted] : cases) {
    Table t;
    t.setLayoutKind(kind);
    EXPECT_EQ(initialCopyChoice(t).unformatted, unformatted) << kind;
  }
  Table t;
  t.setLayoutKind(3);
  EXPECT_STREQ(copyDialogTemplate(t), "TAB_COPYFORMAT") << "no header lines";
  // Row 0 as header row gives the table header lines to offer, which selects the template with the
  // header choice. Layout kind 4 gets the plain template even with this setting.
  t.settings().headerRow = 0;
  EXPECT_STREQ(copyDialogTemplate(t), "TAB_COPYFMT_HDR");
  t.setLayoutKind(4);
  EXPECT_STREQ(copyDialogTemplate(t), "TAB_COPYFORMAT") << "matrix spreadsheets offer no header";
}

TEST_F(TableClipboard, ACopiedBlockReadsBackAsTabSeparatedTextAndRichText) {
  // The texts are chosen for the rich text: braces delimit groups in RTF and must be escaped, and
  // the single byte E9 has to come back as the two UTF-8 bytes C3 A9.
  const char* texts[3][2] = {{"alpha", "1.5"}, {"b{c}", "-2"}, {"caf\xE9", "x"}};
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 2; ++c) sheet.enterText(2 + c, 1 + r, vstring(texts[r][c]));
  }
  // Directly right of the selected block, in its first row, so a copy one column too wide would
  // pick it up.
  sheet.enterText(4, 1, vstring("outside"));
  select(2, 1, 3, 3);
  ui->expectDialog("TAB_COPYFORMAT", ui::kAnswerOk);
  ASSERT_TRUE(copySelection(*section));
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  // Field 870 carries the format choice: 0 for Formatted, 1 for Unformatted. The recorded request
  // shows the value the dialog opened with.
  EXPECT_EQ(ui->dialogRequests()[0].values.number(870), 0) << "a table object starts with Formatted";

  std::string plain;
  ASSERT_TRUE(ui->clipboard().data(ui::kPlainTextFormat, plain));
  const auto rows = tabRows(plain);
  ASSERT_EQ(rows.size(), 3u) << plain;
  for (int32_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    ASSERT_GE(rows[r].size(), 2u);
    EXPECT_EQ(rows[r][0], texts[r][0]);
    EXPECT_EQ(rows[r][1], clipboardTextAt(sheet, 3, 1 + r, true)) << "numbers as the table shows them";
  }
  EXPECT_EQ(plain.find("outside"), std::string::npos);

  std::string rich;
  ASSERT_TRUE(ui->clipboard().data(ui::kRtfFormat, rich));
  const fs::path file = scratch("copied.rtf");
  testing::writeFileBytes(file, rich);
  std::string back;
  if (!runReader("rtf", file, "copied.txt", back)) GTEST_SKIP() << "python3 cannot be started";
  // The writer keeps a leading blank as a no-break space.
  EXPECT_NE(back.find("alpha\t\xC2\xA0"
                      "1.500000\t\n"),
            std::string::npos)
      << back;
  EXPECT_NE(back.find("b{c}\t"), std::string::npos) << back;
  EXPECT_NE(back.find("caf\xC3\xA9\tx\t\n"), std::string::npos) << back;

  std::string locale;
  ASSERT_TRUE(ui->clipboard().data(kTableLocaleFormat, locale));
  ASSERT_EQ(locale.size(), 4u);
  // The number is stored low byte first: bytes 00 and 08 make 0x0800, which is 2048. The casts
  // keep a byte above 127 from being sign-extended.
  EXPECT_EQ(static_cast<uint8_t>(locale[0]) | (static_cast<uint8_t>(locale[1]) << 8), 2048);

  // Unformatted: numbers at full precision.
  ui->expectDialog("TAB_COPYFORMAT", ui::kAnswerOk, [] {
    ui::DialogValues v;
    v.setNumber(870, 1);
    return v;
  }());
  ASSERT_TRUE(copySelection(*section));
  ASSERT_TRUE(ui->clipboard().data(ui::kPlainTextFormat, plain));
  const auto precise = tabRows(plain);
  ASSERT_EQ(precise.size(), 3u) << plain;
  // The same cell copied Formatted gave 1.500000.
  EXPECT_EQ(precise[0][1], "1.5");
  EXPECT_EQ(precise[1][1], "-2");
}

TEST_F(TableClipboard, CopyWithoutSelectionOnlySaysSoAndCancelCopiesNothing) {
  // With nothing selected the command stops before its dialog; it leaves a status text and one
  // beep.
  EXPECT_FALSE(copySelection(*section));
  ASSERT_EQ(ui->statusTexts().size(), 1u);
  EXPECT_EQ(ui->statusTexts()[0], "Nothing has been selected");
  EXPECT_EQ(ui->beepCount(), 1);
  select(0, 0, 0, 0);
  ui->expectDialog("TAB_COPYFORMAT", ui::kAnswerCancel);
  EXPECT_FALSE(copySelection(*section));
  std::string plain;
  // Cancel is answered before anything is put on the clipboard, so no plain text can be read from
  // it.
  EXPECT_FALSE(ui->clipboard().data(ui::kPlainTextFormat, plain));
}

TEST_F(TableClipboard, CutCopiesAndThenEmptiesTheSelection) {
  sheet.enterText(1, 1, vstring("keep me"));
  sheet.enterText(1, 2, vstring("42"));
  select(1, 1, 1, 2);
  ui->expectDialog("TAB_COPYFORMAT", ui::kAnswerOk);
  EXPECT_TRUE(cutSelection(*section).cleared);
  std::string plain;
  ASSERT_TRUE(ui->clipboard().data(ui::kPlainTextFormat, plain));
  EXPECT_NE(plain.find("keep me"), std::string::npos);
  // The texts are on the clipboard by now, and both cells read as empty.
  EXPECT_EQ(block(1, 1, 1, 2), ".\n.\n");
}

TEST_F(TableClipboard, ClearingOutsideEditModeAsksToSwitchItOn) {
  sheet.enterText(0, 0, vstring("x"));
  sheet.settings().editMode = 0;
  select(0, 0, 0, 0);
  // Answers are queued for the next call: No must leave the cell as it was, and Yes lets the
  // second call go through.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_FALSE(clearSelectedCells(*section, true).cleared);
  EXPECT_EQ(clipboardTextAt(sheet, 0, 0), "x");
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  const ClearOutcome outcome = clearSelectedCells(*section, true);
  EXPECT_TRUE(outcome.cleared);
  // The outcome tells the caller that the user agreed to edit mode, separately from whether cells
  // were cleared.
  EXPECT_TRUE(outcome.switchEditModeOn);
  EXPECT_EQ(clipboardTextAt(sheet, 0, 0), "");
  EXPECT_NE(ui->shownMessages().back().text.find("switch to edit mode and clear the contents"),
            std::string::npos);
}

// The area is 6 columns by 4 rows. Both are multiples of the copied 2 by 2, so after a Yes the
// block is laid down three times across and twice down.
TEST_F(TableClipboard, TwoByTwoIntoFourBySixIsRepeatedAfterTheQuestion) {
  putOnClipboard("1\t2\r\n3\t4\r\n");
  select(1, 1, 6, 4);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ASSERT_TRUE(pasteClipboard(*section, false));
  EXPECT_EQ(block(1, 1, 6, 4), "1 2 1 2 1 2\n3 4 3 4 3 4\n1 2 1 2 1 2\n3 4 3 4 3 4\n");
  // Row 0 above the area and column 7 to its right must stay empty; they would show a repeat that
  // starts or ends one cell off.
  EXPECT_EQ(block(0, 0, 7, 0), ". . . . . . . .\n") << "nothing outside the area";
  EXPECT_EQ(block(7, 1, 7, 4), ".\n.\n.\n.\n");
}

TEST_F(TableClipboard, ARefusedRepeatQuestionPastesNothing) {
  putOnClipboard("1\t2\r\n3\t4\r\n");
  select(1, 1, 6, 4);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_FALSE(pasteClipboard(*section, false));
  EXPECT_EQ(clipboardTextAt(sheet, 1, 1), "");
}

// 3 is no multiple of 2, so the block cannot fill the area evenly. No question is queued: the
// command goes straight to the error, and the old text stays.
TEST_F(TableClipboard, TwoByTwoIntoThreeByThreeIsError1528AndChangesNothing) {
  sheet.enterText(1, 1, vstring("old"));
  putOnClipboard("1\t2\r\n3\t4\r\n");
  select(1, 1, 3, 3);
  EXPECT_FALSE(pasteClipboard(*section, false));
  EXPECT_THAT(ui->shownMessages(), ::testing::Not(::testing::IsEmpty()));
  EXPECT_NE(
      ui->shownMessages().back().text.find("Copy area must be the same size or shape of the paste area"),
      std::string::npos)
      << ui->shownMessages().back().text;
  EXPECT_EQ(block(1, 1, 3, 3), "old . .\n. . .\n. . .\n");
}

// The line of three fields turns into a column of three. The area is two columns wide and three
// rows high, so the column fits twice and the repeat question comes up.
TEST_F(TableClipboard, OneLineTransposedIntoThreeByTwoRunsDownEachColumn) {
  putOnClipboard("7\t8\t9\r\n");
  select(2, 1, 3, 3);
  ui->expectDialog("TAB_PASTESPECIAL", ui::kAnswerOk, [] {
    ui::DialogValues v;
    // Field 899 turns transposition on.
    v.setNumber(899, 1);
    return v;
  }());
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ASSERT_TRUE(pasteClipboard(*section, true));
  // The request keeps the dialog's opening state. The choices count from 0, so 1 is the second
  // entry, Tab.
  const auto& request = ui->dialogRequests().back();
  EXPECT_EQ(request.values.number(898), 1) << "the combo starts at Tab";
  EXPECT_EQ(request.values.text(898),
            "Auto Selection\nTab\nComma\nSemicolon\n1 or more Spaces\n2 or more Spaces\nNone");
  EXPECT_EQ(block(2, 1, 3, 3), "7 7\n8 8\n9 9\n");
}

TEST_F(TableClipboard, ADelimiterFromTheDialogSplitsTheFields) {
  putOnClipboard("a;b\r\n");
  select(0, 0, 0, 0);
  ui->expectDialog("TAB_PASTESPECIAL", ui::kAnswerOk, [] {
    ui::DialogValues v;
    v.setNumber(898, 3);  // "Semicolon"
    return v;
  }());
  ASSERT_TRUE(pasteClipboard(*section, true));
  // The selection is a single cell, which only marks the upper-left corner: both fields are
  // written, into columns 0 and 1, without a question.
  EXPECT_EQ(block(0, 0, 1, 0), "a b\n");
}

TEST_F(TableClipboard, AMissingNumberBecomesAnEmptyCell) {
  sheet.enterText(2, 0, vstring("old"));
  // The second line ends in a tab, so its second field exists but is empty. Pasted from column 1,
  // row 0, that field falls on column 2, row 1, while the 5 replaces "old" in row 0.
  putOnClipboard("1\t5\r\n2\t\r\n3\t6\r\n");
  select(1, 0, 1, 0);
  ASSERT_TRUE(pasteClipboard(*section, false));
  EXPECT_EQ(block(1, 0, 2, 2), "1 5\n2 .\n3 6\n");
}

// The busy part of a paste ends on each of its ways out with the level it
// took off again and the normal cursor: the shape error, a refused repeat,
// a clipboard of no fields, and a paste that is written.
TEST_F(TableClipboard, EveryWayOutOfAPasteTakesItsBusyLevelOff) {
  struct Case {
    const char* what;
    const char* clipboard;
    // The lower right corner of the selection, which starts at column 1, row 1.
    int32_t right, bottom;
    int32_t repeatAnswer;  // -1: no question
    bool pasted;
  };
  // The written case selects exactly the size of its text, two columns by one row, so it neither
  // fails on the shape nor asks about repeating.
  const Case cases[] = {
      {"shape error", "1\t2\r\n3\t4\r\n", 3, 3, -1, false},
      {"refused repeat", "1\t2\r\n3\t4\r\n", 6, 4, ui::kAnswerNo, false},
      {"no fields", "\r\n", 1, 1, -1, false},
      {"written", "1\t2\r\n", 2, 1, -1, true},
  };
  // Compared with the level found at the start, not with zero, so levels taken outside this test
  // do not matter.
  const int16_t depth = ui::BusyCursor::depth();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putOnClipboard(c.clipboard);
    select(1, 1, c.right, c.bottom);
    if (c.repeatAnswer >= 0) ui->expectMessage("MSG_QUESTION_YN", c.repeatAnswer);
    // The list of cursor shapes only grows during the loop, so a larger size after the call shows
    // that this paste changed the cursor.
    const size_t shapes = ui->cursorShapes().size();
    EXPECT_EQ(pasteClipboard(*section, false), c.pasted);
    // An error left by a refused paste must not be pending when the next case starts.
    threadErrorClear();
    EXPECT_EQ(ui::BusyCursor::depth(), depth);
    ASSERT_GT(ui->cursorShapes().size(), shapes) << "the busy part was reached";
    EXPECT_EQ(ui->cursorShapes().back(), ui::CursorShape::Normal);
  }
}

TEST_F(TableClipboard, PasteErrors) {
  select(0, 0, 0, 0);
  EXPECT_FALSE(pasteClipboard(*section, false)) << "empty clipboard";
  EXPECT_NE(ui->shownMessages().back().text.find("Unable to paste"), std::string::npos)
      << ui->shownMessages().back().text;
  // From here on the clipboard holds something to paste, so the next refusals come from edit mode
  // and from the missing cell.
  putOnClipboard("1\r\n");
  sheet.settings().editMode = 0;
  EXPECT_FALSE(pasteClipboard(*section, false));
  EXPECT_NE(ui->shownMessages().back().text.find("Edit Mode not turned on"), std::string::npos);
  sheet.settings().editMode = 1;
  section->clearCurrentCell();
  EXPECT_FALSE(pasteClipboard(*section, false));
  // A missing corner is reported in the status line, where the two refusals before it show a
  // message.
  EXPECT_EQ(ui->statusTexts().back(), "You must select the upper-left corner of the paste area");
  EXPECT_EQ(clipboardTextAt(sheet, 0, 0), "");
}

TEST_F(TableClipboard, AFontWithoutSelectionIsError998AndTwiceLeavesHeightsAlone) {
  TableFont big = sheet.fontOfIndex(-1);
  // The product is an int, so it is cast back to the 16 bits of the height field.
  big.height = static_cast<int16_t>(big.height * 2);
  bool rebuild = false;
  EXPECT_FALSE(applyFont(*section, false, big, 63, rebuild));
  EXPECT_NE(ui->shownMessages().back().text.find("No cells were selected. Font will not be changed"),
            std::string::npos)
      << ui->shownMessages().back().text;
  threadErrorClear();
  // Rows 2 and 3 are selected; row 4 serves as the untouched neighbour.
  select(1, 2, 2, 3);
  const int32_t before = sheet.rowHeight(2);
  ASSERT_TRUE(applyFont(*section, false, big, 2, rebuild));
  EXPECT_FALSE(rebuild) << "a sheet keeps its own row heights";
  const int32_t once = sheet.rowHeight(2);
  EXPECT_GT(once, before);
  EXPECT_EQ(sheet.rowHeight(3), once);
  EXPECT_EQ(sheet.rowHeight(4), before) << "rows outside the selection stay";
  // Applying the same font again must give the same height. A row that grew by an amount per call
  // would differ here.
  ASSERT_TRUE(applyFont(*section, false, big, 2, rebuild));
  EXPECT_EQ(sheet.rowHeight(2), once);
  TableFont small = big;
  // A font far smaller than the row needs, yet the height stays at the value the big font gave.
  small.height = 4;
  ASSERT_TRUE(applyFont(*section, false, small, 2, rebuild));
  EXPECT_EQ(sheet.rowHeight(2), once) << "rows never shrink";
}

// mergeSelection acts as a toggle: a first call joins the three selected cells of row 2, and a
// second call on the same span takes the joining off.
TEST_F(TableClipboard, MergingTheSelectionTwiceUndoesTheSpan) {
  sheet.enterText(1, 2, vstring("head"));
  select(1, 2, 3, 2);
  EXPECT_TRUE(mergeSelection(*section).cleared);
  // The mask 0x700 picks out the bits of the span: 0x300 at its anchor, 0x200 in the cell at the
  // far end, and zero once the span is undone.
  EXPECT_EQ(section->cellFlags(1, 2) & 0x700u, 0x300u) << "the anchor at the left end";
  EXPECT_EQ(section->cellFlags(3, 2) & 0x700u, 0x200u);
  // The columns are equally wide, so the edge of column 1 equals one width, and the anchor's
  // rectangle must cover three.
  EXPECT_EQ(section->cellRect(1, 2).width(), 3 * section->geometry().columnEdge(1));
  // Clicking the middle cell widens the selection to the whole span, which gives the second merge
  // the same range as the first.
  section->setCurrentCell(2, 2);
  EXPECT_EQ(section->selection(), (CellRange{1, 2, 3, 2})) << "a click in the span selects it whole";
  EXPECT_TRUE(mergeSelection(*section).cleared);
  EXPECT_EQ(section->cellFlags(1, 2) & 0x700u, 0u);
  EXPECT_EQ(section->cellFlags(3, 2) & 0x700u, 0u);
  sheet.settings().editMode = 0;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_FALSE(mergeSelection(*section).cleared) << "outside edit mode it asks first";
}

TEST_F(TableClipboard, ColoursGoToTheSelectionOrToTheTablesDefaults) {
  select(1, 1, 2, 2);
  ASSERT_TRUE(setSelectionFillColour(*section, 0x0000FF));
  EXPECT_EQ(sheet.cellFillColour(1, 1), 0x0000FFu);
  EXPECT_EQ(sheet.cellFillColour(2, 2), 0x0000FFu);
  // A cell outside keeps the table's fill colour, so the call set cell colours and left the
  // default alone.
  EXPECT_EQ(sheet.cellFillColour(3, 3), sheet.fillColour()) << "outside the selection";
  // Selecting columns 0 to the last covers the whole table, and the colour is then stored once as
  // the table's default.
  section->selectColumns(0, section->lastColumn());
  ASSERT_TRUE(setSelectionTextColour(*section, 0x00FF00));
  EXPECT_EQ(sheet.textColour(), 0x00FF00u) << "the whole table: its default";
  select(4, 4, 4, 4);
  setSelectionBorders(*section, cellformat::kTopBorder, 0);
  // The format word can hold other bits as well, so only the border's bit is tested.
  EXPECT_NE(sheet.cellFormatWord(4, 4) & cellformat::kTopBorder, 0u);
}

// measureTabText gives the number of lines and the largest number of fields in a line. A line
// without a tab counts as 0 fields, not 1.
TEST(TableTabText, LinesAndTabbedFields) {
  struct Case {
    const char* text;
    int32_t lines;
    int32_t fields;
  };
  // "\r\n" and "\n\r" each count as one break, while "\n\n" and "\r\r" are two with an empty line
  // between. So "a\r\nb\tc\td\n\re" has 3 lines, the widest with 3 fields. A break at the very end
  // opens no further line, and of lines with 2 and 4 fields the 4 is reported.
  const Case cases[] = {{"", 0, 0},
                        {"a", 1, 0},
                        {"a\tb", 1, 2},
                        {"a\tb\r\n", 1, 2},
                        {"a\r\nb\tc\td\n\re", 3, 3},
                        {"a\n\nb", 3, 0},
                        {"a\r\rb", 3, 0},
                        {"x\ty\r\n1\t2\t3\t4\r\n", 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -1, so an output the function fails to set shows up as a mismatch.
    int32_t lines = -1;
    int32_t fields = -1;
    measureTabText(c.text, lines, fields);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(fields, c.fields);
  }
}

}  // namespace
}  // namespace tamrix
