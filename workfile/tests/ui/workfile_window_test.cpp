// The workfile window offscreen over a workbook of two pages: its title and
// header, saving untitled and titled workfiles, commands on the selection,
// the close refused by an object window, naming an untitled workfile when a
// new one is made, popups by selection, the limit on separate windows and
// the page keys. One picture of the window is saved for people to look at.

#include "workfile/ui/workfile_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "app/ui/window_services.h"
#include "data/series/series.h"
#include "data/series/ui/link_dialog.h"
#include "gui/dialogs/one_edit.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/menus/menu_table.h"
#include "gui/windows/drag_drop.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/tab_control_bar.h"
#include "import/services/ole_data_object.h"
#include "lang/command/command_processor.h"
#include "output/spool/print_destination.h"
#include "output/table/table_save.h"
#include "output/text/text_object.h"
#include "platform/sys/file_access.h"
#include "platform/testing/test_support.h"
#include "platform/ui/drag_items.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "database/object_paste.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/holder_window.h"
#include "workfile/ui/object_filter_dialog.h"

namespace tamrix {
namespace {

namespace cmd = gui::menucommand;
using gui::activeWorkfileWindow;
using gui::CommandState;
using gui::findOrShowWindow;
using gui::findWorkfileWindow;
using gui::FrameState;
using gui::frameState;
using gui::installObjectWindowServices;
using gui::kDragRecordFormat;
using gui::kDropCopy;
using gui::kDropMove;
using gui::kDropNone;
using gui::kOneEditFieldId;
using gui::kWizardFinishId;
using gui::mainSubMenu;
using gui::openWindows;
using gui::openWorkfileWindow;
using gui::Rect;
using gui::ScriptedDialogs;
using gui::showObjectWindow;
using gui::TBaseWindow;
using gui::TWFTabControlBar;
using gui::TWFWindow;
using gui::TWFWindowSub;
using gui::WindowKind;
using gui::WindowViewServices;
namespace w = wfwindow;

class WorkfileWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    installObjectWindowServices();
    area_.resize(1000, 800);
    FrameState& frame = frameState();
    frame = FrameState{};
    frame.mdiArea = &area_;
    frame.metrics.captionHeight = 18;
    frame.metrics.frameDigitWidth = 7;
    frame.metrics.tableCharWidth = 7;
    frame.metrics.frameClient = {1000, 800};
    for (const char* line : {"series x = @trend", "series y = 2 * @trend", "series gdp", "group g x y"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    (void)wf_.addPage("a 1990 1999", "ANNUAL");
    ASSERT_EQ(testing::runCommandLine("series z"), 0);
    wf_.book()->activatePage(dynamic_cast<workfile*>(wf_.book()->pages().at(0)));
  }
  void TearDown() override {
    const std::vector<TBaseWindow*> open(openWindows().begin(), openWindows().end());
    for (TBaseWindow* window : open) window->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frameState() = FrameState{};
    commandProcessorState().programRunning = false;
    threadErrorClear();
    EXPECT_TRUE(dialogs_.unexpected().empty()) << dialogs_.unexpected().front();
    EXPECT_EQ(dialogs_.pending(), 0u);
    for (const ui::ShownMessage& m : ui_->unexpectedMessages()) ADD_FAILURE() << m.style << ": " << m.text;
  }

  TWFWindow* open() {
    TWFWindow* window = openWorkfileWindow(*wf_.book());
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
      EXPECT_NE(window->listPane(), nullptr);
    }
    return window;
  }
  void select(TWFWindow& window, std::initializer_list<const char*> names) {
    objectList& s = window.listPane()->selection();
    s.truncate(0);
    for (const char* name : names) (void)s.append(wf_->findObject(vstring(name), 0, false));
  }
  // The middle of the page tab strip, after the tabs are measured; -1
  // without a tab bar.
  static int32_t tabRowY(TWFWindowSub& pane) {
    (void)pane.grab();
    auto* tabs = dynamic_cast<TWFTabControlBar*>(pane.tabBar());
    if (tabs == nullptr) return -1;
    tabs->measureTabs();
    Rect strip;
    pane.bottomStripRect(strip);
    return strip.y + strip.height / 2;
  }
  // A point inside the tab (the page count: the area after the last tab).
  static int32_t tabPointX(TWFWindowSub& pane, int32_t tab, int32_t y) {
    auto* tabs = dynamic_cast<TWFTabControlBar*>(pane.tabBar());
    for (int32_t x = 0; tabs != nullptr && x < pane.width(); ++x)
      if (tabs->hitTest({x, y}) == tab) return x + 2;
    return -1;
  }
  std::vector<std::string> listedNames(TWFWindow& window) {
    std::vector<std::string> names;
    for (object* o : window.listPane()->listed()) names.emplace_back(o->name());
    return names;
  }

  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
  testing::CreatedWorkfile wf_{"u 10", "UNDATED"};
  ScriptedDialogs dialogs_;
  QMdiArea area_;
};

TEST_F(WorkfileWindowTest, ShowsTheActivePageUnderItsHeader) {
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowKind(), WindowKind::Workfile);
  EXPECT_EQ(activeWorkfileWindow(), window);
  EXPECT_EQ(window->lastTitle(), "Workfile: UNTITLED");
  EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"C", "G", "GDP", "RESID", "X", "Y"}));
  TWFWindowSub& pane = *window->listPane();
  ASSERT_NE(pane.tabBar(), nullptr);
  EXPECT_EQ(pane.tabBar()->tabCount(), 3) << "two pages and \"New Page\"";
  pane.resize(520, 300);
  (void)pane.grab();
  EXPECT_EQ(pane.rangeLine(), "1 10   --   10 obs");
  EXPECT_EQ(pane.sampleLine().substr(pane.sampleLine().size() - 6), "10 obs");

  // The page keys step through the pages.
  pane.setFocus();
  QTest::keyClick(&pane, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(wf_.book()->currentPage()->name(), std::string("ANNUAL"));
  EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"C", "RESID", "Z"}));
  QTest::keyClick(&pane, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(wf_.book()->currentPage()->name(), std::string("UNDATED"));

  // Select All leaves out the built-in results.
  pane.selectAll();
  std::vector<std::string> chosen;
  for (int32_t i = 0; i < pane.selection().count(); ++i) chosen.emplace_back(pane.selection().at(i)->name());
  EXPECT_EQ(chosen, (std::vector<std::string>{"G", "GDP", "X", "Y"}));

  // A picture of the window for people to look at.
  window->resize(520, 320);
  const QPixmap picture = pane.grab();
  ASSERT_GT(picture.width(), 100);
  const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(picture.save(QString::fromStdString((folder / "workfile_window.png").string()), "PNG"));
}

TEST_F(WorkfileWindowTest, SavingAsksForAPathOnlyWhenUntitled) {
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  const std::string path = testing::freshTestPath("saved.wf1").string();
  ui::FileDialogAnswer answer;
  answer.path = path;
  answer.chosenIndex = 1;
  ui_->expectFileDialog(answer);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);  // single precision?
  EXPECT_NE(window->save(), 0);
  EXPECT_EQ(ui_->fileDialogs().size(), 1u);
  ASSERT_TRUE(platform::isFile(path));
  EXPECT_FALSE(window->isUntitled());
  EXPECT_EQ(window->lastTitle(), "Workfile: SAVED - (" + path + ")");
  EXPECT_EQ(std::string(wf_.book()->bookName().view()), "saved") << "no longer untitled";

  // Titled: written again without a question.
  ASSERT_TRUE(platform::deleteFile(path));
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);
  EXPECT_NE(window->save(), 0);
  EXPECT_EQ(ui_->fileDialogs().size(), 1u);
  EXPECT_TRUE(platform::isFile(path));

  // Save As to a text file writes the file chosen, not the workfile's own.
  const std::string text = testing::freshTestPath("saved.csv").string();
  answer.path = text;
  answer.chosenIndex = 0;
  ui_->expectFileDialog(answer);
  window->setSaveAs(true);
  commandProcessorState().noPrompt = true;
  const int32_t saved = window->save();
  commandProcessorState().noPrompt = false;
  window->setSaveAs(false);
  EXPECT_NE(saved, 0);
  EXPECT_TRUE(platform::isFile(text));
}

// Save and Save As in an object's window act on the active workfile: its
// file is written, and Save As asks for a new path even when titled.
TEST_F(WorkfileWindowTest, AnObjectWindowSavesTheActiveWorkfile) {
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  nobject* x = dynamic_cast<nobject*>(wf_->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  TBaseWindow* series = showObjectWindow(*x, nullptr, true, true);
  ASSERT_NE(series, nullptr);
  ASSERT_NE(series, window);

  wf_.book()->setModified(true);
  EXPECT_TRUE(series->needsSaving());
  const std::string path = testing::freshTestPath("from_series.wf1").string();
  ui::FileDialogAnswer answer;
  answer.path = path;
  answer.chosenIndex = 1;
  ui_->expectFileDialog(answer);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);  // single precision?
  series->onCommand(cmd::kSave);
  ASSERT_TRUE(platform::isFile(path));
  EXPECT_FALSE(window->isUntitled());
  EXPECT_FALSE(series->needsSaving());

  // Titled now: Save As still asks, and writes the workfile to the new path.
  const std::string other = testing::freshTestPath("from_series_as.wf1").string();
  answer.path = other;
  ui_->expectFileDialog(answer);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);
  series->onCommand(cmd::kSaveAs);
  EXPECT_EQ(ui_->fileDialogs().size(), 2u);
  EXPECT_TRUE(platform::isFile(other));
  EXPECT_EQ(window->lastTitle(), "Workfile: FROM_SERIES_AS - (" + other + ")");
  // The status line and the object windows name the workfile by its file.
  EXPECT_EQ(std::string(wf_.book()->bookName().view()), "from_series_as");
}

TEST_F(WorkfileWindowTest, CommandsRunOnTheSelection) {
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  select(*window, {});
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  window->deleteObject();
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_EQ(ui_->shownMessages().back().text.rfind("No object is selected", 0), 0u)
      << ui_->shownMessages().back().text;

  // "DELETE G GDP", with the page's question once for all.
  select(*window, {"G", "GDP"});
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYesToAll);
  window->deleteObject();
  EXPECT_EQ(wf_->findObject(vstring("G"), 0, false), nullptr);
  EXPECT_EQ(wf_->findObject(vstring("GDP"), 0, false), nullptr);
  EXPECT_NE(wf_->findObject(vstring("Y"), 0, false), nullptr);
}

TEST_F(WorkfileWindowTest, PopupsFollowTheSelection) {
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  struct Case {
    std::vector<const char*> names;
    int32_t popup;
  } cases[] = {{{}, 75}, {{"X"}, 65}, {{"X", "Y", "G"}, 66}, {{"X", "C"}, 65}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    objectList& s = window->listPane()->selection();
    s.truncate(0);
    for (const char* name : c.names) (void)s.append(wf_->findObject(vstring(name), 0, false));
    EXPECT_EQ(window->listPane()->contextMenuNumber(), c.popup);
  }
}

TEST_F(WorkfileWindowTest, ContextMenusOfferTheirItemsAndManageLinks) {
  const auto commandsOf = [](int32_t number) {
    std::vector<int32_t> ids;
    if (const gui::MenuItem* popup = gui::mainSubMenu(number)) {
      for (const gui::MenuItem& item : popup->items)
        if (item.kind == gui::MenuItem::Kind::Command) ids.push_back(item.command);
    }
    return ids;
  };
  const auto has = [](const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  for (int32_t number : {65, 66, 75, 89}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(has(commandsOf(number), wfwindow::kManageLinksCommand));
    EXPECT_TRUE(has(commandsOf(number), 24324)) << "Paste";
  }
  EXPECT_TRUE(has(commandsOf(65), 1210)) << "Open";
  EXPECT_TRUE(has(commandsOf(89), 1219)) << "Open as Model";
  EXPECT_TRUE(has(commandsOf(75), 1211)) << "Select All";

  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  select(*window, {"X"});
  dialogs_.expect({"LINK_MANAGE", {}, 1});
  window->onCommand(wfwindow::kManageLinksCommand);
  EXPECT_EQ(dialogs_.seen(), std::vector<std::string>{"LINK_MANAGE"});
}

TEST_F(WorkfileWindowTest, ThirtyObjectsWithFifteenWindowsOpenAreTooMany) {
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(testing::runCommandLine("series s" + std::to_string(i) + " = " + std::to_string(i)), 0);
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  window->listPane()->rebuild();
  for (int i = 0; i < 14; ++i) {
    auto* s = dynamic_cast<nobject*>(wf_->findObject(vstring(("S" + std::to_string(i)).c_str()), 0, false));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(findOrShowWindow(*s, true), nullptr);
  }
  ASSERT_EQ(openWindows().size(), 15u);
  objectList& s = window->listPane()->selection();
  s.truncate(0);
  for (int i = 0; i < 30; ++i)
    (void)s.append(wf_->findObject(vstring(("S" + std::to_string(i)).c_str()), 0, false));
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  EXPECT_FALSE(window->listPane()->openSeparately());
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_EQ(ui_->shownMessages().back().text,
            "Too many objects to open in separate windows (counting currently opened windows)");
  EXPECT_EQ(openWindows().size(), 15u);
}

TEST_F(WorkfileWindowTest, NamingTheUntitledWorkfileKeepsTheTypedCase) {
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  wf_.book()->setModified(true);
  const std::string before = platform::currentDirectory();
  ASSERT_TRUE(platform::setCurrentDirectory(testing::testRunDirectory().string()));
  dialogs_.expect({std::string(w::kUntitledTemplate), {}, w::kNameExisting});
  dialogs_.expect({std::string(w::kNameTemplate), {{kOneEditFieldId, "  MyData "}}, ui::kAnswerOk});
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);
  EXPECT_EQ(window->replaceUntitled(), 1);
  EXPECT_TRUE(platform::isFile("MyData.wf1")) << "the file keeps the case as typed";
  EXPECT_EQ(std::string(wf_.book()->bookName().text()), "MYDATA");
  EXPECT_EQ(window->lastTitle(), "Workfile: MYDATA - (MyData.wf1)");

  wf_.book()->setModified(true);
  dialogs_.expect({std::string(w::kUntitledTemplate), {}, w::kCancelNew});
  EXPECT_EQ(window->replaceUntitled(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 999);
  threadErrorClear();
  dialogs_.expect({std::string(w::kUntitledTemplate), {}, w::kNameExisting});
  dialogs_.expect({std::string(w::kNameTemplate), {{kOneEditFieldId, ""}}, ui::kAnswerOk});
  EXPECT_EQ(window->replaceUntitled(), 0) << "an empty name stops";
  EXPECT_EQ(currentThreadErrorCode(), 999);
  threadErrorClear();
  dialogs_.expect({std::string(w::kUntitledTemplate), {}, w::kDeleteExisting});
  EXPECT_EQ(window->replaceUntitled(), 1);
  ASSERT_TRUE(platform::setCurrentDirectory(before));
}

// The third page's tab dropped on the first tab makes it the first page and
// the active one, and the list shows its objects.
TEST_F(WorkfileWindowTest, ATabDroppedOnTheFirstMovesItsPageThere) {
  (void)wf_.addPage("u 3", "THIRD");
  ASSERT_EQ(testing::runCommandLine("series w"), 0);
  wf_.book()->activatePage(dynamic_cast<workfile*>(wf_.book()->pages().at(0)));
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  window->resize(560, 340);
  TWFWindowSub& pane = *window->listPane();
  (void)pane.grab();
  auto* tabs = dynamic_cast<TWFTabControlBar*>(pane.tabBar());
  ASSERT_NE(tabs, nullptr);
  tabs->measureTabs();
  Rect strip;
  pane.bottomStripRect(strip);
  const int32_t y = strip.y + strip.height / 2;
  int32_t firstTabX = -1;
  for (int32_t x = 0; x < pane.width() && firstTabX < 0; ++x)
    if (tabs->hitTest({x, y}) == 0) firstTabX = x + 2;
  ASSERT_GE(firstTabX, 0);
  EXPECT_EQ(pane.dragOverPage(&pane, 2, firstTabX, y, false), kDropMove);
  int32_t effect = 0;
  pane.dropPage(&pane, 2, firstTabX, y, &effect, false);
  EXPECT_EQ(effect, kDropMove);
  EXPECT_STREQ(wf_.book()->pages().pageAt(0)->name(), "THIRD");
  EXPECT_EQ(wf_.book()->currentPage()->name(), std::string("THIRD"));
  EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"C", "RESID", "W"}));
  int32_t other = 0;
  pane.dropPage(window, 1, firstTabX, y, &other, false);
  EXPECT_EQ(other, kDropNone) << "a tab of another bar is no move";
}

// A workfile that is made opens its window where there is a frame.
TEST_F(WorkfileWindowTest, ANewWorkfileOpensItsWindow) {
  installWindowServices();
  const size_t before = openWindows().size();
  ASSERT_EQ(testing::runCommandLine("wfcreate(wf=fresh) a 2000 2004"), 0);
  ASSERT_EQ(openWindows().size(), before + 1);
  auto* window = dynamic_cast<TWFWindow*>(openWindows().back());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(std::string(window->book().bookName().view()), "fresh");
  EXPECT_EQ(activeWorkfileWindow(), window);
  workbook* fresh = &window->book();
  closeWorkbook(fresh);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(openWindows().size(), before) << "closing the workfile closes its window";
}

// A workfile made by reading a file of dated rows shows the file's name and
// the dated range it took in its window's title and header.
TEST_F(WorkfileWindowTest, AWorkfileReadFromAFileShowsItsNameAndRange) {
  installWindowServices();
  const std::filesystem::path path = testing::freshTestPath("quarters.csv");
  {
    std::ofstream out(path);
    out << "date,v\n2001Q1,1\n2001Q2,2\n2001Q3,3\n2001Q4,4\n2002Q1,5\n2002Q2,6\n";
  }
  // The reading wizard finishes on its first page; the import sets itself
  // up from the dated rows without its dialog.
  dialogs_.expect({"Text Read - Step 1 of 3", {}, kWizardFinishId});
  ASSERT_EQ(testing::runCommandLine("wfopen " + path.string()), 0);
  ASSERT_NE(activePage(), nullptr);
  ASSERT_NE(activePage()->workbookOf(), nullptr);
  EXPECT_EQ(std::string(activePage()->workbookOf()->bookName().view()), "Quarters");
  TWFWindow* window = findWorkfileWindow(*activePage()->workbookOf());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->lastTitle(), "Workfile: QUARTERS");
  TWFWindowSub& pane = *window->listPane();
  pane.resize(520, 300);
  (void)pane.grab();
  EXPECT_EQ(pane.rangeLine(), "2001Q1 2002Q2   --   6 obs");
  EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"C", "DATE", "RESID", "V"}));
  workbook* read = &window->book();
  closeWorkbook(read);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An import into a page reads the file into a workfile of its own that
// passes: no window shows it while the import dialog asks (the wizard left
// by Next on its last page), and the page's window is the only one left.
TEST_F(WorkfileWindowTest, AnImportIntoAPageShowsNoWindowOfItsSource) {
  installWindowServices();
  const std::filesystem::path path = testing::freshTestPath("values.csv");
  {
    std::ofstream out(path);
    out << "v\n1\n2\n3\n";
  }
  ASSERT_EQ(testing::runCommandLine("wfcreate(wf=target) u 3"), 0);
  workbook* target = activePage()->workbookOf();
  const size_t windowsBefore = openWindows().size();
  const size_t workbooksBefore = openWorkbooks().size();
  size_t windowsWhileAsked = 0;
  dialogs_.expect({"Text Read - Step 1 of 4", {}, gui::kWizardNextId, [](gui::ModalWindow& wizard) {
                     for (int32_t step = 1; step < 3; ++step) (void)wizard.clickButton(gui::kWizardNextId);
                   }});
  dialogs_.expect({"WF_IMPORT_BASEPAGE", {}, ui::kAnswerOk,
                   [&](gui::ModalWindow&) { windowsWhileAsked = openWindows().size(); }});
  ASSERT_EQ(testing::runCommandLine("import " + path.string()), 0);
  EXPECT_EQ(windowsWhileAsked, windowsBefore) << "the file's own workfile opened a window";
  EXPECT_EQ(openWindows().size(), windowsBefore);
  EXPECT_EQ(openWorkbooks().size(), workbooksBefore) << "the passing workfile is closed";
  EXPECT_NE(target->currentPage()->findObject(vstring("V"), 0, false), nullptr);
  closeWorkbook(target);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The header answers double clicks: the filter text opens the filter
// dialog, whose patterns the list then follows; the range opens the
// structure dialog.
TEST_F(WorkfileWindowTest, HeaderDoubleClicksOpenTheFilterAndStructureDialogs) {
  installWindowServices();
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  TWFWindowSub& pane = *window->listPane();
  window->resize(560, 340);
  (void)pane.grab();
  ASSERT_GT(pane.width(), 450);
  const int32_t right = pane.width() - 6;
  const int32_t firstLine = pane.metrics().rowHeight / 2;
  EXPECT_EQ(pane.headerHit(right, firstLine), -8);
  EXPECT_EQ(pane.headerHit(60, firstLine), -1);
  EXPECT_EQ(pane.headerHit(60, pane.metrics().rowHeight + 2), -2);
  EXPECT_EQ(pane.headerHit(300, firstLine), listpane::kNoHit) << "between the two texts";

  dialogs_.expect({"OBJ_FILTER", {{kFilterNamePatternsId, "g*"}}, ui::kAnswerOk});
  QTest::mouseDClick(&pane, Qt::LeftButton, {}, QPoint(right, firstLine));
  EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"G", "GDP"}));
  (void)pane.grab();
  EXPECT_NE(pane.filterLine().find("name matches \"g*\""), std::string::npos) << pane.filterLine();

  dialogs_.expect({"WF_STRUCT_COMB1", {}, ui::kAnswerCancel});
  QTest::mouseDClick(&pane, Qt::LeftButton, {}, QPoint(60, firstLine));
  EXPECT_EQ(dialogs_.seen().back(), "WF_STRUCT_COMB1");
  (void)installPageStructDialog(nullptr);
  (void)installPageCreateDialog(nullptr);
}

// Text another program drops goes to the foreign-data reader under the
// name of a live drop, which reads it into a page of its own.
TEST_F(WorkfileWindowTest, DroppedDataIsOfferedUnderALiveDropsName) {
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  TWFWindowSub& pane = *window->listPane();
  // Years, which date the rows in the annual page (a first column 1, 3
  // would be observation numbers, which no dated page can place).
  QMimeData data;
  data.setData("text/csv", QByteArray("aa,bb\n1991,2\n1992,4\n"));
  EXPECT_EQ(pane.dragOverData(&data, 40, 60), kDropCopy);
  QMimeData picture;
  picture.setData("image/png", QByteArray("\x89PNG"));
  EXPECT_EQ(pane.dragOverData(&picture, 40, 60), kDropNone) << "no reader takes a picture";
  int32_t effect = 0;
  const size_t shown = ui_->shownMessages().size();
  // Without prompts the import engine places the table without its dialog.
  commandProcessorState().noPrompt = true;
  pane.dropData(&data, 40, 60, &effect);
  commandProcessorState().noPrompt = false;
  EXPECT_EQ(ui_->shownMessages().size(), shown) << ui_->shownMessages().back().text;
  auto* bb = dynamic_cast<series*>(activePage()->findObject(vstring("BB"), 0, false));
  ASSERT_NE(bb, nullptr) << "the dropped table is read";
  EXPECT_EQ(bb->valueAt(0), 2);
  EXPECT_EQ(bb->valueAt(1), 4);
}

// A series dragged from a quarterly workfile's list onto an annual one's
// asks how to convert and copies with that method, as COPY would.
TEST_F(WorkfileWindowTest, ASeriesDraggedToAnotherFrequencyIsConverted) {
  installWindowServices();
  testing::CreatedWorkfile quarterly("q 1990q1 1991q4", "QTR");
  quarterly.book()->setBookName(vstring("QWF"));
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);  // 0 .. 7
  testing::CreatedWorkfile annual("a 1990 1992", "ANN");
  annual.book()->setBookName(vstring("AWF"));
  TWFWindow* from = openWorkfileWindow(*quarterly.book());
  TWFWindow* into = openWorkfileWindow(*annual.book());
  ASSERT_NE(from, nullptr);
  ASSERT_NE(into, nullptr);
  TWFWindowSub& source = *from->listPane();
  TWFWindowSub& target = *into->listPane();
  target.resize(400, 300);
  source.selection().truncate(0);
  (void)source.selection().append(quarterly->findObject(vstring("X"), 0, false));

  const auto dragX = [&](const std::string& fields) {
    ui::DragItem item;
    item.kind = ui::dragkind::kObjects;
    item.source = &source;
    item.objects = &source.selection();
    const ui::DragRecord record = ui::dragItems().add(item);
    const std::string bytes = ui::encodeDragRecord(record);
    QMimeData data;
    data.setData(kDragRecordFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QPoint at(40, target.metrics().topMargin + 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    std::vector<std::pair<int32_t, std::string>> filled;
    if (!fields.empty()) filled.emplace_back(linkdlg::kHighToLow, fields);
    dialogs_.expect({std::string(linkdlg::kPasteFrequency), filled, ui::kAnswerOk});
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    ui::dragItems().remove(record);
  };
  const auto valuesOf = [&](const char* name) {
    auto* s = dynamic_cast<series*>(annual->findObject(vstring(name), 0, false));
    std::vector<double> out;
    for (int32_t i = 0; s != nullptr && i < s->obsCount(); ++i) out.push_back(s->valueAt(i));
    return out;
  };

  dragX("");
  // The series' own method, the average: (0+1+2+3)/4 and (4+5+6+7)/4.
  const std::vector<double> averaged = valuesOf("X");
  ASSERT_EQ(averaged.size(), 3u);
  EXPECT_DOUBLE_EQ(averaged[0], 1.5);
  EXPECT_DOUBLE_EQ(averaged[1], 5.5);
  EXPECT_TRUE(isNA(averaged[2]));
  {
    const ActivePageScope scope(annual.book());
    ASSERT_EQ(testing::runCommandLine("copy QWF::QTR\\x AWF::ANN\\xcopy"), 0);
  }
  const std::vector<double> copied = valuesOf("XCOPY");
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_DOUBLE_EQ(copied[0], averaged[0]) << "the same as COPY's own conversion";
  EXPECT_DOUBLE_EQ(copied[1], averaged[1]);

  {
    const ActivePageScope scope(annual.book());
    ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
    ASSERT_EQ(testing::runCommandLine("delete x"), 0);
  }
  dragX("Sum observations");
  const std::vector<double> summed = valuesOf("X");
  ASSERT_EQ(summed.size(), 3u);
  EXPECT_DOUBLE_EQ(summed[0], 6);
  EXPECT_DOUBLE_EQ(summed[1], 22);

  // The dialog starts on the options' default conversion: the last
  // observation of each year, 3 and 7, taken with OK as it stands.
  {
    const ActivePageScope scope(annual.book());
    ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
    ASSERT_EQ(testing::runCommandLine("delete x"), 0);
  }
  globalSettings().frequencyConversion = 0x104;
  dragX("");
  const std::vector<double> last = valuesOf("X");
  ASSERT_EQ(last.size(), 3u);
  EXPECT_DOUBLE_EQ(last[0], 3);
  EXPECT_DOUBLE_EQ(last[1], 7);
}

// A series pasted as link between pages of one workfile becomes a link
// series reading its source with the chosen method. An ordinary series of
// the name is replaced only when the question says so; a link, like a
// formula, can not be overwritten (1081).
TEST_F(WorkfileWindowTest, PasteAsLinkMakesALinkSeriesOfTheName) {
  installWindowServices();
  (void)wf_.addPage("q 1990q1 1991q4", "QTR");
  ASSERT_EQ(testing::runCommandLine("series qx = @trend"), 0);  // 0 .. 7
  workbook& book = *wf_.book();
  workfile* quarterly = book.currentPage();
  nobject* qx = quarterly->findObject(vstring("QX"), 0, false);
  ASSERT_NE(qx, nullptr);
  book.activatePage(book.findPageByName(vstring("ANNUAL")));
  workfile* annual = book.currentPage();
  ASSERT_NE(annual, quarterly);
  ASSERT_EQ(testing::runCommandLine("series qx = 100"), 0);
  ObjectPaste* paste = objectPaste();
  ASSERT_NE(paste, nullptr);
  const auto pasteAsLink = [&](const char* method) {
    dialogs_.expect({std::string(linkdlg::kPasteFrequency),
                     {{linkdlg::kAsLink, "1"}, {linkdlg::kHighToLow, method}},
                     ui::kAnswerOk});
    nobject* const objects[] = {qx};
    return paste->pasteObjects(objects, quarterly, book);
  };
  const auto linkValues = [&] {
    auto* link = dynamic_cast<seriesLink*>(annual->findObject(vstring("QX"), 0, false));
    std::vector<double> out;
    if (link == nullptr) return out;
    EXPECT_FALSE(link->hasValues()) << "computed once when made, then dropped";
    EXPECT_EQ(link->definition().sourcePage, "QTR");
    EXPECT_EQ(link->definition().sourceSeries, "QX");
    const ActivePageScope scope(annual);
    (void)link->hold();
    out.assign(link->elements(), link->elements() + 3);
    (void)link->release();
    return out;
  };
  const auto expectAverages = [](const std::vector<double>& got) {
    ASSERT_EQ(got.size(), 3u) << "a link";
    EXPECT_DOUBLE_EQ(got[0], (0 + 1 + 2 + 3) / 4.0);
    EXPECT_DOUBLE_EQ(got[1], (4 + 5 + 6 + 7) / 4.0);
    EXPECT_TRUE(isNA(got[2])) << "no quarters of 1992";
  };

  ui_->expectMessage("DB_OverwriteAll", ui::kAnswerNo);
  EXPECT_EQ(pasteAsLink("Average observations"), 0);
  EXPECT_EQ(annual->findObject(vstring("QX"), 0, false)->typeCode(), typecode::kSeries) << "kept";

  ui_->expectMessage("DB_OverwriteAll", 6);
  ASSERT_EQ(pasteAsLink("Average observations"), 1);
  EXPECT_FALSE(threadErrorPending());
  expectAverages(linkValues());

  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  EXPECT_EQ(pasteAsLink("Sum observations"), 0);
  EXPECT_EQ(ui_->shownMessages().back().text, "QX already exists and can not be overwritten.");
  expectAverages(linkValues());

  // The question offers what the answers above stand for.
  const ui::MessageStyle* style = ui::findMessageStyle("DB_OverwriteAll");
  ASSERT_NE(style, nullptr);
  std::vector<int32_t> ids;
  for (const ui::MessageButton& b : style->buttons) ids.push_back(b.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{6, 160, ui::kAnswerNo, ui::kAnswerCancel}));
}

// "as System": the selected series become the dependent variables of an
// untitled System with a constant each, shown in its window after the
// "Make System" dialog; cancelling the dialog makes nothing and says nothing.
TEST_F(WorkfileWindowTest, AsSystemMakesAnUntitledSystemOfTheSelection) {
  // The window services, whichever fixture ran first.
  WindowViewServices windows;
  struct Restore {
    ObjectViewServices* previous;
    ~Restore() { (void)installObjectViewServices(previous); }
  } restore{installObjectViewServices(&windows)};
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  select(*window, {"X", "Y"});
  ui_->expectDialog("POOL_TOSYS", ui::kAnswerCancel);
  window->listPane()->runListCommand(14);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  const size_t before = openWindows().size();
  ui_->expectDialog("POOL_TOSYS", ui::kAnswerOk);
  window->listPane()->runListCommand(14);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(openWindows().size(), before + 1);
  nobject* made = openWindows().back()->shownObject();
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->hasName());
  auto* text = dynamic_cast<TextObject*>(made);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text->view()), "@STACKINST\r\n\r\n@INST\r\n\r\nX = C(1)\r\n\r\nY = C(2)\r\n\r\n");
}

// The context menus' list commands come to the window as menu ids and
// reach the list: Select All, as Group and Open as Model in new windows,
// and the state of "Export to file..." by the selection.
TEST_F(WorkfileWindowTest, MenuCommandsReachTheList) {
  WindowViewServices windows;
  struct Restore {
    ObjectViewServices* previous;
    ~Restore() { (void)installObjectViewServices(previous); }
  } restore{installObjectViewServices(&windows)};
  installWindowServices();
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  TWFWindowSub& pane = *window->listPane();
  window->onCommand(w::kFirstListCommand + 1);
  EXPECT_EQ(pane.selection().count(), 4) << "G GDP X Y, not C and RESID";

  // The status text under the mouse takes the description label.
  auto* x = dynamic_cast<nobject*>(wf_->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  x->setDescriptionLabel(vstring("Trend line"));
  EXPECT_EQ(pane.hoverDescription(*x).rfind("Series: X    Trend line    Modifed: ", 0), 0u) << pane.hoverDescription(*x);

  struct Made {
    int32_t command;
    int32_t type;
  } made[] = {{1216, typecode::kGroup}, {1219, typecode::kModel}};
  for (const Made& m : made) {
    SCOPED_TRACE(m.command);
    select(*window, {"X", "Y"});
    const size_t before = openWindows().size();
    // The menu's commands go to the active window.
    frameState().activeChild = window;
    window->onCommand(m.command);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(openWindows().size(), before + 1);
    nobject* shown = openWindows().back()->shownObject();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->hasName());
    EXPECT_EQ(shown->typeCode(), m.type);
    if (auto* group = dynamic_cast<series_list*>(shown)) {
      EXPECT_EQ(group->count(), 2);
    }
  }
  select(*window, {});
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  frameState().activeChild = window;
  window->onCommand(1216);
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_EQ(ui_->shownMessages().back().text, "No object is selected ");

  struct Export {
    std::vector<const char*> names;
    bool enabled;
  } exports[] = {{{"X"}, true}, {{"X", "G"}, true}, {{"RESID"}, false}, {{}, false}};
  for (const Export& e : exports) {
    SCOPED_TRACE(e.names.size());
    objectList& s = pane.selection();
    s.truncate(0);
    for (const char* name : e.names) (void)s.append(wf_->findObject(vstring(name), 0, false));
    const std::optional<CommandState> state = window->commandState(1227);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->enabled, e.enabled);
  }
}

// Print Selected prints each selected object's current view under its
// name; nothing selected is error 70.
TEST_F(WorkfileWindowTest, PrintSelectedPrintsEachObjectsView) {
  struct Printer final : ViewPrinter {
    std::vector<std::string> titles;
    void printView(viewObject& /*view*/, const vstring& title) override { titles.emplace_back(title.view()); }
  } printer;
  ViewPrinter* previous = installViewPrinter(&printer);
  const PrintSettings kept = printSettings();
  printSettings().toPrinter = true;
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  select(*window, {"X", "G"});
  window->listPane()->runListCommand(3);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(printer.titles, (std::vector<std::string>{"X", "G"}));
  select(*window, {});
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  window->listPane()->runListCommand(3);
  EXPECT_EQ(printer.titles.size(), 2u);
  printSettings() = kept;
  (void)installViewPrinter(previous);
}

// Outside data dropped over a page's tab is read into that page, which
// becomes the active one; after the last tab into a new page.
TEST_F(WorkfileWindowTest, DroppedDataOverATabGoesToThatPageOrANewOne) {
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  window->resize(560, 340);
  TWFWindowSub& pane = *window->listPane();
  const int32_t y = tabRowY(pane);
  ASSERT_GE(y, 0);
  const auto tabX = [&](int32_t tab) { return tabPointX(pane, tab, y); };
  // Years, which date the rows in the annual page (a first column 1, 3
  // would be observation numbers, which no dated page can place).
  QMimeData data;
  data.setData("text/csv", QByteArray("aa,bb\n1991,2\n1992,4\n"));
  const int32_t second = tabX(1);
  ASSERT_GE(second, 0);
  int32_t effect = 0;
  commandProcessorState().noPrompt = true;
  pane.dropData(&data, second, y, &effect);
  EXPECT_EQ(wf_.book()->currentPage()->name(), std::string("ANNUAL"));
  EXPECT_NE(wf_.book()->currentPage()->findObject(vstring("BB"), 0, false), nullptr);
  const int32_t pages = wf_.book()->pageCount();
  const int32_t after = tabX(pages);
  ASSERT_GE(after, 0);
  pane.dropData(&data, after, y, &effect);
  commandProcessorState().noPrompt = false;
  EXPECT_EQ(wf_.book()->pageCount(), pages + 1);
  auto* bb = dynamic_cast<series*>(wf_.book()->currentPage()->findObject(vstring("BB"), 0, false));
  ASSERT_NE(bb, nullptr);
  EXPECT_EQ(bb->valueAt(1), 4);
}

// "Export to file..." on a table asks the table's own save dialog.
TEST_F(WorkfileWindowTest, ExportingATableAsksItsSaveDialog) {
  static int asked = 0;
  asked = 0;
  const TableSaveDialog previous = installTableSaveDialog([](TableSaveOptions&, const ui::NativeWindow*) {
    ++asked;
    return false;
  });
  ASSERT_EQ(testing::runCommandLine("freeze(tb) g.stats"), 0);
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  window->listPane()->rebuild();
  select(*window, {"TB"});
  frameState().activeChild = window;
  window->onCommand(1227);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "a declined save is no error";
  (void)installTableSaveDialog(previous);

  // Series: the page's export keeps just the selected ones.
  const std::string path = testing::freshTestPath("kept.csv").string();
  ui::FileDialogAnswer answer;
  answer.path = path;
  ui_->expectFileDialog(answer);
  select(*window, {"X", "Y"});
  commandProcessorState().noPrompt = true;
  window->onCommand(1227);
  commandProcessorState().noPrompt = false;
  std::ifstream file(path);
  std::string header;
  ASSERT_TRUE(std::getline(file, header));
  std::transform(header.begin(), header.end(), header.begin(), [](unsigned char c) { return std::toupper(c); });
  EXPECT_NE(header.find('X'), std::string::npos) << header;
  EXPECT_NE(header.find('Y'), std::string::npos) << header;
  EXPECT_EQ(header.find("GDP"), std::string::npos) << header;
}

// Opening several objects: series and groups open as one group; mixed
// objects ask first, and No opens nothing.
TEST_F(WorkfileWindowTest, OpeningSeveralObjectsCombinesOrAsks) {
  WindowViewServices windows;
  struct Restore {
    ObjectViewServices* previous;
    ~Restore() { (void)installObjectViewServices(previous); }
  } restore{installObjectViewServices(&windows)};
  ASSERT_EQ(testing::runCommandLine("text notes"), 0);
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  TWFWindowSub& pane = *window->listPane();
  pane.rebuild();
  const size_t before = openWindows().size();
  select(*window, {"X", "G"});
  window->onCommand(w::kFirstListCommand);
  ASSERT_EQ(openWindows().size(), before + 1);
  EXPECT_EQ(openWindows().back()->shownObject()->typeCode(), typecode::kGroup);
  EXPECT_FALSE(openWindows().back()->shownObject()->hasName());

  select(*window, {"X", "NOTES"});
  ASSERT_EQ(pane.selection().count(), 2);
  ASSERT_NE(pane.selection().at(1), nullptr);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  frameState().activeChild = window;
  window->onCommand(w::kFirstListCommand);
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_EQ(ui_->shownMessages().back().text,
            "The selected objects can not be opened in a single window.\n\nOpen in multiple windows?");
  EXPECT_EQ(openWindows().size(), before + 1);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  frameState().activeChild = window;
  window->onCommand(w::kFirstListCommand);
  EXPECT_EQ(openWindows().size(), before + 3);
}

// Select By Filter picks with a filter of its own: the list and the page's
// filter stay as they were.
TEST_F(WorkfileWindowTest, SelectByFilterLeavesThePageFilterAlone) {
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  TWFWindowSub& pane = *window->listPane();
  dialogs_.expect({"OBJ_FILTER", {{kFilterNamePatternsId, "g*"}}, ui::kAnswerOk});
  pane.runListCommand(2);
  std::vector<std::string> selected;
  for (int32_t i = 0; i < pane.selection().count(); ++i)
    selected.emplace_back(pane.selection().at(i)->name());
  EXPECT_EQ(selected, (std::vector<std::string>{"G", "GDP"}));
  EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"C", "G", "GDP", "RESID", "X", "Y"}));

  dialogs_.expect({"OBJ_FILTER", {{kFilterNamePatternsId, "x"}}, ui::kAnswerCancel});
  pane.runListCommand(2);
  EXPECT_EQ(pane.selection().count(), 2) << "a cancelled filter keeps the selection";
}

// Objects dragged from the list onto another page's tab go into that page,
// which becomes the active one; past the last tab they make a new page.
TEST_F(WorkfileWindowTest, ObjectsDroppedOnATabGoToThatPageOrANewOne) {
  installWindowServices();
  (void)wf_.addPage("a 1990 1999", "THIRD");
  wf_.book()->activatePage(dynamic_cast<workfile*>(wf_.book()->pages().at(1)));
  ASSERT_EQ(testing::runCommandLine("series q = 3 * @trend"), 0);
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  window->resize(560, 340);
  TWFWindowSub& pane = *window->listPane();
  const int32_t y = tabRowY(pane);
  ASSERT_GE(y, 0);
  const auto tabX = [&](int32_t tab) { return tabPointX(pane, tab, y); };
  const auto drop = [&](const char* name, int32_t x) {
    select(*window, {name});
    ui::DragItem item;
    item.kind = ui::dragkind::kObjects;
    item.source = &pane;
    item.objects = &pane.selection();
    const ui::DragRecord record = ui::dragItems().add(item);
    const std::string bytes = ui::encodeDragRecord(record);
    QMimeData data;
    data.setData(kDragRecordFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QPoint at(x, y);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &dropped);
    ui::dragItems().remove(record);
  };
  const auto valuesIn = [](workfile& page, const char* name) {
    auto* s = dynamic_cast<series*>(page.findObject(vstring(name), 0, false));
    std::vector<double> out;
    for (int32_t i = 0; s != nullptr && i < s->obsCount(); ++i) out.push_back(s->valueAt(i));
    return out;
  };

  const int32_t third = tabX(2);
  ASSERT_GE(third, 0);
  drop("Q", third);
  auto* thirdPage = dynamic_cast<workfile*>(wf_.book()->pages().at(2));
  ASSERT_NE(thirdPage, nullptr);
  EXPECT_EQ(wf_.book()->currentPage(), thirdPage);
  EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"C", "Q", "RESID"}));
  EXPECT_EQ(valuesIn(*thirdPage, "Q"), (std::vector<double>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27}));

  // Dropping onto the own page's tab copies nothing.
  drop("Q", third);
  EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"C", "Q", "RESID"}));

  // A drag from the list enters over the list itself, where it may not
  // drop: the list keeps the drag (no window behind it takes it there) and
  // takes it over a tab.
  {
    select(*window, {"Q"});
    ui::DragItem item;
    item.kind = ui::dragkind::kObjects;
    item.source = &pane;
    item.objects = &pane.selection();
    const ui::DragRecord record = ui::dragItems().add(item);
    const std::string bytes = ui::encodeDragRecord(record);
    QMimeData data;
    data.setData(kDragRecordFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QPoint overList(40, pane.metrics().topMargin + 5);
    QDragEnterEvent enter(overList, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the list keeps the drag";
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction) << "with no drop over its own rows";
    QDragMoveEvent overTab(QPoint(tabX(1), y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &overTab);
    EXPECT_TRUE(overTab.isAccepted());
    EXPECT_EQ(overTab.dropAction(), Qt::CopyAction);
    ui::dragItems().remove(record);
  }

  wf_.book()->activatePage(dynamic_cast<workfile*>(wf_.book()->pages().at(1)));
  pane.rebuild();
  dynamic_cast<TWFTabControlBar*>(pane.tabBar())->measureTabs();
  const int32_t after = tabX(3);
  ASSERT_GE(after, 0);
  drop("Q", after);
  ASSERT_EQ(wf_.book()->pageCount(), 4);
  auto* made = dynamic_cast<workfile*>(wf_.book()->pages().at(3));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(valuesIn(*made, "Q"), (std::vector<double>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27}));
  EXPECT_EQ(made->findObject(vstring("Z"), 0, false), nullptr) << "only the dropped objects";
}

// "Copy selected..." copies the selection within the page under free
// names; the copies hold the same values and the list shows them.
TEST_F(WorkfileWindowTest, CopySelectedCopiesWithinThePage) {
  installWindowServices();
  TWFWindow* window = open();
  ASSERT_NE(window, nullptr);
  const std::vector<std::string> before = listedNames(*window);
  select(*window, {"Y"});
  window->onCommand(cmd::kCopySelected);
  std::vector<std::string> added;
  for (const std::string& name : listedNames(*window))
    if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
  ASSERT_EQ(added.size(), 1u);
  auto* copy = dynamic_cast<series*>(wf_->findObject(vstring(added[0].c_str()), 0, false));
  ASSERT_NE(copy, nullptr) << added[0];
  ASSERT_EQ(copy->obsCount(), 10);
  for (int32_t i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(copy->valueAt(i), 2.0 * i);
}

// "Export to file..." by the selection's types and names.
TEST(WorkfileExportRule, FollowsTheSelectedTypes) {
  using K = holderui::ListedKind;
  struct Case {
    std::vector<K> selected;
    bool offered;
  } cases[] = {
      {{}, false},
      {{{1, "S"}}, false},
      {{{4, "S"}}, true},
      {{{44, "T"}}, true},
      {{{15, "RESID"}}, false},
      {{{15, "resid"}}, false},
      {{{15, "A"}, {38, "G"}, {44, "T"}}, true},
      {{{15, "A"}, {4, "B"}}, false},
      {{{15, "A"}, {15, "RESID"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected.empty() ? std::string("none") : c.selected.front().name);
    EXPECT_EQ(holderui::mayExport(c.selected), c.offered);
  }
}

}  // namespace
}  // namespace tamrix
