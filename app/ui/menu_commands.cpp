// The menu commands of the main menu, the object windows' menus and the
// toolbar popups. Most issue the command line the user could type, so that
// a menu item and the command do the same thing; the rest act on windows,
// open documents, run add-ins or end the program.

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "app/shell/headless_start.h"
#include "app/shell/help_folder.h"
#include "app/shell/help_host.h"
#include "app/shell/html_viewer.h"
#include "app/shell/idle_turn.h"
#include "app/shell/system_probes.h"
#include "app/ui/about_dialog.h"
#include "app/ui/addin_dialogs.h"
#include "app/ui/addin_list_dialog.h"
#include "app/ui/global_options_sheet.h"
#include "app/ui/main_frame.h"
#include "app/ui/print_dialogs.h"
#include "app/ui/status_bar.h"
#include "app/update/update_client.h"
#include "database/db_registry.h"
#include "database/ui/holder_clipboard.h"
#include "graph/model/options_sheet.h"
#include "gui/menus/addin_menu.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/sub_window.h"
#include "gui/windows/window_collection.h"
#include "lang/command/command_processor.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "output/spool/print_destination.h"
#include "output/text/ui/command_window.h"
#include "output/text/ui/edit_client.h"
#include "platform/settings/registry_paths.h"
#include "platform/sys/spawned_process.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/exit_request.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/prog_registry.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

namespace cmd = gui::menucommand;

constexpr int32_t kUnableToOpenHomePage = 1034;
constexpr std::string_view kPolicyKey = "HKLM\\Software\\Kelmora\\Tamrix\\7.00.000";
constexpr std::string_view kDisabledByAdministrator = "This feature has been disabled by your administrator.";

struct CommandLineItem {
  int32_t id;
  const char* text;
  bool forWindow;  // issued for the active object window
};

// Items that issue the command line the user could type.
constexpr CommandLineItem kCommandLines[] = {
    {cmd::kNewWorkfile, "CREATE", false},
    {cmd::kNewDatabase, "DBCREATE", false},
    {cmd::kNewTextFile, "EDIT", false},
    {cmd::kNewProgram, "PROGRAM", false},
    {cmd::kOpenWorkfile, "LOAD", false},
    {cmd::kOpenForeignData, "LOAD(FOREIGN)", false},
    {cmd::kOpenDatabase, "DBOPEN", false},
    {cmd::kOpenPrograms, "OPEN(P)", false},
    {cmd::kOpenAddinPrograms, "OPEN(A)", false},
    {cmd::kOpenTextFile, "OPEN(T)", false},
    {cmd::kLoadWorkfilePage, "PAGELOAD", false},
    {cmd::kSaveWorkfilePage, "PAGESAVE", false},
    {cmd::kConferenceBoardFetch, "CBOC", false},
    {cmd::kTsdImport, "TSDFETCH", false},
    {cmd::kTsdExport, "TSDSTORE", false},
    {cmd::kRead, "READ", false},
    {cmd::kImportFromFile, "IMPORT(FOREIGN)", false},
    {cmd::kWrite, "WRITE", false},
    {cmd::kKvbFetch, "CFETCH", false},
    {cmd::kRun, "RUN", false},
    {cmd::kNewObject, "NEW", false},
    {cmd::kFetchFromDatabase, "FETCH", false},
    {cmd::kSample, "SMPL", true},
    {cmd::kQuickGraph, "QUICKGRAPH", false},
    {cmd::kStructurePage, "PAGESTRUCT", false},
    {cmd::kEstimateEquation, "LS", false},
    {cmd::kEmptyGroup, "DATA", false},
    {cmd::kEstimateSystem, "SYS", false},
    {cmd::kCorrelogram, "IDENT", false},
    {cmd::kUnitRootTest, "UROOT", false},
    {cmd::kVarianceRatioTest, "VRATIO", false},
    {cmd::kHistogramAndStats, "HIST", false},
    {cmd::kExponentialSmoothing, "SMOOTH", false},
    {cmd::kSeasonalAdjustment, "SEAS", false},
    {cmd::kHodrickPrescottFilter, "HPF", false},
    {cmd::kJohansenCointegrationTest, "COINT", false},
    {cmd::kCrossCorrelogram, "CROSS", false},
    {cmd::kCorrelations, "COR", false},
    {cmd::kCovariances, "COV", false},
    {cmd::kCommonSampleStatistics, "STATS(C)", false},
    {cmd::kIndividualSampleStatistics, "STATS(I)", false},
    {cmd::kGrangerCausalityTest, "CAUSE", false},
    {cmd::kEstimateVar, "VAR", false},
    {cmd::kGenerateSeries, "GENR", false},
    {cmd::kShow, "SHOW", false},
    {cmd::kGenerateForWindow, "GENR", true},
};

struct DocumentItem {
  int32_t id;
  const char* file;
};

constexpr DocumentItem kDocuments[] = {
    {cmd::kUsersGuideOne, "Tamrix 7 Users Guide I.pdf"},
    {cmd::kUsersGuideTwo, "Tamrix 7 Users Guide II.pdf"},
    {cmd::kCommandReferenceDocument, "Tamrix 7 Command Ref.pdf"},
    {cmd::kObjectReferenceDocument, "Tamrix 7 Object Ref.pdf"},
    {cmd::kSupplement71, "Tamrix 71 Supplement.pdf"},
    {cmd::kSupplement72, "Tamrix 72 Supplement.pdf"},
};

struct WebItem {
  int32_t id;
  const char* address;
};

// The maker's pages; the addresses are this build's settings.
constexpr WebItem kWebItems[] = {
    {cmd::kHomePage, "https://www.tamrix.org/"},
    {cmd::kDownloadAddins, "https://www.tamrix.org/addins/"},
    {cmd::kUserForum, "https://forum.tamrix.org/"},
};

struct HelpItem {
  int32_t id;
  int32_t context;  // 0: the contents
};

constexpr HelpItem kHelpTopics[] = {
    {cmd::kHelpTopics, 0},          {cmd::kObjectReference, 20001},      {cmd::kFunctionReference, 30000},
    {cmd::kMatrixReference, 40000}, {cmd::kProgrammingReference, 40001}, {cmd::kWhatsNew7, 10001},
    {cmd::kWhatsNew71, 10002},      {cmd::kBasicCommandReference, 20000}};

// The administrator's switches, read once from the machine's policy key: a
// value is on when it reads "1", "yes" or "y" in any case.
struct PolicySwitch {
  bool disabled = false;
  std::string message;
};

PolicySwitch readPolicySwitch(const char* feature, const char* messageName) {
  PolicySwitch out;
  std::string text;
  if (!platform::regReadString(kPolicyKey, feature, text)) return out;
  out.disabled = asciiEqualsNoCase(text, "1") || asciiEqualsNoCase(text, "yes") || asciiEqualsNoCase(text, "y");
  if (out.disabled && !platform::regReadString(kPolicyKey, messageName, out.message)) out.message.clear();
  return out;
}

const PolicySwitch& documentationPolicy() {
  static const PolicySwitch policy = readPolicySwitch("DisablePDFHelpFeature", "DisablePDFHelpMsg");
  return policy;
}

const PolicySwitch& updatePolicy() {
  static const PolicySwitch policy = readPolicySwitch("DisableUpdateFeature", "DisableUpdateMsg");
  return policy;
}

void showDisabledByAdministrator(const PolicySwitch& policy) {
  std::string text(kDisabledByAdministrator);
  if (!policy.message.empty()) text += "\r\n\r\n" + policy.message;
  (void)ui::messageBox("MSG_EXCLAMATION", text);
}

// The desktop opens what it is given; xdg-open answers once it handed it on.
// Why the last target the desktop was handed could not be shown, when the
// program knows; empty otherwise.
std::string& openFailure() {
  static std::string reason;
  return reason;
}

bool isWebPage(const std::string& target) {
  const std::string lower = asciiLowerCopy(target);
  return lower.ends_with(".html") || lower.ends_with(".htm");
}

bool openWithDesktop(const std::string& target) {
  openFailure().clear();
  // xdg-open exits 0 once it has started a text browser, which ends at once
  // without a terminal and shows nothing.
  if (isWebPage(target)) {
    if (const std::string viewer = terminalOnlyHtmlViewer(desktopHtmlViewerFacts()); !viewer.empty()) {
      openFailure() = "the desktop opens web pages with " + viewer + ", a text browser that needs a terminal";
      return false;
    }
  }
  platform::SpawnRequest request;
  request.arguments = {"xdg-open", target};
  request.streams = platform::SpawnStreams::kNull;
  std::string failure;
  std::unique_ptr<platform::SpawnedProcess> child = platform::SpawnedProcess::start(request, failure);
  if (child == nullptr) return false;
  if (child->wait(10000, {}) != platform::SpawnedProcess::WaitEnd::kExited) {
    child->release();
    return true;
  }
  return child->exitCode() == 0;
}

DesktopOpener theOpener = openWithDesktop;

void showErrorWithPath(int32_t code, const std::string& path) {
  if (!openFailure().empty()) {
    // The page and why it cannot be shown.
    const std::string text = path + "\n\ncannot be shown: " + openFailure() + ".";
    openFailure().clear();
    (void)ui::messageBox("MSG_ERROR", text);
    return;
  }
  threadErrorSetWithTexts(code, vstring(path.c_str()), vstring());
  showThreadError();
}

void openDocument(const std::string& path) {
  if (!theOpener(path)) showErrorWithPath(errorcode::kUnableToOpen, path);
}

std::string documentPath(std::string_view file) {
  return (std::filesystem::path(globalSettings().helpFolder) / std::string(file)).string();
}

// The document READ ME opens, empty when there is none: Readme.pdf of the
// documentation folder, or its patch when that is newer; else the README
// page that the install lays among the language reference's pages.
std::filesystem::path readmeDocument() {
  const std::filesystem::path readme = documentPath("Readme.pdf");
  const std::filesystem::path patch = documentPath("ReadmePatch.pdf");
  std::error_code error;
  if (std::filesystem::exists(readme, error)) {
    if (std::filesystem::exists(patch, error) &&
        std::filesystem::last_write_time(patch, error) > std::filesystem::last_write_time(readme, error)) {
      return patch;
    }
    return readme;
  }
  const std::filesystem::path page = documentPath("Tamrix7Help/readme.html");
  return std::filesystem::is_regular_file(page, error) ? page : std::filesystem::path();
}

// The page Sample Programs & Data opens: Example Files/readme.html of the
// program folder, or where that is missing the page of the examples folder
// that the install lays beside the documents.
std::filesystem::path samplesPage() {
  const std::filesystem::path own =
      std::filesystem::path(globalSettings().programFolder) / "Example Files" / "readme.html";
  const std::filesystem::path installed = documentPath("examples/readme.html");
  std::error_code error;
  return !std::filesystem::is_regular_file(own, error) && std::filesystem::is_regular_file(installed, error)
             ? installed
             : own;
}

void openReadme() {
  const std::filesystem::path readme = readmeDocument();
  if (!readme.empty()) openDocument(readme.string());
}

// Checking for updates at start-up: "Update Days" becomes 1 or 0.
void setUpdateChecks(bool on) {
  globalSettings().updateDays = on ? 1 : 0;
  SettingsStore store(globalSettings());
  if (!store.writeInt(settingssection::kOptions, settingskey::kUpdateDays, on ? 1 : 0)) showThreadError();
}

// The program folder cannot take an update's files when the write test
// fails there and the process cannot count on rights of its own (run
// elevated, or not by an administrator); a folder on this system always
// lies on a local file system.
bool updatesCannotInstall() {
  bool denied = false;
  if (folderIsWritable(globalSettings().programFolder, denied)) return false;
  return isElevated() || !isAdministrator();
}

void turnOnUpdateChecks() {
  if (updatePolicy().disabled) {
    setUpdateChecks(false);
    showDisabledByAdministrator(updatePolicy());
    return;
  }
  if (globalSettings().updateDays != 0) return;
  if (updatesCannotInstall() &&
      !ui::askYesNo(
          "It appears that you do not have write/modify permissions in the current Tamrix folder.  This "
          "will cause any updates that are downloaded to fail during install.\r\n\r\n"
          "Proceed with turning on Check updates?")) {
    return;
  }
  setUpdateChecks(true);
}

void notImplemented() {
  threadErrorSet(errorcode::kNotYetImplemented);
  showThreadError();
}

// Runs an add-in's program; the path is always quoted, so that a blank or
// a quote in it cannot change the command.
void runAddin(const AddinEntry& entry) {
  const std::string text = "EXEC " + quotedCommandPath(entry.programPath);
  executeCommandText(text.c_str(), true);
}

// The i-th menu entry that is global (typeCode 0) or serves the type.
const AddinEntry* addinAt(int32_t typeCode, int32_t index) {
  const ProgRegistry& registry = progRegistry();
  int32_t seen = 0;
  for (int32_t i = 0; i < registry.entryCount(); ++i) {
    const AddinEntry* e = registry.entry(i);
    if (e != nullptr && gui::addinServes(*e, typeCode) && seen++ == index) return e;
  }
  return nullptr;
}

int32_t activeObjectType() {
  gui::TBaseWindow* window = gui::currentObjectWindow();
  nobject* shown = window != nullptr ? window->namedObject() : nullptr;
  return shown != nullptr ? shown->typeCode() : 0;
}

void runRecentFile(int32_t slot) {
  const std::string& stored = globalSettings().recentFiles[static_cast<size_t>(slot)];
  if (stored.empty()) return;
  const bool quoted = stored.size() >= 2 && stored.front() == '"' && stored.back() == '"';
  const std::string text = "OPEN(HISTORY) " + (quoted ? stored : quotedCommandPath(stored));
  executeCommandText(text.c_str(), true);
}

// The object window on top of the others, the command window left out;
// null when there is none.
gui::TBaseWindow* topObjectWindow(const CommandWindow* command) {
  QMdiArea* area = gui::frameState().mdiArea;
  if (area == nullptr) return nullptr;
  const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    for (gui::TBaseWindow* w : gui::openWindows())
      if (w != command && w->subWindow() == *it && (*it)->isVisible()) return w;
  }
  return nullptr;
}

}  // namespace

void raiseObjectWindow(gui::TBaseWindow& window) {
  if (QMdiSubWindow* sub = window.subWindow(); sub != nullptr && sub->mdiArea() != nullptr)
    sub->mdiArea()->setActiveSubWindow(sub);
  if (window.pane() != nullptr)
    window.pane()->setFocus();
  else
    window.setFocus();
}

namespace {

void swapCommandFocus() {
  CommandWindow* command = commandWindow();
  if (command == nullptr) return;
  TEditClient* editor = command->editor();
  const bool inCommand = editor != nullptr && editor->hasFocus();
  gui::TBaseWindow* active = gui::frameState().activeChild;
  // Typing keeps the command window active, so the window to switch to is
  // the one on top of the object windows.
  if (inCommand && (active == nullptr || active == command)) active = topObjectWindow(command);
  if (inCommand && active != nullptr && active != command) {
    raiseObjectWindow(*active);
  } else if (editor != nullptr) {
    (void)focusMainFrame();
  }
}

}  // namespace

std::vector<gui::TBaseWindow*> listedObjectWindows() {
  const CommandWindow* command = commandWindow();
  const bool docked = command == nullptr || !command->isFloating();
  std::vector<gui::TBaseWindow*> listed;
  for (gui::TBaseWindow* w : gui::openWindows()) {
    if (w == command && docked) continue;
    if (const QMdiSubWindow* sub = w->subWindow(); sub != nullptr && sub->isVisible()) listed.push_back(w);
  }
  return listed;
}

gui::TBaseWindow* activeListedWindow() {
  const std::vector<gui::TBaseWindow*> listed = listedObjectWindows();
  const QMdiArea* area = gui::frameState().mdiArea;
  const QMdiSubWindow* active = area != nullptr ? area->activeSubWindow() : nullptr;
  for (gui::TBaseWindow* w : listed)
    if (active != nullptr && w->subWindow() == active) return w;
  // Typing keeps the docked command window active: the window in front
  // stands for the object windows.
  gui::TBaseWindow* top = topObjectWindow(commandWindow());
  return std::find(listed.begin(), listed.end(), top) != listed.end() ? top : nullptr;
}

void activateListedWindow(int32_t step) {
  const std::vector<gui::TBaseWindow*> listed = listedObjectWindows();
  if (listed.empty()) return;
  const auto count = static_cast<int32_t>(listed.size());
  const auto at = std::find(listed.begin(), listed.end(), activeListedWindow());
  int32_t index = 0;
  if (at != listed.end()) {
    index = static_cast<int32_t>(at - listed.begin());
    // From the command window the first step reaches the window in front.
    const QMdiArea* area = gui::frameState().mdiArea;
    const bool fromCommand = area != nullptr && (*at)->subWindow() != area->activeSubWindow();
    if (!fromCommand) index = ((index + step) % count + count) % count;
  }
  raiseObjectWindow(*listed[static_cast<size_t>(index)]);
}

namespace {

// The pane of the active object window that edit and spreadsheet items
// address; null without one.
gui::TSubWindow* activePane() {
  gui::TBaseWindow* window = gui::currentObjectWindow();
  if (window == nullptr) return nullptr;
  gui::TSubWindow* pane = window->activeCommandPane();
  return pane != nullptr ? pane : window->pane();
}

constexpr int32_t kPaneItems[] = {cmd::kPrint,
                                  cmd::kCut,
                                  cmd::kCopy,
                                  cmd::kPaste,
                                  cmd::kPasteSpecial,
                                  cmd::kToggleSample,
                                  cmd::kToggleObsIds,
                                  cmd::kToggleLabel,
                                  cmd::kToggleTranspose,
                                  cmd::kClearContents,
                                  cmd::kInsertObservations,
                                  cmd::kDeleteObservations,
                                  cmd::kOpenSelected,
                                  cmd::kRemoveSeries,
                                  cmd::kInsertSeries};

bool isPaneItem(int32_t id) {
  return std::find(std::begin(kPaneItems), std::end(kPaneItems), id) != std::end(kPaneItems);
}

// Edit, print and spreadsheet items go to the active pane, the window
// brought up to date first; false for other numbers.
bool runPaneItem(int32_t id) {
  if (!isPaneItem(id)) return false;
  gui::TBaseWindow* window = gui::currentObjectWindow();
  gui::TSubWindow* pane = activePane();
  if (window == nullptr || pane == nullptr) return true;
  window->refreshIfPending();
  ui::pushBusyCursor();
  switch (id) {
    case cmd::kPrint: {
      // Printed from its window, a view asks for its print options first.
      const PrintFromWindowScope fromWindow;
      pane->print();
      break;
    }
    case cmd::kCut: pane->cut(); break;
    case cmd::kCopy: pane->copy(); break;
    case cmd::kPaste: pane->paste(); break;
    case cmd::kPasteSpecial: pane->pasteSpecial(); break;
    case cmd::kToggleSample: pane->toggleSample(); break;
    case cmd::kToggleObsIds: pane->toggleObsIds(); break;
    case cmd::kToggleLabel: pane->toggleDetails(); break;
    case cmd::kToggleTranspose: pane->toggleTranspose(); break;
    case cmd::kClearContents: pane->clearContents(0); break;
    case cmd::kInsertObservations: pane->insertOrDeleteObservations(false); break;
    case cmd::kDeleteObservations: pane->insertOrDeleteObservations(true); break;
    case cmd::kOpenSelected: pane->openSelected(); break;
    case cmd::kRemoveSeries: pane->removeSeries(); break;
    case cmd::kInsertSeries: pane->insertSeries(); break;
    default: break;
  }
  ui::popBusyCursor();
  if (threadErrorPending()) showThreadError();
  return true;
}

// Copy selected...: an object's window opens a copy of it in a window of
// its own; a workfile window copies its selected objects within the page
// (or, with none selected, issues COPY); anything else is the COPY command.
void copySelected() {
  gui::TBaseWindow* window = gui::currentObjectWindow();
  nobject* shown = window != nullptr ? window->shownObject() : nullptr;
  if (shown != nullptr && shown->typeCode() == typecode::kWorkfile) {
    window->onCommand(cmd::kCopySelected);
    return;
  }
  if (shown != nullptr && shown->typeCode() != typecode::kDatabase) {
    nobject* copied = shown->copy(vstring());
    if (copied == nullptr || threadErrorPending()) {
      delete copied;
      if (threadErrorPending()) showThreadError();
      return;
    }
    if (!gui::showNewObjectWindow(*copied) && threadErrorPending()) showThreadError();
    return;
  }
  executeCommandText("COPY", true);
}

void runNumberedWindowCommand(int32_t id) {
  gui::TBaseWindow* window = gui::currentObjectWindow();
  if (window == nullptr) return;
  window->setFocus();
  const int32_t previous = commandActive;
  commandActive = 1;
  window->onCommand(id);
  commandActive = previous;
}

}  // namespace

DesktopOpener installDesktopOpenerForTest(DesktopOpener opener) {
  const DesktopOpener previous = theOpener;
  theOpener = opener != nullptr ? opener : openWithDesktop;
  return previous;
}

bool openOnDesktop(const std::string& target) { return theOpener(target); }

void showHelpContext(int32_t context) {
  if (!ensureHelpFolderAllowed()) return;
  // The viewer's host takes the topic when one runs; else the browser shows
  // the help folder's page.
  if (showHelpTopic(context) == 0) {
    const std::string page = helpPagePath(globalSettings().helpFolder, context);
    if (page.empty()) {
      showErrorWithPath(errorcode::kUnableToOpen, (std::filesystem::path(globalSettings().helpFolder) / "Tamrix7Help").string());
      return;
    }
    if (!theOpener(page)) {
      showErrorWithPath(errorcode::kUnableToOpen, page);
      return;
    }
  }
  helpShownThisSession = true;
}

bool helpDocumentInstalled(int32_t id) {
  std::error_code error;
  for (const DocumentItem& item : kDocuments) {
    if (item.id == id) return std::filesystem::is_regular_file(documentPath(item.file), error);
  }
  if (id == cmd::kReadMe) return !readmeDocument().empty();
  if (id == cmd::kSamplePrograms) return std::filesystem::is_regular_file(samplesPage(), error);
  return true;
}

bool carriesOutForWindow(int32_t id) {
  if (isPaneItem(id)) return true;
  return std::any_of(std::begin(kCommandLines), std::end(kCommandLines),
                     [id](const CommandLineItem& item) { return item.id == id; });
}

bool runMenuCommand(TTamrixFrame& frame, int32_t id) {
  for (const CommandLineItem& item : kCommandLines) {
    if (item.id != id) continue;
    const std::vector<gui::TBaseWindow*> before = listedObjectWindows();
    if (item.forWindow) {
      executeCommandTextForWindow(item.text, gui::currentObjectWindow(), true);
    } else {
      executeCommandText(item.text, true);
    }
    // The window New Object opened takes the keys, for its object to be
    // filled in (a state space's or System's specification typed).
    if (id == cmd::kNewObject) {
      for (gui::TBaseWindow* w : listedObjectWindows())
        if (std::find(before.begin(), before.end(), w) == before.end()) raiseObjectWindow(*w);
    }
    if (id == cmd::kRun && threadErrorPending()) showThreadError();
    return true;
  }
  for (const DocumentItem& item : kDocuments) {
    if (item.id != id) continue;
    if (documentationPolicy().disabled) {
      showDisabledByAdministrator(documentationPolicy());
    } else {
      openDocument(documentPath(item.file));
    }
    return true;
  }
  for (const WebItem& item : kWebItems) {
    if (item.id != id) continue;
    if (!theOpener(item.address)) showErrorWithPath(kUnableToOpenHomePage, item.address);
    return true;
  }
  for (const HelpItem& item : kHelpTopics) {
    if (item.id != id) continue;
    ui::clearStatusText();
    showHelpContext(item.context);
    return true;
  }
  if (id >= cmd::kFirstRecentFile && id <= cmd::kLastRecentFile) {
    runRecentFile(id - cmd::kFirstRecentFile);
    return true;
  }
  if (id >= cmd::kFirstGlobalAddin && id < cmd::kFirstGlobalAddin + cmd::kMostListedAddins) {
    if (const AddinEntry* e = addinAt(0, id - cmd::kFirstGlobalAddin)) runAddin(*e);
    return true;
  }
  if (id >= cmd::kFirstObjectAddin && id < cmd::kFirstObjectAddin + cmd::kMostListedAddins) {
    if (const AddinEntry* e = addinAt(activeObjectType(), id - cmd::kFirstObjectAddin)) runAddin(*e);
    return true;
  }
  if (runPaneItem(id)) return true;
  if (cmd::isWindowViewCommand(id)) {
    runNumberedWindowCommand(id);
    return true;
  }
  switch (id) {
    case cmd::kExit:
      (void)exitRequestHook(0);
      return true;
    case cmd::kMoreGlobalAddins:
    case cmd::kMoreObjectAddins: {
      const bool objectMode = id == cmd::kMoreObjectAddins;
      if (std::optional<std::string> path = chooseAddinProgram(objectMode, objectMode ? activeObjectType() : 0)) {
        const std::string text = "EXEC " + quotedCommandPath(*path);
        executeCommandText(text.c_str(), true);
      }
      return true;
    }
    case cmd::kManageAddins:
      runAddinManager();
      return true;
    case cmd::kPrintSetup:
      // Without a printer there is nothing to set up.
      if (runPrintOptionsDialog("PRINTOPT", false, false) == -1) {
        threadErrorSet(errorcode::kPrinterDriver);
        showThreadError();
      }
      return true;
    case cmd::kCheckUpdatesNow:
      if (updatePolicy().disabled) {
        showDisabledByAdministrator(updatePolicy());
        return true;
      }
      initUpdateClient();
      if (!isOnlyRunningInstance()) {
        threadErrorSet(2108);
      } else {
        (void)startUpdateCheck(true);
      }
      if (threadErrorPending()) showThreadError();
      return true;
    case cmd::kDeferredWindowItem:
      notImplemented();
      return true;
    case cmd::kPasteAsNewWorkfile:
      gui::pasteIntoWorkfile(nullptr);
      return true;
    case cmd::kReadMe:
      if (documentationPolicy().disabled) {
        showDisabledByAdministrator(documentationPolicy());
      } else {
        openReadme();
      }
      return true;
    case cmd::kSamplePrograms:
      openDocument(samplesPage().string());
      return true;
    case cmd::kAbout:
      runAboutBox();
      return true;
    case cmd::kGraphicsDefaults:
      // "Graphics Defaults...": the options sheet over the global defaults;
      // its OK keeps them in the settings and the defaults file.
      if (const OptionsSheetRunner run = optionsSheetRunner()) (void)run(nullptr, false, grsheet::kDefaults);
      if (threadErrorPending()) showThreadError();
      return true;
    case cmd::kCloseAllObjects:
      (void)frame.closeAllObjectWindows();
      return true;
    case cmd::kCloseAll:
      (void)frame.closeAllWindows();
      return true;
    case cmd::kSwapCommandFocus:
      swapCommandFocus();
      return true;
    case cmd::kToggleCommandDocking:
      frame.startDockingToggle();
      return true;
    case cmd::kActivateNext:
      activateListedWindow(1);
      return true;
    case cmd::kCascade: {
      gui::WindowCollection windows;
      windows.cascade();
      return true;
    }
    case cmd::kNoAddins:
      return true;
    case cmd::kCopySelected: copySelected(); return true;
    case cmd::kGeneralOptions:
      runGlobalOptions(nullptr);
      return true;
    case cmd::kDatabaseRegistry:
      (void)databaseRegistry().runRegistryDialog();
      if (threadErrorPending()) showThreadError();
      return true;
    case cmd::kCheckUpdatesAtStartup:
      turnOnUpdateChecks();
      return true;
    case cmd::kNoUpdateChecksAtStartup:
      setUpdateChecks(false);
      return true;
    case kResetStatusCommand:
      if (StatusBar* bar = frame.statusLine(); bar != nullptr && displayUpdatesWanted()) bar->resetMessage(true, false);
      return true;
    default:
      return false;
  }
}

}  // namespace tamrix
