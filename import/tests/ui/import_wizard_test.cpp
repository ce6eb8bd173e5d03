// The import wizard offscreen, driven by real events inside its modal loop:
// pages, captions and buttons of a CSV file, the column page made again on
// Next, reloads at once after a list change and one second after typing,
// the check that refuses Finish, names typed on the last page, and an
// interactive WFOPEN that imports the table the wizard describes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset/api/dataset_exports.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/qt_backend.h"
#include "import/preview/ds_data_preview.h"
#include "import/preview/import_wizard.h"
#include "import/preview/preview_grid_layout.h"
#include "import/preview/read_spec.h"
#include "import/preview/ui/ascii_pages.h"
#include "import/preview/ui/data_display_dialog.h"
#include "import/preview/ui/data_display_page.h"
#include "import/preview/ui/data_display_wizard.h"
#include "import/tests/ui/wizard_fixture.h"
#include "platform/testing/test_support.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

using importui::AsciiReadDialog;
using importui::DataDisplayPage;
using importui::kSkipField;
using importui::kSkipSpin;
using importui::asciipage::kAdvanced;
using importui::asciipage::kCharsField;
using importui::asciipage::kClearColumnInfo;
using importui::asciipage::kCommentField;
using importui::asciipage::kCustomField;
using importui::asciipage::kDelimited;
using importui::asciipage::kFixedWidth;
using importui::asciipage::kHeaderType;
using importui::asciipage::kKeepQuoted;
using importui::asciipage::kLinesField;
using importui::asciipage::kNameField;
using importui::asciipage::kQuoteList;
using importui::asciipage::kRemoveComments;
using importui::asciipage::kShowRowOptions;
using importui::asciipage::kStandardList;
using importui::asciipage::kTabField;
using importui::asciipage::kTypeList;
using importui::asciipage::kValues;
using testing::click;
using testing::clickOption;
using testing::shownPage;
using testing::title;

std::string csvFile() { return std::string(TAMRIX_IMPORT_TEST_DATA_DIR) + "/preview/three_rows.csv"; }

// Each test of this suite starts with the three-row CSV file already open. The base set-up runs
// before openSource, and InteractiveOpen gets the same start by inheritance.
class ImportWizard : public testing::WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    openSource(csvFile(), 113);
  }
};

// The driver lambda runs while the sheet is open and copies what it sees into locals captured by
// reference; the checks on them follow once run has returned. Here it presses Next twice and then
// Finish, so it reads three pages.
TEST_F(ImportWizard, ACsvFileWalksThreePagesAndFinishesWithItsText) {
  std::vector<std::string> captions;
  // Both flags start at the opposite of what is expected below, so a driver that stops early makes
  // the checks fail instead of passing by default. The other tests choose their starting values in
  // the same way.
  bool backOnFirst = true, nextOnLast = false;
  std::vector<int> buttonX;
  // The sheet keeps its size from step to step, its layout settled each time.
  std::vector<QSize> sizes;
  // Qt posts layout requests as events, so the size is read after processEvents; read straight
  // after a click it could still be the size before the new page's layout was applied.
  const auto settled = [&](AsciiReadDialog& sheet) {
    QCoreApplication::processEvents();
    sizes.push_back(sheet.size());
  };
  const int32_t answer = run(
      [&](AsciiReadDialog& sheet) {
        settled(sheet);
        captions.push_back(title(sheet));
        backOnFirst = sheet.item(gui::kWizardBackId)->isEnabled();
        // The ids are listed in the order the buttons should stand from left to right, 2 being
        // Cancel, so the check further down needs nothing but rising x values.
        for (int32_t id : {2, gui::kWizardBackId, gui::kWizardNextId, gui::kWizardFinishId})
          buttonX.push_back(sheet.item(id)->x());
        click(sheet, gui::kWizardNextId);
        settled(sheet);
        captions.push_back(title(sheet));
        click(sheet, gui::kWizardNextId);
        settled(sheet);
        captions.push_back(title(sheet));
        // Next stays enabled on the third page because extraSteps is 1. The same extra step counts
        // in the captions: three pages plus one gives "of 4".
        nextOnLast = sheet.item(gui::kWizardNextId)->isEnabled();
        click(sheet, gui::kWizardFinishId);
      },
      ImportWizardRequest{.extraSteps = 1});
  EXPECT_EQ(answer, kWizardFinishButton);
  EXPECT_EQ(pageCount_, 3);
  // This has to be fatal, because the next two lines index sizes[1] and sizes[2].
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[1], sizes[0]) << "step 2";
  EXPECT_EQ(sizes[2], sizes[0]) << "step 3";
  EXPECT_EQ(captions, (std::vector<std::string>{"Text Read - Step 1 of 4", "Text Read - Step 2 of 4",
                                                "Text Read - Step 3 of 4"}));
  EXPECT_FALSE(backOnFirst);
  EXPECT_TRUE(nextOnLast) << "one more step follows the wizard";
  ASSERT_EQ(buttonX.size(), 4u);
  EXPECT_TRUE(buttonX[0] < buttonX[1] && buttonX[1] < buttonX[2] && buttonX[2] < buttonX[3])
      << "Cancel, Back, Next, Finish";
  // The value -99 stands for no stored place, so anything else shows that the run wrote the
  // position back.
  EXPECT_NE(position_[0], -99) << "the sheet's place is kept for the next run";
  // The streamed front() is evaluated when the check fails, that is, when the list has an element,
  // so an empty list does no harm here.
  EXPECT_TRUE(messages_.empty()) << messages_.front();

  // The finished text is one the library reads: three named columns.
  const std::string text = spec_.toText(0);
  EXPECT_NE(text.find("delim=comma"), std::string::npos) << text;
  // A fatal check: the column count and the close below need a table that did open. The text is
  // printed on failure because it is the whole input of this call.
  ASSERT_EQ(DsOpenTable(dataset_, text.c_str(), 0, 0), 0) << text;
  int count = 0;
  EXPECT_EQ(DsGetVarCount(dataset_, &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(DsCloseTable(dataset_), 0);
}

// A UTF-8 file with a byte-order mark shows its texts in the program's code
// page on every page of the wizard, the mark no part of the first name.
class ImportWizardOfUtf8 : public testing::WizardFixture {
 protected:
  // The stream is a temporary, so the file is flushed and closed at the end of that statement,
  // before openSource reads it. Hex escapes take as many hex digits as follow: the letters after
  // them here (n, v) are not hex digits, while a letter from a to f would be swallowed into the
  // byte.
  void SetUp() override {
    WizardFixture::SetUp();
    file_ = testing::testRunDirectory() / "marked.csv";
    std::ofstream(file_, std::ios::binary) << "\xEF\xBB\xBFname,n\ncaf\xC3\xA9,1\nna\xC3\xAFve,2\n";
    openSource(file_.string(), 113);
  }
  // The base tear-down goes first so that whatever it releases is gone before the file is deleted;
  // on Windows a file that is still open can usually not be removed.
  void TearDown() override {
    WizardFixture::TearDown();
    std::filesystem::remove(file_);
  }
  std::filesystem::path file_;
};

// The driver reads the same two cells on each of the three pages and presses Next in between. The
// two UTF-8 bytes C3 A9 have to arrive as the one byte E9, and C3 AF as EF.
TEST_F(ImportWizardOfUtf8, EveryPageShowsTheTextsInTheCodePage) {
  std::vector<std::string> firstNames, texts;
  run([&](AsciiReadDialog& sheet) {
    for (int32_t step = 0; step < 3; ++step) {
      DataDisplayPage* page = shownPage(sheet);
      // A fatal check inside the lambda leaves the lambda and not the test. The size check after
      // the run catches that case, since texts is then shorter than three.
      ASSERT_NE(page, nullptr);
      // Asked again on each page, because the number of header rows may differ with the way the
      // page loads the file. The first data row is then row header and the second header + 1.
      const int32_t header = preview_->headerRowCount();
      firstNames.emplace_back(preview_->cellText(0, 0));
      texts.emplace_back(std::string(preview_->cellText(header, 0)) + "|" + preview_->cellText(header + 1, 0));
      // Next is pressed after steps 0 and 1 only; the third page is the last one to read.
      if (step < 2) click(sheet, gui::kWizardNextId);
    }
  });
  ASSERT_EQ(texts.size(), 3u);
  for (size_t i = 0; i < texts.size(); ++i) {
    // The comparison ignores letter case, so it does not matter whether the name is shown as in
    // the file or in capitals. A byte-order mark left in front would still make it fail.
    EXPECT_STRCASEEQ(firstNames[i].c_str(), "name") << "page " << i + 1;
    EXPECT_EQ(texts[i], "caf\xE9|na\xEFve") << "page " << i + 1;
  }
}

// Three runs on one fixture: Next on the last page with a further step announced, Cancel, and the
// last page with no further step, where Next must be disabled.
TEST_F(ImportWizard, NextOnTheLastPageEndsTheWizardAndCancelAnswersTwo) {
  EXPECT_EQ(run(
                [](AsciiReadDialog& sheet) {
                  // Page indexes count from zero, so 2 is the third page, the one captioned "Step
                  // 3".
                  sheet.setCurrentPage(2);
                  click(sheet, gui::kWizardNextId);
                },
                ImportWizardRequest{.extraSteps = 1}),
            kWizardNextButton);
  EXPECT_EQ(run([](AsciiReadDialog& sheet) { click(sheet, 2); }), kWizardCancel);
  bool nextEnabled = true;
  std::string caption;
  // This driver presses no button and leaves the sheet open, so it relies on the fixture's run to
  // end the dialog. With no extra step the caption counts three pages and says "of 3".
  run([&](AsciiReadDialog& sheet) {
    sheet.setCurrentPage(2);
    caption = title(sheet);
    nextEnabled = sheet.item(gui::kWizardNextId)->isEnabled();
  });
  EXPECT_EQ(caption, "Text Read - Step 3 of 3");
  EXPECT_FALSE(nextEnabled) << "no step after the wizard";
}

TEST_F(ImportWizard, AReopenedWizardShowsWhereItWasClosedWithTheNormalCursor) {
  QPoint first, second, centre;
  int32_t busyInside = -1;
  // One busy level is pushed before the wizard opens. The test expects depth 0 while the sheet is
  // up and depth 1 again afterwards, and pops its own level so the count is balanced for later
  // tests.
  ui::pushBusyCursor();
  run([&](AsciiReadDialog& sheet) {
    busyInside = ui::busyCursorDepth();
    // The sheet is moved by an uneven offset, so that a second run which merely used the default
    // place again would not match first.
    sheet.move(sheet.pos() + QPoint(37, 21));
    first = sheet.pos();
    const QRect frame = sheet.frameGeometry();
    // The halves are computed by hand because QRect::center() works with right = left + width - 1.
    // For x 0 and width 100 it gives 49, while this formula gives 50, and the stored position is
    // compared exactly.
    centre = QPoint(frame.x() + frame.width() / 2, frame.y() + frame.height() / 2);
  });
  EXPECT_EQ(ui::busyCursorDepth(), 1) << "the depth comes back after the wizard";
  ui::popBusyCursor();
  EXPECT_EQ(busyInside, 0);
  // The place kept is the centre, which the larger import dialog after the
  // wizard shares.
  EXPECT_EQ(position_[0], centre.x());
  EXPECT_EQ(position_[1], centre.y());
  // The second run starts on another page on purpose: the place must come back whichever page is
  // shown first.
  run([&](AsciiReadDialog& sheet) { second = sheet.pos(); }, ImportWizardRequest{.startAtLastPage = true});
  EXPECT_EQ(second, first);
}

// Going back, changing the field type and pressing Next has to replace the page at index 1 and not
// add one. Each entry therefore joins the page count and the caption, and the count must stay 3.
TEST_F(ImportWizard, TheColumnPageIsMadeAgainOnNext) {
  std::vector<std::string> pages;
  run([&](AsciiReadDialog& sheet) {
    // Fixed widths get their own column page.
    clickOption(sheet, kFixedWidth);
    click(sheet, gui::kWizardNextId);
    // The text comes from the page's own caption(), which says "ASCII Read", while title(sheet) in
    // the other tests reads "Text Read" from the sheet.
    pages.push_back(std::to_string(sheet.pageCount()) + " " + sheet.page(sheet.currentPage())->caption());
    click(sheet, gui::kWizardBackId);
    clickOption(sheet, kDelimited);
    click(sheet, gui::kWizardNextId);
    pages.push_back(std::to_string(sheet.pageCount()) + " " + sheet.page(sheet.currentPage())->caption());
    // Compares object addresses: after the column page has been replaced, index 2 must still hold
    // the sheet's last page itself.
    pages.push_back(sheet.page(2) == sheet.lastPage() ? "last page last" : "last page moved");
  });
  EXPECT_EQ(pages, (std::vector<std::string>{"3 ASCII Read - Step 2 of 3", "3 ASCII Read - Step 2 of 3",
                                             "last page last"}));
}

// An undivided source has no column page, so the sheet holds two pages while pageCount_ still
// reports three steps. The last page keeps its number, "Step 3 of 3", although its index in the
// sheet is 1.
TEST_F(ImportWizard, AnUndividedSourceStartsOnItsLastPage) {
  spec_.parse("", 0);
  spec_.fieldType = 3;
  std::string shown;
  int32_t pages = 0;
  // Asking for the last page would mean index 2 in a sheet of three. Here it must be held to the
  // last index there is, 1.
  run(
      [&](AsciiReadDialog& sheet) {
        pages = sheet.pageCount();
        shown = sheet.page(sheet.currentPage())->caption();
      },
      ImportWizardRequest{.startAtLastPage = true});
  EXPECT_EQ(pageCount_, 3);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(shown, "ASCII Read - Step 3 of 3") << "the start is held to the last page";
}

// A list choice must not go through the typing delay. The counter is read right after the key
// without running the event loop, so the reload has to happen inside the key event, and no timer
// may be left over.
TEST_F(ImportWizard, ADelimiterChoiceReloadsAtOnce) {
  int32_t before = -1, after = -1;
  // Two different start values, so the colour comparison at the end cannot pass when the driver
  // returns early.
  QRgb lineTick = 0, lineText = 1;
  bool pending = true;
  run([&](AsciiReadDialog& sheet) {
    click(sheet, gui::kWizardNextId);
    DataDisplayPage* page = shownPage(sheet);
    auto* list = dynamic_cast<QComboBox*>(sheet.item(kStandardList));
    ASSERT_NE(list, nullptr);
    before = page->refreshCount();
    list->setFocus();
    // One Down key moves the list by one entry, which is how the specification gets delimiter 1 at
    // the end.
    QTest::keyClick(list, Qt::Key_Down);
    after = page->refreshCount();
    pending = page->refreshPending();
    QWidget* numbers = page->grid().strip(importui::GridStrip::Kind::LineNumbers);
    ASSERT_NE(numbers, nullptr);
    const QImage pixels = numbers->grab().toImage();
    // With lines of lineHeight pixels starting at 0, the row y = lineHeight is the first one below
    // line one. Pixel coordinates match widget coordinates here only at a device pixel ratio of 1,
    // since grab() scales its picture by that ratio.
    lineTick = pixels.pixel(numbers->width() - 2, page->grid().layout().lineHeight());
    lineText = numbers->palette().color(QPalette::WindowText).rgb();
  });
  EXPECT_EQ(after, before + 1);
  EXPECT_FALSE(pending);
  EXPECT_EQ(spec_.delimiter, 1) << "single tab";
  EXPECT_EQ(lineTick, lineText) << "a tick at the right edge under the first line";
}

// The keys fall at about 0, 300 and 600 ms. The check at 1300 ms is 700 ms after the last key: a
// timer started by the first key and not restarted would have fired at 1000 ms. The check at 1900
// ms lies 1300 ms after the last key, so the single reload must be done.
TEST_F(ImportWizard, TypingReloadsOnceASecondAfterTheLastKeyAndTheSpinAtOnce) {
  int32_t start = 0, whileTyping = 0, halfway = 0, afterPause = 0, afterSpin = 0;
  int32_t skipAfterTyping = -1, skipAfterSpin = -1;
  run([&](AsciiReadDialog& sheet) {
    DataDisplayPage* page = shownPage(sheet);
    auto* field = dynamic_cast<QLineEdit*>(sheet.item(kSkipField));
    ASSERT_NE(field, nullptr);
    start = page->refreshCount();
    field->setFocus();
    // Selecting the old text makes the first digit replace it; without this the digits would be
    // added to what the field already held and the result would not be 100.
    field->selectAll();
    QTest::keyClicks(field, "1");
    // qWait keeps the event loop running, and a timer needs that to fire; a plain sleep would let
    // the time pass without a reload.
    QTest::qWait(300);
    QTest::keyClicks(field, "0");
    QTest::qWait(300);
    QTest::keyClicks(field, "0");
    whileTyping = page->refreshCount();
    QTest::qWait(700);
    halfway = page->refreshCount();
    QTest::qWait(600);
    afterPause = page->refreshCount();
    skipAfterTyping = spec_.skipCount();
    // The spin control is a scroll bar found by its object name, which is the id written as a
    // decimal number. One step takes the 100 typed before to 101.
    auto* spin = sheet.findChild<QScrollBar*>(QString::number(kSkipSpin));
    ASSERT_NE(spin, nullptr);
    spin->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    afterSpin = page->refreshCount();
    skipAfterSpin = spec_.skipCount();
  });
  EXPECT_EQ(whileTyping, start);
  EXPECT_EQ(halfway, start) << "700 ms after the last key: still waiting";
  EXPECT_EQ(afterPause, start + 1) << "one reload for three digits";
  EXPECT_EQ(skipAfterTyping, 100);
  EXPECT_EQ(afterSpin, afterPause + 1) << "a spin click reloads at once";
  EXPECT_EQ(skipAfterSpin, 101);
}

// The lines field can be reached only after the row options are shown, which is why that click
// comes first. Finish is then refused with a message and the sheet stays open.
TEST_F(ImportWizard, AnEmptyLinesFieldRefusesFinish) {
  bool ended = true;
  run([&](AsciiReadDialog& sheet) {
    click(sheet, kShowRowOptions);
    auto* lines = dynamic_cast<QLineEdit*>(sheet.item(kLinesField));
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(lines->isVisible() && lines->isEnabled());
    EXPECT_FALSE(sheet.item(kCharsField)->isEnabled()) << "characters are for fixed records";
    lines->setFocus();
    lines->selectAll();
    QTest::keyClick(lines, Qt::Key_Delete);
    click(sheet, gui::kWizardFinishId);
    ended = sheet.hasEnded();
  });
  EXPECT_FALSE(ended);
  ASSERT_FALSE(messages_.empty());
  EXPECT_NE(messages_.front().find("Invalid value for"), std::string::npos) << messages_.front();
  EXPECT_NE(messages_.front().find("Lines per observation."), std::string::npos) << messages_.front();
  // The emptied field is stored as -1 although Finish was refused: the specification follows the
  // field, and the check is what keeps the wizard from ending with it.
  EXPECT_EQ(spec_.recordLines, -1);
}

// Fixed widths are chosen first so that there is a choice to undo. Picking values per observation
// must then both disable that option and move fieldType back to 0.
TEST_F(ImportWizard, ValuesPerObservationDisableFixedWidths) {
  int32_t fieldType = -1;
  bool fixedEnabled = true;
  run([&](AsciiReadDialog& sheet) {
    clickOption(sheet, kFixedWidth);
    click(sheet, kShowRowOptions);
    clickOption(sheet, kValues);
    fixedEnabled = sheet.item(kFixedWidth)->isEnabled();
    // Read inside the driver straight after the click, so it shows that the change comes at once
    // and not when the wizard ends.
    fieldType = spec_.fieldType;
  });
  EXPECT_FALSE(fixedEnabled);
  EXPECT_EQ(fieldType, 0) << "the refresh went back to delimiters";
  EXPECT_EQ(spec_.recordType, 2);
}

TEST_F(ImportWizard, NamesTypedOnTheLastPageReachTheSpecification) {
  std::string shownName;
  QColor selectedCell, otherCell, shadow, face;
  run([&](AsciiReadDialog& sheet) {
    sheet.setCurrentPage(2);
    DataDisplayPage* page = shownPage(sheet);
    importui::AsciiDisplayList& grid = page->grid();
    // The click lands one character inside column 1. With a column start of 6 characters and a
    // width of 8 pixels, x would be (6 + 1) * 8 = 56, clear of the border between the columns.
    const int32_t x = (grid.layout().columnStartChars(*preview_, 1) + 1) * grid.layout().charWidth();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(x, 5));
    auto* name = dynamic_cast<QLineEdit*>(sheet.item(kNameField));
    ASSERT_NE(name, nullptr);
    shownName = ui::qt::fromQString(name->text());
    // The selected column is drawn in the shadow colour down to the bottom.
    const QImage pixels = grid.grab().toImage();
    // Both samples lie three pixels above the bottom edge, one in the clicked column and one at x
    // = 2 in the first column, so a highlight drawn only behind the column's top would be noticed.
    selectedCell = pixels.pixelColor(x + 1, grid.height() - 3);
    otherCell = pixels.pixelColor(2, grid.height() - 3);
    shadow = grid.palette().color(QPalette::Dark);
    face = grid.palette().color(QPalette::Button);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "fruit");
    // Typed names are taken over about one second after the last key. Waiting 1200 ms lets that
    // happen before Finish, so this test covers the delayed path.
    QTest::qWait(1200);
    click(sheet, gui::kWizardFinishId);
  });
  EXPECT_STRCASEEQ(shownName.c_str(), "name");
  EXPECT_EQ(selectedCell.rgb(), shadow.rgb());
  EXPECT_EQ(otherCell.rgb(), face.rgb());
  ASSERT_EQ(spec_.namesSet, 1);
  // The list has one entry for each column, empty where nothing was typed. In the text the empty
  // entries keep their commas, so three columns give "(,fruit,)" and the name stays with the
  // second column.
  EXPECT_EQ(spec_.names, (std::vector<std::string>{"", "fruit", ""}));
  EXPECT_NE(spec_.toText(0).find("names=(,fruit,)"), std::string::npos) << spec_.toText(0);
}

TEST_F(ImportWizard, TheColumnHeaderMovesWithTheGrid) {
  QPoint gridBefore, headerBefore, gridAfter, headerAfter;
  QSize headerSize, headerSizeAfter;
  run([&](AsciiReadDialog& sheet) {
    sheet.setCurrentPage(2);
    importui::AsciiDisplayList& grid = shownPage(sheet)->grid();
    QWidget* header = grid.strip(importui::GridStrip::Kind::ColumnHeader);
    ASSERT_NE(header, nullptr);
    gridBefore = grid.pos();
    headerBefore = header->pos();
    headerSize = header->size();
    // The grid moves by (10, 4) and shrinks by 30 by 8 in the same call. The header must follow
    // the move but not the change of size, so both are compared.
    grid.moveWithStrips(grid.x() + 10, grid.y() + 4, grid.width() - 30, grid.height() - 8, true);
    gridAfter = grid.pos();
    headerAfter = header->pos();
    headerSizeAfter = header->size();
  });
  EXPECT_EQ(gridAfter - gridBefore, QPoint(10, 4));
  EXPECT_EQ(headerAfter - headerBefore, QPoint(10, 4));
  EXPECT_EQ(headerSizeAfter, headerSize);
}

// Filling the custom field from the specification is no edit: a standard
// delimiter stays chosen. Choosing custom then takes the field's whole text.
TEST_F(ImportWizard, CustomDelimitersTakeTheFieldsTextWhenChosen) {
  spec_.parse("", 0);
  spec_.delimiterSet = 1;
  spec_.delimiter = 0;
  spec_.customText = ";|";
  int32_t customAfterFill = -1;
  bool fieldEnabled = true;
  run([&](AsciiReadDialog& sheet) {
    click(sheet, gui::kWizardNextId);
    customAfterFill = spec_.customDelimiter;
    fieldEnabled = sheet.item(kCustomField)->isEnabled();
    // Choosing custom is the one user action on this page. It must set customDelimiter to 1 and
    // keep both characters of the text, not just the first.
    clickOption(sheet, importui::asciipage::kCustom);
  });
  EXPECT_EQ(customAfterFill, 0);
  EXPECT_FALSE(fieldEnabled) << "no typing while the standard delimiter is chosen";
  EXPECT_EQ(spec_.customDelimiter, 1);
  EXPECT_EQ(spec_.customText, ";|");
}

// The list entries are copied while the sheet is open, because the combo box belongs to the page.
// Keeping quoted text makes the choice of quote pointless, so the list must then be disabled.
TEST_F(ImportWizard, TheQuoteListShowsTheApostropheFirst) {
  std::vector<std::string> items;
  run([&](AsciiReadDialog& sheet) {
    click(sheet, gui::kWizardNextId);
    auto* quotes = dynamic_cast<QComboBox*>(sheet.item(kQuoteList));
    ASSERT_NE(quotes, nullptr);
    for (int i = 0; i < quotes->count(); ++i) items.push_back(ui::qt::fromQString(quotes->itemText(i)));
    clickOption(sheet, kKeepQuoted);
    EXPECT_FALSE(quotes->isEnabled());
  });
  EXPECT_EQ(items, (std::vector<std::string>{"'", "\"", "\" or '"}));
  EXPECT_EQ(spec_.quoteMode, 3);
}

// Two runs with the same edits, one closed by Cancel and one by OK. The options dialog opens
// inside the wizard's own modal loop and is handled by otherDialog_.
TEST_F(ImportWizard, LineOptionsReachTheSpecificationOnlyOnOk) {
  // Captured by reference: the handler is installed once, and changing this variable between the
  // runs switches it from Cancel (2) to OK (1).
  int32_t button = 2;
  otherDialog_ = [&](gui::ModalWindow& w) -> int32_t {
    w.initialise();
    // Any dialog other than the options, such as a message box, is recorded by its description and
    // answered with 1. The check on messages_ at the end depends on this.
    if (w.scriptName() != "IO_ASCII_OPTIONS") {
      w.initialise();
      messages_.push_back(w.describe());
      return 1;
    }
    // This also runs in the second pass, where it shows that the comment setting made before
    // Cancel was dropped and not remembered by the dialog.
    EXPECT_FALSE(w.item(kCommentField)->isEnabled()) << "no comments yet";
    auto* remove = dynamic_cast<QAbstractButton*>(w.item(kRemoveComments));
    remove->click();
    EXPECT_TRUE(w.item(kCommentField)->isEnabled());
    auto* comment = dynamic_cast<QLineEdit*>(w.item(kCommentField));
    QTest::keyClicks(comment, "#");
    auto* tabs = dynamic_cast<QLineEdit*>(w.item(kTabField));
    tabs->selectAll();
    // A text that is no number is stored as -1, and -1 is then written out as tabwidth=-1, which
    // the library refuses on the next load.
    QTest::keyClicks(tabs, "x");
    (void)w.clickButton(button);
    return w.result();
  };
  const auto openOptions = [](AsciiReadDialog& sheet) {
    click(sheet, kShowRowOptions);
    click(sheet, kAdvanced);
  };
  run(openOptions);
  EXPECT_EQ(spec_.tabWidth, 8) << "Cancel changes nothing";
  EXPECT_EQ(spec_.commentSet, 0);
  button = 1;
  run(openOptions);
  EXPECT_EQ(spec_.tabWidth, -1) << "not a number";
  EXPECT_EQ(spec_.commentSet, 1);
  EXPECT_EQ(spec_.commentText, "#");
  const std::string text = spec_.toText(0);
  EXPECT_NE(text.find("comment=\"#\""), std::string::npos) << text;
  EXPECT_NE(text.find("tabwidth=-1"), std::string::npos) << text;
  // The reload after OK shows the library's refusal of the width.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("'tabwidth=-1'"), std::string::npos) << messages_[0];
}

// Follows two controls of the last page: the header type, which needs at least one header line,
// and the clear button, which needs typed column information.
TEST_F(ImportWizard, TheLastPageEnablesWhatItsHeaderAndNamesAllow) {
  bool clearBefore = true, clearAfter = false, typeListWithHeader = false, typeListWithout = true;
  int32_t colhead = -1;
  run([&](AsciiReadDialog& sheet) {
    sheet.setCurrentPage(2);
    clearBefore = sheet.item(kClearColumnInfo)->isEnabled();
    typeListWithHeader = sheet.item(kHeaderType)->isEnabled();
    auto* lines = dynamic_cast<QLineEdit*>(sheet.item(importui::asciipage::kHeaderLines));
    lines->setFocus();
    lines->selectAll();
    QTest::keyClicks(lines, "0");
    // Read without a wait after the key, so the control must be disabled at once and not with the
    // delayed reload; the same holds for the header count below.
    typeListWithout = sheet.item(kHeaderType)->isEnabled();
    colhead = spec_.colheadCount();
    auto* name = dynamic_cast<QLineEdit*>(sheet.item(kNameField));
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "first");
    // The clear button depends on the typed name being taken over, so the pause after typing has
    // to pass before its state is read.
    QTest::qWait(1200);
    clearAfter = sheet.item(kClearColumnInfo)->isEnabled();
    click(sheet, kClearColumnInfo);
  });
  EXPECT_FALSE(clearBefore) << "nothing typed yet";
  EXPECT_TRUE(typeListWithHeader);
  EXPECT_FALSE(typeListWithout) << "no header lines: no header type";
  EXPECT_EQ(colhead, 0);
  EXPECT_TRUE(clearAfter);
  EXPECT_EQ(spec_.namesSet, 0) << "cleared";
  EXPECT_TRUE(spec_.names.empty());
}

// Sets a type for column 0 from the keyboard and then makes the header lines field invalid, so
// that Finish is refused on this page too.
TEST_F(ImportWizard, TypeLettersAndTheHeaderCheckOfTheLastPage) {
  int32_t typeCode = -1;
  bool ended = true;
  run([&](AsciiReadDialog& sheet) {
    sheet.setCurrentPage(2);
    auto* types = dynamic_cast<QComboBox*>(sheet.item(kTypeList));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 4);
    EXPECT_EQ(types->currentIndex(), 2) << "column 0 holds numbers";
    types->setFocus();
    // One Up key goes from entry 2 to entry 1, which stands for the letter 'A'.
    QTest::keyClick(types, Qt::Key_Up);
    typeCode = preview_->columnType(0);
    auto* lines = dynamic_cast<QLineEdit*>(sheet.item(importui::asciipage::kHeaderLines));
    lines->setFocus();
    lines->selectAll();
    QTest::keyClicks(lines, "x");
    click(sheet, gui::kWizardFinishId);
    ended = sheet.hasEnded();
  });
  EXPECT_EQ(spec_.typesSet, 1);
  // Changing one column fills the list for all three: column 0 gets 'A' and the untouched ones
  // hold 'W'.
  EXPECT_EQ(spec_.columnTypes, (std::vector<char>{'A', 'W', 'W'})) << "Character for column 0";
  EXPECT_EQ(typeCode, kPreviewText);
  EXPECT_FALSE(ended);
  ASSERT_FALSE(messages_.empty());
  // The last message is examined, not the first, because the check behind Finish is the latest
  // thing that can have reported.
  EXPECT_NE(messages_.back().find("Header lines."), std::string::npos) << messages_.back();
}

// Four steps on the same column: the text already there, another letter case, an empty text, and a
// further refresh. Each step builds on the state the one before it left.
TEST_F(ImportWizard, NamesChangeOnlyWhenTheirTextDoesAndAnEmptyNameStaysOnce) {
  int32_t setAfterSame = -1;
  std::vector<std::string> afterCase;
  std::string shownAfterEmpty, shownLater;
  run([&](AsciiReadDialog& sheet) {
    sheet.setCurrentPage(2);
    DataDisplayPage* page = shownPage(sheet);
    page->grid().selectColumn(1, 0);
    auto* name = dynamic_cast<QLineEdit*>(sheet.item(kNameField));
    // Each text replaces the field's in one change, as a paste does.
    const auto type = [&](const char* text) {
      name->setFocus();
      name->selectAll();
      if (*text == '\0')
        QTest::keyClick(name, Qt::Key_Delete);
      else
        name->insert(QString::fromLatin1(text));
      QTest::qWait(1100);
    };
    // The pointer comes from a temporary string. That is allowed because the temporary lives until
    // the end of the full expression, so through the whole call.
    type(ui::qt::fromQString(name->text()).c_str());
    setAfterSame = spec_.namesSet;
    type("NAME");
    afterCase = spec_.names;
    type("");
    shownAfterEmpty = ui::qt::fromQString(name->text());
    (void)page->refreshPreview(1);
    shownLater = ui::qt::fromQString(name->text());
  });
  EXPECT_EQ(setAfterSame, 0) << "the same text is no new name";
  EXPECT_EQ(afterCase, (std::vector<std::string>{"", "NAME", ""})) << "letter case counts";
  EXPECT_EQ(shownAfterEmpty, "") << "the emptied field stays empty after its refresh";
  EXPECT_STRCASEEQ(shownLater.c_str(), "name") << "the refresh after that refills it";
}

// There is no wait between the key and Back, so the reload timer is still running when the button
// is pressed. The check must look at the field itself and not rely on the delayed reload having
// seen the bad text.
TEST_F(ImportWizard, BackIsRefusedWhileTheCheckFailsAndTheTimerRuns) {
  bool pending = false, onLastPage = false;
  run([&](AsciiReadDialog& sheet) {
    sheet.setCurrentPage(2);
    auto* lines = dynamic_cast<QLineEdit*>(sheet.item(importui::asciipage::kHeaderLines));
    lines->setFocus();
    lines->selectAll();
    QTest::keyClicks(lines, "-");
    click(sheet, gui::kWizardBackId);
    onLastPage = sheet.currentPage() == 2;
    pending = shownPage(sheet)->refreshPending();
  });
  EXPECT_TRUE(onLastPage);
  EXPECT_TRUE(pending);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Header lines."), std::string::npos) << messages_[0];
}

// A preview whose load is still running.
class LoadingPreview final : public IDataPreview {
 public:
  // Counts the calls of load, so a test can show that none is started while one is running.
  int32_t loads = 0;
  // The state is fixed, so whoever waits for a finished load on this object will wait for good; it
  // fits only tests that expect to be turned away or that need no data.
  int32_t state() const override { return kPreviewLoading; }
  int32_t tableCount() override { return 0; }
  int32_t defaultTable() override { return 0; }
  void tableInfo(std::string&, std::string&, int32_t) override {}
  void load(ReadSpec&, int32_t, int32_t) override { ++loads; }
  // The counts answer -1 and not 0 while loading, so callers have to cope with a negative number
  // of columns and rows as well as with an empty table.
  int32_t columnCount() const override { return -1; }
  int32_t firstColumn() const override { return -1; }
  int32_t columnWidth(int32_t) const override { return -1; }
  void setColumnType(int32_t, int32_t) override {}
  int32_t columnType(int32_t) const override { return 0; }
  char justification(int32_t) const override { return 'L'; }
  int32_t rowCount() const override { return -1; }
  int32_t headerRowCount() const override { return 0; }
  // Cell texts are null here while row labels are an empty string, so code that shows cells must
  // test for null before using the pointer.
  const char* cellText(int32_t, int32_t) override { return nullptr; }
  const char* rowLabelText(int32_t) override { return ""; }
  bool indexLists(std::vector<int32_t>&, std::vector<int32_t>&) override { return false; }
};

// With fromFile false the wizard opens on its last page without startAtLastPage being set. Back
// still works, which tells this case from a clipboard spreadsheet.
TEST_F(ImportWizard, ATextSourceFromTheClipboardOpensOnItsLastPage) {
  std::string caption, backCaption;
  int32_t shown = -1;
  run(
      [&](AsciiReadDialog& sheet) {
        shown = sheet.currentPage();
        caption = title(sheet);
        click(sheet, gui::kWizardBackId);
        backCaption = title(sheet);
      },
      ImportWizardRequest{.fromFile = false});
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(caption, "Text Clipboard Read - Step 3 of 3");
  EXPECT_EQ(backCaption, "Text Clipboard Read - Step 2 of 3") << "the column page lies behind it";
}

// A spreadsheet from the clipboard: one page, Back disabled, and a type
// list without "Do not import".
TEST_F(ImportWizard, AClipboardSpreadsheetHasOnlyItsLastPage) {
  // The request holds plain pointers to these two objects, so they are declared here, where they
  // outlive the call of runImportWizard.
  LoadingPreview loading;
  ReadSpec sheetSpec(121);
  int32_t pages = 0, items = 0;
  bool back = true;
  std::string caption;
  // This test installs its own runner and does not use run, because it needs its own preview and
  // specification. The runner that was in place is kept in previousRunner_.
  previousRunner_ = gui::installModalRunner([&](gui::ModalWindow& w) -> int32_t {
    auto* sheet = dynamic_cast<AsciiReadDialog*>(&w);
    if (sheet == nullptr) return 1;
    // Queued before exec, the callback runs on the first turn of the modal loop, when the sheet is
    // already up. Naming sheet as context drops the call if the sheet is destroyed first.
    QTimer::singleShot(0, sheet, [&, sheet] {
      pages = sheet->pageCount();
      caption = title(*sheet);
      back = sheet->item(gui::kWizardBackId)->isEnabled();
      items = dynamic_cast<QComboBox*>(sheet->item(kTypeList))->count();
      // The callback must end the dialog itself, or exec would not return; the answer 2 comes back
      // as kWizardCancel.
      sheet->endDialog(2);
    });
    return sheet->exec();
  });
  ImportWizardRequest request;
  request.preview = &loading;
  request.spec = &sheetSpec;
  request.fromFile = false;
  request.captionFormatId = 121;
  EXPECT_EQ(runImportWizard(request), kWizardCancel);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(caption, "Excel Clipboard Read - Step 1 of 1");
  EXPECT_FALSE(back);
  // One entry fewer than the four that the same list has for a text file.
  EXPECT_EQ(items, 3);
}

// Gives a grid built outside any page the parent its constructor asks for, and answers each column
// selection with 1.
struct AcceptingParent final : DataDisplayParent {
  int32_t columnSelected(int32_t, int32_t) override { return 1; }
};

// Pixels of the grid: column breaks as lines, and in editing mode a hatch
// past the last column over the window colour; outside it the button face.
TEST_F(ImportWizard, TheGridDrawsBreaksAndHatchesPastTheLastColumnWhileEditing) {
  spec_.parse("", 0);
  preview_->load(spec_, kPreviewUndivided | kPreviewRawFields, 100);
  ASSERT_EQ(preview_->state(), kPreviewLoaded);
  AcceptingParent parent;
  importui::AsciiDisplayList grid(*preview_, spec_, parent, importui::kGridId, {});
  grid.resize(640, 200);
  const QPalette& palette = grid.palette();
  const QRgb text = palette.color(QPalette::WindowText).rgb();
  const QRgb window = palette.color(QPalette::Base).rgb();
  const QRgb face = palette.color(QPalette::Button).rgb();
  // The expected hatch is computed from the palette's own text and window colours, so the test
  // holds under any colour scheme that keeps the sampled colours apart.
  const GridRgb hatch =
      hatchColour({qRed(text), qGreen(text), qBlue(text)}, {qRed(window), qGreen(window), qBlue(window)});
  const QRgb hatchRgb = qRgb(hatch.red, hatch.green, hatch.blue);

  grid.rebuild(kPreviewBreakEditing | kPreviewUndivided | kPreviewRawFields, 1);
  // One break after three characters, so its line is expected at x = 3 * cw, which for 8-pixel
  // characters is 24.
  grid.setColumnBreaks({3});
  const int32_t cw = grid.layout().charWidth();
  // Starts 20 pixels to the right of the last column. The assertion below keeps the 16-pixel
  // square within the 640-pixel grid, because reading a QImage outside its bounds gives no valid
  // colour.
  const int32_t past = grid.layout().totalWidthChars() * cw + 20;
  ASSERT_LT(past + 16, 640);
  QImage pixels = grid.grab().toImage();
  EXPECT_EQ(pixels.pixel(3 * cw, 190), text) << "the break runs to the bottom";
  int32_t hatched = 0, plain = 0;
  for (int y = 100; y < 116; ++y)
    for (int x = past; x < past + 16; ++x) {
      // A comparison adds 0 or 1. The square has 16 * 16 = 256 pixels, so a sum of 256 means that
      // no third colour appears, while both counts above zero show a real pattern and not a plain
      // fill.
      hatched += pixels.pixel(x, y) == hatchRgb;
      plain += pixels.pixel(x, y) == window;
    }
  EXPECT_GT(hatched, 0);
  EXPECT_GT(plain, 0);
  EXPECT_EQ(hatched + plain, 256);

  grid.rebuild(kPreviewUndivided | kPreviewRawFields, 1);
  pixels = grid.grab().toImage();
  EXPECT_EQ(pixels.pixel(past, 100), face) << "no hatch outside editing";
}

// A dialog over the preview with the workfile-import dialog's strips.
constexpr gui::ControlTemplate kPreviewDialogControls[] = {
    {6489, gui::ControlKind::ListBox, "", {7, 7, 30, 12}},
    {6425, gui::ControlKind::ListBox, "", {37, 7, 200, 12}},
    {6488, gui::ControlKind::ListBox, "", {7, 19, 30, 80}},
    {6424, gui::ControlKind::ListBox, "", {37, 19, 200, 80}},
};
// The name must match the one PreviewDialog hands to its base class. The four rectangles meet
// without gaps: the corner is 30 wide and 12 high from (7, 7), so the column header starts at 7 +
// 30 = 37 and the row header at 7 + 12 = 19.
constexpr gui::DialogTemplate kPreviewDialog{"TEST_PREVIEW_DIALOG", "Preview", {250, 110},
                                             "MS Shell Dlg",        8,         kPreviewDialogControls};

// A small dialog on the shared base class that counts its refreshes, so the delay can be checked
// without a wizard sheet around it.
class PreviewDialog final : public importui::DataDisplayDlg {
 public:
  PreviewDialog(IDataPreview& preview, ReadSpec& spec)
      : DataDisplayDlg("TEST_PREVIEW_DIALOG", nullptr, preview, spec) {
    // The dialog takes over the grid and is at the same time the parent the grid reports to. The
    // ids tie each strip to a control of the template; a strip without an id, here the ruler, is
    // not made.
    setGrid(std::make_unique<importui::AsciiDisplayList>(
        preview, spec, *this, importui::kGridId,
        importui::AsciiDisplayList::StripIds{.columnHeader = 6425, .rowHeader = 6488, .corner = 6489}));
  }
  int32_t previewMode() const override { return 0; }
  // Counts first and then does the real work. A scheduled refresh arrives through this override
  // too, which is what makes the count usable in the test.
  int32_t refreshPreview(int32_t flag) override {
    ++refreshes;
    return DataDisplayDlg::refreshPreview(flag);
  }
  int32_t refreshes = 0;
};

// The template has to be registered before a dialog naming it is set up. The first half checks a
// direct refresh, a delayed one and an immediate one; the second half checks that a running load
// turns a refresh away.
TEST_F(ImportWizard, ADialogOverThePreviewKeepsTheSameRefresh) {
  gui::registerDialogTemplate(kPreviewDialog);
  PreviewDialog dialog(*preview_, spec_);
  dialog.initialise();
  importui::AsciiDisplayList* grid = dialog.grid();
  ASSERT_NE(grid, nullptr);
  EXPECT_NE(grid->strip(importui::GridStrip::Kind::RowHeader), nullptr);
  EXPECT_NE(grid->strip(importui::GridStrip::Kind::Corner), nullptr);
  EXPECT_EQ(grid->strip(importui::GridStrip::Kind::Ruler), nullptr);
  EXPECT_EQ(dialog.refreshPreview(1), 1);
  EXPECT_EQ(preview_->state(), kPreviewLoaded);
  EXPECT_EQ(grid->layout().dataRows(), 3) << "the header rows became names";
  const int32_t before = dialog.refreshes;
  // Two requests before the delay is over must end in one refresh, so the count rises by 1 and not
  // by 2.
  dialog.scheduleRefresh();
  dialog.scheduleRefresh();
  EXPECT_TRUE(dialog.refreshPending());
  QTest::qWait(1200);
  EXPECT_EQ(dialog.refreshes, before + 1);
  // After this call the next request is carried out at once: the count is already before + 2
  // without any wait, and nothing stays pending.
  dialog.setRefreshNow();
  dialog.scheduleRefresh();
  EXPECT_EQ(dialog.refreshes, before + 2);
  EXPECT_FALSE(dialog.refreshPending());

  LoadingPreview loading;
  PreviewDialog busy(loading, spec_);
  busy.initialise();
  EXPECT_EQ(busy.refreshPreview(1), 0) << "a load still runs";
  // A return value of 0 alone would not tell a refused refresh from a failed one; the zero count
  // shows that load was not called.
  EXPECT_EQ(loading.loads, 0);
}

// The ruler over a grid: a short tick at every character, a long one
// two pixels wide at every fifth.
constexpr gui::ControlTemplate kRulerDialogControls[] = {
    {6427, gui::ControlKind::ListBox, "", {7, 7, 200, 16}},
    {6424, gui::ControlKind::ListBox, "", {7, 23, 200, 60}},
};
// The ruler is 16 high from y = 7, so the grid below it starts at 23 and both share the same left
// edge, which lets the ticks line up with the characters.
constexpr gui::DialogTemplate kRulerDialog{"TEST_RULER_DIALOG", "Ruler", {220, 90},
                                           "MS Shell Dlg",      8,       kRulerDialogControls};

// Differs from PreviewDialog in asking for the ruler as its single strip and in its preview mode.
class RulerDialog final : public importui::DataDisplayDlg {
 public:
  RulerDialog(IDataPreview& preview, ReadSpec& spec)
      : DataDisplayDlg("TEST_RULER_DIALOG", nullptr, preview, spec) {
    setGrid(std::make_unique<importui::AsciiDisplayList>(
        preview, spec, *this, importui::kGridId, importui::AsciiDisplayList::StripIds{.ruler = 6427}));
  }
  // Undivided lines with break editing: positions are counted in characters here, which is what
  // the ruler measures.
  int32_t previewMode() const override { return kPreviewUndivided | kPreviewBreakEditing; }
};

TEST_F(ImportWizard, TheRulerTicksEveryCharacterAndMarksEveryFifth) {
  gui::registerDialogTemplate(kRulerDialog);
  RulerDialog dialog(*preview_, spec_);
  dialog.initialise();
  ASSERT_EQ(dialog.refreshPreview(1), 1);
  QWidget* ruler = dialog.grid()->strip(importui::GridStrip::Kind::Ruler);
  ASSERT_NE(ruler, nullptr);
  const QImage pixels = ruler->grab().toImage();
  const QRgb text = ruler->palette().color(QPalette::WindowText).rgb();
  const QRgb face = ruler->palette().color(QPalette::Button).rgb();
  // The tick of character n stands at x = 1 + n * cw. For 8-pixel characters that is 9 for the
  // first and 41 for the fifth, whose second pixel is 42.
  const int32_t cw = dialog.grid()->layout().charWidth();
  const int32_t h = ruler->height();
  EXPECT_EQ(pixels.pixel(1 + cw, h - 1), text) << "a short tick at character 1";
  // For a ruler 32 pixels high this is row 32 - 8 - 2 = 22, just above the lowest quarter: a short
  // tick must not reach it, and a long one must.
  EXPECT_EQ(pixels.pixel(1 + cw, h - h / 4 - 2), face) << "no higher than a quarter";
  EXPECT_EQ(pixels.pixel(1 + 5 * cw, h - h / 4 - 2), text) << "the long tick at character 5";
  EXPECT_EQ(pixels.pixel(2 + 5 * cw, h - 1), text) << "two pixels wide";
}

// An interactive WFOPEN of a text file: the wizard runs and the page holds
// the table its text describes.
class InteractiveOpen : public ImportWizard {};

TEST_F(InteractiveOpen, WfopenOfATextFileImportsTheWizardsTable) {
  // An open counts as interactive when no program is running, so the flag is cleared for the test
  // and its old value put back after the command.
  const bool programBefore = commandProcessorState().programRunning;
  commandProcessorState().programRunning = false;
  // Workbooks may already be open, so the checks compare with this number and not with zero.
  const size_t openBefore = openWorkbooks().size();
  const std::filesystem::path folder = testing::testRunDirectory() / "wizard_open";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "fruit.csv") << "id,name,price\n1,apple,0.5\n2,plum,0.25\n";
  bool sawWizard = false;
  previousRunner_ = gui::installModalRunner([&](gui::ModalWindow& w) -> int32_t {
    auto* sheet = dynamic_cast<AsciiReadDialog*>(&w);
    if (sheet == nullptr) {
      w.initialise();
      messages_.push_back(w.describe());
      return 1;
    }
    sawWizard = true;
    // Renames the column selected at the start to "key", waits for the typing delay and finishes;
    // the object KEY checked later can come only from this step.
    QTimer::singleShot(0, sheet, [sheet] {
      sheet->setCurrentPage(2);
      auto* name = dynamic_cast<QLineEdit*>(sheet->item(kNameField));
      name->setFocus();
      name->selectAll();
      QTest::keyClicks(name, "key");
      QTest::qWait(1200);
      click(*sheet, gui::kWizardFinishId);
    });
    return sheet->exec();
  });
  {
    // Without the wizard and without a window for the workfile-import
    // dialog the engine's own choices stand: the file still opens.
    ImportWizardRunner saved = installImportWizardRunner({});
    EXPECT_EQ(testing::runCommandLine("wfopen \"" + (folder / "fruit.csv").string() + "\""), 0);
    (void)installImportWizardRunner(saved);
    ASSERT_EQ(openWorkbooks().size(), openBefore + 1);
    EXPECT_NE(activePage()->findObject(vstring("ID"), 0, false), nullptr);
    // Closed before the second open, so that openBefore + 1 is the right count there too.
    closeWorkbook(openWorkbooks().back());
  }
  const int32_t code = testing::runCommandLine("wfopen \"" + (folder / "fruit.csv").string() + "\"");
  // Restored before the checks that follow, since a fatal one would leave the test at once and
  // later tests would run with the changed flag.
  commandProcessorState().programRunning = programBefore;
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(sawWizard);
  ASSERT_EQ(openWorkbooks().size(), openBefore + 1);
  workfile* page = activePage();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->findObject(vstring("KEY"), 0, false), nullptr) << "the name typed in the wizard";
  EXPECT_NE(page->findObject(vstring("PRICE"), 0, false), nullptr);
  while (openWorkbooks().size() > openBefore) closeWorkbook(openWorkbooks().back());
  // The files go last, after the workbooks read from them are closed.
  std::filesystem::remove_all(folder);
}

// Finish on the wizard's first page reads a panel as a program's WFOPEN
// reads it: one structure for both doors, 20 units of the years 2001 to
// 2015, not an annual page of 300 years.
TEST_F(InteractiveOpen, FinishOnTheFirstPageReadsAPanelAsAProgramDoes) {
  const bool programBefore = commandProcessorState().programRunning;
  const size_t openBefore = openWorkbooks().size();
  const std::filesystem::path folder = testing::testRunDirectory() / "wizard_panel";
  std::filesystem::create_directories(folder);
  {
    // The inner block ends the stream's life, so the file is complete on disk before the first
    // open reads it.
    std::ofstream out(folder / "panel.csv");
    out << "id,year,x\n";
    // Writes 20 * 15 = 300 rows. The value is different in every row: unit 1 in 2001 gives 101 and
    // unit 20 in 2015 gives 2015.
    for (int32_t unit = 1; unit <= 20; ++unit)
      for (int32_t year = 2001; year <= 2015; ++year) out << unit << ',' << year << ',' << unit * 100 + year - 2000 << '\n';
  }
  const std::string command = "wfopen \"" + (folder / "panel.csv").string() + "\"";
  // Puts the number of observations, the panel mark and the names of the id series into one line,
  // such as "300 panel ID DATEID", so two readings can be compared as strings and a difference is
  // easy to read.
  const auto structureOf = [](workfile& page) {
    vstring others, date;
    page.structure().idSeriesNames(others, date);
    return std::to_string(page.obsCount()) + " " + (page.isPanel() ? "panel " : "") + std::string(others.view()) +
           " " + std::string(date.view());
  };
  // The first reading is made as a program would make it. Its result is the reference for the
  // second one.
  commandProcessorState().programRunning = true;
  ASSERT_EQ(testing::runCommandLine(command), 0);
  // Stored as text because the page it describes is closed on the next line.
  const std::string programs = structureOf(*activePage());
  closeWorkbook(openWorkbooks().back());
  EXPECT_EQ(programs, "300 panel ID DATEID");

  commandProcessorState().programRunning = false;
  bool sawWizard = false;
  // Installed after the program's open, so sawWizard can be set by the interactive open alone.
  previousRunner_ = gui::installModalRunner([&](gui::ModalWindow& w) -> int32_t {
    auto* sheet = dynamic_cast<AsciiReadDialog*>(&w);
    if (sheet == nullptr) {
      w.initialise();
      messages_.push_back(w.describe());
      return 1;
    }
    sawWizard = true;
    // Finish is pressed with no other input, so the result rests on the wizard's own starting
    // choices.
    QTimer::singleShot(0, sheet, [sheet] { click(*sheet, gui::kWizardFinishId); });
    return sheet->exec();
  });
  const int32_t code = testing::runCommandLine(command);
  commandProcessorState().programRunning = programBefore;
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(sawWizard);
  ASSERT_EQ(openWorkbooks().size(), openBefore + 1);
  // Compared with the string of the first reading and not with a literal, so the two ways of
  // opening the file are held to each other.
  EXPECT_EQ(structureOf(*activePage()), programs) << "the window's reading is the program's";
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  while (openWorkbooks().size() > openBefore) closeWorkbook(openWorkbooks().back());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tamrix
