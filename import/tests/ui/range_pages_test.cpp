// The first wizard pages of workbooks and HTML documents, offscreen with
// real events: the predefined ranges and sheets of a workbook, custom
// corners refused and stepped by held arrows on their timer, and the table
// list of a document with two tables.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "import/preview/ui/range_pages.h"
#include "runtime/program_state.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"
#include "import/tests/ui/wizard_fixture.h"

namespace tamrix {
namespace {

using importui::AsciiDlgPageExcel;
using importui::AsciiReadDialog;
using importui::DataDisplayPage;
using importui::rangepage::kEndDown;
using importui::rangepage::kEndField;
using importui::rangepage::kPredefinedList;
using importui::rangepage::kRangeField;
using importui::rangepage::kSheetList;
using importui::rangepage::kStartField;
using importui::rangepage::kStartRight;
using importui::rangepage::kStartUp;
using testing::clickOption;
using testing::shownPage;

// Opens a workbook or an HTML file in the import wizard and works its range page with real clicks,
// keys and focus changes. Each test hands run a callback that acts on the sheet and copies what it
// sees into locals; the expectations follow once run has returned, together with the fixture's
// spec_ and messages_. The last test goes through a typed command instead and installs its own
// modal runner. Counts start at -1, which is also the answer here for a control that is no combo
// box, so a missing list can't pass for an empty one.
int32_t entries(AsciiReadDialog& sheet, int32_t id) {
  auto* combo = dynamic_cast<QComboBox*>(sheet.item(id));
  return combo != nullptr ? combo->count() : -1;
}

// Types a text into a field and moves the focus to another control, as Tab would.
void typeAndLeave(AsciiReadDialog& sheet, int32_t id, const char* text, int32_t next) {
  // A failed ASSERT leaves this helper only, not the test that called it.
  auto* field = dynamic_cast<QLineEdit*>(sheet.item(id));
  ASSERT_NE(field, nullptr);
  // The old text is selected so that the typed keys replace it.
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
  // Losing the focus is what makes the page check the text, so the sheet must be the active
  // window.
  sheet.item(next)->setFocus();
}

class WorkbookPage : public testing::WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    openSource(testing::testDataFile("two_sheets_one_name.xlsx"), 121);
  }
};

TEST_F(WorkbookPage, ListsItsRangesAndRefusesABadEndCellUnlessCancelIsNext) {
  int32_t predefined = -1, sheets = -1;
  bool focusBack = false;
  std::string rangeAfterEnd;
  run([&](AsciiReadDialog& sheet) {
    // Focus events need an active window, and typeAndLeave rests on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    ASSERT_NE(dynamic_cast<AsciiDlgPageExcel*>(shownPage(sheet)), nullptr);
    predefined = entries(sheet, kPredefinedList);
    sheets = entries(sheet, kSheetList);
    clickOption(sheet, importui::rangepage::kCustom);
    typeAndLeave(sheet, kEndField, "no cell", kStartField);
    focusBack = sheet.item(kEndField)->hasFocus();
    // C5 is column index 2 and row index 4, as the range counts from 0 while its text counts from
    // 1.
    typeAndLeave(sheet, kEndField, "C5", kStartField);
    rangeAfterEnd = ui::qt::fromQString(dynamic_cast<QLineEdit*>(sheet.item(kRangeField))->text());
    // Leaving a bad field for Cancel says nothing.
    typeAndLeave(sheet, kEndField, "?", 2);
  });
  EXPECT_EQ(predefined, 3) << "two sheets and a named range";
  EXPECT_EQ(sheets, 2);
  // Two bad texts were typed, but only "no cell", left for the start field, gives a message.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Invalid end cell"), std::string::npos) << messages_[0];
  EXPECT_TRUE(focusBack);
  EXPECT_EQ(spec_.rangeIsText, 0);
  EXPECT_EQ(spec_.cellRange.firstRow, 0);
  EXPECT_EQ(spec_.cellRange.lastRow, 4);
  EXPECT_EQ(spec_.cellRange.lastColumn, 2);
  EXPECT_EQ(rangeAfterEnd, "First!$A$1:$C$5");
}

TEST_F(WorkbookPage, HeldArrowsStepAfter600MsThenEvery100AndPauseOutside) {
  std::vector<int32_t> rows;
  int32_t startRowAfterUp = -1, endColumnAfterRight = -1;
  run([&](AsciiReadDialog& sheet) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    auto* page = dynamic_cast<AsciiDlgPageExcel*>(shownPage(sheet));
    ASSERT_NE(page, nullptr);
    clickOption(sheet, importui::rangepage::kCustom);
    // Puts the last row at index 4, the base of the counts below.
    typeAndLeave(sheet, kEndField, "C5", kStartField);
    importui::ExcelButton* down = page->arrow(kEndDown);
    ASSERT_NE(down, nullptr);
    const QPoint centre = down->rect().center();
    const auto endRow = [&] { rows.push_back(spec_.cellRange.lastRow); };
    QTest::mousePress(down, Qt::LeftButton, {}, centre);
    // The press itself steps once, 4 to 5.
    endRow();  // at once
    QTest::qWait(450);
    endRow();  // still waiting for the first repeat
    // Steps fall due at 600, 700 and 800 ms, so 5 becomes 8; the bounds 7 and 9 allow for a timer
    // one step off.
    QTest::qWait(400);
    endRow();  // 850 ms: the first repeat and a couple of 100 ms steps
    // The button stays down, so this is a pause and not a release.
    QTest::mouseMove(down, QPoint(-20, -20));
    const int32_t leftAt = spec_.cellRange.lastRow;
    QTest::qWait(350);
    // Stored as a difference, since the row reached before the pause can vary.
    rows.push_back(spec_.cellRange.lastRow - leftAt);  // paused outside
    QTest::mouseMove(down, centre);
    QTest::qWait(250);
    rows.push_back(spec_.cellRange.lastRow - leftAt);  // resumed
    QTest::mouseRelease(down, Qt::LeftButton, {}, centre);

    QTest::mouseClick(page->arrow(kStartUp), Qt::LeftButton);
    startRowAfterUp = spec_.cellRange.firstRow;
    // Three steps take the first column from 0 to 3, past the end column 2, which has to follow.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(page->arrow(kStartRight), Qt::LeftButton);
    endColumnAfterRight = spec_.cellRange.lastColumn;
  });
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], 5);
  EXPECT_EQ(rows[1], 5);
  EXPECT_GE(rows[2], 7);
  EXPECT_LE(rows[2], 9);
  EXPECT_EQ(rows[3], 0) << "no steps while the pointer is outside";
  EXPECT_GE(rows[4], 1);
  EXPECT_EQ(startRowAfterUp, 0) << "row 1 has nothing above it";
  EXPECT_EQ(spec_.cellRange.firstColumn, 3);
  EXPECT_EQ(endColumnAfterRight, 3) << "the start cell pushes the end cell along";
  // The message is only evaluated when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

class HtmlPage : public testing::WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    openSource(testing::testDataFile("two_tables.html"), 117);
  }
};

TEST_F(HtmlPage, TheChosenTableIsPreviewedAndChoosingItAgainLoadsNothing) {
  int32_t tables = -1, firstColumns = -1, secondColumns = -1, before = -1, after = -1;
  std::string firstName, secondName;
  run([&](AsciiReadDialog& sheet) {
    DataDisplayPage* page = shownPage(sheet);
    ASSERT_NE(page, nullptr);
    tables = entries(sheet, importui::rangepage::kTableList);
    firstName = spec_.rangeText;
    firstColumns = preview_->columnCount();
    auto* list = dynamic_cast<QComboBox*>(sheet.item(importui::rangepage::kTableList));
    list->setCurrentIndex(1);
    secondName = spec_.rangeText;
    secondColumns = preview_->columnCount();
    // The refresh count is taken on both sides of the second, equal choice; any load would raise
    // it.
    before = page->refreshCount();
    list->setCurrentIndex(1);
    after = page->refreshCount();
  });
  EXPECT_EQ(tables, 2);
  EXPECT_FALSE(firstName.empty());
  EXPECT_NE(secondName, firstName);
  EXPECT_EQ(firstColumns, 3);
  EXPECT_EQ(secondColumns, 2);
  EXPECT_EQ(after, before);
  EXPECT_NE(spec_.toText(0).find("table="), std::string::npos) << spec_.toText(0);
}

// An interactive WFOPEN of a workbook: the wizard opens on the range page,
// and the workfile holds the range it finished with.
TEST_F(WorkbookPage, AnInteractiveOpenOfAWorkbookRunsTheRangePage) {
  // The flag is shared by the whole process, so it is saved here and put back right after the
  // command.
  const bool programBefore = commandProcessorState().programRunning;
  commandProcessorState().programRunning = false;
  const size_t openBefore = openWorkbooks().size();
  bool rangePage = false;
  previousRunner_ = gui::installModalRunner([&](gui::ModalWindow& w) -> int32_t {
    auto* sheet = dynamic_cast<AsciiReadDialog*>(&w);
    // Any other window is recorded by its description and answered with 1, so nothing waits for a
    // user.
    if (sheet == nullptr) {
      w.initialise();
      messages_.push_back(w.describe());
      return 1;
    }
    // Queued before exec, the script runs once the sheet's own event loop turns.
    QTimer::singleShot(0, sheet, [&, sheet] {
      rangePage = dynamic_cast<AsciiDlgPageExcel*>(shownPage(*sheet)) != nullptr;
      auto* list = dynamic_cast<QComboBox*>(sheet->item(kPredefinedList));
      list->setCurrentIndex(list->findText("Second"));
      (void)sheet->clickButton(gui::kWizardFinishId);
      // If Finish was refused, the sheet is ended by hand; otherwise exec would never return.
      if (!sheet->hasEnded()) sheet->endDialog(2);
    });
    return sheet->exec();
  });
  const int32_t code =
      testing::runCommandLine("wfopen \"" + testing::testDataFile("two_sheets_one_name.xlsx") + "\"");
  commandProcessorState().programRunning = programBefore;
  EXPECT_EQ(code, 0) << currentThreadErrorCode();
  EXPECT_TRUE(rangePage);
  ASSERT_EQ(openWorkbooks().size(), openBefore + 1);
  workfile* page = activePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->obsCount(), 40) << "the whole second sheet";
  while (openWorkbooks().size() > openBefore) closeWorkbook(openWorkbooks().back());
}

}  // namespace
}  // namespace tamrix
