// The write specification of an interactive save offscreen: the series
// list without RESID and with the page's dates (their ends starting
// unselected), patterns and the kind boxes, the sample, the map choice and
// options, read back from the file written; a cancel writes nothing. The
// table dialog's write form names the table an ODBC source gets.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/valmap/value_map.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/qt_backend.h"
#include "import/dialogs/ui/table_dialog_window.h"
#include "import/dialogs/ui/write_spec_sheet.h"
#include "import/tests/import_page_fixture.h"
#include "import/transfer/dataset_wrappers.h"
#include "import/transfer/table_dialog.h"
#include "import/transfer/transfer_spec.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/program_state.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using importui::specsheet::kAlpha;
using importui::specsheet::kDates;
using importui::specsheet::kMapChoice;
using importui::specsheet::kPattern;
using importui::specsheet::kSelect;
using importui::specsheet::kSeriesLink;
using importui::specsheet::kUnselect;
using importui::writesheet::kNumericMap;
using importui::writesheet::kSample;
using importui::writesheet::kUnderlyingValues;

// Each test sets `script_`, and `tableScript_` where a table dialog opens, before it runs a save
// command. The save then opens its dialogs through the modal runner installed here, which picks
// the script by the dialog's type. Everything installed in SetUp is process-wide, so the earlier
// values are kept and put back in TearDown.
class WriteSpecWindow : public testing::ImportPageFixture {
 protected:
  void SetUp() override {
    ImportPageFixture::SetUp();
    // Saves in the tests must count as interactive, or no sheet would open. `prepare` and `reopen`
    // raise this flag for their own commands and lower it again.
    commandProcessorState().programRunning = false;
    previousBackend_ = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
    // Installing null is done for the return value: it hands back the earlier runner for TearDown
    // before the real window takes its place. The table dialog below follows the same pattern.
    previousSheet_ = installWriteSpecSheet(nullptr);
    importui::installWriteSpecSheetWindow();
    previousTable_ = installTableDialog(nullptr);
    importui::installTableDialogWindow();
    previousRunner_ = gui::installModalRunner([this](gui::ModalWindow& w) -> int32_t {
      if (auto* sheet = dynamic_cast<gui::TabSheet*>(&w)) {
        ++sheets_;
        // The script has to be queued before `exec`, which blocks until the sheet ends; the zero
        // timer fires once the modal loop is running. With the sheet as context, the call is
        // dropped if the sheet is destroyed first.
        QTimer::singleShot(0, sheet, [this, sheet] {
          if (script_) script_(*sheet);
          // A script that leaves the sheet open, or no script at all, counts as a cancel. Without
          // this `exec` would not return and the test would hang.
          if (!sheet->hasEnded()) sheet->endDialog(2);
        });
        return sheet->exec();
      }
      // The table dialog gets no event loop: it is initialised, scripted directly and then asked
      // whether it ended. The result is 1 for any ending and 2 if it was left open.
      if (auto* table = dynamic_cast<importui::DtableDialog*>(&w)) {
        table->initialise();
        if (tableScript_) tableScript_(*table);
        return table->hasEnded() ? 1 : 2;
      }
      w.initialise();
      return 1;
    });
    folder_ = testing::testRunDirectory() / "write_spec";
    fs::create_directories(folder_);
  }
  void TearDown() override {
    (void)gui::installModalRunner(previousRunner_);
    (void)installTableDialog(previousTable_);
    (void)installWriteSpecSheet(previousSheet_);
    (void)ui::installUiBackend(std::move(previousBackend_));
    // The tests share this folder name, so it is emptied after each one; a leftover file would
    // upset the checks on which files exist.
    fs::remove_all(folder_);
    ImportPageFixture::TearDown();
  }
  // Lines run as a program's, asking nobody.
  static void prepare(std::initializer_list<const char*> lines) {
    // EXPECT rather than ASSERT lets the loop run on after a failed line, so the flag is lowered
    // again in either case.
    commandProcessorState().programRunning = true;
    for (const char* line : lines) EXPECT_EQ(testing::runCommandLine(line), 0) << line;
    commandProcessorState().programRunning = false;
  }
  // Reads a written file back as a program would, asking nobody.
  static int32_t reopen(const fs::path& file) {
    commandProcessorState().programRunning = true;
    // The code is held in a local so that the flag can be lowered before returning. On success the
    // opened file supplies the active page, which replaces the source page for later lookups.
    const int32_t code = testing::runCommandLine("wfopen \"" + file.string() + "\"");
    commandProcessorState().programRunning = false;
    return code;
  }
  static std::vector<std::string> rows(const QTreeWidget* list, int column) {
    std::vector<std::string> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out.push_back(ui::qt::fromQString(list->topLevelItem(i)->text(column)));
    return out;
  }

  std::function<void(gui::TabSheet&)> script_;
  std::function<void(importui::DtableDialog&)> tableScript_;
  // Counts tab sheets, not table dialogs, since SetUp; a test with several saves compares two
  // readings.
  int32_t sheets_ = 0;
  fs::path folder_;
  gui::ModalRunner previousRunner_;
  WriteSpecSheetRunner previousSheet_;
  TableDialogRunner previousTable_;
  std::unique_ptr<ui::UiBackend> previousBackend_;
};

// A quarterly page with a mapped series: the sheet's four pages, the list
// and its counts, the alpha series left out by its box, a sample of three
// quarters, all maps with their underlying values; the file holds what was
// chosen.
TEST_F(WriteSpecWindow, TheSheetChoosesSeriesSampleAndMapOptions) {
  // Eight quarters, with `@trend` running from 0 in 2001q1 to 7 in 2002q4.
  prepare({"wfcreate(wf=src) q 2001 2002", "series gdp = 100 + @trend", "series x = @trend",
           "alpha region = \"r\" + @str(@trend)", "series resid = 0"});
  // X gets a map in which 1 reads "one", so a 1 read back later shows that the number was written
  // and not its label.
  ValMap* codes = ValMap::constructNamed(vstring("CODES"), true, true);
  ASSERT_NE(codes, nullptr);
  ASSERT_TRUE(codes->addEntry(vstring("1"), vstring("one"), false, false));
  codes->rebuildIndexes();
  dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false))->setValMapName(vstring("CODES"));
  std::string caption;
  std::vector<std::string> names, types, counts, pageCaptions;
  // Each flag starts at the opposite of its expected value, so a script that never runs fails the
  // checks.
  bool applyShown = true, optionsEnabledAtStart = true, optionsEnabledForAll = false, datesBoxShown = true;
  // Capturing locals by reference works because the save runs the sheet to its end before
  // returning. A failed ASSERT in here leaves just the lambda; the runner then cancels the sheet
  // and the save fails too.
  script_ = [&](gui::TabSheet& sheet) {
    caption = ui::qt::fromQString(sheet.windowTitle());
    for (int32_t i = 0; i < sheet.pageCount(); ++i) pageCaptions.push_back(sheet.page(i)->caption());
    applyShown = !sheet.item(gui::kApplyButtonId)->isHidden();
    auto* series = dynamic_cast<importui::Data_SerselPage*>(sheet.page(0));
    ASSERT_NE(series, nullptr);
    names = rows(series->list(), 0);
    types = rows(series->list(), 1);
    datesBoxShown = !series->item(kDates)->isHidden();
    // The three readings are 4 of 5 with _ENDDATE_ unselected, 5 after "_END*" adds it, and 4
    // after "g*" drops GDP.
    counts.push_back(series->countText());
    // Select takes the end dates; Unselect then drops the G names.
    dynamic_cast<QLineEdit*>(series->item(kPattern))->setText("_END*");
    dynamic_cast<QAbstractButton*>(series->item(kSelect))->click();
    counts.push_back(series->countText());
    // The lower-case pattern matches GDP, so case is ignored; REGION merely contains a G and stays
    // selected.
    dynamic_cast<QLineEdit*>(series->item(kPattern))->setText("g*");
    dynamic_cast<QAbstractButton*>(series->item(kUnselect))->click();
    counts.push_back(series->countText());
    // The click clears the box and takes REGION out, leaving _DATE_, _ENDDATE_ and X to be
    // written.
    dynamic_cast<QAbstractButton*>(series->item(kAlpha))->click();
    // The options wait for a choice of maps.
    sheet.setCurrentPage(3);
    optionsEnabledAtStart = sheet.page(3)->item(kNumericMap)->isEnabled();
    sheet.setCurrentPage(1);
    auto* choice = dynamic_cast<QComboBox*>(sheet.page(1)->item(kMapChoice));
    // Qt emits `activated` for a user's choice but not for `setCurrentIndex`, so the signal is
    // sent by hand to let the page react.
    choice->setCurrentIndex(2);
    Q_EMIT choice->activated(2);
    sheet.setCurrentPage(3);
    optionsEnabledForAll = sheet.page(3)->item(kNumericMap)->isEnabled();
    dynamic_cast<QAbstractButton*>(sheet.page(3)->item(kUnderlyingValues))->click();
    sheet.setCurrentPage(2);
    (void)sheet.page(2)->item(kSample);
    (void)sheet.fillItem(kSample, "2001q2 2001q4");
    (void)sheet.clickButton(1);
  };
  const fs::path file = folder_ / "out.dta";
  ASSERT_EQ(testing::runCommandLine("save(type=stata, s=v8) \"" + file.string() + "\""), 0)
      << currentThreadErrorCode();
  // One sheet in total also shows that the lines given to `prepare` opened none.
  EXPECT_EQ(sheets_, 1);
  EXPECT_EQ(caption, "Write specification");
  EXPECT_EQ(pageCaptions,
            (std::vector<std::string>{"Select variables", "Select maps", "Sample to write", "Write options"}));
  EXPECT_FALSE(applyShown);
  EXPECT_FALSE(datesBoxShown);
  EXPECT_EQ(names, (std::vector<std::string>{"_DATE_", "_ENDDATE_", "GDP", "REGION", "X"})) << "RESID stays out";
  EXPECT_EQ(types, (std::vector<std::string>{"Date", "Date", "Series", "Alpha", "Series"}));
  EXPECT_EQ(counts, (std::vector<std::string>{"4 of 5 series selected", "5 of 5 series selected",
                                               "4 of 5 series selected"}));
  EXPECT_FALSE(optionsEnabledAtStart);
  EXPECT_TRUE(optionsEnabledForAll);

  ASSERT_EQ(reopen(file), 0) << currentThreadErrorCode();
  workfile* back = activePage();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->structure().obsCount(), 3) << "the three quarters of the sample";
  EXPECT_EQ(back->findObject(vstring("GDP"), 0, false), nullptr);
  EXPECT_EQ(back->findObject(vstring("REGION"), 0, false), nullptr) << "left out with the Alpha box";
  // The end date starts unselected, so its presence proves that the Select pattern reached the
  // file.
  EXPECT_NE(back->findObject(vstring("_ENDDATE_"), 0, false), nullptr);
  auto* x = dynamic_cast<series*>(back->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  // Underlying values: @trend is 1, 2, 3 over 2001q2..2001q4.
  EXPECT_EQ(x->valueAt(0), 1);
  EXPECT_EQ(x->valueAt(2), 3);
  EXPECT_FALSE(x->valMapName().isEmpty()) << "all maps travel";
}

// Patterns touch every plain series, and a link only when the box of its
// value kind is checked.
TEST_F(WriteSpecWindow, LinkBoxesLimitPatternsToLinksOfTheirKind) {
  WriteSpecChoice choice;
  choice.members = {{"X1", "", false, false, false}, {"XL", "", false, true, false}, {"XA", "", true, true, false}};
  choice.selected = {1, 1, 1};
  // The page changes `choice.selected` in place, which is how the clicks can be checked below; the
  // vector must outlive the page.
  importui::Data_SerselPage page(importui::listedMembers(choice), choice.selected);
  EXPECT_EQ(rows(page.list(), 1), (std::vector<std::string>{"Series", "Link", "Alpha link"}));
  // Unlike `click`, `setChecked` does not emit `clicked`. The box is cleared while XL keeps its
  // selection.
  dynamic_cast<QAbstractButton*>(page.item(kSeriesLink))->setChecked(false);
  dynamic_cast<QLineEdit*>(page.item(kPattern))->setText("x*");
  dynamic_cast<QAbstractButton*>(page.item(kUnselect))->click();
  // "x*" matches all three names: X1 is plain and drops out, XL is shielded by its cleared box,
  // and XA drops out because the alpha link box is still checked.
  EXPECT_EQ(choice.selected, (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_EQ(page.countText(), "1 of 3 series selected");
}

// Cancel is the silent 999 and leaves no file; clauses on the command
// line skip the sheet.
TEST_F(WriteSpecWindow, CancelWritesNothingAndClausesAskNothing) {
  prepare({"wfcreate(wf=src) u 4", "series x = @trend"});
  const fs::path cancelled = folder_ / "cancelled.dta";
  script_ = [](gui::TabSheet& sheet) { (void)sheet.clickButton(2); };
  EXPECT_EQ(testing::runCommandLine("save(type=stata, s=v8) \"" + cancelled.string() + "\""), 999);
  EXPECT_FALSE(fs::exists(cancelled));
  // Read after the cancelled save, so the later comparison covers the second save alone. The
  // cancelling script is still set, so a sheet opened there would also make that save fail.
  const int32_t asked = sheets_;
  const fs::path kept = folder_ / "kept.dta";
  ASSERT_EQ(testing::runCommandLine("save(type=stata, s=v8) \"" + kept.string() + "\" @keep x"), 0)
      << currentThreadErrorCode();
  EXPECT_EQ(sheets_, asked);
  EXPECT_TRUE(fs::exists(kept));
}

// An ODBC source: the write form proposes the page's name, and the table
// typed there is the one written.
TEST_F(WriteSpecWindow, TheTableDialogNamesTheTableWritten) {
  const fs::path database = folder_ / "out.db";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // save reads it. The SQLite ODBC driver named here must be loadable.
  std::ofstream(folder_ / "out.dsn") << "[ODBC]\nDRIVER=libsqlite3odbc.so\nDatabase=" << database.string() << "\n";
  prepare({"wfcreate(wf=src, page=sales) u 3", "series amount = @trend * 2"});
  std::string proposed;
  tableScript_ = [&](importui::DtableDialog& dialog) {
    // The proposal has to be read before `fillItem` overwrites it.
    proposed = dialog.itemText(importui::tabledlg::kTypedText);
    (void)dialog.fillItem(importui::tabledlg::kTypedText, "totals");
    (void)dialog.clickButton(1);
  };
  // This save opens the write sheet as well, and without a script the runner would cancel it.
  script_ = [](gui::TabSheet& sheet) { (void)sheet.clickButton(1); };
  ASSERT_EQ(testing::runCommandLine("save(type=odbc) \"" + (folder_ / "out.dsn").string() + "\""), 0)
      << currentThreadErrorCode();
  EXPECT_EQ(proposed, "SALES");
  TransferSpec spec;
  const std::vector<vstring> options(20);
  ASSERT_TRUE(spec.init(vstring(("\"" + (folder_ / "out.dsn").string() + "\"").c_str()), options));
  Dataset_r dataset(spec);
  ASSERT_TRUE(dataset.ok()) << currentThreadErrorCode();
  std::vector<std::string> tables;
  for (const int32_t index : dataset.listTables(1 | 4)) {
    Dataset::TableInfo info;
    ASSERT_TRUE(dataset.tableInfo(index, info));
    tables.push_back(info.name);
  }
  // A single entry shows that the typed name replaced the proposed SALES and that no second table
  // was made.
  EXPECT_EQ(tables, (std::vector<std::string>{"totals"}));
}

}  // namespace
}  // namespace tamrix
