// The database window offscreen over real databases: the header of a
// native database of 1000 objects showing 20 and of a RATS file, the
// header's double click after an advanced query, a copy within one
// database proposing the next free name, the focus making the database the
// default one, rename and delete of the selection, and the export of
// quarterly and monthly series to a new workfile and to an existing page.
// One picture of the window is saved for people to look at.

#include "database/ui/db_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QFocusEvent>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "app/ui/window_services.h"
#include "database/database_files.h"
#include "database/db_engine_host.h"
#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/fetch_dialog.h"
#include "database/object_store.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "database/tx_database.h"
#include "database/tests/ui/db_window_fixture.h"
#include "database/ui/holder_clipboard.h"
#include "gui/look/shared_resources.h"
#include "gui/menus/menu_command_ids.h"
#include "import/services/ole_data_object.h"
#include "gui/menus/menu_table.h"
#include "gui/windows/base_window.h"
#include "gui/windows/command_bars.h"
#include "platform/ui/active_window.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui_port.h"
#include "workfile/ui/object_paste_copy.h"
#include "lang/command/command_processor.h"
#include "lang/command/object_location.h"
#include "dbengine/api/tx_dbase.h"
#include "gui/testing/window_test_frame.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix::resources {
// Declared here so that the tests can register the menu text themselves. The two tests that need
// it each do so through a static of their own, so running one again in the same process does not
// register the text a second time there.
extern const char kViewMenusText[];
}  // namespace tamrix::resources

namespace tamrix {
namespace {

namespace dbwindow = gui::dbwindow;
using gui::clipboardCopyList;
using gui::clipboardNamesText;
using gui::clipboardOwner;
using gui::CommandBar;
using gui::dropPending;
using gui::kDropNone;
using gui::kGroupPasteChoice;
using gui::kGroupPasteLabel;
using gui::kGroupPasteTemplate;
using gui::kPasteFormatList;
using gui::kPasteFormatTemplate;
using gui::mainSubMenu;
using gui::MenuItem;
using gui::offeredPasteFormats;
using gui::openFromClipboard;
using gui::openWorkfileWindow;
using gui::ownClipboardValid;
using gui::packablePercent;
using gui::PasteFormat;
using gui::registerMenuResource;
using gui::SharedResources;
using gui::TDatabaseSub;
using gui::TDBWindow;
using gui::TSubWindow;
using gui::TWFWindow;
using gui::WindowKind;
namespace d = dbwindow;

// The names run from V1 to V1000 and the query takes v1? and v2?, where ? stands for one
// character. That matches V10 to V19 and V20 to V29, twenty names, while V1, V2 and V100 stay out.
TEST_F(DatabaseWindowTest, AThousandObjectsShowingTwentyAndARatsFileHaveTheirHeaders) {
  std::vector<std::string> names;
  for (int i = 1; i <= 1000; ++i) names.push_back("v" + std::to_string(i));
  TDBWindow* window = show(makeInMemory("Big.tdb", 1, names));
  ASSERT_NE(window, nullptr);
  txDatabase& db = *window->database();
  EXPECT_EQ(window->windowKind(), WindowKind::Workfile);
  db.setQuery("name, type", "name matches v1? or name matches v2?", "name");
  // Setting the query only marks the window as out of date. The list is built again by
  // refreshFrame, so the counts below must be read after it.
  EXPECT_TRUE(window->isOutOfDate());
  window->refreshFrame();
  TDatabaseSub& pane = *window->listPane();
  (void)pane.grab();
  EXPECT_EQ(pane.listed().size(), 20u);
  EXPECT_EQ(pane.queryLine(), db.queryHeader() + std::string(20, ' '));
  EXPECT_EQ(pane.countLine(), "Displayed: 20 of 1000");
  EXPECT_GT(db.fileSize(), 0);
  // The share is worked out here from the database's own numbers instead of being fixed, because
  // the free space depends on how the engine laid out the file. With 250 of 1000 bytes free the
  // text would end in 25%.
  EXPECT_EQ(pane.packableText(),
            "Packable space: " + std::to_string(db.freeBytes() * 100 / db.fileSize()) + "%");
  EXPECT_TRUE(pane.packableShown());
  EXPECT_EQ(pane.contextMenuNumber(), d::kNoSelectionMenu);
  // The fixture's select writes straight into the window's selection, so the pane's context menu
  // changes without a mouse click.
  select(*window, {"V15"});
  EXPECT_EQ(pane.contextMenuNumber(), d::kSelectionMenu);
  EXPECT_EQ(window->viewMenuNumber(), d::kViewMenu);
  // The database bar: All, EasyQuery, Query, Rename, Delete, Export.
  auto* bar = dynamic_cast<CommandBar*>(window->defaultButtonBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->strip().captionStringId(), 871);
  EXPECT_GT(window->barHeight(), 0) << "the window shows its bar";

  // A picture of the window for people to look at.
  const QPixmap picture = pane.grab();
  ASSERT_GT(picture.width(), 100);
  const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(picture.save(QString::fromStdString((folder / "database_window.png").string()), "PNG"));

  // A narrow pane leaves the packable space out; another format counts only
  // what it shows.
  pane.resize(150, 300);
  // The header is laid out by hand so that the new width of 150 counts before the next line reads
  // the result.
  pane.layOutHeader();
  EXPECT_FALSE(pane.packableShown());
  // Format 5 shows both differences from format 1 at once: the count line has no "of" part, and
  // the packable space stays hidden even though this pane has its normal width.
  TDBWindow* rats = show(make("Small.rat", 5, {"gdp", "cpi"}));
  ASSERT_NE(rats, nullptr);
  rats->listPane()->layOutHeader();
  EXPECT_EQ(rats->listPane()->countLine(), "Displayed: 2");
  EXPECT_FALSE(rats->listPane()->packableShown());
  EXPECT_EQ(packablePercent(5, 0), 0);
}

// The view menus open on "&Object Display", which brings the entry list back
// after a text view; the database's View menu ends with "Preferences...".
// A store made while the database's window is open shows in its list and
// its count with the windows' refresh after a command; storing over an
// object outside a program asks the overwrite question (the message style
// of that name), whose Overwrite writes the new values.
TEST_F(DatabaseWindowTest, StoresShowInTheOpenWindowAndOverwritingAsks) {
  TDBWindow* window = show(make("Stores.tdb", 1, {"gdp"}));
  ASSERT_NE(window, nullptr);
  // The workfile covers the four quarters of 1990, so M1 holds 10, 11, 12 and 13 at the first
  // store, as @trend counts from 0.
  testing::CreatedWorkfile wf("q 1990 1990q4", "Q");
  ASSERT_EQ(testing::runCommandLine("series m1 = 10 + @trend"), 0);
  auto* m1 = dynamic_cast<series*>(activePage()->findObject(vstring("M1"), 0, false));
  ASSERT_NE(m1, nullptr);
  // The target joins the database's file name and the object name with "::". Both stores use it,
  // so the second one meets the object written by the first.
  const vstring target((window->database()->entry().name + "::m1").c_str());
  (void)storeToFile(*m1, target, ui::kAnswerYes);
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  // The pass the command window runs after each command, over the windows
  // of the active workfile.
  window->refreshWorkfileWindows(true);
  TDatabaseSub& pane = *window->listPane();
  (void)pane.grab();
  std::vector<std::string> names;
  for (object* o : pane.listed()) names.emplace_back(o->name());
  // The names come back in upper case and sorted, so the new M1 stands after GDP because of its
  // name and not because it was stored last.
  EXPECT_EQ(names, (std::vector<std::string>{"GDP", "M1"})) << "the list follows the store";
  EXPECT_EQ(pane.countLine(), "Displayed: 2 of 2");

  // The command changes the series that m1 points to, so the second store writes 20, 21, 22 and
  // 23. The first value then tells the two stores apart: 10 before, 20 after.
  ASSERT_EQ(testing::runCommandLine("series m1 = 20 + @trend"), 0);
  // The answer is queued before the store because the question is put while the store runs. The
  // count of one message further down covers the first store as well, which therefore asked
  // nothing.
  ui_->expectMessage("DB_OverwriteMergeAll", ui::kAnswerYes);
  (void)storeToFile(*m1, target, ui::kAnswerYes);
  EXPECT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  ASSERT_EQ(ui_->shownMessages().size(), 1u) << "asked once";
  EXPECT_EQ(ui_->shownMessages().back().style, "DB_OverwriteMergeAll");
  EXPECT_NE(ui_->shownMessages().back().text.find("already contains an object named M1"), std::string::npos);
  // The series is deleted from the page before the fetch, so the value read at the end must come
  // from the database. The delete puts a question of its own, which needs an answer here.
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  ASSERT_EQ(testing::runCommandLine("delete m1"), 0);
  ASSERT_TRUE(fetchNamed(*activePage(), vstring("M1"), vstring(window->database()->entry().name.c_str()), 0,
                         nullptr))
      << currentThreadErrorCode();
  // The series is looked up again because m1 pointed to the object that has just been deleted.
  auto* fetched = dynamic_cast<series*>(activePage()->findObject(vstring("M1"), 0, false));
  ASSERT_NE(fetched, nullptr);
  EXPECT_EQ(fetched->valueAt(0), 20.0) << "the overwritten values are stored";
}

TEST_F(DatabaseWindowTest, ObjectDisplayBringsTheListBackAfterATextView) {
  // Registering gives back an empty result when the text was taken without complaint, and the
  // static keeps that outcome for later runs of this test.
  static const bool menus = registerMenuResource(resources::kViewMenusText).empty();
  ASSERT_TRUE(menus);
  // The ordinary database and the linked one have menus of their own, and both must open with
  // command 1000. The closing Preferences entry is checked for the ordinary menu alone.
  for (const int32_t number : {d::kViewMenu, d::kLinkViewMenu}) {
    const MenuItem* menu = mainSubMenu(number);
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->items.empty());
    EXPECT_EQ(menu->items.front().command, 1000);
    EXPECT_EQ(menu->items.front().text, "&Object Display");
  }
  EXPECT_EQ(mainSubMenu(d::kViewMenu)->items.back().command, 1032);
  EXPECT_EQ(mainSubMenu(d::kViewMenu)->items.back().text, "Preferences...");

  TDBWindow* window = show(make("Shown.tdb", 1, {"gdp"}));
  ASSERT_NE(window, nullptr);
  // Code 25 puts a text pane in the window and code 0 returns to the entry list. The list pane is
  // asked for again after the second switch instead of being kept from before it.
  TSubWindow* text = window->showViewByCode(25, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text, window->listPane());
  TSubWindow* list = window->showViewByCode(0, 0);
  ASSERT_NE(window->listPane(), nullptr);
  EXPECT_EQ(list, window->listPane());
  EXPECT_FALSE(threadErrorPending());
}

// The statistics view is the pane's own: the window closed over it frees it
// once (the leak check at the end of the run sees it kept, the address
// check a second free).
TEST_F(DatabaseWindowTest, TheWindowClosedOverItsStatisticsFreesThem) {
  TDBWindow* window = show(make("Closed.tdb", 1, {"gdp", "cpi"}));
  ASSERT_NE(window, nullptr);
  TSubWindow* text = window->showViewByCode(25, 0);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->view(), nullptr);
  // Ownership is checked before the window closes, because neither the pane nor the view may be
  // touched after that.
  EXPECT_TRUE(text->view()->ownedByPane());
  window->closeWindow();
  // Qt frees widgets marked for later deletion when their posted events are handled, and no event
  // loop runs here. Sending those events by hand makes the deletion happen inside the test.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(DatabaseWindowTest, TheHeaderDoubleClickOpensTheQueryTheListCameFrom) {
  TDBWindow* window = show(make("Macro.tdb", 1, {"gdp", "cpi"}));
  ASSERT_NE(window, nullptr);
  ui::DialogValues advanced;
  advanced.setText(kAdvancedWhereEdit, "name matches g*");
  // View code 12 opens the advanced query, and the where text narrows the list to GDP. The window
  // then reports query mode 2, which the double click relies on to reopen this dialog and not
  // another.
  ui_->expectDialog("DB_AdvancedQuery", ui::kAnswerOk, advanced);
  (void)window->showViewByCode(12, 0);
  EXPECT_EQ(listed(*window), (std::vector<std::string>{"GDP"}));
  EXPECT_EQ(window->database()->queryMode(), 2);
  TDatabaseSub& pane = *window->listPane();
  pane.show();
  // The second answer is queued before the click, since the dialog is answered while the click is
  // being handled. Cancel is enough, because the test asks which dialog opened and not what it
  // changes.
  ui_->expectDialog("DB_AdvancedQuery", ui::kAnswerCancel);
  // The point lies 4 pixels below the top of the pane, inside the header and above the entries.
  QTest::mouseDClick(&pane, Qt::LeftButton, Qt::NoModifier, QPoint(40, 4));
  ASSERT_EQ(ui_->dialogRequests().size(), 2u);
  EXPECT_EQ(ui_->dialogRequests().back().templateName, "DB_AdvancedQuery");
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
}

TEST_F(DatabaseWindowTest, CopyWithinTheDatabaseProposesTheNextFreeName) {
  TDBWindow* window = show(make("Macro.tdb", 1, {"gdp", "gdp01", "cpi"}));
  ASSERT_NE(window, nullptr);
  select(*window, {"GDP", "CPI"});
  // One dialog comes up for each selected object, in the order of the selection. The first is
  // accepted as proposed and the second gets another name. GDP01 is taken, so GDP is offered
  // GDP02, while CPI is offered CPI01.
  ui_->expectDialog(d::kCopyTemplate, ui::kAnswerOk);
  ui::DialogValues renamed;
  renamed.setText(d::kCopyDestinationEdit, "prices");
  ui_->expectDialog(d::kCopyTemplate, ui::kAnswerOk, renamed);
  window->onCommand(gui::menucommand::kCopySelected);
  ASSERT_EQ(ui_->dialogRequests().size(), 2u);
  EXPECT_EQ(ui_->dialogRequests()[0].values.text(d::kCopySourceEdit), "GDP");
  EXPECT_EQ(ui_->dialogRequests()[0].values.text(d::kCopyDestinationEdit), "GDP02");
  EXPECT_EQ(ui_->dialogRequests()[1].values.text(d::kCopyDestinationEdit), "CPI01");
  // The copy takes the typed name, so CPI01 does not appear although it was proposed. The typed
  // "prices" is listed in upper case.
  EXPECT_EQ(listed(*window), (std::vector<std::string>{"CPI", "GDP", "GDP01", "GDP02", "PRICES"}));

  // "Cancel All" ends the run; nothing more is copied.
  select(*window, {"GDP", "CPI"});
  // One answer is queued for two selected objects, so a run that went on to CPI would meet a
  // dialog without an answer. The count stays at the five names listed before.
  ui_->expectDialog(d::kCopyTemplate, d::kCopyCancelAll);
  window->onCommand(gui::menucommand::kCopySelected);
  EXPECT_EQ(listed(*window).size(), 5u);
}

TEST_F(DatabaseWindowTest, RenameAndDeleteActOnTheSelectionAndNeedOne) {
  TDBWindow* window = show(make("Macro.tdb", 1, {"gdp", "cpi", "m1"}));
  ASSERT_NE(window, nullptr);
  // Delete without a selection reports an error instead of asking for confirmation, so the answer
  // queued here is for an error message.
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  window->onCommand(gui::menucommand::kDelete);
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("No object is selected"), std::string::npos);

  select(*window, {"GDP"});
  ui::DialogValues name;
  // Control 1810 is the name field. It comes up holding the old name, GDP, and the script replaces
  // it.
  name.setText(1810, "output");
  ui_->expectDialog(d::kRenameTemplate, ui::kAnswerOk, name);
  window->onCommand(gui::menucommand::kName);
  EXPECT_EQ(ui_->dialogRequests().back().values.text(1810), "GDP");
  EXPECT_EQ(listed(*window), (std::vector<std::string>{"CPI", "M1", "OUTPUT"}));

  select(*window, {"CPI", "M1"});
  // "Yes to all" at the first question covers the second object too, so one queued answer serves
  // both deletions.
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYesToAll);
  window->onCommand(gui::menucommand::kDelete);
  EXPECT_EQ(listed(*window), (std::vector<std::string>{"OUTPUT"}));
  // The selection holds pointers to the entries, so it must be empty once those entries are gone,
  // or the next command would work on freed ones.
  EXPECT_EQ(window->selectedObjects(0)->count(), 0);
}

TEST_F(DatabaseWindowTest, TheFocusMakesTheDatabaseTheDefaultOneForAFetch) {
  testing::CreatedWorkfile wf("q 1990 1995", "Q");
  TDBWindow* first = show(make("First.tdb", 1, {"gdp"}));
  TDBWindow* second = show(make("Second.tdb", 1, {"cpi"}));
  ASSERT_TRUE(first != nullptr && second != nullptr);
  // The event is sent straight to the pane, so the test does not depend on an offscreen window
  // becoming active. sendEvent does not take ownership, which lets the same event serve both
  // windows.
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(first->listPane(), &focus);
  ASSERT_NE(defaultDatabase(), nullptr);
  EXPECT_EQ(defaultDatabase()->alias, first->database()->entry().alias);
  // The command names no database, so GDP can be found only through the default one. Each file
  // holds a series the other lacks, which makes a fetch from the wrong database fail.
  EXPECT_EQ(testing::runCommandLine("fetch gdp"), 0);
  EXPECT_NE(wf->findObject(vstring("GDP"), 0, false), nullptr);
  QApplication::sendEvent(second->listPane(), &focus);
  EXPECT_EQ(defaultDatabase()->alias, second->database()->entry().alias);
  EXPECT_EQ(testing::runCommandLine("fetch cpi"), 0);
  EXPECT_NE(wf->findObject(vstring("CPI"), 0, false), nullptr);
}

// Typed outside a program, UPDATE asks with the fetch dialog, the names
// filled in, and fetches from the database chosen there; FETCH asks only
// without names or with "?"; Cancel fetches nothing, and OK without a
// database is error 476.
TEST_F(DatabaseWindowTest, UpdateAndFetchAskWithTheFetchDialog) {
  namespace f = fetchdialog;
  testing::CreatedWorkfile wf("q 1990 1995", "Q");
  const DBRegistryEntry entry = make("Updates.tdb", 1, {"gdp", "cpi"});
  // GDP starts as 0, so the 3.0 read later can only come from the update.
  ASSERT_EQ(testing::runCommandLine("series gdp = 0"), 0);
  // Gives -1 when the series is missing, a value that is not among the stored ones. The workfile
  // and the stored series both begin in 1990Q1, so index 2 is 1990Q3, which holds 3.
  auto value = [&](const char* name) {
    auto* s = dynamic_cast<series*>(wf->findObject(vstring(name), 0, false));
    return s == nullptr ? -1.0 : s->elements()[2];
  };
  // The answer sets the source and the file but no object names. The names that the command put
  // into the dialog therefore stay in force, and the same answer serves GDP here and CPI later.
  ui::DialogValues fromFile;
  fromFile.setNumber(f::kSource, f::kFromDatabase);
  fromFile.setText(f::kWhere, entry.name);
  ui_->expectDialog(f::kTemplate, ui::kAnswerOk, fromFile);
  EXPECT_EQ(testing::runCommandLine("update gdp"), 0);
  ASSERT_EQ(ui_->dialogRequests().size(), 1u);
  EXPECT_EQ(ui_->dialogRequests()[0].templateName, f::kTemplate);
  EXPECT_EQ(ui_->dialogRequests()[0].values.text(f::kObjects), "GDP");
  EXPECT_EQ(value("GDP"), 3.0) << "the third of the stored values 1 to 4";

  // FETCH with names asks nothing (its database is the default: none, so
  // the name is a file of its own and is not found); with "?" it asks.
  ui_->expectDialog(f::kTemplate, ui::kAnswerOk, fromFile);
  EXPECT_EQ(testing::runCommandLine("fetch(?) cpi"), 0);
  EXPECT_EQ(ui_->dialogRequests().size(), 2u);
  EXPECT_EQ(value("CPI"), 3.0);

  // CPI is removed again so that the cancelled fetch below can be seen to bring nothing back.
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  EXPECT_EQ(testing::runCommandLine("delete cpi"), 0);
  ui_->expectDialog(f::kTemplate, ui::kAnswerCancel);
  EXPECT_EQ(testing::runCommandLine("fetch"), 0);
  EXPECT_EQ(ui_->dialogRequests().size(), 3u);
  EXPECT_EQ(wf->findObject(vstring("CPI"), 0, false), nullptr) << "a cancelled dialog fetches nothing";
  threadErrorClear();

  ui::DialogValues noDatabase;
  noDatabase.setNumber(f::kSource, f::kFromDatabase);
  // Two blanks count as no database. The object name is filled in, so the missing database is the
  // one thing wrong with this answer.
  noDatabase.setText(f::kWhere, "  ");
  noDatabase.setText(f::kObjects, "cpi");
  ui_->expectDialog(f::kTemplate, ui::kAnswerOk, noDatabase);
  EXPECT_EQ(testing::runCommandLine("fetch"), kNoDatabaseSpecifiedError);
  threadErrorClear();
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
}

TEST_F(DatabaseWindowTest, ExportMakesAPageForQuarterlyAndMonthlySeriesOrFetchesIntoAPage) {
  DBRegistryEntry entry = make("Mixed.rat", 5, {"gdp"});
  // The second write adds a monthly series to the same file, with values for January to April
  // 1991. The first series covers the quarters of 1990, so the two differ in both frequency and
  // dates.
  write(entry, {"cpi"}, "M\t1991M01");
  TDBWindow* window = show(entry);
  ASSERT_NE(window, nullptr);
  select(*window, {"GDP", "CPI"});
  ui::DialogValues newWorkfile;
  newWorkfile.setNumber(d::kExportWorkfileList, 0);  // no workfile is open: "New Workfile" is first
  ui_->expectDialog(d::kExportTemplate, ui::kAnswerOk, newWorkfile);
  // Two frequencies: the page settings are offered, as worked out.
  int32_t asked = 0;
  PageCreateDialogValues offered;
  // Installing a dialog hands back the one that was there before. It is put back right after the
  // command, because this lambda refers to locals of the test. Returning true accepts the page
  // settings as offered.
  const PageCreateDialog before = installPageCreateDialog([&](PageCreateDialogValues& values) {
    ++asked;
    offered = values;
    return true;
  });
  window->onCommand(d::kExportSelected);
  (void)installPageCreateDialog(before);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(offered.start, "1990Q1");
  // The status line may have shown other texts as well, so the whole record is searched and not
  // just the latest entry.
  bool reported = false;
  for (const std::string& text : ui_->statusTexts())
    reported = reported || text == "Lowest frequency: Q,   Highest frequency: M";
  EXPECT_TRUE(reported);
  workfile* page = activePage();
  ASSERT_NE(page, nullptr);
  // The page takes the lower frequency. The four quarters of 1990, the first of 1991 and the
  // second, which holds the month of April, make 6.
  EXPECT_EQ(page->obsCount(), 6) << "1990q1 to 1991q2, the quarter of the monthly end";
  EXPECT_NE(page->findObject(vstring("GDP"), 0, false), nullptr);
  EXPECT_NE(page->findObject(vstring("CPI"), 0, false), nullptr);

  // Into the existing page: one fetch, which replaces what is there.
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  (void)testing::runCommandLine("delete cpi");
  select(*window, {"CPI"});
  // Now that a workfile is open, entry 0 of the list is that workfile and no longer "New
  // Workfile". Its page 0 is the one made above, so the active page must stay the same.
  ui::DialogValues samePage;
  samePage.setNumber(d::kExportWorkfileList, 0);
  samePage.setNumber(d::kExportPageList, 0);
  ui_->expectDialog(d::kExportTemplate, ui::kAnswerOk, samePage);
  window->onCommand(d::kExportSelected);
  EXPECT_EQ(activePage(), page);
  EXPECT_NE(page->findObject(vstring("CPI"), 0, false), nullptr);
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
}

TEST_F(DatabaseWindowTest, PageSizingTakesTheRuleForSeveralFrequencies) {
  DBRegistryEntry entry = make("Sizes.rat", 5, {"gdp"});
  write(entry, {"cpi"}, "M\t1991M01");
  TDBWindow* window = show(entry);
  ASSERT_NE(window, nullptr);
  const std::vector<dbEntry*> entries = window->database()->entries();
  // A case pairs the rule with the outcome. 'L' takes quarters and widens April 1991 to 1991Q2.
  // 'H' takes months, starts in January because 1990Q1 does, and keeps April as the end. '='
  // demands one frequency and so refuses this mix.
  struct Case {
    char rule;
    bool made;
    const char* range;
  };
  // Quarters 1990q1-1990q4 and months 1991m1-1991m4.
  for (const Case& c : {Case{'L', true, "Q 1990Q1 1991Q2"}, Case{'H', true, "M 1990M01 1991M04"},
                        Case{'=', false, ""}}) {
    SCOPED_TRACE(c.rule);
    DatabasePageSize size;
    EXPECT_EQ(sizePageForEntries(*window->database(), entries, c.rule, size), c.made);
    // A refusal leaves an error pending on the thread. It is checked and cleared here, and the
    // rest of the loop is skipped because no range was worked out.
    if (!c.made) {
      EXPECT_EQ(currentThreadErrorCode(), kMixedFrequencyError);
      threadErrorClear();
      continue;
    }
    EXPECT_EQ(size.rangeText, c.range);
    EXPECT_TRUE(size.ranksDiffer);
    EXPECT_EQ(size.statusText, "Lowest frequency: Q,   Highest frequency: M");
  }
}

// Copy, paste and drop between workfile and database windows.
class HolderPasteTest : public DatabaseWindowTest {
 protected:
  // The helper returns a value, so it can use EXPECT but not ASSERT, and the callers test the
  // window for null before they go on.
  TWFWindow* openBook(testing::CreatedWorkfile& wf) {
    TWFWindow* window = openWorkfileWindow(*wf.book());
    EXPECT_NE(window, nullptr);
    return window;
  }
  // Replaces the pane's selection with the named objects of the page. The names must exist there,
  // as the looked-up pointer goes straight into the list.
  void selectInPage(TWFWindow& window, workfile& page, std::initializer_list<const char*> names) {
    objectList& s = window.listPane()->selection();
    s.truncate(0);
    for (const char* name : names) (void)s.append(page.findObject(vstring(name), 0, false));
  }
  // Gives an empty string when the clipboard holds no plain text, as the text is then left as it
  // began.
  std::string clipboardText() {
    std::string text;
    (void)ui::clipboard().data(ui::kPlainTextFormat, text);
    return text;
  }
};

TEST_F(HolderPasteTest, CopyWithoutASelectionOwnsNothingAndAClosedOwnerEmptiesTheClipboard) {
  TDBWindow* window = show(make("Macro.tdb", 1, {"gdp", "cpi"}));
  ASSERT_NE(window, nullptr);
  // Copying with nothing selected must not claim the clipboard, so no owner is recorded and there
  // is nothing of the window's own to paste.
  window->listPane()->copy();
  EXPECT_EQ(clipboardOwner(), nullptr);
  EXPECT_FALSE(ownClipboardValid());

  select(*window, {"GDP", "CPI"});
  // The plain text follows the display. Without details it is the names joined by blanks, and with
  // details it is a line of columns split by tabs, beginning with name and type.
  window->listPane()->setDetails(false);
  window->listPane()->copy();
  EXPECT_EQ(clipboardOwner(), window);
  EXPECT_TRUE(ownClipboardValid());
  EXPECT_EQ(clipboardText(), "GDP CPI");
  EXPECT_EQ(clipboardNamesText(), "GDP CPI");
  ASSERT_EQ(clipboardCopyList().size(), 2u);
  EXPECT_EQ(clipboardCopyList()[0]->objectType(), 44) << "the entry's own type";
  window->listPane()->setDetails(true);
  window->listPane()->copy();
  // The comparison stops after 11 characters, the length of "GDP", a tab, "series" and a tab, so
  // the columns behind the type are left open.
  EXPECT_EQ(clipboardText().substr(0, 11), "GDP\tseries\t");

  window->closeWindow();
  // The window is deleted through a posted event, which is sent by hand here. The copy list refers
  // to the window's entries, so the owner and both clipboard formats have to go with it.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(clipboardOwner(), nullptr);
  std::string held;
  EXPECT_FALSE(ui::clipboard().data(SharedResources::kHolderFormat, held));
  EXPECT_FALSE(ui::clipboard().data(ui::kPlainTextFormat, held)) << "the clipboard was emptied";
}

TEST_F(HolderPasteTest, DatabaseToDatabaseCopiesAndPageToDatabaseStoresOnce) {
  TDBWindow* first = show(make("First.tdb", 1, {"gdp", "cpi"}));
  TDBWindow* second = show(make("Second.tdb", 1, {"m1"}));
  ASSERT_TRUE(first != nullptr && second != nullptr);
  select(*first, {"GDP", "CPI"});
  first->listPane()->copy();
  // The source entries live in another database, so the paste copies them between the files
  // without a page in between. No dialog is queued, since neither name exists in the second
  // database.
  second->listPane()->paste();
  EXPECT_EQ(listed(*second), (std::vector<std::string>{"CPI", "GDP", "M1"}));

  testing::CreatedWorkfile wf("q 1990 1995", "Q");
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  ASSERT_EQ(testing::runCommandLine("series y = 2"), 0);
  TWFWindow* page = openBook(wf);
  ASSERT_NE(page, nullptr);
  selectInPage(*page, *wf, {"X", "Y"});
  // Copying from the page takes the clipboard over from the first database window. The next paste
  // into the second window therefore stores X and Y instead of copying GDP and CPI again.
  page->listPane()->copy();
  EXPECT_EQ(clipboardOwner(), page);
  second->listPane()->paste();
  EXPECT_EQ(listed(*second), (std::vector<std::string>{"CPI", "GDP", "M1", "X", "Y"}));

  // The other way: entries fetched into the page.
  select(*first, {"GDP"});
  first->listPane()->copy();
  page->listPane()->paste();
  EXPECT_NE(wf->findObject(vstring("GDP"), 0, false), nullptr);
}

TEST_F(HolderPasteTest, PasteSpecialOfTextOffersOneFormat) {
  testing::CreatedWorkfile wf("u 3", "U");
  TWFWindow* page = openBook(wf);
  ASSERT_NE(page, nullptr);
  // The first line is the series name and the three after it are the values, one for each
  // observation of the undated page.
  const std::string text = "v\r\n1\r\n2\r\n3\r\n";
  const ui::ClipboardItem items[] = {{ui::kPlainTextFormat, text}};
  ASSERT_TRUE(ui::clipboard().setContents(items));
  const std::vector<PasteFormat> formats = offeredPasteFormats();
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats[0].label, "Text");
  ui::DialogValues chosen;
  // The answer picks a format by its position, while the request passes the labels as text. The
  // dialog comes up even though there is a single format to choose from.
  chosen.setNumber(kPasteFormatList, 0);
  ui_->expectDialog(kPasteFormatTemplate, ui::kAnswerOk, chosen);
  page->listPane()->pasteSpecial();
  ASSERT_FALSE(ui_->dialogRequests().empty());
  EXPECT_EQ(ui_->dialogRequests().back().values.text(kPasteFormatList), "Text");
  EXPECT_NE(wf->findObject(vstring("V"), 0, false), nullptr) << "the text was imported into the page";
}

TEST_F(HolderPasteTest, AGroupFromAnotherWorkfileCanComeWithoutItsSeries) {
  ASSERT_EQ(testing::runCommandLine("wfcreate(wf=target) a 2000 2004"), 0);
  // Creating a workfile makes it the active one, so each pointer is taken straight after its
  // command. The source is created last, and the series and group commands that follow go into it.
  workbook* target = activeWorkbook();
  ASSERT_EQ(testing::runCommandLine("wfcreate(wf=source) a 2000 2004"), 0);
  workbook* source = activeWorkbook();
  for (const char* line : {"series x = 1", "series y = 2", "group g x y"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  TWFWindow* into = openWorkfileWindow(*target);
  TWFWindow* from = openWorkfileWindow(*source);
  ASSERT_TRUE(into != nullptr && from != nullptr);
  selectInPage(*from, *source, {"G"});
  from->listPane()->copy();
  ui::DialogValues definitionOnly;
  // Choice 2 brings the group's definition alone. The group G arrives in the target while X and Y,
  // which it names, do not.
  definitionOnly.setNumber(kGroupPasteChoice, 2);
  ui_->expectDialog(kGroupPasteTemplate, ui::kAnswerOk, definitionOnly);
  into->listPane()->pasteSpecial();
  ASSERT_FALSE(ui_->dialogRequests().empty());
  EXPECT_EQ(ui_->dialogRequests().front().values.text(kGroupPasteLabel), "Group: G");
  EXPECT_NE(target->findObject(vstring("G"), 0, false), nullptr);
  EXPECT_EQ(target->findObject(vstring("X"), 0, false), nullptr);
  EXPECT_EQ(target->findObject(vstring("Y"), 0, false), nullptr);
  closeWorkbook(source);
  closeWorkbook(target);
}

TEST_F(HolderPasteTest, AFileNameOnTheClipboardOpensUnderItsQuotedName) {
  // A name whose blank and parentheses would end an unquoted command.
  const std::filesystem::path file = testing::freshTestPath("my data (1).wf1");
  ASSERT_EQ(testing::runCommandLine("wfcreate(wf=kept) a 2000 2004"), 0);
  ASSERT_EQ(testing::runCommandLine("series x = 3"), 0);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);  // double precision
  ASSERT_EQ(testing::runCommandLine(("wfsave \"" + file.string() + "\"").c_str()), 0);
  // The saved workfile is closed before the count is taken, so opening the file from the clipboard
  // must raise the number of open workfiles by exactly one.
  closeWorkbook(activeWorkbook());
  const size_t before = openWorkbooks().size();
  const std::string name = file.string();
  const std::string format = clipboardFormatFromName(kWideFileNameFormatName);
  const ui::ClipboardItem items[] = {{format, name}};
  ASSERT_TRUE(ui::clipboard().setContents(items));
  openFromClipboard();
  EXPECT_FALSE(threadErrorPending());
  ASSERT_EQ(openWorkbooks().size(), before + 1);
  // The workfile opened last stands at the end of the list. Finding X in it shows that the whole
  // name with its blank and parentheses reached the open command.
  workbook* opened = openWorkbooks().back();
  EXPECT_NE(opened->findObject(vstring("X"), 0, false), nullptr);
  closeWorkbook(opened);
}

TEST_F(HolderPasteTest, DroppingDatabaseEntriesOnAWorkfileOffersANewPageAndCancelLeavesNothing) {
  static const bool menus = registerMenuResource(resources::kViewMenusText).empty();
  ASSERT_TRUE(menus);
  testing::CreatedWorkfile wf("a 2000 2004", "A");
  TWFWindow* page = openBook(wf);
  TDBWindow* db = show(make("Macro.tdb", 1, {"gdp"}, "Q\t1990Q1"));
  ASSERT_TRUE(page != nullptr && db != nullptr);
  // The list holds pointers to entries of the open database and serves both drops, so the database
  // window has to stay open until the second one is done.
  objectList dropped;
  for (dbEntry* e : db->database()->entries()) (void)dropped.append(e);
  int32_t effect = kDropNone;
  // The page is annual and the entry quarterly, so the menu offers a new page and no copy into
  // this one. The call returns with the drop still pending, and a later menu command finishes or
  // cancels it.
  page->listPane()->dropObjects(db->listPane(), &dropped, 40, 60, &effect, false);
  EXPECT_TRUE(dropPending());
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  // The menu may be visible without being reported as the active popup, so the top-level widgets
  // are searched for a visible menu as a second way to find it.
  if (menu == nullptr) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMenu*>(w); m != nullptr && m->isVisible()) menu = m;
  }
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> items;
  for (QAction* a : menu->actions()) items.push_back(a->text().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"Copy to &new page", "&Cancel"}));
  menu->close();
  // Closing the menu by hand chooses nothing, so the cancel command is sent to the window
  // directly. It must end the pending drop and leave the workfile with its one page.
  page->onCommand(gui::menucommand::kCancelDrop);
  EXPECT_FALSE(dropPending());
  EXPECT_EQ(wf.book()->pageCount(), 1);

  // Copy to a new page: a quarterly page holds the entry.
  page->listPane()->dropObjects(db->listPane(), &dropped, 40, 60, &effect, false);
  // Sends the command for the copy without going through the menu. The new page becomes active and
  // takes its range from the entry, the four quarters of 1990, which gives 4 observations.
  page->onCommand(gui::menucommand::kExecuteDrop);
  EXPECT_FALSE(dropPending());
  EXPECT_EQ(wf.book()->pageCount(), 2);
  ASSERT_NE(activePage(), nullptr);
  EXPECT_NE(activePage()->findObject(vstring("GDP"), 0, false), nullptr);
  EXPECT_EQ(activePage()->obsCount(), 4);
}

}  // namespace
}  // namespace tamrix
