// The fixed-width, format statement and binary pages of the import wizard,
// offscreen with real mouse events: breaks created, moved, merged, deleted
// and undone into the widths of the ReadSpec; statements applied, refused
// and missing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <string>
#include <vector>

#include "import/preview/column_breaks.h"
#include "import/preview/ui/ascii_display_list.h"
#include "import/preview/ui/format_pages.h"
#include "import/tests/ui/wizard_fixture.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using importui::AsciiDisplayList;
using importui::AsciiDlgPageBinary;
using importui::AsciiDlgPageFormatted;
using importui::AsciiReadDialog;
using importui::formatpage::kEndianness;
using importui::formatpage::kExample;
using importui::formatpage::kStatement;
using importui::formatpage::kUndoColumnEdits;
using importui::formatpage::kUpdatePreview;
using testing::click;
using testing::shownPage;

// Gives the breaks as character positions counted from the start of the line. The last one closes
// the line, so widths 3, 3 and 2 read as 3, 6, 8.
std::vector<int32_t> positions(const AsciiDisplayList& grid) {
  std::vector<int32_t> out;
  for (const ColumnBreak& b : grid.columnBreaks().breaks()) out.push_back(b.position);
  return out;
}

// Opens a file with a fixed-width ReadSpec already filled in, so the grid starts with the breaks
// 3, 6 and 8. The column types are set as well, which lets a test see whether an edit keeps or
// drops them.
class FixedWidthPage : public testing::WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    // Three columns, 3, 3 and 2 characters wide, typed.
    openSource(testing::testDataFile("fixed_columns.txt"), 113);
    spec_.isDefault = 0;
    spec_.fieldType = 1;
    spec_.fieldWidths = {3, 3, 2};
    spec_.newRecordMarks = {0, 0, 0};
    spec_.fixedFormatSet = 1;
    spec_.typesSet = 1;
    spec_.columnTypes = {'A', 'F', 'A'};
  }
  // Mouse actions at character boundaries of the grid.
  static QPoint at(const AsciiDisplayList& grid, int32_t boundary) {
    // Boundary n lies n character widths from the left edge, so a mouse action there hits a break
    // exactly.
    return {boundary * grid.layout().charWidth(), 5};
  }
  static void clickAt(AsciiDisplayList& grid, int32_t b) { QTest::mouseClick(&grid, Qt::LeftButton, {}, at(grid, b)); }
  static void drag(AsciiDisplayList& grid, int32_t from, int32_t to) {
    QTest::mousePress(&grid, Qt::LeftButton, {}, at(grid, from));
    // The drag goes through a halfway point before the target. With whole numbers that may be an
    // end point: from 3 to 4 it is 3, from 8 to 7 it is 7.
    QTest::mouseMove(&grid, at(grid, (from + to) / 2));
    QTest::mouseMove(&grid, at(grid, to));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, at(grid, to));
  }
};

// The breaks and the state of the undo button are recorded after each action inside the wizard and
// compared once it has closed. Each action builds on the last, so a new step shifts all expected
// rows after it.
TEST_F(FixedWidthPage, BreaksAreCreatedMovedMergedDeletedAndUndone) {
  std::vector<std::vector<int32_t>> seen;
  std::vector<bool> undo;
  int32_t total = 0;
  run([&](AsciiReadDialog& sheet) {
    // The grid belongs to the page, so the page has to be shown before its grid is fetched.
    sheet.setCurrentPage(1);
    AsciiDisplayList& grid = shownPage(sheet)->grid();
    QWidget* undoButton = sheet.item(kUndoColumnEdits);
    ASSERT_NE(undoButton, nullptr);
    total = grid.layout().totalWidthChars();
    const auto record = [&] {
      seen.push_back(positions(grid));
      undo.push_back(undoButton->isEnabled());
    };
    record();
    clickAt(grid, 3);  // pressed and put down in place
    record();
    // There is no break at 5 yet, so the click creates one. This is the first real change, and it
    // enables undo.
    clickAt(grid, 5);
    record();
    drag(grid, 3, 4);
    record();
    drag(grid, 4, 5);  // onto the break at 5
    record();
    // A double click on a break removes it: 5, 6, 8 becomes 5, 8.
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, at(grid, 6));
    record();
    drag(grid, 8, 7);  // ends the line: stays
    record();
    clickAt(grid, total + 3);  // past the line
    record();
    // One click takes back all edits at once, not just the last: 5, 8 returns to the starting 3,
    // 6, 8, and the button is disabled again.
    click(sheet, kUndoColumnEdits);
    record();
    // Edits again after the undo, so that Finish has a change to write: removing 3 leaves 6 and 8.
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, at(grid, 3));
    record();
    click(sheet, gui::kWizardFinishId);
  });
  EXPECT_EQ(total, 8);
  const std::vector<std::vector<int32_t>> expected{
      {3, 6, 8}, {3, 6, 8}, {3, 5, 6, 8}, {4, 5, 6, 8}, {5, 6, 8}, {5, 8},
      {5, 8},    {5, 8},    {3, 6, 8},    {6, 8}};
  EXPECT_EQ(seen, expected);
  // The second entry is still false, since pressing and releasing a break in place is no edit.
  EXPECT_EQ(undo, (std::vector<bool>{false, false, true, true, true, true, true, true, false, true}));
  // Two columns now: the widths follow the breaks and the types are dropped.
  EXPECT_EQ(spec_.fieldWidths, (std::vector<int32_t>{6, 2}));
  EXPECT_EQ(spec_.typesSet, 0);
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// Moving the break from 3 to 2 gives the breaks 2, 6, 8 and so the widths 2, 4, 2. There are still
// three columns, so the three types still fit and stay set.
TEST_F(FixedWidthPage, MovingABreakKeepsTheTypesAndBackWritesTheWidths) {
  run([&](AsciiReadDialog& sheet) {
    sheet.setCurrentPage(1);
    drag(shownPage(sheet)->grid(), 3, 2);
    // Back has to store the widths by itself, because Finish is never clicked here.
    click(sheet, gui::kWizardBackId);
    click(sheet, 2);
  });
  EXPECT_EQ(spec_.fieldWidths, (std::vector<int32_t>{2, 4, 2}));
  EXPECT_EQ(spec_.typesSet, 1);
}

// The record lines of a two-line record: the break before the second line
// ends a line and cannot be taken away.
TEST(ColumnBreakEditor, EndOfLineBreaksFollowTheRecordMarks) {
  ReadSpec spec(113);
  // The widths add up to breaks at 2, 5 and 9. The mark on the second column says that it starts a
  // new line, so the break at 2 ends a line, as does the last one at 9.
  spec.fieldWidths = {2, 3, 4};
  spec.newRecordMarks = {0, 1, 0};
  ColumnBreakEditor breaks;
  breaks.takeFromSpec(spec, true);
  ASSERT_EQ(breaks.breaks().size(), 3u);
  EXPECT_EQ((std::vector<bool>{breaks.breaks()[0].endOfLine, breaks.breaks()[1].endOfLine,
                               breaks.breaks()[2].endOfLine}),
            (std::vector<bool>{true, false, true}));
  // The second argument is the full width, 2+3+4. The press is refused, so the release at 4 that
  // follows must not move the break, and the double click must not remove it.
  EXPECT_EQ(breaks.press(2, 9), ColumnBreakEditor::PressResult::EndOfLine);
  (void)breaks.release(4, 9);
  EXPECT_FALSE(breaks.doubleClick(2, 9));
  EXPECT_FALSE(breaks.differsFromBaseline());
  // Storing into a fresh spec shows that the breaks alone carry enough to rebuild both the widths
  // and the record marks.
  ReadSpec out(113);
  breaks.storeBreakWidths(out);
  EXPECT_EQ(out.fieldWidths, spec.fieldWidths);
  EXPECT_EQ(out.newRecordMarks, spec.newRecordMarks);
}

class StatementPage : public testing::WizardFixture {
 protected:
  // Replaces the statement with real key events, so the page reacts as it would to a user. A
  // failed assertion in here leaves only this helper, not the calling test.
  static void type(AsciiReadDialog& sheet, const char* text) {
    auto* edit = dynamic_cast<QPlainTextEdit*>(sheet.item(kStatement));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // With everything selected, the first key typed replaces the old statement. An empty text has
    // no keys to send, so Delete clears the selection instead.
    edit->selectAll();
    if (*text == '\0')
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      QTest::keyClicks(edit, text);
  }
};

TEST_F(StatementPage, AFortranStatementDividesTheRecordsAndAMissingOneStopsNext) {
  openSource(testing::testDataFile("fixed_columns.txt"), 113);
  spec_.isDefault = 0;
  spec_.fieldType = 2;
  spec_.formatKind = 1;
  int32_t undividedColumns = -1, appliedColumns = -1;
  std::string example;
  // The flags start at the opposite of what is expected, so leaving the wizard early cannot pass
  // for success.
  bool stayedWhenEmpty = false, stayedWhenBad = false, appliedAfterBad = true;
  run([&](AsciiReadDialog& sheet) {
    sheet.setCurrentPage(1);
    auto* page = dynamic_cast<AsciiDlgPageFormatted*>(shownPage(sheet));
    ASSERT_NE(page, nullptr);
    // The example is read from the control's "text" property, and only if its title is empty;
    // otherwise the string stays empty and the check below fails.
    example = testing::title(*sheet.item(kExample)).empty()
                  ? ui::qt::fromQString(sheet.item(kExample)->property("text").toString())
                  : "";
    // With no statement applied yet, each record is still one column.
    undividedColumns = preview_->columnCount();
    click(sheet, gui::kWizardNextId);
    stayedWhenEmpty = shownPage(sheet) == page;
    // Three fields of 3, 3 and 2 characters, matching the file's columns, so the preview goes from
    // one column to three once it is updated.
    type(sheet, "(A3, F3.0, A2)");
    click(sheet, kUpdatePreview);
    appliedColumns = preview_->columnCount();
    type(sheet, "(A3, Q9)");
    // Next is clicked without updating the preview first, so it must test the new statement
    // itself. The earlier good statement does not count any more.
    click(sheet, gui::kWizardNextId);
    stayedWhenBad = shownPage(sheet) == page;
    appliedAfterBad = page->formatApplied();
  });
  EXPECT_EQ(example, "Example:  (A16, 4(2X, F10))");
  EXPECT_EQ(undividedColumns, 1);
  EXPECT_EQ(appliedColumns, 3);
  EXPECT_TRUE(stayedWhenEmpty);
  ASSERT_FALSE(messages_.empty());
  EXPECT_NE(messages_.front().find("Missing format string."), std::string::npos) << messages_.front();
  EXPECT_TRUE(stayedWhenBad);
  EXPECT_FALSE(appliedAfterBad) << "a statement that does not read falls back to the undivided records";
}

TEST_F(StatementPage, TheBinaryPageNeedsAStatementAndWaitsWithItsOptions) {
  openSource(testing::testDataFile("two_records.bin"), 114);
  // Turns the spec into a binary one by its option text; the record type and length are then set
  // directly.
  spec_.parse("ftype=binary", 0);
  spec_.recordType = 1;
  spec_.recordLength = 10;
  int32_t refreshesBefore = -1, refreshesAfter = -1;
  bool stayed = false;
  run([&](AsciiReadDialog& sheet) {
    // No page is chosen first: for a binary source this page is the one the wizard opens on, which
    // is why Back is disabled.
    auto* page = dynamic_cast<AsciiDlgPageBinary*>(shownPage(sheet));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(sheet.item(gui::kWizardBackId)->isEnabled());
    click(sheet, gui::kWizardNextId);
    stayed = shownPage(sheet) == page;
    refreshesBefore = page->refreshCount();
    auto* endian = dynamic_cast<QComboBox*>(sheet.item(kEndianness));
    ASSERT_NE(endian, nullptr);
    endian->setFocus();
    // Moves the list to the entry above through the keyboard. The refresh counts around this key
    // show whether the change alone redraws the page.
    QTest::keyClick(endian, Qt::Key_Up);
    refreshesAfter = page->refreshCount();
    type(sheet, "this is no format");
    // The update takes over the waiting endianness even though the statement is refused, which is
    // why littleEndian is 0 at the end.
    click(sheet, kUpdatePreview);
  });
  EXPECT_TRUE(stayed);
  ASSERT_FALSE(messages_.empty());
  EXPECT_NE(messages_.front().find("Invalid format string specified."), std::string::npos) << messages_.front();
  EXPECT_EQ(spec_.littleEndian, 0);
  EXPECT_EQ(refreshesAfter, refreshesBefore) << "the endianness waits for the next refresh";
  EXPECT_EQ(spec_.formatKind, 3) << "a statement that fails goes back to column ranges";
}

}  // namespace
}  // namespace tamrix
