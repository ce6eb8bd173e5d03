// The main frame offscreen: the status line's pacing, panes and popup, the
// menus the frame fills, the menu commands and what they reach, drops, the
// docked command window, the close box and the exit at the idle turn, the
// splash and the about box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <vector>

#include "app/shell/frame_commands.h"
#include "app/shell/headless_start.h"
#include "app/shell/help_folder.h"
#include "app/shell/idle_turn.h"
#include "app/startup/engine_services.h"
#include "app/tests/ui/typed_session.h"
#include "app/ui/about_dialog.h"
#include "app/ui/addin_list_dialog.h"
#include "app/ui/global_options_sheet.h"
#include "app/ui/main_frame.h"
#include "app/ui/menu_dialogs.h"
#include "app/ui/splash_window.h"
#include "app/ui/status_bar.h"
#include "app/ui/update_messages.h"
#include "app/ui/window_services.h"
#include "app/update/update_client.h"
#include "data/series/series.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_sheet.h"
#include "graph/ui/graph_options_sheet.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/look/color_theme.h"
#include "gui/menus/addin_menu.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/menus/menu_table.h"
#include "gui/qt_backend.h"
#include "gui/windows/base_window.h"
#include "gui/windows/button_bar_wnd.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/open_workfile_windows.h"
#include "gui/windows/window_collection.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "lang/command/object_location.h"
#include "lang/program/brace_replacement.h"
#include "lang/program/ui/program_window.h"
#include "objects/object_list.h"
#include "output/spool/print_destination.h"
#include "output/spool/ui/spool_tree.h"
#include "output/spool/ui/spool_window.h"
#include "output/table/table.h"
#include "output/table/table_cell_commands.h"
#include "output/table/table_section.h"
#include "output/table/ui/table_window.h"
#include "output/text/text_object.h"
#include "output/text/ui/command_window.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/text_window.h"
#include "platform/crypto/code_signature.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_paths.h"
#include "platform/testing/scripted_http_server.h"
#include "platform/testing/signing_key.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/exit_request.h"
#include "runtime/prog_registry.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix {
namespace resources {
extern const char kMainMenuText[];
}  // namespace resources

namespace testing {
void afterOffscreenApplicationStarts() {
  // As the windowed start does; the test main started the engine.
  installWindowServices();
  installMenuDialogs();
  installUpdateDialog();
}
}  // namespace testing

namespace {

namespace cmd = gui::menucommand;

// The status line.

// A clock the test moves by hand.
struct HandClock {
  int64_t now = 10000;
};

TEST(StatusLinePacing, ABurstPaintsOnceAndItsLastTextShowsFromTheTimer) {
  HandClock clock;
  StatusBar bar(nullptr, [&clock] { return clock.now; });
  bar.resize(600, 22);
  bar.setMessage("first", false);
  EXPECT_EQ(bar.shownText(), "first") << "the first text paints at once";
  const int32_t painted = bar.paintCount();

  clock.now += 10;  // 0.01 s later
  bar.setMessage("second", false);
  EXPECT_EQ(bar.shownText(), "first") << "too soon after the last paint";
  EXPECT_TRUE(bar.repaintPending());
  EXPECT_EQ(bar.paintCount(), painted);
  QTest::qWait(260);
  EXPECT_EQ(bar.shownText(), "second") << "the 200 ms timer shows the last text";
  EXPECT_FALSE(bar.repaintPending());

  // The same text again after more than 0.05 s waits for the timer.
  clock.now += 100;
  const int32_t before = bar.paintCount();
  bar.setMessage("second", false);
  EXPECT_EQ(bar.paintCount(), before);
  EXPECT_TRUE(bar.repaintPending());

  // A new text after more than 0.05 s paints at once, and a forced one always.
  clock.now += 60;
  bar.setMessage("third", false);
  EXPECT_EQ(bar.shownText(), "third");
  bar.setMessage("fourth", true);
  EXPECT_EQ(bar.shownText(), "fourth");
  // An empty text never paints at once unless forced.
  clock.now += 1000;
  bar.setMessage("", false);
  EXPECT_EQ(bar.shownText(), "fourth");
  bar.resetMessage(true, true);
  EXPECT_EQ(bar.shownText(), "");
}

TEST(StatusLineLayout, ANarrowingLineDropsPathThenDbThenWf) {
  // Height 20 gives a gap of 8; message 100 wide ends at 2*8 + 100 + 2 = 118.
  struct Case {
    int32_t right;
    bool path, db, wf;
  };
  const Case cases[] = {
      {700, true, true, true},
      // Right to left from right - 10: WF takes 80 + 16, DB 90 + 16, Path
      // 200; a pane stands when its left edge stays right of 118.
      {500, false, true, true},
      {300, false, false, true},
      {200, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    StatusLayoutInput in;
    in.right = c.right;
    in.height = 20;
    in.messageWidth = 100;
    in.paneWidths = {200, 90, 80};
    const StatusLayout out = layoutStatusLine(in);
    EXPECT_EQ(out.paneShown[0], c.path);
    EXPECT_EQ(out.paneShown[1], c.db);
    EXPECT_EQ(out.paneShown[2], c.wf);
    EXPECT_EQ(out.messageX, 10);
  }
  // The WF pane of a wide line: text at right - g - 2 - width + 1, its
  // separator g further left.
  StatusLayoutInput in;
  in.right = 700;
  in.height = 20;
  in.messageWidth = 100;
  in.paneWidths = {200, 90, 80};
  const StatusLayout wide = layoutStatusLine(in);
  EXPECT_EQ(wide.paneX[2], 700 - 8 - 2 - 80 + 1);
  EXPECT_EQ(wide.separators[2], 700 - 8 - 2 - 80 - 8);
  // A meter of one inch takes its room first, with its own separator.
  in.meterShown = true;
  in.meterWidth = 96;
  const StatusLayout metered = layoutStatusLine(in);
  ASSERT_TRUE(metered.meterPlaced);
  EXPECT_EQ(metered.meterRight, 700 - 8 - 2);
  EXPECT_EQ(metered.meterLeft, 700 - 8 - 96);
  EXPECT_EQ(metered.paneX[2], 700 - 10 - 96 - 16 - 80 + 1);
}

TEST(StatusLinePanes, TellTheFolderTheDatabaseAndTheWorkfile) {
  SettingsScope settings;
  globalSettings().defaultDataFolder = "/home/Ann/Data";
  HandClock clock;
  StatusBar bar(nullptr, [&clock] { return clock.now; });
  bar.resize(900, 22);
  bar.setMessage("x", true);
  EXPECT_EQ(bar.paneTexts()[0], "Path = /home/Ann/Data") << "the folder keeps its case";
  EXPECT_EQ(bar.paneTexts()[2], "WF = none");
  commandProcessorState().programRunning = true;
  bar.setMessage("y", true);
  commandProcessorState().programRunning = false;
  EXPECT_EQ(bar.paneTexts()[0], "F1 key breaks out of program.");
  // Once the program ended the idle turn's refresh brings the pane back,
  // without showing a message that waits for its turn.
  bar.setMessage("waiting", false);
  bar.refreshPanes();
  EXPECT_EQ(bar.paneTexts()[0], "Path = /home/Ann/Data");
  EXPECT_EQ(bar.shownText(), "y");
  EXPECT_TRUE(bar.repaintPending());
  const int32_t painted = bar.paintCount();
  bar.refreshPanes();
  EXPECT_EQ(bar.paintCount(), painted) << "nothing changed";
}

TEST(StatusLinePosting, TextsFromFourThreadsArriveAndTheLatestShows) {
  auto backend = std::make_unique<gui::QtUiBackend>();
  auto previous = ui::installUiBackend(std::move(backend));
  StatusBar bar(nullptr);
  bar.resize(600, 22);
  setMainStatusBar(&bar);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        std::string text = "worker " + std::to_string(t) + " step " + std::to_string(i);
        postStatusMessage(text, 0, 0);
        text.assign(40, '#');  // the sender's buffer changes at once
      }
    });
  }
  for (std::thread& w : workers) w.join();
  postStatusMessage("the last", 0, 0);
  QTest::qWait(300);
  EXPECT_EQ(bar.newText(), "the last");
  EXPECT_EQ(bar.shownText(), "the last");
  setMainStatusBar(nullptr);
  (void)ui::installUiBackend(std::move(previous));
}

TEST(PopupMessage, FortyLinesShowThirtyOneAndLongLinesBreakAtABlank) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\n";
  // Four pixels a character; 300 pixels hold 75.
  const auto measure = [](std::string_view s) { return static_cast<int32_t>(s.size()) * 4; };
  const std::vector<std::string> lines = popupMessageLines(text, 300, 10, measure);
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines.back(), "line 30");
  const std::string longLine = std::string(70, 'a') + " " + std::string(20, 'b');
  const std::vector<std::string> cut = popupMessageLines(longLine + "   ", 300, 10, measure);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0], std::string(70, 'a') + " ") << "shortened back to just after the blank";

  PopupMessage* popup = showPopupMessage(text, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->lines().size(), 31u);
  EXPECT_EQ(popup->stayMs(), kPopupStayMs);
  PopupMessage* second = showPopupMessage("again", 5000);
  EXPECT_EQ(openPopupMessage(), second) << "one popup at a time";
  closePopupMessage();
  EXPECT_EQ(openPopupMessage(), nullptr);
}

TEST(FontMeasures, AnEqualDescriptionIsAnsweredFromTheCache) {
  FontDescription font;
  font.face = "Courier New";
  font.heightPoints = 10;
  const FontMeasure first = measureFontMetrics(font);
  const int32_t measured = fontMeasurementCount();
  FontDescription same = font;
  same.charset = 0;  // not compared
  same.quality = 5;
  const FontMeasure again = measureFontMetrics(same);
  EXPECT_EQ(fontMeasurementCount(), measured);
  EXPECT_EQ(again.lineHeight, first.lineHeight);
  EXPECT_EQ(again.charWidth, first.charWidth);
  same.weight = 700;
  (void)measureFontMetrics(same);
  EXPECT_EQ(fontMeasurementCount(), measured + 1);
  // A fixed-width font: ten characters of "Coefficien" over 8.5 is wider
  // than the digits' rule.
  EXPECT_EQ(characterWidthFrom(85, 80), 10);
  EXPECT_EQ(characterWidthFrom(60, 100), 10);
  EXPECT_EQ(characterWidthFrom(59, 71), 8);
}

// The frame.

// What is wrong with the names of a menu resource's command numbers: a
// number two names give, and a command of the menus that no name gives.
struct CommandName {
  const char* name;
  int32_t id;
};

void listUnnamedCommands(const gui::MenuItem& item, const std::map<int32_t, std::vector<std::string>>& named,
                         std::vector<std::string>& faults) {
  if (item.kind == gui::MenuItem::Kind::Command && named.count(item.command) == 0)
    faults.push_back(std::to_string(item.command) + " " + item.text + " has no name");
  for (const gui::MenuItem& inner : item.items) listUnnamedCommands(inner, named, faults);
}

std::vector<std::string> commandNameFaults(std::string_view resource, std::span<const CommandName> names) {
  std::map<int32_t, std::vector<std::string>> named;
  for (const CommandName& n : names) named[n.id].push_back(n.name);
  std::vector<std::string> faults;
  for (const auto& [id, given] : named) {
    if (given.size() < 2) continue;
    std::string fault = std::to_string(id) + " is named";
    for (const std::string& name : given) fault += " " + name;
    faults.push_back(fault);
  }
  const gui::MenuResource menus = gui::parseMenuResource(resource);
  if (!menus.error.empty()) faults.push_back(menus.error);
  for (const gui::MenuBar& bar : menus.bars)
    for (const gui::MenuItem& popup : bar.popups) listUnnamedCommands(popup, named, faults);
  return faults;
}

// Every command of the main menu has a name in the table of menu command
// numbers, and no number has two, so that a dispatcher's case and the menu
// item it answers cannot drift apart. A name added to the table joins this
// list.
TEST(MenuCommandIds, EachMainMenuCommandHasOneNameAndNoNumberTwo) {
  const CommandName planted[] = {{"kFirst", 1}, {"kAlsoFirst", 1}, {"kSecond", 2}};
  EXPECT_EQ(commandNameFaults("MENU\tPlanted\n"
                              "\tPOPUP\t&File\n"
                              "\t\tITEM\t1\t&One\n"
                              "\t\tPOPUP\t&More\n"
                              "\t\t\tITEM\t2\t&Two\n"
                              "\t\t\tITEM\t3\tT&hree\n",
                              planted),
            (std::vector<std::string>{"1 is named kFirst kAlsoFirst", "3 T&hree has no name"}));

  const CommandName names[] = {
      {"kNewWorkfile", cmd::kNewWorkfile},
      {"kNewDatabase", cmd::kNewDatabase},
      {"kNewProgram", cmd::kNewProgram},
      {"kNewTextFile", cmd::kNewTextFile},
      {"kOpenWorkfile", cmd::kOpenWorkfile},
      {"kOpenForeignData", cmd::kOpenForeignData},
      {"kOpenDatabase", cmd::kOpenDatabase},
      {"kOpenPrograms", cmd::kOpenPrograms},
      {"kOpenAddinPrograms", cmd::kOpenAddinPrograms},
      {"kOpenTextFile", cmd::kOpenTextFile},
      {"kLoadWorkfilePage", cmd::kLoadWorkfilePage},
      {"kSaveWorkfilePage", cmd::kSaveWorkfilePage},
      {"kRead", cmd::kRead},
      {"kImportFromFile", cmd::kImportFromFile},
      {"kTsdImport", cmd::kTsdImport},
      {"kKvbFetch", cmd::kKvbFetch},
      {"kConferenceBoardFetch", cmd::kConferenceBoardFetch},
      {"kFetchFromDatabase", cmd::kFetchFromDatabase},
      {"kWrite", cmd::kWrite},
      {"kTsdExport", cmd::kTsdExport},
      {"kPrint", cmd::kPrint},
      {"kPrintSetup", cmd::kPrintSetup},
      {"kRun", cmd::kRun},
      {"kExit", cmd::kExit},
      {"kPasteSpecial", cmd::kPasteSpecial},
      {"kPasteAsNewWorkfile", cmd::kPasteAsNewWorkfile},
      {"kNewObject", cmd::kNewObject},
      {"kSample", cmd::kSample},
      {"kGenerateSeries", cmd::kGenerateSeries},
      {"kShow", cmd::kShow},
      {"kQuickGraph", cmd::kQuickGraph},
      {"kEmptyGroup", cmd::kEmptyGroup},
      {"kHistogramAndStats", cmd::kHistogramAndStats},
      {"kCorrelogram", cmd::kCorrelogram},
      {"kUnitRootTest", cmd::kUnitRootTest},
      {"kVarianceRatioTest", cmd::kVarianceRatioTest},
      {"kExponentialSmoothing", cmd::kExponentialSmoothing},
      {"kHodrickPrescottFilter", cmd::kHodrickPrescottFilter},
      {"kSeasonalAdjustment", cmd::kSeasonalAdjustment},
      {"kCommonSampleStatistics", cmd::kCommonSampleStatistics},
      {"kIndividualSampleStatistics", cmd::kIndividualSampleStatistics},
      {"kCovariances", cmd::kCovariances},
      {"kCorrelations", cmd::kCorrelations},
      {"kCrossCorrelogram", cmd::kCrossCorrelogram},
      {"kGrangerCausalityTest", cmd::kGrangerCausalityTest},
      {"kJohansenCointegrationTest", cmd::kJohansenCointegrationTest},
      {"kEstimateEquation", cmd::kEstimateEquation},
      {"kEstimateVar", cmd::kEstimateVar},
      {"kEstimateSystem", cmd::kEstimateSystem},
      {"kStructurePage", cmd::kStructurePage},
      {"kGeneralOptions", cmd::kGeneralOptions},
      {"kGraphicsDefaults", cmd::kGraphicsDefaults},
      {"kDatabaseRegistry", cmd::kDatabaseRegistry},
      {"kCheckUpdatesAtStartup", cmd::kCheckUpdatesAtStartup},
      {"kNoUpdateChecksAtStartup", cmd::kNoUpdateChecksAtStartup},
      {"kCheckUpdatesNow", cmd::kCheckUpdatesNow},
      {"kManageAddins", cmd::kManageAddins},
      {"kDownloadAddins", cmd::kDownloadAddins},
      {"kFirstGlobalAddin", cmd::kFirstGlobalAddin},
      {"kMoreGlobalAddins", cmd::kMoreGlobalAddins},
      {"kFirstObjectAddin", cmd::kFirstObjectAddin},
      {"kMoreObjectAddins", cmd::kMoreObjectAddins},
      {"kNoAddins", cmd::kNoAddins},
      {"kCascade", cmd::kCascade},
      {"kToggleCommandDocking", cmd::kToggleCommandDocking},
      {"kActivateNext", cmd::kActivateNext},
      {"kSwapCommandFocus", cmd::kSwapCommandFocus},
      {"kCloseAllObjects", cmd::kCloseAllObjects},
      {"kCloseAll", cmd::kCloseAll},
      {"kFirstListedWindow", cmd::kFirstListedWindow},
      {"kLastListedWindow", cmd::kLastListedWindow},
      {"kHelpTopics", cmd::kHelpTopics},
      {"kBasicCommandReference", cmd::kBasicCommandReference},
      {"kObjectReference", cmd::kObjectReference},
      {"kFunctionReference", cmd::kFunctionReference},
      {"kMatrixReference", cmd::kMatrixReference},
      {"kProgrammingReference", cmd::kProgrammingReference},
      {"kUsersGuideOne", cmd::kUsersGuideOne},
      {"kUsersGuideTwo", cmd::kUsersGuideTwo},
      {"kCommandReferenceDocument", cmd::kCommandReferenceDocument},
      {"kObjectReferenceDocument", cmd::kObjectReferenceDocument},
      {"kSupplement71", cmd::kSupplement71},
      {"kSupplement72", cmd::kSupplement72},
      {"kWhatsNew7", cmd::kWhatsNew7},
      {"kWhatsNew71", cmd::kWhatsNew71},
      {"kReadMe", cmd::kReadMe},
      {"kSamplePrograms", cmd::kSamplePrograms},
      {"kHomePage", cmd::kHomePage},
      {"kUserForum", cmd::kUserForum},
      {"kAbout", cmd::kAbout},
      {"kFirstRecentFile", cmd::kFirstRecentFile},
      {"kLastRecentFile", cmd::kLastRecentFile},
      {"kExecuteDrop", cmd::kExecuteDrop},
      {"kCancelDrop", cmd::kCancelDrop},
      {"kToggleSample", cmd::kToggleSample},
      {"kToggleLabel", cmd::kToggleLabel},
      {"kToggleObsIds", cmd::kToggleObsIds},
      {"kToggleTranspose", cmd::kToggleTranspose},
      {"kClearContents", cmd::kClearContents},
      {"kInsertObservations", cmd::kInsertObservations},
      {"kDeleteObservations", cmd::kDeleteObservations},
      {"kOpenSelected", cmd::kOpenSelected},
      {"kRemoveSeries", cmd::kRemoveSeries},
      {"kInsertSeries", cmd::kInsertSeries},
      {"kGenerateForWindow", cmd::kGenerateForWindow},
      {"kExportToFile", cmd::kExportToFile},
      {"kDeferredWindowItem", cmd::kDeferredWindowItem},
      {"kSave", cmd::kSave},
      {"kSaveAs", cmd::kSaveAs},
      {"kStore", cmd::kStore},
      {"kUpdate", cmd::kUpdate},
      {"kEstimate", cmd::kEstimate},
      {"kForecast", cmd::kForecast},
      {"kInsertTextFile", cmd::kInsertTextFile},
      {"kName", cmd::kName},
      {"kDelete", cmd::kDelete},
      {"kFreeze", cmd::kFreeze},
      {"kClose", cmd::kClose},
      {"kCopySelected", cmd::kCopySelected},
      {"kFirstView", cmd::kFirstView},
      {"kLastView", cmd::kLastView},
      {"kUndo", cmd::kUndo},
      {"kCut", cmd::kCut},
      {"kCopy", cmd::kCopy},
      {"kPaste", cmd::kPaste},
      {"kClear", cmd::kClear},
      {"kFind", cmd::kFind},
      {"kReplace", cmd::kReplace},
      {"kFindNext", cmd::kFindNext},
      {"kToggleEditMode", cmd::kToggleEditMode},
      {"kTitle", cmd::kTitle},
      {"kSort", cmd::kSort},
      {"kSortAscending", cmd::kSortAscending},
      {"kSortDescending", cmd::kSortDescending},
      {"kFont", cmd::kFont},
      {"kSelectAll", cmd::kSelectAll},
      {"kToggleDisplayNames", cmd::kToggleDisplayNames},
      {"kUpdateView", cmd::kUpdateView},
      {"kUncarriedWindowItem", cmd::kUncarriedWindowItem},
      {"kPreviousCommandLine", cmd::kPreviousCommandLine},
      {"kNextCommandLine", cmd::kNextCommandLine},
      {"kUncarriedPaneItems[0]", cmd::kUncarriedPaneItems[0]},
      {"kUncarriedPaneItems[1]", cmd::kUncarriedPaneItems[1]},
      {"kUncarriedPaneItems[2]", cmd::kUncarriedPaneItems[2]},
      {"kFirstMainBlock", cmd::kFirstMainBlock},
      {"kLastMainBlock", cmd::kLastMainBlock},
      {"kFirstObjectWindowBlock", cmd::kFirstObjectWindowBlock},
      {"kLastObjectWindowBlock", cmd::kLastObjectWindowBlock},
      {"kFirstDataBlock", cmd::kFirstDataBlock},
      {"kLastDataBlock", cmd::kLastDataBlock},
      {"kFirstWindowOwnBlock", cmd::kFirstWindowOwnBlock},
      {"kLastWindowOwnBlock", cmd::kLastWindowOwnBlock},
      {"kFirstHelpBlock", cmd::kFirstHelpBlock},
      {"kLastHelpBlock", cmd::kLastHelpBlock},
      {"kFirstFileEditBlock", cmd::kFirstFileEditBlock},
      {"kLastFileEditBlock", cmd::kLastFileEditBlock}
  };
  const std::vector<std::string> faults = commandNameFaults(resources::kMainMenuText, names);
  std::string all;
  for (const std::string& fault : faults) all += fault + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

// The frame, the menus and the windows read one rule for the numbers the window
// in front carries out: the view items, whose update view has a number of its
// own outside them, and the two numbers beside them.
TEST(MenuCommandIds, TheWindowInFrontGetsTheViewItemsAndTheUpdateView) {
  const struct {
    int32_t id;
    bool viewItem;
    bool windowCommand;
  } cases[] = {
      {999, false, false},  {1000, true, true},  {1050, true, true},   {1051, false, false},
      {1052, true, true},   {1080, true, true},  {1081, false, false}, {1199, false, true},
      {1251, false, true},  {1252, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cmd::isViewItem(c.id), c.viewItem) << c.id;
    EXPECT_EQ(cmd::isWindowViewCommand(c.id), c.windowCommand) << c.id;
  }
}

// The items a window hands on to the pane in front, as the pane commands the
// command pane reads for its history (7 older, 8 newer) and three more.
TEST(MenuCommandIds, PaneItemsReachThePaneAsTheirOwnCommands) {
  const struct {
    int32_t id;
    int32_t paneCommand;  // 0: no pane item
  } cases[] = {
      {1705, 0}, {1706, 7}, {1707, 8}, {1708, 9}, {1709, 0}, {1710, 11}, {1711, 12}, {1712, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cmd::isPaneItem(c.id), c.paneCommand != 0) << c.id;
    if (c.paneCommand != 0) {
      EXPECT_EQ(cmd::paneCommandOfItem(c.id), c.paneCommand) << c.id;
    }
  }
  EXPECT_EQ(cmd::paneCommandOfItem(cmd::kPreviousCommandLine), cmd::kRecallOlderLine);
  EXPECT_EQ(cmd::paneCommandOfItem(cmd::kNextCommandLine), cmd::kRecallNewerLine);
}

// The command lines the menu items issue, caught by handlers that record them.
std::vector<std::string>& issuedLines() {
  static std::vector<std::string> lines;
  return lines;
}
void recordLine(CommandProcessor& p) { issuedLines().emplace_back(p.line.view()); }

TEST_F(MainFrameTest, MenuItemsIssueTheCommandLinesTheUserCouldType) {
  struct Case {
    int32_t id;
    const char* word;
    const char* line;
  };
  const Case cases[] = {
      {cmd::kNewWorkfile, "CREATE", "CREATE"},
      {cmd::kNewTextFile, "EDIT", "EDIT"},
      {cmd::kOpenForeignData, "LOAD", "LOAD(FOREIGN)"},
      {cmd::kOpenPrograms, "OPEN", "OPEN(P)"},
      {cmd::kImportFromFile, "IMPORT", "IMPORT(FOREIGN)"},
      {cmd::kCommonSampleStatistics, "STATS", "STATS(C)"},
      {cmd::kIndividualSampleStatistics, "STATS", "STATS(I)"},
      {cmd::kGenerateSeries, "GENR", "GENR"},
      {cmd::kEstimateVar, "VAR", "VAR"},
      {cmd::kStructurePage, "PAGESTRUCT", "PAGESTRUCT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    issuedLines().clear();
    const CommandHandler previous = registerCommandHandler(c.word, recordLine);
    frame_->onCommand(c.id);
    (void)registerCommandHandler(c.word, previous);
    ASSERT_EQ(issuedLines().size(), 1u);
    EXPECT_EQ(issuedLines()[0], c.line);
  }
}

TEST_F(MainFrameTest, RecentFilesOpenQuotedAndEmptySlotsDoNothing) {
  globalSettings().recentFiles = {};
  globalSettings().recentFiles[0] = "/data/my work.wf1";
  globalSettings().recentFiles[2] = "\"/data/q.wf1\"";
  issuedLines().clear();
  const CommandHandler previous = registerCommandHandler("OPEN", recordLine);
  frame_->onCommand(cmd::kFirstRecentFile);
  frame_->onCommand(cmd::kFirstRecentFile + 1);
  frame_->onCommand(cmd::kFirstRecentFile + 2);
  (void)registerCommandHandler("OPEN", previous);
  EXPECT_EQ(issuedLines(),
            (std::vector<std::string>{"OPEN(HISTORY) \"/data/my work.wf1\"", "OPEN(HISTORY) \"/data/q.wf1\""}));
}

TEST(RecentFileItems, NumberedFromTheMostRecentWithTheFolderLeftOff) {
  const std::vector<std::string> none(10);
  EXPECT_TRUE(recentFileItems(none, "/w", {}).empty()) << "no separator without files";
  std::vector<std::string> recent(10);
  recent[0] = "/w/Data/a.wf1";
  recent[1] = "/W/Data/b.wf1";  // another folder on this system
  recent[3] = "\"/w/c.prg\"";
  const std::vector<gui::MenuItem> items = recentFileItems(recent, "/w/Data", {});
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].kind, gui::MenuItem::Kind::Separator);
  EXPECT_EQ(items[1].text, "&0 a.wf1");
  EXPECT_EQ(items[1].command, cmd::kFirstRecentFile);
  EXPECT_EQ(items[2].text, "&1 /W/Data/b.wf1");
  EXPECT_EQ(items[3].text, "&3 /w/c.prg");
  EXPECT_EQ(items[3].command, cmd::kFirstRecentFile + 3);
}

TEST_F(MainFrameTest, TheFileMenuListsRecentFilesEachTimeItOpens) {
  globalSettings().recentFiles = {};
  QMenu* file = frame_->menuBarPopup(0);
  ASSERT_NE(file, nullptr);
  frame_->fillPopup(0, file);
  const qsizetype plain = file->actions().size();
  globalSettings().recentFiles[0] = "/tmp/a.wf1";
  frame_->fillPopup(0, file);
  frame_->fillPopup(0, file);
  ASSERT_EQ(file->actions().size(), plain + 2) << "one separator and one item, not doubled";
  EXPECT_EQ(file->actions().back()->data().toInt(), cmd::kFirstRecentFile);
}

// Twelve add-ins of one type, eleven global ones and one kept out of menus.
void registerAddins() {
  MemoryProgRegistry& registry = memoryProgRegistry();
  registry.clear();
  for (int i = 0; i < 12; ++i) {
    registry.add({kAddinMenuEntry, typecode::kSeries, "Series tool " + std::to_string(i), "ST" + std::to_string(i),
                  "/addins/series tool " + std::to_string(i) + ".prg"});
  }
  registry.add({0, 0, "Not in menus", "G", "/addins/hidden.prg"});
  for (int i = 0; i < 11; ++i) {
    registry.add({kAddinMenuEntry, 0, "Global " + std::to_string(i), "G" + std::to_string(i),
                  "/addins/global " + std::to_string(i) + ".prg"});
  }
}

TEST_F(MainFrameTest, TwelveAddinsOfATypeGiveTenItemsAndMore) {
  registerAddins();
  const std::vector<gui::MenuItem> typed =
      gui::addinMenuItems(progRegistry(), typecode::kSeries, cmd::kFirstObjectAddin, cmd::kMoreObjectAddins);
  ASSERT_EQ(typed.size(), 11u);
  EXPECT_EQ(typed[9].command, cmd::kFirstObjectAddin + 9);
  EXPECT_EQ(typed[9].text, "Series tool 9");
  EXPECT_EQ(typed[10].command, cmd::kMoreObjectAddins);
  EXPECT_EQ(typed[10].text, "More...");
  EXPECT_TRUE(
      gui::addinMenuItems(progRegistry(), typecode::kMatrix, cmd::kFirstObjectAddin, cmd::kMoreObjectAddins)
          .empty());
  // The Proc popup of an object window ends with the same list as "&Add-ins",
  // or one item that runs nothing when no add-in serves the type.
  const gui::MenuItem ofSeries = gui::objectAddinSubmenu(progRegistry(), typecode::kSeries);
  EXPECT_EQ(ofSeries.text, "&Add-ins");
  ASSERT_EQ(ofSeries.items.size(), 11u);
  EXPECT_EQ(ofSeries.items[10].command, cmd::kMoreObjectAddins);
  const gui::MenuItem ofMatrix = gui::objectAddinSubmenu(progRegistry(), typecode::kMatrix);
  ASSERT_EQ(ofMatrix.items.size(), 1u);
  EXPECT_EQ(ofMatrix.items[0].command, cmd::kNoAddins);
  EXPECT_EQ(ofMatrix.items[0].text, "No Add-ins exist for this object");

  // The Add-ins menu without an object window: ten global items, "More...",
  // then the manager and the download item.
  QMenu* addins = frame_->menuBarPopup(7);
  frame_->fillPopup(7, addins);
  std::vector<int32_t> ids;
  for (QAction* a : addins->actions()) ids.push_back(a->isSeparator() ? -1 : a->data().toInt());
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 10; ++i) expected.push_back(cmd::kFirstGlobalAddin + i);
  expected.insert(expected.end(), {cmd::kMoreGlobalAddins, -1, cmd::kManageAddins, cmd::kDownloadAddins});
  EXPECT_EQ(ids, expected);

  // An add-in runs through EXEC with its path quoted; "More..." lists the
  // global ones and runs the chosen one.
  issuedLines().clear();
  const CommandHandler previous = registerCommandHandler("EXEC", recordLine);
  frame_->onCommand(cmd::kFirstGlobalAddin + 1);
  gui::ScriptedDialogs dialogs;
  dialogs.expect({"PROGLISTDIR", {{kAddinList, "Global 10"}}, 1});
  frame_->onCommand(cmd::kMoreGlobalAddins);
  dialogs.expect({"PROGLISTDIR", {}, 2});
  frame_->onCommand(cmd::kMoreGlobalAddins);
  (void)registerCommandHandler("EXEC", previous);
  EXPECT_TRUE(dialogs.unexpected().empty());
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_EQ(issuedLines(),
            (std::vector<std::string>{"EXEC \"/addins/global 1.prg\"", "EXEC \"/addins/global 10.prg\""}));
}

TEST_F(MainFrameTest, DropsOpenWorkfilesWithHistoryAndInstallPackages) {
  EXPECT_EQ(droppedFileCommand("/data/a b.wf1"), "OPEN(HISTORY) \"/data/a b.wf1\"");
  // A package, its extension in any case, is installed as RUN installs it.
  for (const char* package : {"/x/tool.aipz", "/x/TOOL.AIPZ", "/x/t b.AiPz"}) {
    SCOPED_TRACE(package);
    EXPECT_EQ(droppedFileCommand(package), "RUN \"" + std::string(package) + "\"");
  }
}

TEST_F(MainFrameTest, TheDockedCommandWindowIsNeverLowerThanThirtyPixels) {
  CommandWindow* command = commandWindow();
  ASSERT_NE(command, nullptr);
  ASSERT_NE(command->subWindow(), nullptr);
  frame_->setDockedCommandHeight(5);
  EXPECT_EQ(frame_->dockedCommandHeight(), kMinimumDockedCommandHeight);
  EXPECT_EQ(command->subWindow()->height(), kMinimumDockedCommandHeight);
  EXPECT_EQ(command->subWindow()->y(), 0);
  EXPECT_EQ(command->subWindow()->width(), frame_->clientAreaWindow()->viewport()->width());
  frame_->setDockedCommandHeight(120);
  EXPECT_EQ(command->subWindow()->height(), 120);
}

// New windows are placed by the client area's size as the layout gave it,
// not as it was before the frame's resize reached it (the start sizes the
// frame before it shows).
TEST_F(MainFrameTest, PlacementMeasuresFollowTheClientAreasSize) {
  for (const QSize size : {QSize(640, 480), QSize(1000, 760)}) {
    frame_->hide();
    frame_->resize(size);
    frame_->show();
    QApplication::processEvents();
    const QWidget* client = frame_->clientAreaWindow()->viewport();
    EXPECT_EQ(gui::frameState().metrics.frameClient.width, client->width());
    EXPECT_EQ(gui::frameState().metrics.frameClient.height, client->height());
    EXPECT_EQ(commandWindow()->subWindow()->width(), client->width()) << "the docked command window spans it";
  }
}

TEST_F(MainFrameTest, TheCloseBoxAsksForTheExitThatTheIdleTurnCarriesOut) {
  ui_->setMainFrameVisible(true);
  int32_t asked = 0;
  static int32_t* counter = nullptr;
  counter = &asked;
  const ExitAction previous = installExitAction([] {
    ++*counter;
    return false;  // the user cancelled
  });
  frame_->close();
  EXPECT_TRUE(frame_->isVisible()) << "the close box does not close at once";
  EXPECT_EQ(exitState(), 1);
  EXPECT_FALSE(idleTurn());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(exitState(), 0) << "a cancelled exit lets the program go on";
  (void)installExitAction(previous);
}

TEST_F(MainFrameTest, ThePlacementIsKeptFromOneCloseToTheNextStart) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "frame_placement";
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  frame_->setDockedCommandHeight(77);
  frame_->resize(640, 480);
  ASSERT_TRUE(frame_->closeQuery());
  EXPECT_FALSE(frame_->isVisible());
  TTamrixFrame next;
  ASSERT_TRUE(next.create());
  next.restorePlacement();
  EXPECT_EQ(next.size(), QSize(640, 480));
  EXPECT_EQ(next.dockedCommandHeight(), 77);
}

TEST_F(MainFrameTest, CloseAllClosesEveryWindowButTheCommandWindow) {
  executeCommandText("wfcreate(wf=closing) a 2000 2005", true);
  executeCommandText("text notes", true);
  executeCommandText("show notes", true);
  ASSERT_FALSE(threadErrorPending());
  ASSERT_GE(gui::openWindows().size(), 3u) << "the command, workfile and text windows";
  // The changed workfile, not yet saved, asks to be saved before it goes;
  // No lets it go unsaved.
  gui::ScriptedDialogs dialogs;
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerNo);
  executeCommandText("closeall", true);
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
  EXPECT_TRUE(dialogs.unexpected().empty());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(gui::openWindows().size(), 1u);
  EXPECT_TRUE(gui::openWindows()[0]->isCommandWindow());
  EXPECT_TRUE(ui_->unexpectedMessages().empty());
}

// A program's SHOW opens its window in the frame, as a typed one does.
TEST_F(MainFrameTest, AProgramOpensItsWindowsInTheFrame) {
  const std::filesystem::path program = std::filesystem::temp_directory_path() / "shows.prg";
  testing::writeFileBytes(program, "wfcreate(wf=shown) a 2000 2005\r\nseries y = @trend\r\ntext notes\r\nshow notes\r\nshow y\r\n");
  const size_t before = gui::openWindows().size();
  executeCommandText(("run " + quotedCommandPath(program.string())).c_str(), true);
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages()[0].text;
  EXPECT_EQ(gui::openWindows().size(), before + 3) << "the workfile, the text and the series";
  for (gui::TBaseWindow* w : gui::openWindows()) {
    ASSERT_NE(w->subWindow(), nullptr);
    EXPECT_TRUE(w->subWindow()->isVisible()) << w->caption().view();
    EXPECT_GT(w->subWindow()->width(), 50) << w->caption().view();
  }
  // WFCLOSE, its save question answered No, takes the workfile's object
  // windows with it.
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);
  executeCommandText("wfclose", true);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(gui::openWindows().size(), before);
}

// The View and Proc buttons of an object window open its class's popups;
// their items show views beyond code 80 and run procedures as typed.
TEST_F(MainFrameTest, AnObjectWindowsViewAndProcPopupsAreItsClasss) {
  for (const char* line : {"wfcreate(wf=menus) u 8", "series x = @trend", "text notes", "notes.append some words",
                           "show notes", "show x"}) {
    enterTypedLine(vstring(line));
    ASSERT_TRUE(ui_->shownMessages().empty()) << line << ": " << ui_->shownMessages()[0].text;
  }
  nobject* notes = activePage()->findObject(vstring("NOTES"), 0, false);
  nobject* x = activePage()->findObject(vstring("X"), 0, false);
  ASSERT_NE(notes, nullptr);
  ASSERT_NE(x, nullptr);
  gui::TNOBWindow* textWindow = gui::findWindowOfObject(*notes);
  gui::TNOBWindow* seriesWindow = gui::findWindowOfObject(*x);
  ASSERT_NE(textWindow, nullptr);
  ASSERT_NE(seriesWindow, nullptr);
  const gui::MenuItem* proc = gui::mainSubMenu(textWindow->procMenuNumber());
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(proc->text, "Text Proc-10");
  ASSERT_FALSE(proc->items.empty());
  EXPECT_EQ(proc->items[0].text, "&Clear");
  // The popups' commands go to the active window.
  ASSERT_EQ(textWindow->activate(false), 1);
  textWindow->onCommand(proc->items[0].command);
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages()[0].text;
  auto* text = dynamic_cast<TextObject*>(notes);
  ASSERT_NE(text, nullptr);
  EXPECT_LE(text->length(), 2) << "NOTES.CLEAR ran: only the editor's empty line is left";
  const gui::MenuItem* view = gui::mainSubMenu(seriesWindow->viewMenuNumber());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->text, "Series View-0");
  ASSERT_FALSE(view->items.empty());
  EXPECT_EQ(view->items.back().text, "&Label");
  ASSERT_EQ(seriesWindow->activate(false), 1);
  seriesWindow->onCommand(view->items.back().command);
  EXPECT_EQ(x->lastViewCode(), kLabelViewCode);
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages()[0].text;
  // An equation's popups follow its state: before estimation only its
  // specification.
  for (const char* line : {"equation eq", "show eq.spec"}) enterTypedLine(vstring(line));
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages()[0].text;
  nobject* eq = activePage()->findObject(vstring("EQ"), 0, false);
  ASSERT_NE(eq, nullptr);
  gui::TNOBWindow* eqWindow = gui::findWindowOfObject(*eq);
  ASSERT_NE(eqWindow, nullptr);
  EXPECT_EQ(gui::mainSubMenu(eqWindow->viewMenuNumber())->text, "Equation View-Invalid Estimates-28");
  enterTypedLine(vstring("eq.ls x c"));
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages()[0].text;
  EXPECT_EQ(gui::mainSubMenu(eqWindow->viewMenuNumber())->text, "Equation View-12");
  EXPECT_EQ(gui::mainSubMenu(eqWindow->procMenuNumber())->text, "Equation Proc-5");
}

// A pool sheet's window carries the sheet's strip, and its buttons act on
// the sheet as a user presses them: Order+/- stacks by date, Smpl+/-
// shows the sample, Edit+/- switches editing (and a typed number does not
// switch it), Title names the sheet through its dialog; Edit > Copy asks
// how to copy.
TEST_F(MainFrameTest, APoolSheetsBarButtonsActOnIt) {
  for (const char* line : {"wfcreate(wf=pools) a 2000 2003", "pool p _a _b", "series x_a = @trend",
                           "series x_b = 10 + @trend", "smpl 2002 2003", "show p.sheet x?"}) {
    enterTypedLine(vstring(line));
    ASSERT_TRUE(ui_->shownMessages().empty()) << line << ": " << ui_->shownMessages()[0].text;
  }
  nobject* pool = activePage()->findObject(vstring("P"), 0, false);
  ASSERT_NE(pool, nullptr);
  gui::TNOBWindow* window = gui::findWindowOfObject(*pool);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->activate(false), 1);
  auto sheet = [&] { return dynamic_cast<PoolSpreadSheet*>(window->pane()->view()); };
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->layoutKind(), tablekind::kPoolSheet) << "the pane treats it as a pool sheet";
  gui::ButtonBarWnd* strip = window->barWindow();
  ASSERT_NE(strip, nullptr);
  const gui::ButtonStrip& s = strip->bar().strip();
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < s.count(); ++i) ids.push_back(s.commandId(i));
  // View Proc Object | Print Name Freeze | Edit+/- Order+/- Smpl+/- Format Title | Estimate Define
  // PoolGenr Sample
  EXPECT_EQ(ids, (std::vector<int32_t>{471, 787, 274, 3999, 229, 472, 418, 3999, 481, 284, 230, 1214, 482, 3999,
                                       204, 1000, 1018, 202}));
  const auto press = [&](int32_t id) {
    const auto at = std::find(ids.begin(), ids.end(), id);
    ASSERT_NE(at, ids.end()) << id;
    const gui::Rect r = s.buttonRect(static_cast<int32_t>(at - ids.begin()));
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(r.x + r.width / 2, r.height / 2));
    QCoreApplication::processEvents();
  };
  auto label = [&](int32_t row) { return std::string(sheet()->textCellText(0, row, false)->view()); };
  auto editing = [&] { return sheet()->settings().editMode != 0; };
  EXPECT_EQ(sheet()->rows(), 9);
  EXPECT_EQ(label(2), "_A-2001");
  press(284);
  EXPECT_TRUE(sheet()->isStackedByDate());
  EXPECT_EQ(label(2), "_B-2000");
  press(230);
  EXPECT_TRUE(sheet()->isSampleOnly());
  EXPECT_EQ(sheet()->rows(), 5) << "two years of two members";
  EXPECT_EQ(label(1), "_A-2002");

  press(481);
  ASSERT_TRUE(editing());
  sheet()->setTextChars(1, 2, "55");  // _B-2002, as the edit line stores it
  auto* xb = dynamic_cast<series*>(activePage()->findObject(vstring("X_B"), 0, false));
  ASSERT_NE(xb, nullptr);
  EXPECT_EQ(xb->valueAt(2), 55.0);
  EXPECT_TRUE(editing()) << "laying the sheet out again keeps its edit mode";
  press(230);
  EXPECT_TRUE(editing());
  press(481);
  EXPECT_FALSE(editing()) << "one press of Edit+/- ends the editing";
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages()[0].text;

  // Title asks in its dialog, run by the window backend.
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    gui::ScriptedDialogs dialogs;
    dialogs.expect({"TAB_TITLE", {{gui::kTitleEditId, "Stacked X"}}, 1});
    press(482);
    EXPECT_EQ(dialogs.pending(), 0u);
    // Edit > Copy of two cells asks how to copy the numbers.
    auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
    ASSERT_NE(pane, nullptr);
    pane->cellArea()->state().setCurrentCell(1, 1);
    (void)pane->cellArea()->state().extendSelectionTo(1, 2);
    dialogs.expect({tabledialog::kCopyFormat, {}, 1});
    frame_->onCommand(cmd::kCopy);
    EXPECT_EQ(dialogs.pending(), 0u);
    std::string plain;
    ASSERT_TRUE(ui::clipboard().data(ui::kPlainTextFormat, plain));
    // All observations again (Smpl+/- was pressed twice), stacked by date:
    // _A-2000 and _B-2000.
    EXPECT_EQ(plain.substr(0, 7), "0\r\n10\r\n") << plain;
  }
  (void)ui::installUiBackend(std::move(previous));
  EXPECT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  threadErrorClear();
  EXPECT_EQ(std::string(sheet()->title().view()), "Stacked X");
  press(284);
  EXPECT_EQ(std::string(sheet()->title().view()), "Stacked X") << "the title outlasts a new layout";
}

// The copy, paste and title questions of table panes open in the windows
// and give back what the user chose.
TEST_F(MainFrameTest, TheTablePanesQuestionsOpenInTheWindows) {
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  struct Case {
    const char* dialog;
    int32_t id;
    const char* typed;
    int32_t number;  // read back as a number, or -1 for the text
    const char* expected;
  };
  const Case cases[] = {
      {"TAB_TITLE", gui::kTitleEditId, "Results", -1, "Results"},
      // Unformatted, the second of the pair.
      {tabledialog::kCopyFormat, tabledialog::kCopyUnformatted, "1", tabledialog::kCopyFormatted, "1"},
      {tabledialog::kCopyFormatWithHeader, tabledialog::kCopyHeader, "1", tabledialog::kCopyHeader, "1"},
      {tabledialog::kPasteSpecial, tabledialog::kPasteDelimiter, "Comma", tabledialog::kPasteDelimiter, "1"},
      {tabledialog::kPasteSpecial, tabledialog::kPasteTranspose, "1", tabledialog::kPasteTranspose, "1"},
  };
  for (const Case& c : cases) {
    gui::ScriptedDialogs dialogs;
    dialogs.expect({c.dialog, {{c.id, c.typed}}, 1});
    ui::DialogRequest request;
    request.templateName = c.dialog;
    // What the table pane puts in (table_cell_commands.cpp).
    request.values.setText(gui::kTitleEditId, "");
    request.values.setNumber(tabledialog::kCopyFormatted, 0);
    request.values.setNumber(tabledialog::kCopyHeader, 0);
    request.values.setText(tabledialog::kPasteDelimiter, "Tab\nComma");
    request.values.setNumber(tabledialog::kPasteDelimiter, 0);
    request.values.setNumber(tabledialog::kPasteTranspose, 0);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    EXPECT_FALSE(threadErrorPending()) << c.dialog << ": error " << currentThreadErrorCode();
    threadErrorClear();
    EXPECT_EQ(answer.button, 1) << c.dialog;
    const std::string got = c.number < 0 ? answer.values.text(c.id) : std::to_string(answer.values.number(c.number));
    EXPECT_EQ(got, c.expected) << c.dialog;
  }
  (void)ui::installUiBackend(std::move(previous));
}

TEST_F(MainFrameTest, DisabledItemsFollowTheActiveWorkfile) {
  EXPECT_FALSE(frame_->commandState(cmd::kGenerateSeries)->enabled) << "Generate Series needs a workfile";
  EXPECT_FALSE(frame_->commandState(cmd::kRead)->enabled);
  EXPECT_TRUE(frame_->commandState(cmd::kNewWorkfile)->enabled);
  executeCommandText("wfcreate(wf=m) a 2000 2005", true);
  EXPECT_TRUE(frame_->commandState(cmd::kGenerateSeries)->enabled);
  EXPECT_TRUE(frame_->commandState(cmd::kRead)->enabled);
  globalSettings().updateDays = 0;
  EXPECT_TRUE(frame_->commandState(cmd::kNoUpdateChecksAtStartup)->checked);
  EXPECT_FALSE(frame_->commandState(cmd::kCheckUpdatesAtStartup)->checked);
}

// The frame's own command ranges follow the pane of the active window and
// the active page; other numbers are the active window's to answer.
TEST_F(MainFrameTest, CommandStatesFollowTheActivePaneAndPage) {
  gui::setCurrentObjectWindow(nullptr);
  EXPECT_TRUE(frame_->commandState(cmd::kUndo)->enabled) << "no window: undo is offered";
  EXPECT_TRUE(frame_->commandState(cmd::kCopy)->enabled);
  EXPECT_FALSE(frame_->commandState(cmd::kSample)->enabled) << "no page";
  executeCommandText("wfcreate(wf=states) a 2000 2005", true);
  executeCommandText("series y = @trend", true);
  executeCommandText("text notes", true);
  executeCommandText("show notes", true);
  executeCommandText("show y", true);
  ASSERT_FALSE(threadErrorPending());
  gui::TBaseWindow* text = gui::findWindowOfObject(*activePage()->findObject(vstring("NOTES"), 0, false));
  gui::TBaseWindow* sheet = gui::findWindowOfObject(*activePage()->findObject(vstring("Y"), 0, false));
  gui::TBaseWindow* list = gui::openWorkfileWindow(*activeWorkbook());
  ASSERT_NE(text, nullptr);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(list, nullptr);
  struct Case {
    gui::TBaseWindow* window;
    int32_t id;
    bool enabled;
  };
  const Case cases[] = {
      {text, cmd::kUndo, true},
      {text, cmd::kCut, true},
      {text, cmd::kFind, true},
      {text, cmd::kCopy, true},
      {sheet, cmd::kUndo, false},
      {sheet, cmd::kCut, false},
      {sheet, cmd::kInsertTextFile, false},
      {sheet, cmd::kCopy, true},
      {list, cmd::kFindNext, false},
      {list, cmd::kCopy, true},
      {list, cmd::kSample, true},
      {list, cmd::kGenerateSeries, true},
      {list, cmd::kFetchFromDatabase, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    gui::setCurrentObjectWindow(c.window);
    ASSERT_TRUE(frame_->commandState(c.id).has_value());
    EXPECT_EQ(frame_->commandState(c.id)->enabled, c.enabled) << c.window->caption().view();
  }
  gui::setCurrentObjectWindow(sheet);
  EXPECT_EQ(frame_->commandState(5000).has_value(), sheet->commandState(5000).has_value())
      << "outside the frame's ranges the window answers";
}

// The frame answers for the numbers of its blocks and items; for the others
// the window in front does, and the command window answers for none. The
// cases are each block's edges and the numbers either side of them, the
// items the frame names one by one (Freeze 418, the spool's display names
// 6659, Close All 57654), and items left outside: Cascade and Toggle Command
// Docking (193, 194), the supplement (1930, decided only while its PDF is
// missing: HelpDocumentItemsAreOffWithoutTheirFiles), Paste as New
// Workfile (23368) and Manage Add-ins (24010).
TEST_F(MainFrameTest, TheFrameDecidesTheStatesOfItsBlocksAndItemsOnly) {
  gui::setCurrentObjectWindow(nullptr);
  const struct {
    int32_t id;
    bool decided;
  } cases[] = {
      {193, false},    {194, false},   {195, true},    {309, true},     {310, false},   {417, false},
      {418, true},     {419, false},   {468, false},   {469, true},     {488, true},    {489, false},
      {785, false},    {786, true},    {795, true},    {796, false},    {999, false},   {1000, true},
      {1051, false},   {1080, true},   {1081, false},  {1198, false},   {1199, true},   {1200, false},
      {1209, false},   {1210, true},   {1240, true},   {1241, false},   {1250, false},  {1251, true},
      {1252, false},   {1399, false},  {1400, true},   {1409, true},    {1410, false},  {1898, false},
      {1899, true},    {1929, true},   {6658, false},   {6659, true},   {6660, false},
      {23368, false},  {24010, false}, {24308, false}, {24309, true},   {24367, true},  {24368, false},
      {57653, false},  {57654, true},  {57655, false}, {0xFEFF, false}, {0xFF00, true}, {0xFFFE, true},
      {0xFFFF, false},
  };
  for (const auto& c : cases) EXPECT_EQ(frame_->commandState(c.id).has_value(), c.decided) << c.id;
}

TEST_F(MainFrameTest, CopySelectedOpensACopyOfTheObjectOrIssuesCopy) {
  executeCommandText("wfcreate(wf=copies) a 2000 2005", true);
  executeCommandText("series y = @trend * 3", true);
  executeCommandText("show y", true);
  auto* y = dynamic_cast<series*>(activePage()->findObject(vstring("Y"), 0, false));
  ASSERT_NE(y, nullptr);
  gui::setCurrentObjectWindow(gui::findWindowOfObject(*y));
  const std::vector<gui::TBaseWindow*> before(gui::openWindows().begin(), gui::openWindows().end());
  frame_->onCommand(cmd::kCopySelected);
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages()[0].text;
  gui::TBaseWindow* opened = nullptr;
  for (gui::TBaseWindow* w : gui::openWindows()) {
    if (std::find(before.begin(), before.end(), w) == before.end()) opened = w;
  }
  ASSERT_NE(opened, nullptr) << "the copy has a window of its own";
  auto* copy = dynamic_cast<series*>(opened->shownObject());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, y);
  EXPECT_FALSE(copy->hasName());
  EXPECT_EQ(copy->valueAt(4), 12);
  // A workfile window copies its selection within the page.
  gui::TWFWindow* list = gui::openWorkfileWindow(*activeWorkbook());
  ASSERT_NE(list, nullptr);
  objectList* selection = activeWorkbook()->selectionList(true);
  ASSERT_NE(selection, nullptr);
  (void)selection->truncate(0);
  (void)selection->append(y);
  gui::setCurrentObjectWindow(list);
  const int32_t objects = activePage()->objects().count();
  frame_->onCommand(cmd::kCopySelected);
  EXPECT_EQ(activePage()->objects().count(), objects + 1) << "a copy of Y under a free name";
  (void)selection->truncate(0);
  // Without an object window the item is the COPY command.
  gui::setCurrentObjectWindow(nullptr);
  issuedLines().clear();
  const CommandHandler previous = registerCommandHandler("COPY", recordLine);
  frame_->onCommand(cmd::kCopySelected);
  (void)registerCommandHandler("COPY", previous);
  EXPECT_EQ(issuedLines(), (std::vector<std::string>{"COPY"}));
}

TEST_F(MainFrameTest, ADoubleClickOnTheCaptionRestoresAMaximisedFrame) {
  frame_->showMaximized();
  ASSERT_TRUE(frame_->isMaximized());
  QMouseEvent click(QEvent::NonClientAreaMouseButtonDblClick, QPointF(40, -8), QPointF(40, -8), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame_.get(), &click);
  EXPECT_FALSE(frame_->isMaximized());
}

// Objects dragged from a workfile list wait for the drop menu; its first
// item copies them, without C and RESID, into a new workfile.
TEST_F(MainFrameTest, ObjectsDroppedOnTheFrameCopyIntoANewWorkfile) {
  executeCommandText("wfcreate(wf=source) a 2000 2005", true);
  executeCommandText("series y = @trend", true);
  executeCommandText("series z = 2", true);
  workbook* source = activeWorkbook();
  gui::TWFWindow* window = gui::openWorkfileWindow(*source);
  ASSERT_NE(window, nullptr);
  objectList dragged;
  for (const char* name : {"Y", "C", "Z"}) (void)dragged.append(activePage()->findObject(vstring(name), 0, false));
  const void* list = window->listPane();
  EXPECT_EQ(frame_->dragOverObjects(nullptr, &dragged, 10, 10, false), gui::kDropNone) << "not from a list";
  EXPECT_EQ(frame_->dragOverObjects(list, &dragged, 10, 10, false), gui::kDropCopy);

  int32_t effect = gui::kDropNone;
  frame_->dropObjects(list, &dragged, 10, 10, &effect, false);
  EXPECT_EQ(frame_->pendingDropNames(), "Y Z");
  ASSERT_NE(frame_->dropMenu(), nullptr);
  std::vector<std::string> items;
  for (QAction* a : frame_->dropMenu()->actions()) items.push_back(a->text().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"Copy to &new workfile", "&Cancel"}));
  frame_->dropMenu()->close();
  const size_t books = openWorkbooks().size();
  frame_->onCommand(cmd::kCancelDrop);
  EXPECT_EQ(frame_->pendingDropNames(), "");
  EXPECT_EQ(openWorkbooks().size(), books) << "Cancel copies nothing";

  frame_->dropObjects(list, &dragged, 10, 10, &effect, false);
  frame_->dropMenu()->close();
  frame_->onCommand(cmd::kExecuteDrop);
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages()[0].text;
  ASSERT_EQ(openWorkbooks().size(), books + 1);
  workbook* made = openWorkbooks().back();
  ASSERT_NE(made, source);
  workfile* page = made->pageOf();
  auto* y = dynamic_cast<series*>(page->findObject(vstring("Y"), 0, false));
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->valueAt(5), 5);
  EXPECT_NE(page->findObject(vstring("Z"), 0, false), nullptr);
  (void)dragged.truncate(0);
}

TEST_F(MainFrameTest, DataDroppedOnTheFrameIsReadIntoANewWorkfile) {
  QMimeData data;
  data.setData("text/csv", QByteArray("aa,bb\n1,2\n3,4\n"));
  EXPECT_EQ(frame_->dragOverData(&data, 40, 60), gui::kDropCopy);
  QMimeData picture;
  picture.setData("image/png", QByteArray("\x89PNG"));
  EXPECT_EQ(frame_->dragOverData(&picture, 40, 60), gui::kDropNone);
  const size_t books = openWorkbooks().size();
  int32_t effect = gui::kDropNone;
  commandProcessorState().noPrompt = true;
  frame_->dropData(&data, 40, 60, &effect);
  commandProcessorState().noPrompt = false;
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages()[0].text;
  EXPECT_EQ(effect, gui::kDropCopy);
  ASSERT_EQ(openWorkbooks().size(), books + 1);
  auto* bb = dynamic_cast<series*>(activePage()->findObject(vstring("BB"), 0, false));
  ASSERT_NE(bb, nullptr);
  EXPECT_EQ(bb->valueAt(1), 4);
}

TEST_F(MainFrameTest, UpdateMessagesShowTheCheckAndTheDownload) {
  struct Case {
    int32_t message;
    uint64_t wParam;
    int64_t lParam;
    const char* style;
    std::string text;
  };
  const Case cases[] = {
      {updatemessage::kCheckOutcome, 0, 1, "MSG_EXCLAMATION", "The current version is up to date."},
      {updatemessage::kCheckOutcome, 0, 0, "MSG_EXCLAMATION", "Unable to connect to " + updateSiteAddress()},
      {updatemessage::kCheckOutcome, 0, kCheckListUnverified, "MSG_ERROR",
       "The update list from http://update.tamrix.org/ could not be verified."},
      {updatemessage::kDownloadFailed, 0, 0, "MSG_ERROR",
       "An error occurred during update download.  Please try again later."},
      {updatemessage::kDownloadFailed, 2, 0, "MSG_ERROR",
       "An error occurred during update download.\n\n" + std::system_category().message(2)},
      {updatemessage::kDownloaded, 0, 9, "MSG_EXCLAMATION",
       "Tamrix update was downloaded successfully.\n\nUpdate will be installed the next time Tamrix is launched."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui_->expectMessage(c.style, 1);
    const size_t before = ui_->shownMessages().size();
    showUpdateMessage(c.message, c.wParam, c.lParam);
    ASSERT_EQ(ui_->shownMessages().size(), before + 1);
    EXPECT_EQ(ui_->shownMessages().back().text, c.text);
  }
  const size_t shown = ui_->shownMessages().size();
  showUpdateMessage(updatemessage::kCheckOutcome, 0, 5);
  EXPECT_EQ(ui_->shownMessages().size(), shown) << "other outcomes show nothing";

  // The meter: 3 MB in all, a third of it received.
  StatusBar& bar = *frame_->statusLine();
  showUpdateMessage(updatemessage::kDownloadStarts, 3 * 1048576, 0);
  EXPECT_TRUE(bar.meterShown());
  EXPECT_EQ(bar.meterText(), "Downloading update (3.0MB)... (0%)");
  EXPECT_EQ(bar.meterPosition(), 0);
  showUpdateMessage(updatemessage::kDownloadProgress, 3 * 1048576, 1048576);
  EXPECT_EQ(bar.meterText(), "Downloading update (3.0MB)... 33%");
  EXPECT_EQ(bar.meterPosition(), 1048576);
  ui_->expectMessage("MSG_ERROR", 1);
  showUpdateMessage(updatemessage::kDownloadFailed, 0, 0);
  EXPECT_FALSE(bar.meterShown()) << "a failed download hides the meter";
}

TEST_F(MainFrameTest, TheUpdateQuestionWarnsOfAnotherNameAndCanStopTheChecks) {
  EXPECT_EQ(updateQuestionText("TAMRIX", "tamrix"),
            "An update to Tamrix is available.  Download it now?\n\nYou can continue to use Tamrix while this update "
            "is downloading.");
  EXPECT_TRUE(updateQuestionText("tamrix-dev", "tamrix")
                  .ends_with("\n\nWarning: This update will be installed with the default name of tamrix (not "
                             "tamrix-dev).  Any pre-existing shortcuts will need to be updated to run the new "
                             "version."));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "frame_update_days";
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  globalSettings().updateDays = 7;
  ui_->expectDialog("UPDATE_AVAILABLE_DLG", kUpdateNeverAgain);
  showUpdateMessage(updatemessage::kAvailable, 0, 0);
  ASSERT_EQ(ui_->dialogRequests().size(), 1u);
  EXPECT_EQ(ui_->dialogRequests()[0].values.number(kUpdateAutomatic), 1);
  EXPECT_EQ(globalSettings().updateDays, 0);
  EXPECT_EQ(SettingsStore(globalSettings()).readInt(settingssection::kOptions, settingskey::kUpdateDays, -1), 0);
  // Yes starts the download; with no file chosen by a check it cannot.
  initUpdateClient();
  ui_->expectDialog("UPDATE_AVAILABLE_DLG", ui::kAnswerYes);
  ui_->expectMessage("MSG_ERROR", 1);
  showUpdateMessage(updatemessage::kAvailable, 0, 1);
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("Patch filename missing from PatchList.txt"), std::string::npos);

  // The dialog itself: a check the user started cannot stop the checks;
  // stopping them says how to turn them on again.
  installUpdateDialog();
  gui::ScriptedDialogs dialogs;
  ui::DialogRequest request;
  request.templateName = "UPDATE_AVAILABLE_DLG";
  request.values.setText(kUpdateQuestionText, updateQuestionText("tamrix", "tamrix"));
  static int32_t shortHeight = 0;
  static int32_t shortButtonY = 0;
  dialogs.expect({"UPDATE_AVAILABLE_DLG", {}, kUpdateNoButton, [](gui::ModalWindow& d) {
                    EXPECT_FALSE(d.item(kUpdateStopButton)->isEnabled());
                    EXPECT_TRUE(d.itemText(kUpdateQuestionText).starts_with("An update to Tamrix is available."));
                    shortHeight = d.height();
                    shortButtonY = d.item(kUpdateYesButton)->y();
                  }});
  EXPECT_EQ(gui::runRequestDialog(request, nullptr).button, ui::kAnswerNo);
  // With the name warning the dialog keeps its full size.
  request.values.setNumber(kUpdateAutomatic, 1);
  request.values.setNumber(kUpdateNameWarning, 1);
  dialogs.expect({"UPDATE_AVAILABLE_DLG", {}, kUpdateStopButton, [](gui::ModalWindow& d) {
                    EXPECT_EQ(d.height(), shortHeight + 50);
                    EXPECT_EQ(d.item(kUpdateYesButton)->y(), shortButtonY + 50);
                  }});
  ui_->expectMessage("MSG_EXCLAMATION", 1);
  EXPECT_EQ(gui::runRequestDialog(request, nullptr).button, kUpdateNeverAgain);
  EXPECT_NE(ui_->shownMessages().back().text.find("Options->Tamrix Auto-Update from Web"), std::string::npos);
  EXPECT_EQ(dialogs.pending(), 0u);
  // The Options items switch the checks at start-up on and off.
  frame_->onCommand(cmd::kCheckUpdatesAtStartup);
  EXPECT_TRUE(frame_->commandState(cmd::kCheckUpdatesAtStartup)->checked);
  EXPECT_EQ(SettingsStore(globalSettings()).readInt(settingssection::kOptions, settingskey::kUpdateDays, -1), 1);
  frame_->onCommand(cmd::kNoUpdateChecksAtStartup);
  EXPECT_TRUE(frame_->commandState(cmd::kNoUpdateChecksAtStartup)->checked);
}

// The installation question counts down to "Install Later"; "Install
// Never" asks first and stays open on No with the count-down stopped.
TEST_F(MainFrameTest, TheInstallationQuestionCountsDownAndAsksBeforeDeleting) {
  installUpdateDialog();
  EXPECT_EQ(countdownText(42), "(Update will be postponed in 42 seconds...)");
  ui::DialogRequest request;
  request.templateName = "UPDATE_CONFIRM_DLG";
  request.values.setNumber(kConfirmSeconds, 1);
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(gui::runRequestDialog(request, nullptr).button, kConfirmAnswerLater);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));

  request.values.setNumber(kConfirmSeconds, kConfirmCountdownSeconds);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  static bool hiddenAfterNo = false;
  static std::string firstText;
  QTimer::singleShot(100, [] {
    auto* dialog = dynamic_cast<gui::ModalWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    firstText = dialog->itemText(kConfirmCountdownText);
    static_cast<QPushButton*>(dialog->item(kConfirmInstallNever))->click();
    hiddenAfterNo = dialog->isVisible() && !dialog->item(kConfirmCountdownText)->isVisible();
    static_cast<QPushButton*>(dialog->item(kConfirmInstallNever))->click();
  });
  EXPECT_EQ(gui::runRequestDialog(request, nullptr).button, kConfirmAnswerNever);
  EXPECT_TRUE(hiddenAfterNo) << "No leaves the dialog open, its count-down stopped";
  EXPECT_TRUE(firstText == countdownText(60) || firstText == countdownText(59)) << firstText;
  EXPECT_EQ(ui_->shownMessages().back().text, "Delete the downloaded update?");
}

// Shown later than its seconds after it was made (a busy start), the
// count-down still answers "Install Later" from its own loop: an answer given
// while the dialog was being shown was lost, and the dialog waited, hidden.
TEST_F(MainFrameTest, TheInstallationQuestionShownLateStillAnswersLater) {
  installUpdateDialog();
  constexpr int32_t kLost = -7;
  const gui::ModalRunner before = gui::installModalRunner([](gui::ModalWindow& dialog) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    // Ends a dialog that would otherwise wait for good.
    QTimer::singleShot(5000, &dialog, [&dialog] {
      dialog.show();
      dialog.done(kLost);
    });
    return dialog.exec();
  });
  ui::DialogRequest request;
  request.templateName = "UPDATE_CONFIRM_DLG";
  request.values.setNumber(kConfirmSeconds, 1);
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(gui::runRequestDialog(request, nullptr).button, kConfirmAnswerLater);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(4));
  (void)gui::installModalRunner(before);
}

// At start-up a recorded update is checked before it is offered; the
// answer decides whether the record stays.
TEST_F(MainFrameTest, TheHandOverChecksTheRecordedUpdateBeforeOfferingIt) {
  installUpdateDialog();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hand_over";
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  const std::string update = (folder / "setup.bin").string();
  const auto recorded = [] {
    return SettingsStore(globalSettings()).readText(settingssection::kOptions, settingskey::kLastUpdatePath);
  };
  const auto record = [&] {
    globalSettings().lastUpdatePath = update;
    ASSERT_TRUE(SettingsStore(globalSettings())
                    .writeText(settingssection::kOptions, settingskey::kLastUpdatePath, update.c_str()));
  };
  struct Case {
    bool exists;
    const char* error;
  };
  const Case failures[] = {
      {false, "Could not find the specified update file.  Update cancelled."},
      {true, "Could not verify signature of update file.  Update cancelled."},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.error);
    std::filesystem::remove(update);
    if (c.exists) std::ofstream(update) << "unsigned";
    record();
    ui_->expectMessage("MSG_ERROR", 1);
    EXPECT_FALSE(handOverUpdate());
    EXPECT_EQ(ui_->shownMessages().back().text, c.error);
    EXPECT_TRUE(globalSettings().lastUpdatePath.empty());
    EXPECT_EQ(recorded(), "none") << "the record is forgotten";
  }

  testing::SigningKey key;
  ASSERT_TRUE(platform::regWriteString(platform::kProductKeyPath, platform::kUpdatePublicKeySetting,
                                       key.publicLine()));
  key.signFile(update);
  record();
  ui_->expectDialog("UPDATE_CONFIRM_DLG", kConfirmAnswerLater);
  EXPECT_FALSE(handOverUpdate());
  EXPECT_EQ(ui_->dialogRequests().back().values.number(kConfirmSeconds), 60);
  EXPECT_EQ(recorded(), update) << "Install Later keeps the record";
  ui_->expectDialog("UPDATE_CONFIRM_DLG", kConfirmAnswerNever);
  EXPECT_FALSE(handOverUpdate());
  EXPECT_EQ(recorded(), "none");
  EXPECT_FALSE(std::filesystem::exists(update)) << "Install Never deletes the update";
  EXPECT_FALSE(std::filesystem::exists(update + ".sig"));
  // Install Now without a launcher in the program folder: 2309 is shown and
  // the record is gone, so the update is not offered again.
  std::ofstream(update) << "unsigned";
  key.signFile(update);
  record();
  globalSettings().programFolder = folder.string();
  ui_->expectDialog("UPDATE_CONFIRM_DLG", kConfirmAnswerNow);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui_->expectMessage("MSG_ERROR", 1);
  EXPECT_FALSE(handOverUpdate());
  EXPECT_NE(ui_->shownMessages().back().text.find("Could not create copy of Tamrix Update Launcher"),
            std::string::npos);
  EXPECT_EQ(recorded(), "none");
  (void)platform::regWriteString(platform::kProductKeyPath, platform::kUpdatePublicKeySetting, "");
}

// A refresh of the workfile window lists the page's objects again, those a
// program made among them.
TEST_F(MainFrameTest, TheWorkfileListFollowsTheObjectsAProgramMade) {
  const std::filesystem::path program = std::filesystem::temp_directory_path() / "listed.prg";
  testing::writeFileBytes(program, "wfcreate(wf=listed) a 2000 2005\r\nseries y = @trend\r\nseries z = 1\r\n");
  executeCommandText(("run " + quotedCommandPath(program.string())).c_str(), true);
  gui::TWFWindow* window = gui::findWorkfileWindow(*activeWorkbook());
  ASSERT_NE(window, nullptr);
  window->repaint(true);
  std::vector<std::string> names;
  for (const object* o : window->listPane()->listed()) names.emplace_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"C", "RESID", "Y", "Z"}));
}

// A day's work typed into the command window, key by key, as a user types
// it: after each line the workfile window's list, the titles and the shown
// views follow what the line did, without any refresh asked for.
TEST_F(TypedSessionTest, TheWorkfileListAndTitleFollowEveryLine) {
  type("wfcreate(wf=day) a 1990 2020");
  EXPECT_EQ(listedNames(), "C RESID");
  EXPECT_EQ(workfileWindow().caption().view(), "Workfile: DAY") << "a workfile not yet saved shows its name";
  struct Step {
    const char* line;
    const char* listed;
  } steps[] = {
      {"series x = nrnd", "C RESID X"},
      {"series y = 2*x + nrnd", "C RESID X Y"},
      {"equation eq.ls y c x", "C EQ RESID X Y"},
      {"group g x y", "C EQ G RESID X Y"},
      {"scalar s1 = 3", "C EQ G RESID S1 X Y"},
      {"rename s1 s2", "C EQ G RESID S2 X Y"},
      {"copy x x2", "C EQ G RESID S2 X X2 Y"},
      {"delete g", "C EQ RESID S2 X X2 Y"},
  };
  for (const Step& step : steps) {
    if (std::string_view(step.line).starts_with("delete")) ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
    type(step.line);
    EXPECT_EQ(listedNames(), step.listed) << step.line;
  }
  const std::string path = (folder_ / "Day Work.wf1").string();
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);  // double precision, if asked
  type(("wfsave " + quotedCommandPath(path)).c_str());
  EXPECT_EQ(workfileWindow().caption().view(), "Workfile: DAY WORK - (" + path + ")");
  // Objects made after a reopen are listed as well.
  type("wfclose");
  type(("wfopen " + quotedCommandPath(path)).c_str());
  EXPECT_EQ(listedNames(), "C EQ RESID S2 X X2 Y");
  type("series z = x2 + 1");
  EXPECT_EQ(listedNames(), "C EQ RESID S2 X X2 Y Z");
  // Drawn before the page's notification arrives, the list is made again
  // first: it never draws an object the page has let go of.
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  executeCommandText("delete x2", true);
  (void)workfileWindow().listPane()->grab();
  EXPECT_EQ(listedNames(), "C EQ RESID S2 X Y Z");
  // The object windows name the workfile they belong to.
  type("show x");
  ASSERT_NE(windowOf("X"), nullptr);
  EXPECT_NE(windowOf("X")->caption().view().find("Workfile: Day Work"), std::string_view::npos)
      << windowOf("X")->caption().view();
}

TEST_F(TypedSessionTest, AViewCommandSwitchesTheOpenWindowToTheView) {
  type("wfcreate(wf=views) a 1990 2020");
  type("series x = nrnd");
  type("series y = 2*x + nrnd");
  type("equation eq.ls y c x");
  type("show x");
  const std::string sheet = shownView("X");
  ASSERT_FALSE(sheet.empty());
  gui::TBaseWindow* window = windowOf("X");
  std::vector<std::string> shown;
  for (const char* line : {"x.line", "x.hist", "x.stats", "x.sheet"}) {
    type(line);
    EXPECT_EQ(windowOf("X"), window) << line << ": the same window, not another";
    shown.push_back(shownView("X"));
  }
  EXPECT_NE(shown[0], sheet) << "the line graph replaces the spreadsheet";
  EXPECT_NE(shown[1], shown[0]) << "the histogram replaces the line graph";
  EXPECT_EQ(shown[3], sheet) << "back on the spreadsheet";
  type("show eq");
  const std::string output = shownView("EQ");
  type("eq.resids");
  EXPECT_NE(shownView("EQ"), output) << "the residual view replaces the output";
}

// A program that re-estimates an equation whose window is open, three
// times: when the run ends the window shows the last estimates, not the
// ones it opened on.
TEST_F(TypedSessionTest, WindowsShowWhatAProgramChangedWhenItEnds) {
  gui::TBaseWindow* window = showFittedEquation("rerun");
  ASSERT_NE(window, nullptr);
  const auto shownRows = [&] {
    const auto* table = window->pane() != nullptr ? dynamic_cast<const Table*>(window->pane()->view()) : nullptr;
    return table != nullptr ? table->rows() : -1;
  };
  const int32_t before = shownRows();
  ASSERT_GT(before, 0);
  const std::string path = (folder_ / "rerun.prg").string();
  {
    std::ofstream program(path);
    program << "eq.ls y c x\neq.ls y x\neq.ls y c\n";
  }
  type(("run " + quotedCommandPath(path)).c_str());
  EXPECT_EQ(shownRows(), before - 1) << "one coefficient fewer";
  EXPECT_FALSE(window->isOutOfDate());
}

// The main menu's View and Proc are those of the window the user last
// clicked, the workfile window's own among them.
TEST_F(TypedSessionTest, TheMenusViewAndProcFollowTheActiveWindow) {
  type("wfcreate(wf=menus) a 1990 2020");
  type("series x = nrnd");
  type("show x");
  const auto popupTexts = [this](int32_t index) {
    QMenu* menu = frame_->menuBarPopup(index);
    frame_->fillPopup(index, menu);
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) texts.push_back(action->text().toStdString());
    return texts;
  };
  EXPECT_TRUE(popupTexts(3).empty()) << "the command window, which has the focus, has no View popup";
  gui::TBaseWindow* series = windowOf("X");
  const auto click = [](gui::TBaseWindow& window) {
    QWidget* pane = window.pane();
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() - 30, pane->height() - 10));
    QCoreApplication::processEvents();
  };
  click(*series);
  const std::vector<std::string> seriesView = popupTexts(3);
  ASSERT_FALSE(seriesView.empty());
  EXPECT_EQ(seriesView.back(), "&Label");
  gui::TWFWindow& workfile = workfileWindow();
  click(workfile);
  EXPECT_EQ(gui::currentObjectWindow(), &workfile);
  // The workfile's View: the list or the statistics, the list's display
  // and selection, and Print Selected; its Proc: the page's sample,
  // structure and pages.
  EXPECT_EQ(popupTexts(3),
            (std::vector<std::string>{"Object &List", "&Statistics", "", "Display &Filter...",
                                      "&Name Display", "", "Select &All (except C-RESID)",
                                      "Select By Fil&ter ...", "&Deselect All", "", "&Print Selected"}));
  const std::vector<std::string> proc = popupTexts(4);
  ASSERT_FALSE(proc.empty());
  EXPECT_EQ(proc.front(), "Set &Sample...");
  // Its items act on the list.
  QMenu* view = frame_->menuBarPopup(3);
  frame_->fillPopup(3, view);
  const auto trigger = [](QMenu* menu, const char* text) {
    for (QAction* action : menu->actions())
      if (action->text() == QLatin1String(text)) {
        action->trigger();
        QCoreApplication::processEvents();
        return true;
      }
    return false;
  };
  ASSERT_TRUE(trigger(view, "Select &All (except C-RESID)"));
  EXPECT_EQ(workfile.listPane()->selection().count(), 1) << "X, not C and RESID";
  QMenu* names = nullptr;
  for (QAction* action : view->actions())
    if (action->text() == QLatin1String("&Name Display")) names = action->menu();
  ASSERT_NE(names, nullptr);
  globalSettings().workfileLowerCase = 1;
  ASSERT_TRUE(trigger(names, "&Uppercase"));
  EXPECT_EQ(globalSettings().workfileLowerCase, 0);
  ASSERT_TRUE(trigger(names, "&Lowercase"));
  EXPECT_EQ(globalSettings().workfileLowerCase, 1);
  click(*series);
  EXPECT_EQ(popupTexts(3), seriesView) << "the series' popup again once its window is clicked";
}

// The workfile window carries the workfile's bar: its buttons run what
// the main menu's items of the same numbers run, Print prints the selected
// objects, and Store and Delete want a selection.
TEST_F(TypedSessionTest, TheWorkfileWindowsBarButtonsRun) {
  globalSettings().buttonBar = 1;
  type("wfcreate(wf=bar) a 1990 2020");
  type("series x = nrnd");
  gui::TWFWindow& workfile = workfileWindow();
  gui::ButtonBarWnd* strip = workfile.barWindow();
  ASSERT_NE(strip, nullptr) << "the workfile's bar shows";
  const gui::ButtonStrip& s = strip->bar().strip();
  // View Proc Object | Print Save Details+/- | Show Fetch Store Delete Genr Sample
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < s.count(); ++i) ids.push_back(s.commandId(i));
  EXPECT_EQ(ids,
            (std::vector<int32_t>{471, 787, 274, 3999, 229, 24333, 231, 3999, 272, 226, 227, 788, 242, 202}));
  const auto click = [&](int32_t id) {
    const auto at = std::find(ids.begin(), ids.end(), id);
    ASSERT_NE(at, ids.end()) << id;
    const gui::Rect r = s.buttonRect(static_cast<int32_t>(at - ids.begin()));
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(r.x + r.width / 2, r.height / 2));
    QCoreApplication::processEvents();
  };

  const char* words[] = {"SHOW", "FETCH", "GENR", "SMPL"};
  std::vector<CommandHandler> previous;
  for (const char* word : words) previous.push_back(registerCommandHandler(word, recordLine));
  issuedLines().clear();
  for (const int32_t id : {cmd::kShow, cmd::kFetchFromDatabase, cmd::kGenerateSeries, cmd::kSample})
    click(id);
  for (size_t i = 0; i < std::size(words); ++i) (void)registerCommandHandler(words[i], previous[i]);
  EXPECT_EQ(issuedLines(), (std::vector<std::string>{"SHOW", "FETCH", "GENR", "SMPL"}));

  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  click(cmd::kStore);
  click(cmd::kDelete);
  ASSERT_EQ(ui_->shownMessages().size(), 2u);
  EXPECT_EQ(ui_->shownMessages()[0].text, "No object is selected ");
  EXPECT_EQ(ui_->shownMessages()[1].text, "No object is selected ");

  // Print, the button and File > Print alike, prints the selection.
  struct Printer final : ViewPrinter {
    std::vector<std::string> titles;
    void printView(viewObject& /*view*/, const vstring& title) override { titles.emplace_back(title.view()); }
  } printer;
  ViewPrinter* kept = installViewPrinter(&printer);
  const PrintSettings keptSettings = printSettings();
  printSettings().toPrinter = true;
  objectList& selected = workfile.listPane()->selection();
  selected.truncate(0);
  (void)selected.append(activePage()->findObject(vstring("X"), 0, false));
  click(cmd::kPrint);
  frame_->onCommand(cmd::kPrint);
  printSettings() = keptSettings;
  (void)installViewPrinter(kept);
  EXPECT_EQ(printer.titles, (std::vector<std::string>{"X", "X"}));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Every button of every object window's bar acts: it opens a popup, a
// dialog, a message other than a refusal, or a window, or it changes what
// the window shows. Dialogs are cancelled, popups and new windows closed.
TEST_F(TypedSessionTest, EveryBarButtonOfEveryWindowActs) {
  globalSettings().buttonBar = 1;
  for (const char* line : {"wfcreate(wf=bars) a 1990 2020",
                           "series x = nrnd",
                           "series y = 2*x + nrnd",
                           "series z = x + y + nrnd",
                           "alpha al = \"a\"",
                           "scalar sc = 1",
                           "string st = \"s\"",
                           "svector(2) sv",
                           "matrix(2,2) m",
                           "group g x y",
                           "valmap vm",
                           "freeze(gr) x.line",
                           "freeze(tb) g.stats",
                           "text tx",
                           "equation eq.ls y c x",
                           "var v.ls 1 1 x y",
                           "eq.makemodel(mo)",
                           "pool p1 _a _b",
                           "sspace ss",
                           "logl ll",
                           "spool sp",
                           "factor fa.ml x y z",
                           "sp.append gr",
                           "tx.append some text",
                           "system sy",
                           "sy.append y = c(1) + c(2)*x",
                           "sy.ls",
                           "smpl 1995 2020"})
    type(line);
  gui::ScriptedDialogs dialogs;
  // A dialog or popup run in a loop of its own is noted and closed.
  int32_t loopsClosed = 0;
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++loopsClosed;
      modal->close();
    }
  });
  watchdog.start(100);

  // Buttons that act on a state this test does not make: an edit, a
  // selection, a graph of several frames, comments, or estimates.
  struct Unreached {
    const char* window;
    int32_t id;
  };
  const Unreached unreached[] = {
      {"ST", 284},                               // commits an edited string
      {"VM", 1217}, {"VM", 1218}, {"VM", 1219},  // the row being edited
      {"GR", 475},                               // the selected element
      {"GR", 474},                               // one frame of several
      {"TB", 1013}, {"SP", 300},  {"SP", 6659},  // comments and display names
      {"SS", 1001}, {"SS", 1035}, {"LL", 1001},  // the estimates' views
  };
  const auto isUnreached = [&](const char* window, int32_t id) {
    return std::any_of(std::begin(unreached), std::end(unreached), [&](const Unreached& u) {
      return u.id == id && std::string_view(u.window) == window;
    });
  };
  const auto visibleTopLevels = [] {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) shown.insert(w);
    return shown;
  };
  std::vector<std::string> dead;
  const char* names[] = {"BARS", "X",  "AL", "SC", "ST", "SV", "M",  "G",  "VM", "GR", "TB",
                         "TX",   "EQ", "V",  "MO", "SY", "P1", "SS", "LL", "SP", "FA"};
  for (const char* name : names) {
    gui::TBaseWindow* window = nullptr;
    if (std::string_view(name) == "BARS") {
      window = &workfileWindow();
    } else {
      type((std::string("show ") + name).c_str());
      window = windowOf(name);
    }
    if (window == nullptr) {
      dead.push_back(std::string(name) + ": no window");
      continue;
    }
    window->subWindow()->resize(1000, 500);
    QCoreApplication::processEvents();
    gui::ButtonBarWnd* strip = window->barWindow();
    if (strip == nullptr) {
      dead.push_back(std::string(name) + ": no bar");
      continue;
    }
    const int32_t firstView = window->pane() != nullptr && window->pane()->view() != nullptr
                                  ? window->pane()->view()->viewCode()
                                  : 0;
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < strip->bar().strip().count(); ++i)
      ids.push_back(strip->bar().strip().commandId(i));
    for (size_t i = 0; i < ids.size(); ++i) {
      const int32_t id = ids[i];
      if (id == gui::kBarSeparator || gui::isComboPlace(id) || isUnreached(name, id)) continue;
      // Each button from the window's first view.
      if (window->barWindow() == nullptr ||
          window->barWindow()->bar().strip().count() != static_cast<int32_t>(ids.size()) ||
          window->barWindow()->bar().strip().commandId(static_cast<int32_t>(i)) != id)
        (void)window->showViewByCode(firstView, 0);
      QCoreApplication::processEvents();
      gui::ButtonBarWnd* bar = window->barWindow();
      const std::string label = std::string(name) + " " +
                                std::string(bar->bar().strip().caption(static_cast<int32_t>(i))) + " (" +
                                std::to_string(id) + ")";
      // A text's edit buttons have a selection and something to paste.
      if (auto* text = dynamic_cast<TTextSubWindow*>(window->pane());
          text != nullptr && std::string_view(name) == "TX") {
        text->selectAll();
        if (text->selectedText().empty()) {
          text->insertAtCaret("some text");
          text->selectAll();
        }
        QApplication::clipboard()->setText(QStringLiteral("pasted words"));
      }
      const QString clipboardBefore = QApplication::clipboard()->text();
      const std::set<QWidget*> topLevelsBefore = visibleTopLevels();
      const QImage before = window->subWindow()->grab().toImage();
      const viewObject* viewBefore = window->pane() != nullptr ? window->pane()->view() : nullptr;
      const size_t windowsBefore = gui::openWindows().size();
      const size_t dialogsBefore = dialogs.seen().size();
      const size_t messagesBefore = ui_->shownMessages().size();
      const size_t filesBefore = ui_->fileDialogs().size();
      const size_t requestsBefore = ui_->dialogRequests().size() + ui_->textPrompts().size() +
                                    ui_->folderRequests().size() + ui_->unexpectedMessages().size();
      const int32_t loopsBefore = loopsClosed;
      const std::string captionBefore(window->caption().view());
      const gui::Rect r = bar->bar().strip().buttonRect(static_cast<int32_t>(i));
      QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(r.x + r.width / 2, r.height / 2));
      QCoreApplication::processEvents();
      bool popup = false;
      while (QWidget* menu = QApplication::activePopupWidget()) {
        popup = true;
        menu->close();
        QCoreApplication::processEvents();
      }
      std::string refused;
      for (size_t m = messagesBefore; m < ui_->shownMessages().size(); ++m)
        if (ui_->shownMessages()[m].text.find("Not yet implemented") != std::string::npos ||
            ui_->shownMessages()[m].text.find("not implemented") != std::string::npos)
          refused = ui_->shownMessages()[m].text;
      const int32_t viewAfter = window->pane() != nullptr && window->pane()->view() != nullptr
                                    ? window->pane()->view()->viewCode()
                                    : -1;
      const std::set<QWidget*> topLevelsAfter = visibleTopLevels();
      const bool acted =
          popup || topLevelsAfter != topLevelsBefore ||
          QApplication::clipboard()->text() != clipboardBefore ||
          (id >= 1000 && id <= 1080 && viewAfter == id - 1000) || dialogs.seen().size() > dialogsBefore ||
          ui_->shownMessages().size() > messagesBefore || ui_->fileDialogs().size() > filesBefore ||
          loopsClosed > loopsBefore ||
          ui_->dialogRequests().size() + ui_->textPrompts().size() + ui_->folderRequests().size() +
                  ui_->unexpectedMessages().size() >
              requestsBefore ||
          gui::openWindows().size() != windowsBefore || captionBefore != window->caption().view() ||
          (window->pane() != nullptr ? window->pane()->view() : nullptr) != viewBefore ||
          window->subWindow()->grab().toImage() != before;
      if (!refused.empty()) {
        dead.push_back(label + ": " + refused);
      } else if (!acted) {
        dead.push_back(label + ": nothing");
      }
      // Windows the button opened go.
      for (QWidget* w : topLevelsAfter)
        if (topLevelsBefore.count(w) == 0) w->close();
      while (gui::openWindows().size() > windowsBefore) {
        gui::TBaseWindow* last = gui::openWindows().back();
        if (last == window || last->isCommandWindow()) break;
        last->closeWindow();
        QCoreApplication::processEvents();
      }
      ui_->forgetUnexpectedMessages();
      threadErrorClear();
    }
  }
  watchdog.stop();
  std::string all;
  for (const std::string& d : dead) all += d + "\n";
  EXPECT_TRUE(dead.empty()) << all;
}

// A right click on each kind of table pane offers the items of its popup,
// and an item acts on the clicked pane; Edit > Copy takes the selection of
// a sheet that is not being edited, after the command window had the keys.
TEST_F(TypedSessionTest, TablePanesRightClickMenusActAndEditCopyTakesTheSelection) {
  for (const char* line : {"wfcreate(wf=menus) a 2000 2003", "series x = 10 + @trend", "freeze(tb) x.stats",
                           "pool p _a _b", "series v_a = @trend", "series v_b = 5 + @trend"})
    type(line);
  struct WindowBackend {
    std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
    ~WindowBackend() { (void)ui::installUiBackend(std::move(previous)); }
  } backend;
  // The pixel of cell (c, r) in the pane's cell area.
  const auto cellPoint = [](gui::TTableSubWindow& pane, int32_t c, int32_t r) {
    auto& g = pane.cellArea()->state().geometry();
    for (int32_t y = 1; y < pane.cellArea()->height(); y += 2)
      for (int32_t x = 1; x < pane.cellArea()->width(); x += 4)
        if (g.columnAtX(x) == c && g.rowAtY(y) == r) return QPoint(x, y);
    return QPoint(-1, -1);
  };
  // The clipboard's text after the action, which asks how to copy numbers.
  const auto copiedBy = [](QAction& copy) {
    QApplication::clipboard()->clear();
    {
      gui::ScriptedDialogs dialogs;
      dialogs.expect({tabledialog::kCopyFormat, {}, 1});
      copy.trigger();
      QCoreApplication::processEvents();
    }
    std::string plain;
    EXPECT_TRUE(ui::clipboard().data(ui::kPlainTextFormat, plain)) << "nothing copied";
    return plain;
  };
  struct Case {
    const char* show;
    const char* window;
    int32_t column, row;
    const char* popup;  // the popup's first words
    const char* copied;  // the clipboard's text after its Copy
  };
  const Case cases[] = {
      {"show x", "X", 1, 1, "Series Table Extra-RButton", "10"},
      {"show tb", "TB", 1, 5, "TableBaseWindow", nullptr},
      {"show p.sheet v?", "P", 1, 2, "Pool Table", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    type(c.show);
    gui::TBaseWindow* window = windowOf(c.window);
    ASSERT_NE(window, nullptr);
    auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
    ASSERT_NE(pane, nullptr);
    window->subWindow()->resize(700, 400);
    QCoreApplication::processEvents();
    const QPoint at = cellPoint(*pane, c.column, c.row);
    ASSERT_GE(at.x(), 0);
    QTest::mouseClick(pane->cellArea(), Qt::LeftButton, {}, at);
    QTest::mousePress(pane->cellArea(), Qt::RightButton, {}, at);
    QTest::mouseRelease(pane->cellArea(), Qt::RightButton, {}, at);
    QCoreApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no popup";
    QAction* copy = nullptr;
    QStringList texts;
    for (QAction* a : menu->actions()) {
      texts << a->text();
      if (a->text() == QStringLiteral("&Copy")) copy = a;
    }
    const gui::MenuItem* shown = gui::mainSubMenu(pane->contextMenuNumber());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text.rfind(c.popup, 0), 0u) << shown->text;
    ASSERT_NE(copy, nullptr) << texts.join(QStringLiteral(", ")).toStdString();
    menu->close();
    if (c.copied == nullptr) continue;
    const std::string plain = copiedBy(*copy);
    EXPECT_EQ(plain.substr(0, plain.find_first_of("\r\n")), c.copied);
  }

  // Edit > Copy of the series sheet's selection, the command window having
  // had the keys last; the sheet is not in edit mode.
  type("show x");
  gui::TBaseWindow* window = windowOf("X");
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(window->shownObject()->typeCode(), typecode::kSeries);
  const QPoint first = cellPoint(*pane, 1, 2);
  const QPoint last = cellPoint(*pane, 1, 3);
  QTest::mouseClick(pane->cellArea(), Qt::LeftButton, {}, first);
  QTest::mouseClick(pane->cellArea(), Qt::LeftButton, Qt::ShiftModifier, last);
  QCoreApplication::processEvents();
  QMenu* edit = frame_->menuBarPopup(1);
  ASSERT_NE(edit, nullptr);
  frame_->fillPopup(1, edit);
  Q_EMIT edit->aboutToShow();
  QAction* copy = nullptr;
  for (QAction* a : edit->actions())
    if (a->text() == QStringLiteral("&Copy")) copy = a;
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isEnabled());
  const std::string plain = copiedBy(*copy);
  EXPECT_EQ(plain.substr(0, 6), "11\r\n12") << plain;
  threadErrorClear();
}

// The workfile window's View menu shows the workfile's statistics in place
// of the list, with the workfile's bar, and brings the list back; the
// statistics table goes with its pane.
TEST_F(TypedSessionTest, TheWorkfileWindowShowsItsStatisticsAndComesBackToTheList) {
  globalSettings().buttonBar = 1;
  type("wfcreate(wf=stats) a 1990 2020");
  type("series x = nrnd");
  type("series y = nrnd");
  gui::TWFWindow& workfile = workfileWindow();
  QMenu* view = frame_->menuBarPopup(3);
  const auto trigger = [&](const char* text) {
    QTest::mouseClick(workfile.pane(), Qt::LeftButton, {},
                      QPoint(workfile.pane()->width() - 30, workfile.pane()->height() - 10));
    QCoreApplication::processEvents();
    frame_->fillPopup(3, view);
    for (QAction* action : view->actions())
      if (action->text() == QLatin1String(text)) {
        action->trigger();
        QCoreApplication::processEvents();
        return true;
      }
    return false;
  };
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(trigger("&Statistics")) << round;
    auto* table = dynamic_cast<gui::TTableSubWindow*>(workfile.pane());
    ASSERT_NE(table, nullptr) << "the statistics table in the window";
    EXPECT_EQ(workfile.listPane(), nullptr);
    ASSERT_NE(workfile.barWindow(), nullptr);
    EXPECT_EQ(workfile.barWindow()->bar().strip().captionStringId(), 850) << "the workfile's bar";
    auto* stats = dynamic_cast<Table*>(table->view());
    ASSERT_NE(stats, nullptr);
    const vstring* heading = stats->textCellText(0, 0, false);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(std::string(heading->view()), "Workfile Statistics");
    ASSERT_TRUE(trigger("Object &List")) << round;
    ASSERT_NE(workfile.listPane(), nullptr) << "the list comes back";
    EXPECT_EQ(listedNames(), "C RESID X Y");
  }
  // The window closes over its statistics as well, and the command's
  // statistics window goes with its table.
  ASSERT_TRUE(trigger("&Statistics"));
  type("wfstats");
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// A graph frozen from its window's bar opens untitled in a window of its
// own and goes with that window; the leak check at the end of the run sees
// a copy its window let go of without freeing it.
TEST_F(TypedSessionTest, AFrozenGraphIsUntitledAndGoesWithItsWindow) {
  type("wfcreate(wf=frozen) a 1990 2020");
  type("series x = nrnd");
  type("freeze(gr) x.line");
  type("show gr");
  gui::TBaseWindow* live = windowOf("GR");
  ASSERT_NE(live, nullptr);
  const size_t before = gui::openWindows().size();
  gui::ScriptedDialogs dialogs;
  ASSERT_TRUE(live->runWindowCommand(cmd::kFreeze));
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs.unexpected().empty());
  ASSERT_EQ(gui::openWindows().size(), before + 1);
  gui::TBaseWindow* frozen = gui::openWindows().back();
  ASSERT_NE(frozen->namedObject(), nullptr);
  EXPECT_NE(frozen->namedObject(), live->namedObject());
  EXPECT_FALSE(frozen->namedObject()->hasName()) << frozen->namedObject()->name();
  EXPECT_TRUE(frozen->isUntitled());
  frozen->closeWindow();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(gui::openWindows().size(), before);
}

// The spool window follows its spool: a member a command appends shows at
// once, without a click in the window.
TEST_F(TypedSessionTest, TheSpoolWindowShowsAnAppendedMemberAtOnce) {
  type("wfcreate(wf=spools) u 10");
  type("text tx");
  type("tx.append some words");
  type("spool sp");
  type("show sp");
  auto* window = dynamic_cast<SpoolWindow*>(windowOf("SP"));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->spoolPane(), nullptr);
  SpoolSubWin& pane = *window->spoolPane();
  ASSERT_NE(pane.tree(), nullptr);
  const auto treeRows = [&pane] { return pane.tree()->control().topLevelItemCount(); };
  const int32_t before = treeRows();
  type("sp.append tx");
  EXPECT_EQ(pane.model().placements().size(), 1u);
  EXPECT_EQ(treeRows(), before + 1) << "the tree lists the new member";
  type("sp.append tx");
  EXPECT_EQ(treeRows(), before + 2);
}

// The messages Qt writes to standard error while a test runs: warnings,
// criticals and fatals. The offscreen platform's own notes that it lacks a
// window-manager feature ("This plugin does not support ...") are no fault
// of the program and are left out.
class QtWarningTrap {
 public:
  QtWarningTrap() { previous_ = qInstallMessageHandler(&QtWarningTrap::handle); }
  ~QtWarningTrap() { (void)qInstallMessageHandler(previous_); }
  static std::vector<std::string>& caught() {
    static std::vector<std::string> messages;
    return messages;
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (message.startsWith("This plugin does not support")) return;
    caught().push_back(message.toStdString());
  }
  QtMessageHandler previous_ = nullptr;
};

// A normal session of typed commands that opens, switches, resizes,
// maximises and closes windows of every common kind draws without a single
// Qt warning.
TEST_F(TypedSessionTest, ANormalSessionWritesNoQtWarning) {
  QtWarningTrap::caught().clear();
  QtWarningTrap trap;
  const char* lines[] = {"wfcreate(wf=quiet) a 1990 2020",
                         "series x = nrnd",
                         "series y = 2*x + nrnd",
                         "show x",
                         "x.line",
                         "x.hist",
                         "x.stats",
                         "x.sheet",
                         "equation eq.ls y c x",
                         "show eq",
                         "eq.resids",
                         "group g x y",
                         "show g",
                         "g.scat",
                         "table(3,3) t",
                         "t(1,1) = 1234567.891",
                         "show t",
                         "text tx",
                         "tx.append some words",
                         "show tx",
                         "spool sp",
                         "show sp",
                         "sp.append tx",
                         "freeze(gr) x.line",
                         "show gr",
                         "matrix(2,2) m",
                         "show m"};
  for (const char* line : lines) {
    type(line);
    QCoreApplication::processEvents();
  }
  // Every window drawn at a new size, maximised, minimised and back.
  const std::vector<gui::TBaseWindow*> open(gui::openWindows().begin(), gui::openWindows().end());
  for (gui::TBaseWindow* w : open) {
    QMdiSubWindow* sub = w->subWindow();
    if (sub == nullptr) continue;
    sub->resize(sub->width() / 2 + 1, sub->height() / 2 + 1);
    QCoreApplication::processEvents();
    sub->showMaximized();
    QCoreApplication::processEvents();
    sub->showMinimized();
    QCoreApplication::processEvents();
    sub->showNormal();
    QCoreApplication::processEvents();
    (void)sub->grab();
  }
  (void)frame_->grab();
  type("close gr");
  type("close x");
  QCoreApplication::processEvents();
  std::string all;
  for (const std::string& m : QtWarningTrap::caught()) all += m + "\n";
  EXPECT_TRUE(QtWarningTrap::caught().empty()) << all;
}

// A maximised object window leaves the docked command window in view, and
// dragging the command window's lower edge makes it taller.
TEST_F(TypedSessionTest, AMaximisedWindowLeavesTheCommandWindowInView) {
  type("wfcreate(wf=maxed) a 1990 2020");
  type("series x = nrnd");
  type("show x");
  QMdiSubWindow* command = commandWindow()->subWindow();
  QMdiSubWindow* series = windowOf("X")->subWindow();
  series->showMaximized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(series->isMaximized());
  const auto below = [&] { return series->geometry().top() >= command->geometry().bottom() + 1; };
  EXPECT_TRUE(below()) << "maximised at " << series->geometry().top() << ", the command window ends at "
                       << command->geometry().bottom();
  EXPECT_EQ(series->geometry().bottom(), frame_->clientAreaWindow()->viewport()->height() - 1);
  EXPECT_TRUE(command->isVisible());

  QWidget* edge = frame_->commandWindowEdge();
  ASSERT_NE(edge, nullptr);
  ASSERT_TRUE(edge->isVisible());
  const int32_t before = frame_->dockedCommandHeight();
  QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(10, 1));
  QTest::mouseMove(edge, QPoint(10, 61));
  QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(10, 61));
  QCoreApplication::processEvents();
  EXPECT_EQ(frame_->dockedCommandHeight(), before + 60);
  EXPECT_EQ(command->height(), before + 60);
  EXPECT_TRUE(series->isMaximized());
  EXPECT_TRUE(below()) << "the maximised window moved down with the edge";
  // Resizing the frame keeps the order.
  frame_->resize(800, 600);
  QCoreApplication::processEvents();
  EXPECT_TRUE(below());
}

// The docked command window keeps its place and height whatever a
// maximised window does: a click in it while the workfile window is
// maximised, the workfile window restored, and the same with an enlarged
// command window and the order turned round.
TEST_F(TypedSessionTest, TheCommandWindowKeepsItsHeightWhenAWindowIsMaximisedAndRestored) {
  type("wfcreate(wf=maxrest) a 1990 2020");
  type("series x = nrnd");
  QMdiSubWindow* command = commandWindow()->subWindow();
  QMdiSubWindow* workfile = workfileWindow().subWindow();
  TEditClient* editor = commandWindow()->editor();
  const auto clickCommand = [&] {
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(200, 5));
    QCoreApplication::processEvents();
  };
  const auto maximise = [&] {
    workfile->showMaximized();
    QCoreApplication::processEvents();
  };
  const auto restore = [&] {
    workfile->showNormal();
    QCoreApplication::processEvents();
  };
  struct Case {
    const char* steps;
    int32_t height;
  };
  // m: maximise the workfile window; c: click in the command window;
  // r: restore the workfile window; w: click in the workfile window.
  const Case cases[] = {{"mcr", 0},   {"mcrc", 0},   {"mrc", 0},    {"mwcr", 0},
                        {"mcr", 200}, {"cmrc", 200}, {"mcwrc", 200}};
  for (const Case& c : cases) {
    if (c.height > 0) frame_->setDockedCommandHeight(c.height);
    const int32_t height = frame_->dockedCommandHeight();
    for (const char* step = c.steps; *step != 0; ++step) {
      switch (*step) {
        case 'm': maximise(); break;
        case 'r': restore(); break;
        case 'c': clickCommand(); break;
        case 'w':
          QTest::mouseClick(workfileWindow().listPane(), Qt::LeftButton, {}, QPoint(100, 100));
          QCoreApplication::processEvents();
          break;
        default: break;
      }
      EXPECT_FALSE(command->isMaximized()) << c.steps << " at " << *step;
      EXPECT_EQ(command->geometry(), QRect(0, 0, frame_->clientAreaWindow()->viewport()->width(), height))
          << c.steps << " at " << *step;
      EXPECT_EQ(frame_->dockedCommandHeight(), height) << c.steps << " at " << *step;
    }
    EXPECT_FALSE(workfile->isMaximized()) << c.steps;
    EXPECT_GE(workfile->y(), height + kCommandEdgeHeight) << c.steps;
    EXPECT_TRUE(workfile->isVisible()) << c.steps;
  }
  // The maximised window stays so under a click in the command window; a
  // window opened then takes the maximised state over.
  maximise();
  clickCommand();
  EXPECT_TRUE(workfile->isMaximized());
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  type("show x");
  ASSERT_NE(windowOf("X"), nullptr);
  QMdiSubWindow* series = windowOf("X")->subWindow();
  EXPECT_TRUE(series->isMaximized());
  EXPECT_FALSE(workfile->isMaximized());
  EXPECT_EQ(command->height(), frame_->dockedCommandHeight());
}

// The Window menu lists the open object windows, the active one checked,
// and choosing one raises it; Ctrl+Tab and Ctrl+F6 step through them from
// the keyboard (with Shift back), wrapping round, from the command window
// first to the window in front.
TEST_F(TypedSessionTest, TheWindowMenuAndCtrlTabSwitchObjectWindows) {
  type("wfcreate(wf=switch) a 1990 2020");
  type("series x = nrnd");
  type("series y = nrnd");
  type("show x");
  type("show y");
  QApplication::setActiveWindow(frame_.get());
  gui::TBaseWindow* book = &workfileWindow();
  gui::TBaseWindow* x = windowOf("X");
  gui::TBaseWindow* y = windowOf("Y");
  ASSERT_TRUE(x != nullptr && y != nullptr);
  EXPECT_EQ(listedObjectWindows(), (std::vector<gui::TBaseWindow*>{book, x, y}))
      << "the docked command window is left out";

  QMenu* menu = frame_->menuBarPopup(8);
  const auto listedItems = [&] {
    frame_->fillPopup(8, menu);
    std::vector<std::string> items;
    for (QAction* action : menu->actions())
      if (action->property("listed").toBool() && !action->isSeparator())
        items.push_back(std::string(action->isChecked() ? "* " : "") + action->text().toStdString());
    return items;
  };
  const std::string xTitle = x->subWindow()->windowTitle().toStdString();
  const std::string yTitle = y->subWindow()->windowTitle().toStdString();
  const std::string bookTitle = book->subWindow()->windowTitle().toStdString();
  // Typing keeps the command window active: the window in front, Y, is
  // checked; the list stays one list however often the menu opens.
  (void)listedItems();
  EXPECT_EQ(listedItems(), (std::vector<std::string>{"&1 " + bookTitle, "&2 " + xTitle, "* &3 " + yTitle}));
  QAction* second = nullptr;
  for (QAction* action : menu->actions())
    if (action->text().toStdString() == "&2 " + xTitle) second = action;
  ASSERT_NE(second, nullptr);
  second->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame_->clientAreaWindow()->activeSubWindow(), x->subWindow());
  EXPECT_TRUE(x->isAncestorOf(QApplication::focusWidget())) << "the chosen window takes the keys";
  EXPECT_EQ(listedItems()[1], "* &2 " + xTitle);

  const auto press = [](QKeyCombination keys) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
    QCoreApplication::processEvents();
  };
  const auto active = [this] { return frame_->clientAreaWindow()->activeSubWindow(); };
  struct Step {
    QKeyCombination keys;
    gui::TBaseWindow* reaches;
  };
  const Step steps[] = {
      {Qt::CTRL | Qt::Key_Tab, y},
      {Qt::CTRL | Qt::Key_Tab, book},
      {Qt::CTRL | Qt::Key_F6, x},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, book},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_F6, y},
  };
  for (const Step& step : steps) {
    press(step.keys);
    EXPECT_EQ(active(), step.reaches->subWindow()) << QKeySequence(step.keys).toString().toStdString();
  }
  // From the command window the first step reaches the window in front.
  type("show x");
  ASSERT_TRUE(commandWindow()->editor()->hasFocus());
  press(Qt::CTRL | Qt::Key_Tab);
  EXPECT_EQ(active(), x->subWindow());
}

// The enlarged command window does not cover the captions of the object
// windows: they move below its edge (and cannot be dragged above it); a
// lower command window keeps the line being typed in view.
TEST_F(TypedSessionTest, TheEnlargedCommandWindowLeavesCaptionsAndPromptInView) {
  type("wfcreate(wf=tall) a 1990 2020");
  type("series x = nrnd");
  type("show x");
  ASSERT_NE(windowOf("X"), nullptr);
  QMdiSubWindow* series = windowOf("X")->subWindow();
  const auto edge = [this] { return frame_->dockedCommandHeight() + kCommandEdgeHeight; };
  ASSERT_GE(series->y(), edge());
  frame_->setDockedCommandHeight(series->y() + 150);
  QCoreApplication::processEvents();
  EXPECT_EQ(series->y(), edge()) << "the caption moved below the command window";
  series->move(series->x(), 10);
  QCoreApplication::processEvents();
  EXPECT_EQ(series->y(), edge()) << "a window dragged up stops at the edge";

  for (int i = 0; i < 30; ++i) type(("scalar s" + std::to_string(i) + " = " + std::to_string(i)).c_str());
  TEditClient* editor = commandWindow()->editor();
  QTest::keyClicks(editor, QStringLiteral("series z"));
  frame_->setDockedCommandHeight(kMinimumDockedCommandHeight);
  QCoreApplication::processEvents();
  const QRect caret = editor->cursorRect();
  EXPECT_TRUE(editor->viewport()->rect().contains(caret)) << "caret at " << caret.y() << " of a viewport "
                                                          << editor->viewport()->height() << " high";
  EXPECT_EQ(editor->textCursor().block().text().right(8).toStdString(), "series z");
}

// An equation's window opens wide enough for its whole output table, and
// never wider than the frame.
TEST_F(TypedSessionTest, AnEquationsWindowOpensWideEnoughForItsOutput) {
  gui::TBaseWindow* window = showFittedEquation("wide");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->pane(), nullptr);
  const int32_t wanted = window->pane()->wantedWidth();
  EXPECT_GT(wanted, 310) << "the output table is wider than the default window";
  EXPECT_GE(window->pane()->width(), wanted) << "the whole table shows";
  const QWidget* area = frame_->clientAreaWindow()->viewport();
  EXPECT_LE(window->subWindow()->geometry().right(), area->width());
  // A frame too narrow for the table keeps the window inside it.
  frame_->resize(360, 600);
  QCoreApplication::processEvents();
  type("equation eq2.ls y c x");
  type("show eq2");
  ASSERT_NE(windowOf("EQ2"), nullptr);
  EXPECT_LE(windowOf("EQ2")->subWindow()->geometry().right(), area->width());
}

// Object > New Object opens the new-object dialog, whichever window is
// active.
TEST_F(TypedSessionTest, ObjectNewObjectOpensItsDialog) {
  type("wfcreate(wf=news) a 1990 2020");
  type("series x = nrnd");
  type("show x");
  for (gui::TBaseWindow* active : {static_cast<gui::TBaseWindow*>(&workfileWindow()), windowOf("X")}) {
    ASSERT_EQ(active->activate(false), 1);
    gui::setCurrentObjectWindow(active);
    QMenu* menu = frame_->menuBarPopup(2);
    frame_->fillPopup(2, menu);
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
      if (action->text() == QStringLiteral("&New Object...")) item = action;
    ASSERT_NE(item, nullptr) << active->caption().view();
    ui_->expectDialog("OBJ_NEW", ui::kAnswerCancel);
    // Chosen once the event loop has turned, as a user's click comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui_->pendingAnswers(), 0u) << "the dialog opened from " << active->caption().view();
    threadErrorClear();
  }
}

// New Object for a state space, a likelihood or a System opens the new
// object's window on its specification, in an editor that takes typing.
TEST_F(TypedSessionTest, NewObjectOpensASpecificationForTyping) {
  type("wfcreate(wf=specs) a 1990 2020");
  QApplication::setActiveWindow(frame_.get());
  const struct {
    const char* type;
    int32_t index;
    const char* name;
  } cases[] = {{"SSpace", 14, "SS1"}, {"LogL", 4, "LL1"}, {"System", 17, "SYS1"}};
  for (const auto& c : cases) {
    ASSERT_STREQ(declarationTypeWords[static_cast<size_t>(c.index)], c.type);
    ui::DialogValues answers;
    answers.setNumber(332, c.index);
    answers.setText(333, c.name);
    ui_->expectDialog("OBJ_NEW", ui::kAnswerOk, answers);
    frame_->onCommand(cmd::kNewObject);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui_->pendingAnswers(), 0u) << c.type;
    gui::TBaseWindow* window = windowOf(c.name);
    ASSERT_NE(window, nullptr) << c.type << ": no window opened; error " << currentThreadErrorCode() << " "
                               << (activePage()->findObject(vstring(c.name), 0, false) != nullptr)
                               << (ui_->unexpectedMessages().empty() ? "" : ui_->unexpectedMessages()[0].text);
    EXPECT_TRUE(window->subWindow() != nullptr && window->subWindow()->isVisible()) << c.type;
    auto* pane = dynamic_cast<TTextSubWindow*>(window->pane());
    ASSERT_NE(pane, nullptr) << c.type << ": the specification is no editor";
    EXPECT_FALSE(pane->editor().isReadOnly()) << c.type;
    EXPECT_TRUE(pane->editor().hasFocus()) << c.type << ": the typing goes to the specification, not to "
                                           << (QApplication::focusWidget() != nullptr
                                                   ? QApplication::focusWidget()->metaObject()->className()
                                                   : "none");
    threadErrorClear();
  }
}

// The pool's statistics, statistics by period and residual tables show the
// names over their columns: the window's column header draws the heading,
// not the first statistic or the first date.
TEST_F(TypedSessionTest, ThePoolTablesShowTheNamesOverTheirColumns) {
  type("wfcreate(wf=pools) a 1990 2020");
  type("pool p1 _a _b");
  type("series x_a = @trend");
  type("series x_b = 2 * @trend");
  type("series y_a = 1 + x_a + nrnd");
  type("series y_b = 2 + x_b + nrnd");
  type("p1.ls y? c x?");
  type("show p1.sheet x?");
  gui::TBaseWindow* window = windowOf("P1");
  ASSERT_NE(window, nullptr);
  const auto header = [&](const char* line) {
    if (line != nullptr) {
      type(line);
    } else {
      (void)window->showViewByCode(2, 0);  // the residuals table
    }
    std::multiset<std::string> texts;
    auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
    EXPECT_NE(pane, nullptr) << (line != nullptr ? line : "residuals");
    if (pane == nullptr || pane->topHeader() == nullptr) return texts;
    pane->topHeader()->painter().setRecording(true);
    (void)pane->topHeader()->grab();
    for (const auto& d : pane->topHeader()->painter().drawn()) texts.insert(d.text);
    return texts;
  };
  const std::multiset<std::string> stats = header("p1.describe x? y?");
  EXPECT_EQ(stats.count("X?"), 1u);
  EXPECT_EQ(stats.count("Y?"), 1u);
  EXPECT_EQ(stats.count(" Mean"), 0u) << "the first statistic is no heading";
  const std::multiset<std::string> byPeriod = header("p1.describe(t) x?");
  EXPECT_EQ(byPeriod.count("1990"), 0u) << "the first period is no heading";
  EXPECT_EQ(byPeriod.count("Mean X?"), 1u);

  const std::multiset<std::string> residuals = header(nullptr);
  EXPECT_EQ(residuals.count("1990"), 0u) << "the first date is no heading";
  EXPECT_EQ(residuals.count("Res-_A"), 1u);
  EXPECT_EQ(residuals.count("Res-_B"), 1u);
}

// A pool's view that cannot be built gives way to its identifier view,
// the message shown: the window of an unestimated pool opens on its
// identifiers, and so do its menu's views that need estimates; a freeze
// of such a view still fails, and once estimated the pool shows its output.
TEST_F(TypedSessionTest, AnUnestimatedPoolsWindowShowsItsIdentifiers) {
  type("wfcreate(wf=pooldef) a 1990 2020");
  type("pool p1 _a _b");
  const auto shownIdentifiers = [](gui::TBaseWindow* window) {
    const viewObject* view =
        window != nullptr && window->pane() != nullptr ? window->pane()->view() : nullptr;
    return dynamic_cast<const PoolDefScreen*>(view) != nullptr;
  };
  const auto lastMessage = [this] {
    return ui_->shownMessages().empty() ? std::string() : ui_->shownMessages().back().text;
  };
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  type("show p1");
  EXPECT_EQ(lastMessage(), "Pool estimates are not valid.");
  gui::TBaseWindow* window = windowOf("P1");
  ASSERT_NE(window, nullptr) << "the window opens";
  EXPECT_TRUE(shownIdentifiers(window));

  for (const int32_t code : {1, 2, 3, 9}) {
    const size_t before = ui_->shownMessages().size();
    ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
    (void)window->showViewByCode(code, 0);
    EXPECT_EQ(ui_->shownMessages().size(), before + 1) << code;
    EXPECT_EQ(lastMessage(), "Pool estimates are not valid.") << code;
    EXPECT_TRUE(shownIdentifiers(window)) << code;
    EXPECT_EQ(currentThreadErrorCode(), 0) << code;
  }

  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  executeCommandText("freeze(t1) p1.output", true);
  EXPECT_EQ(lastMessage(), "Pool estimates are not valid.");
  EXPECT_EQ(activePage()->findObject(vstring("T1"), 0, false), nullptr) << "nothing frozen";

  type("series x_a = @trend");
  type("series x_b = 2 * @trend");
  type("series y_a = 1 + x_a + nrnd");
  type("series y_b = 2 + x_b + nrnd");
  type("p1.ls y? c x?");
  type("show p1");
  EXPECT_FALSE(shownIdentifiers(windowOf("P1"))) << "the estimates' output";
  EXPECT_TRUE(ui_->unexpectedMessages().empty());
}

// An unestimated System's window opens on its specification, the message
// shown, and so do its menu's views that need estimates; a freeze of such
// a view still fails.
TEST_F(TypedSessionTest, AnUnestimatedSystemsWindowShowsItsSpecification) {
  type("wfcreate(wf=sysdef) a 1990 2020");
  type("series x = @trend");
  type("series y = 1 + x + nrnd");
  type("system sy");
  type("sy.append y = c(1) + c(2)*x");
  const auto lastMessage = [this] {
    return ui_->shownMessages().empty() ? std::string() : ui_->shownMessages().back().text;
  };
  const auto viewCode = [](gui::TBaseWindow* window) {
    return window != nullptr && window->pane() != nullptr && window->pane()->view() != nullptr
               ? window->pane()->view()->viewCode()
               : -1;
  };
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  type("show sy");
  EXPECT_EQ(lastMessage(), "System estimates are not valid.");
  gui::TBaseWindow* window = windowOf("SY");
  ASSERT_NE(window, nullptr) << "the window opens";
  EXPECT_EQ(viewCode(window), 0) << "on the specification";
  for (const int32_t code : {1, 3}) {
    const size_t before = ui_->shownMessages().size();
    ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
    (void)window->showViewByCode(code, 0);
    EXPECT_EQ(ui_->shownMessages().size(), before + 1) << code;
    EXPECT_EQ(lastMessage(), "System estimates are not valid.") << code;
    EXPECT_EQ(viewCode(window), 0) << code;
    EXPECT_EQ(currentThreadErrorCode(), 0) << code;
  }
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  executeCommandText("freeze(t1) sy.output", true);
  EXPECT_EQ(lastMessage(), "System estimates are not valid.");
  EXPECT_EQ(activePage()->findObject(vstring("T1"), 0, false), nullptr) << "nothing frozen";
  threadErrorClear();
}

// A graph's window opens wide enough for its whole button bar, its last
// button ("Options") not cut.
TEST_F(TypedSessionTest, AGraphsWindowIsWideEnoughForItsButtonBar) {
  type("wfcreate(wf=bars) a 1990 2020");
  type("series x = nrnd");
  type("graph gr.line x");
  type("show gr");
  gui::TBaseWindow* window = windowOf("GR");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->barWindow(), nullptr);
  const int32_t bar = window->barWindow()->bar().strip().width();
  EXPECT_GT(bar, 0);
  EXPECT_GE(window->width(), bar) << "every button of the bar shows";
}

// The exit's questions: one for each changed workfile, saved or not;
// Cancel keeps everything open, No loses only what was answered No, Yes
// writes the file.
TEST_F(TypedSessionTest, ExitAsksAboutEveryChangedWorkfile) {
  const std::string path = (folder_ / "kept.wf1").string();
  type("wfcreate(wf=kept) a 2000 2005");
  type("series a = 1");
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);  // double precision, if asked
  type(("wfsave " + quotedCommandPath(path)).c_str());
  const auto savedSize = std::filesystem::file_size(path);
  type("series w2 = 7");
  type("wfcreate(wf=scratch) a 2000 2005");
  type("series b = 2");
  type("wfcreate(wf=other) a 2000 2005");
  type("series c2 = 3");
  ASSERT_EQ(openWorkbooks().size(), 3u);

  // Cancel at the first question keeps the program and every workfile.
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerCancel);
  EXPECT_FALSE(frame_->closeQuery());
  EXPECT_EQ(openWorkbooks().size(), 3u);
  EXPECT_TRUE(frame_->isVisible());
  EXPECT_EQ(std::filesystem::file_size(path), savedSize);
  threadErrorClear();

  // No, No, Yes: the two untitled ones go unsaved, the saved one is written.
  const size_t before = ui_->shownMessages().size();
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerNo);
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerNo);
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerYes);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);  // double precision, if asked
  EXPECT_TRUE(frame_->closeQuery());
  std::vector<std::string> asked;
  for (size_t i = before; i < ui_->shownMessages().size(); ++i)
    if (ui_->shownMessages()[i].style == "MSG_EXCLAMATION_YNC") asked.push_back(ui_->shownMessages()[i].text);
  EXPECT_EQ(asked, (std::vector<std::string>{"Workfile \"other\" has changed!\r\n\r\nSave?",
                                             "Workfile \"scratch\" has changed!\r\n\r\nSave?",
                                             "Workfile \"kept\" has changed!\r\n\r\nSave?"}));
  for (gui::TBaseWindow* w : gui::openWindows()) EXPECT_TRUE(w->isCommandWindow()) << w->caption().view();
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    EXPECT_TRUE(entry.path().stem() == "kept") << entry.path() << ": only the workfile answered Yes is written";
  // What the file holds, read back from a fresh start.
  while (!openWorkbooks().empty()) closeWorkbook(openWorkbooks().back());
  frame_->show();
  type(("wfopen " + quotedCommandPath(path)).c_str());
  EXPECT_NE(activePage()->findObject(vstring("W2"), 0, false), nullptr) << "Yes wrote the change";
}

// PROGRAM NAME opens a program window on NAME.prg: empty for a new file,
// holding the file's lines for one that is there. The exit asks about each
// changed program: Cancel keeps them open and unwritten, No loses the
// changes, Yes writes the file.
TEST_F(TypedSessionTest, ProgramOpensItsWindowAndTheExitAsksAboutItsChanges) {
  const auto programWindows = [] {
    std::vector<TProgramWindow*> found;
    for (gui::TBaseWindow* w : gui::openWindows())
      if (auto* program = dynamic_cast<TProgramWindow*>(w)) found.push_back(program);
    return found;
  };
  const auto editorText = [](TProgramWindow& w) {
    return w.textPane() != nullptr ? w.textPane()->editor().toPlainText().toStdString() : std::string();
  };
  std::ofstream(folder_ / "old.prg") << "' kept\n";
  type(("program " + quotedCommandPath((folder_ / "old").string())).c_str());
  ASSERT_EQ(programWindows().size(), 1u);
  EXPECT_EQ(editorText(*programWindows()[0]), "' kept\n") << "the file's lines";
  type(("program " + quotedCommandPath((folder_ / "first").string())).c_str());
  type(("program " + quotedCommandPath((folder_ / "second").string())).c_str());
  std::vector<TProgramWindow*> windows = programWindows();
  ASSERT_EQ(windows.size(), 3u);
  for (TProgramWindow* w : {windows[1], windows[2]}) {
    EXPECT_EQ(editorText(*w), "") << "a new program starts empty";
    TEditClient& editor = w->textPane()->editor();
    editor.setFocus();
    QTest::keyClicks(&editor, "series x = 1");
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "first.prg"));

  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerCancel);
  EXPECT_FALSE(frame_->closeQuery());
  threadErrorClear();
  EXPECT_EQ(programWindows().size(), 3u) << "Cancel keeps every program open";
  EXPECT_FALSE(std::filesystem::exists(folder_ / "second.prg"));

  // The last opened is asked first: No for "second", Yes for "first"; the
  // unchanged "old" is not asked about.
  const size_t before = ui_->shownMessages().size();
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerNo);
  ui_->expectMessage("MSG_EXCLAMATION_YNC", ui::kAnswerYes);
  EXPECT_TRUE(frame_->closeQuery());
  size_t asked = 0;
  for (size_t i = before; i < ui_->shownMessages().size(); ++i) {
    if (ui_->shownMessages()[i].style != "MSG_EXCLAMATION_YNC") continue;
    EXPECT_NE(ui_->shownMessages()[i].text.find("has changed!"), std::string::npos) << ui_->shownMessages()[i].text;
    ++asked;
  }
  EXPECT_EQ(asked, 2u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "second.prg")) << "No writes nothing";
  ASSERT_TRUE(std::filesystem::exists(folder_ / "first.prg")) << "Yes writes the program";
  std::ifstream in(folder_ / "first.prg");
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("series x = 1"), std::string::npos) << written;
  std::ifstream old(folder_ / "old.prg");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()), "' kept\n");
  frame_->show();
}

// SLEEP keeps the windows alive while it waits, and F1 ends the wait: the
// window backend's own pump, not the scripted one's.
TEST(SleepCommand, KeepsTheWindowsAliveAndEndsAtABreak) {
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  QWidget window;
  window.show();
  bool fired = false;
  QTimer::singleShot(20, &window, [&fired] { fired = true; });
  threadErrorClear();
  executeCommandText("sleep 300", false);
  EXPECT_TRUE(fired) << "a timer ran during the wait";
  EXPECT_FALSE(threadErrorPending());

  QTimer::singleShot(50, &window, [&window] {
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
  });
  const auto start = std::chrono::steady_clock::now();
  executeCommandText("sleep 20000", false);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the break ended the wait";
  EXPECT_EQ(currentThreadErrorCode(), 1);
  threadErrorClear();
  (void)ui::installUiBackend(std::move(previous));
}

TEST_F(MainFrameTest, DocumentsAndWebPagesOpenThroughTheDesktop) {
  static std::vector<std::string> opened;
  static bool accept = true;
  opened.clear();
  const DesktopOpener previous = installDesktopOpenerForTest([](const std::string& target) {
    opened.push_back(target);
    return accept;
  });
  globalSettings().helpFolder = "/opt/tamrix/docs";
  frame_->onCommand(cmd::kUsersGuideOne);
  frame_->onCommand(cmd::kHomePage);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "/opt/tamrix/docs/Tamrix 7 Users Guide I.pdf");
  EXPECT_TRUE(opened[1].starts_with("https://"));
  accept = false;
  ui_->expectMessage("MSG_ERROR", 1);
  ui_->expectMessage("MSG_ERROR", 1);
  frame_->onCommand(cmd::kCommandReferenceDocument);
  frame_->onCommand(cmd::kUserForum);
  accept = true;
  (void)installDesktopOpenerForTest(previous);
  ASSERT_EQ(ui_->shownMessages().size(), 2u);
  EXPECT_NE(ui_->shownMessages()[0].text.find("Unable to open file"), std::string::npos);
  EXPECT_NE(ui_->shownMessages()[0].text.find("Command Ref.pdf"), std::string::npos);
  EXPECT_NE(ui_->shownMessages()[1].text.find("Unable to open Tamrix home page"), std::string::npos);
}

// READ ME and Sample Programs & Data in an install, whose documents folder
// holds the reference with its README page and the examples' page: they are
// on and open those pages; a Readme.pdf, or its newer patch, comes first;
// a folder with none of them leaves READ ME off.
TEST_F(MainFrameTest, ReadMeAndTheSamplesOpenTheInstalledPages) {
  static std::vector<std::string> opened;
  opened.clear();
  const DesktopOpener previous = installDesktopOpenerForTest([](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  const std::filesystem::path docs = testing::freshTestPath("installed_docs");
  const std::filesystem::path program = testing::freshTestPath("installed_program");
  std::filesystem::create_directories(docs / "Tamrix7Help");
  std::filesystem::create_directories(docs / "examples");
  const std::string savedHelp = globalSettings().helpFolder;
  const std::string savedProgram = globalSettings().programFolder;
  globalSettings().helpFolder = docs.string();
  globalSettings().programFolder = program.string();
  EXPECT_FALSE(frame_->commandState(cmd::kReadMe)->enabled) << "no README of any form";
  EXPECT_FALSE(frame_->commandState(cmd::kSamplePrograms)->enabled) << "no page of the samples";
  std::ofstream(docs / "Tamrix7Help" / "readme.html") << "<p>read me</p>";
  std::ofstream(docs / "examples" / "readme.html") << "<p>samples</p>";
  EXPECT_TRUE(frame_->commandState(cmd::kReadMe)->enabled);
  EXPECT_TRUE(frame_->commandState(cmd::kSamplePrograms)->enabled);
  frame_->onCommand(cmd::kReadMe);
  frame_->onCommand(cmd::kSamplePrograms);
  std::filesystem::create_directories(program / "Example Files");
  std::ofstream(program / "Example Files" / "readme.html") << "<p>own samples</p>";
  std::ofstream(docs / "Readme.pdf") << "%PDF";
  frame_->onCommand(cmd::kReadMe);
  frame_->onCommand(cmd::kSamplePrograms);
  std::filesystem::last_write_time(docs / "Readme.pdf", std::filesystem::file_time_type::clock::now() -
                                                            std::chrono::hours(1));
  std::ofstream(docs / "ReadmePatch.pdf") << "%PDF";
  frame_->onCommand(cmd::kReadMe);
  (void)installDesktopOpenerForTest(previous);
  globalSettings().helpFolder = savedHelp;
  globalSettings().programFolder = savedProgram;
  const std::vector<std::string> wanted = {(docs / "Tamrix7Help" / "readme.html").string(),
                                           (docs / "examples" / "readme.html").string(),
                                           (docs / "Readme.pdf").string(),
                                           (program / "Example Files" / "readme.html").string(),
                                           (docs / "ReadmePatch.pdf").string()};
  EXPECT_EQ(opened, wanted);
}

// Each document item of the Help menu is on only while its PDF is
// installed in the help folder, the 7.2 supplement as the others.
TEST_F(MainFrameTest, HelpDocumentItemsAreOffWithoutTheirFiles) {
  const std::filesystem::path folder = testing::freshTestPath("help_documents");
  std::filesystem::create_directories(folder);
  globalSettings().helpFolder = folder.string();
  const std::pair<int32_t, const char*> documents[] = {{cmd::kUsersGuideOne, "Tamrix 7 Users Guide I.pdf"},
                                                       {cmd::kSupplement71, "Tamrix 71 Supplement.pdf"},
                                                       {cmd::kSupplement72, "Tamrix 72 Supplement.pdf"}};
  for (const auto& [id, file] : documents) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(frame_->commandState(id).has_value());
    EXPECT_FALSE(frame_->commandState(id)->enabled) << "no PDF installed";
    testing::writeFileBytes(folder / file, "%PDF-1.4\n");
    const std::optional<gui::CommandState> installed = frame_->commandState(id);
    EXPECT_TRUE(!installed.has_value() || installed->enabled) << "on once installed";
  }
}

TEST_F(MainFrameTest, CheckNowIsOffWhileAnUpdateWaitsAndChecksTheSite) {
  globalSettings().lastUpdatePath = "/somewhere/setup.bin";
  EXPECT_FALSE(frame_->commandState(cmd::kCheckUpdatesNow)->enabled)
      << "a recorded update waits for the next start";
  globalSettings().lastUpdatePath.clear();
  EXPECT_TRUE(frame_->commandState(cmd::kCheckUpdatesNow)->enabled);
  // A site nobody answers at: the manual check ends with "Unable to connect".
  ASSERT_TRUE(platform::regWriteString(platform::kProductKeyPath, kUpdateSiteSetting, "http://127.0.0.1:1/"));
  endUpdateClient();
  if (!isOnlyRunningInstance()) {
    ui_->expectMessage("MSG_ERROR", 1);
    frame_->onCommand(cmd::kCheckUpdatesNow);
    EXPECT_NE(ui_->shownMessages().back().text.find("Other instances of Tamrix are running"), std::string::npos);
  } else {
    installUpdateDialog();
    frame_->onCommand(cmd::kCheckUpdatesNow);
    for (int i = 0; i < 500 && isCheckRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The idle turn hands the outcome to the frame, which says so.
    ui_->expectMessage("MSG_EXCLAMATION", 1);
    deliverUpdateResult();
    ui::pumpEvents();
    ASSERT_FALSE(ui_->shownMessages().empty());
    EXPECT_EQ(ui_->shownMessages().back().text, "Unable to connect to http://127.0.0.1:1/");
  }
  endUpdateClient();
  (void)platform::regWriteString(platform::kProductKeyPath, kUpdateSiteSetting, "");
}

// The exit asks while a download runs, and the download ends with it.
TEST_F(MainFrameTest, ExitAsksWhileAnUpdateDownloads) {
  EXPECT_TRUE(exitAllowedByUpdate()) << "nothing downloads: no question";
  testing::SigningKey key;
  ASSERT_TRUE(platform::regWriteString(platform::kProductKeyPath, platform::kUpdatePublicKeySetting,
                                       key.publicLine()));
  const std::string list = "a \"01/01/2100\" 0 setup.bin\n";
  const std::vector<uint8_t> signature = key.sign(list);
  testing::ScriptedHttpServer server({testing::ScriptedHttpServer::answer(200, "OK", list),
                                      testing::ScriptedHttpServer::answer(
                                          200, "OK", std::string(signature.begin(), signature.end())),
                                      testing::ScriptedHttpServer::kSilent});
  ASSERT_TRUE(platform::regWriteString(platform::kProductKeyPath, kUpdateSiteSetting, server.url("/")));
  endUpdateClient();
  initUpdateClient();
  ASSERT_TRUE(startUpdateCheck(true));
  for (int i = 0; i < 500 && isCheckRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  int32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  ASSERT_TRUE(takeUpdateResult(message, wParam, lParam));
  ASSERT_EQ(message, 0x8006);
  ASSERT_TRUE(startUpdateDownload());
  EXPECT_TRUE(isDownloadRunning());
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_FALSE(exitAllowedByUpdate());
  EXPECT_NE(ui_->shownMessages().back().text.find("Exit anyway?"), std::string::npos);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  EXPECT_TRUE(exitAllowedByUpdate());
  // The exit cancels it without a message.
  stopUpdateThreads(5);
  EXPECT_FALSE(isDownloadRunning());
  EXPECT_FALSE(takeUpdateResult(message, wParam, lParam));
  endUpdateClient();
  (void)platform::regWriteString(platform::kProductKeyPath, kUpdateSiteSetting, "");
  (void)platform::regWriteString(platform::kProductKeyPath, platform::kUpdatePublicKeySetting, "");
}

// With no help viewer's host running, a Help menu topic opens its page of
// the help folder in the browser, the contents when it has none.
TEST_F(MainFrameTest, HelpTopicsOpenTheHelpFolderPages) {
  static std::vector<std::string> opened;
  opened.clear();
  const DesktopOpener previous = installDesktopOpenerForTest([](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  const auto folder = testing::freshTestPath("help_pages");
  std::filesystem::create_directories(folder / "Tamrix7Help");
  std::ofstream(folder / "Tamrix7Help" / "index.html") << "<html></html>\n";
  std::ofstream(folder / "Tamrix7Help" / "20001.html") << "<html></html>\n";
  globalSettings().helpFolder = folder.string();
  frame_->onCommand(cmd::kObjectReference);    // context 20001
  frame_->onCommand(cmd::kFunctionReference);  // no page of its own
  frame_->onCommand(cmd::kHelpTopics);         // the contents
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], (folder / "Tamrix7Help" / "20001.html").string());
  EXPECT_EQ(opened[1], (folder / "Tamrix7Help" / "index.html").string());
  EXPECT_EQ(opened[2], opened[1]);
  EXPECT_TRUE(helpShownThisSession);

  // A help folder without pages: error 46 names where they should be.
  globalSettings().helpFolder = (folder / "missing").string();
  ui_->expectMessage("MSG_ERROR", 1);
  const size_t before = ui_->shownMessages().size();
  frame_->onCommand(cmd::kBasicCommandReference);
  (void)installDesktopOpenerForTest(previous);
  EXPECT_EQ(opened.size(), 3u);
  ASSERT_EQ(ui_->shownMessages().size(), before + 1);
  EXPECT_NE(ui_->shownMessages().back().text.find("Unable to open file"), std::string::npos);
  EXPECT_NE(ui_->shownMessages().back().text.find((folder / "missing" / "Tamrix7Help").string()), std::string::npos);
}

TEST_F(MainFrameTest, DeferredItemsSayTheyAreNotImplemented) {
  for (int32_t id : {cmd::kDeferredWindowItem}) {
    SCOPED_TRACE(id);
    ui_->expectMessage("MSG_ERROR", 1);
    const size_t before = ui_->shownMessages().size();
    frame_->onCommand(id);
    ASSERT_EQ(ui_->shownMessages().size(), before + 1);
    EXPECT_NE(ui_->shownMessages().back().text.find("Not yet implemented in this version"), std::string::npos);
  }
}

TEST_F(MainFrameTest, GraphicsDefaultsOpensTheDefaultsSheet) {
  installGraphOptionsSheet();
  const auto folder = testing::freshTestPath("graphics_defaults_ini");
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  globalSettings().graphSaveType = 1;
  gui::ScriptedDialogs dialogs;
  dialogs.expect({"GRT_SHEET", {}, 2, [](gui::ModalWindow& sheet) {
                    EXPECT_EQ(sheet.windowTitle().toStdString(), "Graphics Defaults");
                    EXPECT_FALSE(sheet.item(611) != nullptr && sheet.item(611)->isVisibleTo(&sheet))
                        << "the defaults sheet has no Apply";
                  }});
  frame_->onCommand(cmd::kGraphicsDefaults);
  EXPECT_TRUE(dialogs.unexpected().empty());
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// "General Options..." opens the options sheet; Cancel writes nothing.
TEST_F(MainFrameTest, GeneralOptionsOpensTheOptionsSheet) {
  const auto folder = testing::freshTestPath("general_options_ini");
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  gui::ScriptedDialogs dialogs;
  dialogs.expect({"GLOBAL_SHEET", {}, 2, [](gui::ModalWindow& sheet) {
                    EXPECT_EQ(sheet.windowTitle().toStdString(), "General Options");
                  }});
  frame_->onCommand(cmd::kGeneralOptions);
  EXPECT_TRUE(dialogs.unexpected().empty());
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder / "Tamrix32.ini"));
}

// Unticking "Display button bars" takes the bar off the open windows at once.
TEST_F(MainFrameTest, ButtonBarsOffInTheOptionsSheetLeaveTheOpenWindows) {
  const auto folder = testing::freshTestPath("button_bar_ini");
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  globalSettings().defaultDataFolder = globalSettings().tempFolder = globalSettings().databaseIniFolder =
      folder.string();
  globalSettings().buttonBar = 1;
  executeCommandText("wfcreate(wf=bars) u 5", true);
  executeCommandText("series x = @trend", true);
  executeCommandText("show x", true);
  gui::TBaseWindow* window = nullptr;
  for (gui::TBaseWindow* w : gui::openWindows()) {
    if (w->namedObject() != nullptr && w->namedObject()->typeCode() == typecode::kSeries) window = w;
  }
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->strip(), nullptr);
  lastGlobalOptionsPosition().clear();  // opens on "Appearance"
  gui::ScriptedDialogs dialogs;
  dialogs.expect({"GLOBAL_SHEET", {{globalopt::kButtonBars, "0"}}, 1});
  frame_->onCommand(cmd::kGeneralOptions);
  EXPECT_TRUE(dialogs.unexpected().empty());
  EXPECT_EQ(window->strip(), nullptr);
  EXPECT_EQ(SettingsStore(globalSettings()).readInt(settingssection::kOptions, settingskey::kButtonBar, -1), 0);
}

// Turning the start-up check on asks first when the program folder cannot
// be written (here: it is gone); No leaves the check off, and once it is
// on, asking again changes nothing.
TEST_F(MainFrameTest, CheckingAtStartUpAsksWhenTheProgramFolderCannotBeWritten) {
  const auto folder = testing::freshTestPath("update_check_ini");
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  globalSettings().programFolder = (folder / "no such folder").string();
  globalSettings().updateDays = 0;
  const auto updateDays = [] {
    return SettingsStore(globalSettings()).readInt(settingssection::kOptions, settingskey::kUpdateDays, -1);
  };
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  frame_->onCommand(cmd::kCheckUpdatesAtStartup);
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("Proceed with turning on Check updates?"), std::string::npos);
  EXPECT_EQ(updateDays(), -1);
  EXPECT_FALSE(frame_->commandState(cmd::kCheckUpdatesAtStartup)->checked);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  frame_->onCommand(cmd::kCheckUpdatesAtStartup);
  EXPECT_EQ(updateDays(), 1);
  const size_t shown = ui_->shownMessages().size();
  frame_->onCommand(cmd::kCheckUpdatesAtStartup);
  EXPECT_EQ(ui_->shownMessages().size(), shown);
  frame_->onCommand(cmd::kNoUpdateChecksAtStartup);
  EXPECT_EQ(updateDays(), 0);
  EXPECT_TRUE(ui_->unexpectedMessages().empty());
}

TEST_F(MainFrameTest, TheAboutBoxSwapsVersionAndCreditsAndFollowsTheScreen) {
  EXPECT_EQ(aboutTemplateFor(96), "ABOUTBOX");
  EXPECT_EQ(aboutTemplateFor(120), "ABOUTBOXBIGFONT");
  EXPECT_TRUE(creditsText(96).starts_with("By:  "));
  EXPECT_NE(creditsText(96).find("\n       "), std::string::npos);
  EXPECT_EQ(creditsText(120).find("By:"), std::string::npos);
  EXPECT_EQ(creditsText(120).find("\n "), std::string::npos) << "no indent at 120 dots per inch";

  gui::ScriptedDialogs dialogs;
  dialogs.expect({"ABOUTBOX", {}, 1, [](gui::ModalWindow& about) {
                    EXPECT_TRUE(about.item(kVersionText)->isVisibleTo(&about));
                    EXPECT_FALSE(about.item(kCreditsText)->isVisibleTo(&about));
                    EXPECT_NE(about.itemText(kVersionText).find(" Edition - "), std::string::npos);
                    ASSERT_TRUE(about.clickButton(kCreditsButton));
                    EXPECT_FALSE(about.item(kVersionText)->isVisibleTo(&about));
                    EXPECT_TRUE(about.item(kCreditsText)->isVisibleTo(&about));
                    ASSERT_TRUE(about.clickButton(kCreditsButton));
                    EXPECT_TRUE(about.item(kVersionText)->isVisibleTo(&about));
                  }});
  frame_->onCommand(cmd::kAbout);
  EXPECT_EQ(dialogs.seen(), (std::vector<std::string>{"ABOUTBOX"}));
  EXPECT_TRUE(dialogs.unexpected().empty());
}

TEST(SplashWindow, AStatusStripOnlyOnceATextWasSet) {
  TTXSplashWindow splash;
  ASSERT_EQ(splash.picture().size(), QSize(356, 288));
  splash.showSplash();
  const QPoint inStrip(200, 270);
  const QColor picture = splash.picture().pixelColor(inStrip);
  ASSERT_NE(picture, QColor(Qt::white));
  EXPECT_EQ(splash.grab().toImage().pixelColor(inStrip), picture) << "the picture alone";
  splash.setStatusText("Loading");
  const QImage shown = splash.grab().toImage();
  EXPECT_EQ(shown.pixelColor(152, 262), QColor(Qt::white)) << "the strip";
  EXPECT_EQ(shown.pixelColor(100, 100), splash.picture().pixelColor(100, 100));
}

// The dialogs of commands typed without their arguments, run by the window
// backend and answered by script as a user would.
class MenuDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    previous_ = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
    executeCommandText("wfcreate(wf=dialogs) u 10", true);
    executeCommandText("series x = 11 - @trend", true);
    ASSERT_FALSE(threadErrorPending());
  }
  void TearDown() override {
    while (!openWorkbooks().empty()) closeWorkbook(openWorkbooks().back());
    (void)ui::installUiBackend(std::move(previous_));
    threadErrorClear();
  }

  std::unique_ptr<ui::UiBackend> previous_;
};

TEST_F(MenuDialogsTest, TheDialogsTakeWhatTheUserTyped) {
  gui::ScriptedDialogs dialogs;
  dialogs.expect({"Genr", {{778, "y = x * 2"}}, 1});
  executeCommandText("genr", true);
  dialogs.expect({"OBJ_COPY", {{920, "x"}, {921, "z"}}, 1});
  executeCommandText("copy", true);
  dialogs.expect({"OBJ_NEW", {{332, "Matrix-Vector-Coef"}, {333, "m"}}, 1});
  dialogs.expect({"OBJ_NEWMATRIX", {{772, "1"}, {775, "3"}, {774, "3"}}, 1});
  executeCommandText("new", true);
  dialogs.expect({"WF_Sort", {{854, "x"}, {855, "1"}}, 1});
  executeCommandText("sort", true);
  dialogs.expect({"Sample", {{490, "3 6"}, {491, "x > 4"}}, 1});
  executeCommandText("smpl", true);
  dialogs.expect({"PROG_RUN", {}, 2});
  executeCommandText("run", true);
  EXPECT_EQ(dialogs.seen(),
            (std::vector<std::string>{"Genr", "OBJ_COPY", "OBJ_NEW", "OBJ_NEWMATRIX", "WF_Sort", "Sample", "PROG_RUN"}));
  EXPECT_TRUE(dialogs.unexpected().empty()) << (dialogs.unexpected().empty() ? "" : dialogs.unexpected()[0]);
  EXPECT_EQ(dialogs.pending(), 0u);

  // What the answers did: x ran 11 down to 2; y = 2x and z = x were made,
  // then the sort put the rows in ascending order of x (2 at the first
  // observation ... 11 at the tenth); m is a symmetric matrix; the sample is observations
  // 3-6 where x > 4, so a series made now fills 4-6 but not 3, where x is 4.
  executeCommandText("series ones = 1", true);
  ASSERT_FALSE(threadErrorPending());
  const auto seriesNamed = [](const char* name) {
    return dynamic_cast<series*>(activePage()->findObject(vstring(name), typecode::kSeries, false));
  };
  series* x = seriesNamed("X");
  series* y = seriesNamed("Y");
  series* z = seriesNamed("Z");
  series* ones = seriesNamed("ONES");
  ASSERT_TRUE(x != nullptr && y != nullptr && z != nullptr && ones != nullptr);
  EXPECT_EQ(x->valueAt(0), 2) << "sorted ascending";
  EXPECT_EQ(x->valueAt(9), 11);
  EXPECT_EQ(y->valueAt(0), 4);
  EXPECT_EQ(z->valueAt(9), 11);
  std::vector<int32_t> filled;
  for (int32_t i = 0; i < ones->obsCount(); ++i) {
    if (!std::isnan(ones->valueAt(i))) filled.push_back(i);
  }
  EXPECT_EQ(filled, (std::vector<int32_t>{3, 4, 5}));
  EXPECT_NE(activePage()->findObject(vstring("M"), typecode::kSymmetricMatrix, false), nullptr);
}

}  // namespace
}  // namespace tamrix
