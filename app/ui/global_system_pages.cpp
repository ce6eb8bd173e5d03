// The program, external-program, proxy, folder and system pages of the
// options sheet. The folders and the memory reserve go to the per-user
// product settings rather than the settings file, and several of these
// values take effect at the next start, which the pages say.

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/global_option_pages.h"
#include "app/ui/global_options_sheet.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/windows/base_window.h"
#include "gui/windows/window_collection.h"
#include "platform/com/class_registry.h"
#include "platform/text/code_page.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/process_heap.h"
#include "runtime/settings/registry_paths.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace id = globalopt;

constexpr int32_t kPathMissing = 1813;
constexpr int32_t kPathChars = 256;
constexpr int32_t kProgIdChars = 256;
constexpr std::string_view kRestartForPaths =
    "You will have to restart Tamrix for some of the changes you have specified to take effect";

constexpr ControlTemplate kProgramControls[] = {
    {-1, ControlKind::Static, "&Maximum allowable errors before halting:", {7, 9, 150, 8}},
    {id::kMaxErrors, ControlKind::Edit, "", {160, 7, 40, 12}},
    {id::kBackupProgram, ControlKind::CheckBox,
     "When saving over an existing program file on disk, keep the previous .PRG file using the file extension  .~RG",
     {7, 24, 232, 18}},
    {id::kVersion4, ControlKind::CheckBox,
     "Version 4 compatible variable substitution, and program string and NA boolean comparisons", {7, 46, 232, 18}},
    {-1, ControlKind::GroupBox, "Editor", {7, 68, 232, 76}},
    {id::kColoring, ControlKind::CheckBox, "&Use syntax coloring", {13, 80, 150, 10}},
    {-1, ControlKind::Static, "&Indent:", {13, 96, 40, 8}},
    {id::kAutoIndent, ControlKind::ComboBox, "", {60, 94, 110, 60}},
    {id::kWordWrap, ControlKind::CheckBox, "&Enable word wrap", {13, 112, 150, 10}},
    {-1, ControlKind::Static, "&Tab size (in spaces):", {13, 128, 80, 8}},
    {id::kTabSize, ControlKind::Edit, "", {96, 126, 24, 12}},
};
constexpr DialogTemplate kProgramTemplate{"GLOBAL_PROGOPTIONS", "", {246, 150}, "MS Shell Dlg", 8,
                                          kProgramControls};

constexpr ControlTemplate kRuntimeControls[] = {
    {-1, ControlKind::GroupBox, "Program execution mode", {7, 7, 232, 46}},
    {id::kVerbose, ControlKind::RadioButton, "&Verbose - Update screen and status line during execution",
     {13, 20, 222, 10}, gui::kGroupStart},
    {id::kQuiet, ControlKind::RadioButton, "&Quiet - No screen or status line updates during execution",
     {13, 34, 222, 10}},
};
constexpr DialogTemplate kRuntimeTemplate{"GLOBAL_PROGRUNTIME", "", {246, 150}, "MS Shell Dlg", 8,
                                          kRuntimeControls};

constexpr ControlTemplate kExternalControls[] = {
    {-1, ControlKind::GroupBox, "Case for variable names in R && MATLAB ", {7, 7, 232, 40}},
    {id::kLowerCaseNames, ControlKind::RadioButton, "Use &lower case", {13, 19, 150, 10}, gui::kGroupStart},
    {id::kUpperCaseNames, ControlKind::RadioButton, "Use &upper case", {13, 32, 150, 10}},
    {-1, ControlKind::GroupBox, "COM ProgID", {7, 53, 232, 50}},
    {-1, ControlKind::Static, "MATLAB:", {13, 67, 40, 8}},
    {id::kMatlabProgId, ControlKind::ComboBox, "", {55, 65, 178, 80}},
    {-1, ControlKind::Static, "R:", {13, 85, 40, 8}},
    {id::kRProgId, ControlKind::ComboBox, "", {55, 83, 178, 80}},
    {id::kReadingRegistry, ControlKind::Static, "Reading registry.  Please wait...", {7, 60, 232, 8}, gui::kHidden},
};
constexpr DialogTemplate kExternalTemplate{"GLOBAL_EXTERNAL_INTERFACE", "", {246, 150}, "MS Shell Dlg", 8,
                                           kExternalControls};

constexpr ControlTemplate kProxyControls[] = {
    {-1, ControlKind::GroupBox, "Proxy", {7, 7, 232, 62}},
    {-1, ControlKind::Static, "Server:", {13, 21, 40, 8}},
    {id::kProxyServer, ControlKind::Edit, "", {60, 19, 170, 12}},
    {-1, ControlKind::Static, "User:", {13, 37, 40, 8}},
    {id::kProxyUser, ControlKind::Edit, "", {60, 35, 170, 12}},
    {-1, ControlKind::Static, "Password:", {13, 53, 40, 8}},
    {id::kProxyPassword, ControlKind::Edit, "", {60, 51, 170, 12}, gui::kPassword},
};
constexpr DialogTemplate kProxyTemplate{"GLOBAL_PROXY", "", {246, 150}, "MS Shell Dlg", 8, kProxyControls};

constexpr ControlTemplate kPathControls[] = {
    {-1, ControlKind::Static, "Current Data Path ", {7, 2, 232, 8}},
    {id::kDataPath, ControlKind::Edit, "", {7, 11, 232, 12}},
    {-1, ControlKind::Static, "Ini File Path - location of files that store Tamrix option settings", {7, 26, 232, 8}},
    {id::kIniPath, ControlKind::Edit, "", {7, 35, 232, 12}},
    {-1, ControlKind::Static, "Database Registry and Alias Map Path", {7, 50, 232, 8}},
    {id::kDatabaseIniPath, ControlKind::Edit, "", {7, 59, 232, 12}},
    {-1, ControlKind::Static, "Temp File Path  -  writeable directory for storing temporary files", {7, 74, 232, 8}},
    {id::kTempPath, ControlKind::Edit, "", {7, 83, 232, 12}},
    {-1, ControlKind::Static, "Tamrix Program Files", {7, 98, 232, 8}},
    {id::kProgramPath, ControlKind::Edit, "", {7, 107, 232, 12}, gui::kReadOnly},
    // The help folder is kept by the page but not shown.
    {-1, ControlKind::Static, "Tamrix Help Files", {7, 160, 232, 8}, gui::kHidden},
    {id::kHelpPath, ControlKind::Edit, "", {7, 169, 232, 12}, gui::kHidden},
};
constexpr DialogTemplate kPathTemplate{"GLOBAL_PATHS", "", {246, 150}, "MS Shell Dlg", 8, kPathControls};

constexpr ControlTemplate kAdvancedControls[] = {
    {-1, ControlKind::Static,
     "WARNING: Changing these options can lead to instability in Tamrix, Out of Memory errors, and possible program crashes.",
     {7, 2, 232, 16}},
    {-1, ControlKind::Static, "Maximum observations per series:", {7, 22, 120, 8}},
    {id::kMaxObservations, ControlKind::ComboBox, "", {130, 20, 36, 80}},
    {-1, ControlKind::Static, "million observations", {170, 22, 70, 8}},
    {-1, ControlKind::Static,
     "Memory reserved for Windows, DLL files, device drivers, and the Tamrix heap*:", {7, 38, 160, 16}},
    {id::kReserveMemory, ControlKind::ComboBox, "", {170, 38, 36, 80}},
    {-1, ControlKind::Static, "megabytes", {208, 40, 36, 8}},
    {-1, ControlKind::Static,
     "*Increase reserve for tens of thousands of objects or for large external drivers. Reduce to incease capacity for large objects.",
     {7, 56, 232, 16}},
    {id::kNativeCode, ControlKind::CheckBox, "Compile to Intel machine code", {7, 76, 150, 10}},
    {-1, ControlKind::Static, "Compiled code results in faster execution but uses more memory.", {17, 88, 222, 8}},
    {-1, ControlKind::Static, "Maximum threads used in statistical calculations:", {7, 104, 160, 8}},
    {id::kPoolThreads, ControlKind::ComboBox, "", {170, 102, 40, 80}},
    {id::kResetDefaults, ControlKind::Button, "Reset to Tamrix Defaults", {7, 128, 100, 14}},
};
constexpr DialogTemplate kAdvancedTemplate{"GLOBAL_ADVANCED_SYSOP", "", {246, 150}, "MS Shell Dlg", 8,
                                           kAdvancedControls};

const bool kGlobalSystemPagesRegistered = [] {
  for (const DialogTemplate* t :
       {&kProgramTemplate, &kRuntimeTemplate, &kExternalTemplate, &kProxyTemplate, &kPathTemplate, &kAdvancedTemplate}) {
    gui::registerDialogTemplate(*t);
  }
  return true;
}();

// Every open program window takes the new colouring and redraws.
void refreshProgramWindows() {
  gui::WindowCollection windows;
  windows.collect(nullptr, gui::selection::kTextWindows);
  for (gui::TBaseWindow* window : windows.windows()) window->refreshNow();
}

// The options both program pages edit, read from the settings record.
struct ProgramOptions {
  int32_t verbose = 1;
  int32_t version4 = 0;
  std::string maxErrorsText;
  int32_t backup = 1;
  int32_t coloring = 1;
  int32_t wordWrap = 1;
  int32_t autoIndent = 0;
  std::string tabSizeText;

  static ProgramOptions fromSettings() {
    const Settings& s = globalSettings();
    ProgramOptions o;
    o.verbose = s.verbosePrograms != 0 ? 1 : 0;
    o.version4 = s.version4Compatibility != 0 ? 1 : 0;
    o.maxErrorsText = std::to_string(s.errorsBeforeHalt);
    o.backup = s.backupProgram != 0 ? 1 : 0;
    o.coloring = s.programColoring != 0 ? 1 : 0;
    o.wordWrap = s.programWordWrap != 0 ? 1 : 0;
    o.autoIndent = s.programAutoIndent;
    o.tabSizeText = std::to_string(s.programTabSize);
    return o;
  }
};

int32_t leadingInteger(const std::string& text) {
  return static_cast<int32_t>(std::clamp(std::strtol(text.c_str(), nullptr, 10), -(1L << 30), 1L << 30));
}

class ProgOptionDialog final : public GlobalOptionPage {
 public:
  explicit ProgOptionDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_PROGOPTIONS", sheet), o_(ProgramOptions::fromSettings()) {
    (void)kGlobalSystemPagesRegistered;
  }

  bool apply() override {
    Settings& s = globalSettings();
    s.version4Compatibility = o_.version4;
    writeOption(settingskey::kVersion4Compatibility, o_.version4);
    s.backupProgram = o_.backup;
    writeOption(settingskey::kBackupProgram, o_.backup);
    s.errorsBeforeHalt = leadingInteger(o_.maxErrorsText);
    writeOption(settingskey::kErrorsBeforeHalt, s.errorsBeforeHalt);
    s.programColoring = o_.coloring;
    writeOption(settingskey::kProgramColoring, o_.coloring);
    s.programAutoIndent = std::max(o_.autoIndent, 0);
    writeOption(settingskey::kProgramAutoIndent, s.programAutoIndent);
    s.programTabSize = leadingInteger(o_.tabSizeText);
    writeOption(settingskey::kProgramTabSize, s.programTabSize);
    s.programWordWrap = o_.wordWrap;
    writeOption(settingskey::kProgramWordWrap, o_.wordWrap);
    refreshProgramWindows();
    return true;
  }

 protected:
  void onInitialise() override { fillList(id::kAutoIndent, {"Auto off ", "Auto on", "Auto on w/ completion"}); }
  bool exchangeData(bool save) override {
    gui::TemplateControls& c = controls();
    c.exchangeLimitedText(save, id::kMaxErrors, o_.maxErrorsText, 8);
    c.exchangeCheck(save, id::kBackupProgram, o_.backup);
    c.exchangeCheck(save, id::kVersion4, o_.version4);
    c.exchangeCheck(save, id::kColoring, o_.coloring);
    c.exchangeListIndex(save, id::kAutoIndent, o_.autoIndent);
    c.exchangeCheck(save, id::kWordWrap, o_.wordWrap);
    c.exchangeLimitedText(save, id::kTabSize, o_.tabSizeText, 3);
    return true;
  }

 private:
  ProgramOptions o_;
};

class ProgRunTimeOptionDialog final : public GlobalOptionPage {
 public:
  explicit ProgRunTimeOptionDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_PROGRUNTIME", sheet), mode_(ProgramOptions::fromSettings().verbose != 0 ? 0 : 1) {}

  bool apply() override {
    globalSettings().verbosePrograms = mode_ == 0 ? 1 : 0;
    writeOption(settingskey::kVerbosePrograms, globalSettings().verbosePrograms);
    return true;
  }

 protected:
  bool exchangeData(bool save) override {
    controls().exchangeRadio(save, id::kVerbose, mode_);
    return true;
  }

 private:
  int32_t mode_;
};

// Fills a list with the known ProgIDs that begin (without regard to case)
// with `head`, when the class `probe` can be found at all.
void addProgIds(QComboBox* list, std::string_view probe, std::string_view head, const std::vector<std::string>& known) {
  platform::Guid clsid;
  if (list == nullptr || platform::clsidFromProgId(probe, clsid) != platform::kComOk) return;
  for (const std::string& name : known) {
    if (asciiStartsWithNoCase(name, head)) list->addItem(ui::qt::toQString(name));
  }
}

// The text of an editable list, at most 255 characters.
void exchangeComboTextOf(QComboBox* combo, bool save, std::string& text) {
  if (combo == nullptr) return;
  if (save) {
    text = ui::qt::fromQString(combo->currentText().left(kProgIdChars - 1));
  } else {
    combo->setEditText(ui::qt::toQString(text));
  }
}

class GlobalExtInterfaceDialog final : public GlobalOptionPage {
 public:
  explicit GlobalExtInterfaceDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_EXTERNAL_INTERFACE", sheet),
        upperCase_(globalSettings().externalInterfaceCase != 0 ? 1 : 0),
        matlab_(globalSettings().matlabProgId),
        r_(globalSettings().rProgId) {}

  // The lists are filled from the class registry once, a moment after the
  // page first shows, so that the page is drawn while the registry is read.
  void loadPage() override {
    (void)updateData(false);
    QTimer::singleShot(10, this, [this] { onProgIdTimer(); });
  }

  bool apply() override {
    Settings& s = globalSettings();
    s.externalInterfaceCase = upperCase_;
    s.matlabProgId = matlab_;
    s.rProgId = r_;
    writeOption(settingskey::kExternalInterfaceCase, upperCase_);
    writeOptionText(settingskey::kMatlabProgId, matlab_);
    writeOptionText(settingskey::kRProgId, r_);
    return true;
  }

  void onProgIdTimer() {
    if (filled_) return;
    filled_ = true;
    const std::vector<int32_t> shown = {id::kLowerCaseNames, id::kUpperCaseNames, id::kMatlabProgId, id::kRProgId};
    for (const int32_t c : shown) showItem(c, false);
    showItem(id::kReadingRegistry, true);
    repaint();
    ui::pushBusyCursor();
    auto* matlab = qobject_cast<QComboBox*>(item(id::kMatlabProgId));
    auto* r = qobject_cast<QComboBox*>(item(id::kRProgId));
    for (QComboBox* list : {matlab, r}) {
      if (list == nullptr) continue;
      const QString kept = list->currentText().left(kProgIdChars - 1);
      list->clear();
      list->setEditText(kept);
    }
    const std::vector<std::string> known = platform::knownProgIds();
    addProgIds(matlab, "MATLAB.Application", "MATLAB.", known);
    addProgIds(r, "StatConnectorSrv.StatConnector", "StatConnectorSrv.StatConnector", known);
    ui::popBusyCursor();
    for (const int32_t c : shown) showItem(c, true);
    showItem(id::kReadingRegistry, false);
  }

 protected:
  void onInitialise() override {
    for (const int32_t c : {id::kMatlabProgId, id::kRProgId}) {
      if (auto* combo = qobject_cast<QComboBox*>(item(c))) combo->setEditable(true);
    }
  }
  bool exchangeData(bool save) override {
    controls().exchangeRadio(save, id::kLowerCaseNames, upperCase_);
    exchangeComboText(save, id::kMatlabProgId, matlab_);
    exchangeComboText(save, id::kRProgId, r_);
    return true;
  }

 private:
  void exchangeComboText(bool save, int32_t control, std::string& text) {
    exchangeComboTextOf(qobject_cast<QComboBox*>(item(control)), save, text);
  }

  int32_t upperCase_;
  std::string matlab_;
  std::string r_;
  bool filled_ = false;
};

class GlobalProxyDialog final : public GlobalOptionPage {
 public:
  explicit GlobalProxyDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_PROXY", sheet),
        server_(globalSettings().proxyServer),
        user_(globalSettings().proxyUser),
        password_(globalSettings().proxyPassword) {}

  bool apply() override {
    Settings& s = globalSettings();
    SettingsStore store(s);
    constexpr int32_t options = settingssection::kOptions;
    if (server_ != s.proxyServer) {
      s.proxyServer = server_;
      (void)store.writeString(options, settingskey::kProxyServer, server_);
    }
    if (user_ != s.proxyUser) {
      s.proxyUser = user_;
      (void)store.writeString(options, settingskey::kProxyUser, user_);
    }
    if (password_ != s.proxyPassword) {
      s.proxyPassword = password_;
      (void)store.writeScrambled(options, settingskey::kProxyPassword, password_);
    }
    return true;
  }

 protected:
  bool exchangeData(bool save) override {
    controls().exchangeLimitedText(save, id::kProxyServer, server_, 256);
    controls().exchangeLimitedText(save, id::kProxyUser, user_, 256);
    controls().exchangeLimitedText(save, id::kProxyPassword, password_, 256);
    return true;
  }

 private:
  std::string server_;
  std::string user_;
  std::string password_;
};

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// A typed folder without blanks at its ends and without trailing
// separators (either slash); the root keeps its one.
std::string cleanedFolder(std::string_view typed) {
  std::string folder = trimmedText(typed, BlankSet::kUpToSpaceOrDelete);
  while (folder.size() > 1 && isSeparator(folder.back())) folder.pop_back();
  return folder;
}

bool folderEntryExists(const std::string& folder) {
  std::error_code error;
  return !folder.empty() && std::filesystem::exists(std::filesystem::path(platform::utf8OfProgramText(folder)), error);
}

class PathDialog final : public GlobalOptionPage {
 public:
  explicit PathDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_PATHS", sheet),
        data_(globalSettings().defaultDataFolder),
        ini_(globalSettings().iniFolder),
        databaseIni_(globalSettings().databaseIniFolder),
        temp_(globalSettings().tempFolder),
        help_(globalSettings().helpFolder),
        program_(globalSettings().programFolder),
        storedIni_(ini_),
        storedDatabaseIni_(databaseIni_) {}

  // The four folders the program works in must exist as typed (case kept);
  // the first that does not is reported and nothing is stored.
  bool validate() {
    for (std::string* folder : {&data_, &ini_, &databaseIni_, &temp_}) {
      *folder = cleanedFolder(*folder);
      if (!folderEntryExists(*folder)) {
        threadErrorSetWithTexts(kPathMissing, vstring(folder->c_str()), vstring());
        showThreadError();
        return false;
      }
    }
    return true;
  }

  bool apply() override {
    if (!validate()) return false;
    Settings& s = globalSettings();
    bool restart = false;
    if (temp_ != s.tempFolder) {
      s.tempFolder = temp_;
      (void)writeProductSetting("TempPath", temp_);
    }
    if (help_ != s.helpFolder) {
      s.helpFolder = help_;
      (void)writeProductSetting("HelpPath", help_);
      restart = true;
    }
    // The settings folders are taken at the next start: until then every
    // page goes on writing the file that was read.
    if (ini_ != storedIni_) {
      storedIni_ = ini_;
      (void)writeProductSetting("IniPath", ini_);
      restart = true;
    }
    if (restart || databaseIni_ != storedDatabaseIni_) {
      storedDatabaseIni_ = databaseIni_;
      (void)writeProductSetting("DBIniPath", databaseIni_);
      restart = true;
    }
    SettingsStore(s).setDefaultPath(data_, true);
    if (restart) (void)ui::messageBox("MSG_EXCLAMATION", kRestartForPaths);
    if (threadErrorPending()) showThreadError();
    return true;
  }

 protected:
  bool exchangeData(bool save) override {
    gui::TemplateControls& c = controls();
    c.exchangeLimitedText(save, id::kDataPath, data_, kPathChars);
    c.exchangeLimitedText(save, id::kIniPath, ini_, kPathChars);
    c.exchangeLimitedText(save, id::kDatabaseIniPath, databaseIni_, kPathChars);
    c.exchangeLimitedText(save, id::kTempPath, temp_, kPathChars);
    c.exchangeLimitedText(save, id::kHelpPath, help_, kPathChars);
    if (!save) c.exchangeLimitedText(false, id::kProgramPath, program_, kPathChars);
    return true;
  }

 private:
  std::string data_;
  std::string ini_;
  std::string databaseIni_;
  std::string temp_;
  std::string help_;
  std::string program_;
  std::string storedIni_;
  std::string storedDatabaseIni_;
};

constexpr int32_t kObservationSteps = 14;  // 2 to 15 million
constexpr int32_t kReserveSteps = 17;      // 200 to 1000 megabytes
constexpr int32_t kLargestReserveIndex = 20;

// The list index of a thread setting: 1 to 8 fixed, anything else "Auto".
int32_t threadIndexOf(int32_t setting) { return setting >= 1 && setting <= 8 ? setting : 0; }

struct AdvancedSystemChoice {
  int32_t observations = 2;
  int32_t reserve = 4;
  int32_t nativeCode = 1;
  int32_t threads = 0;

  static AdvancedSystemChoice fromSettings() {
    const Settings& s = globalSettings();
    AdvancedSystemChoice c;
    c.observations = std::clamp(s.maxObservations / 1000000 - 2, 0, kObservationSteps - 1);
    c.reserve = reserveMemSetting();
    c.nativeCode = s.nativeCodeExpressions != 0 ? 1 : 0;
    c.threads = threadIndexOf(s.threadCountSetting);
    return c;
  }
};

class GlobalAdvSysOptDialog final : public GlobalOptionPage {
 public:
  explicit GlobalAdvSysOptDialog(gui::TreePropertySheet& sheet)
      : GlobalOptionPage("GLOBAL_ADVANCED_SYSOP", sheet),
        choice_(AdvancedSystemChoice::fromSettings()),
        readReserve_(choice_.reserve) {}

  bool apply() override {
    Settings& s = globalSettings();
    const bool reserveChanged = choice_.reserve != readReserve_;
    const bool threadsChanged = choice_.threads != threadIndexOf(s.threadCountSetting);
    if (reserveChanged && choice_.reserve >= 0 && choice_.reserve <= kLargestReserveIndex) {
      (void)setReserveMemSetting(choice_.reserve);
      readReserve_ = choice_.reserve;
    }
    if (reserveChanged && threadsChanged) {
      (void)ui::messageBox("MSG_EXCLAMATION",
                           "Tamrix must be restarted for the change in reserve memory and thread use to take effect.");
    } else if (reserveChanged) {
      (void)ui::messageBox("MSG_EXCLAMATION", "Tamrix must be restarted for the change in reserve memory to take effect.");
    } else if (threadsChanged) {
      (void)ui::messageBox("MSG_EXCLAMATION", "Tamrix must be restarted for the change in thread use to take effect.");
    }
    s.nativeCodeExpressions = choice_.nativeCode;
    writeOption(settingskey::kNativeCode, choice_.nativeCode);
    s.maxObservations = choice_.observations * 1000000 + 2000000;
    writeOption(settingskey::kMaxObservations, s.maxObservations);
    // The running pool keeps its size: the setting is read at the next start.
    writeOption(settingskey::kPoolThreads, choice_.threads);
    return true;
  }

 protected:
  void onInitialise() override {
    if (auto* list = qobject_cast<QComboBox*>(item(id::kMaxObservations))) {
      for (int32_t i = 0; i < kObservationSteps; ++i) list->addItem(QString::number(i + 2));
    }
    if (auto* list = qobject_cast<QComboBox*>(item(id::kReserveMemory))) {
      for (int32_t i = 0; i < kReserveSteps; ++i) list->addItem(QString::number(200 + 50 * i));
    }
    fillList(id::kPoolThreads, {"Auto", "1", "2", "3", "4", "5", "6", "7", "8"});
  }
  void onCommand(int32_t control) override {
    if (control != id::kResetDefaults) {
      GlobalOptionPage::onCommand(control);
      return;
    }
    AdvancedSystemChoice defaults;
    defaults.nativeCode = 1;
    defaults.observations = 2;
    defaults.reserve = 3;
    defaults.threads = 0;
    std::swap(choice_, defaults);
    (void)updateData(false);
    std::swap(choice_, defaults);
  }
  bool exchangeData(bool save) override {
    gui::TemplateControls& c = controls();
    c.exchangeListIndex(save, id::kMaxObservations, choice_.observations);
    c.exchangeListIndex(save, id::kReserveMemory, choice_.reserve);
    c.exchangeCheck(save, id::kNativeCode, choice_.nativeCode);
    c.exchangeListIndex(save, id::kPoolThreads, choice_.threads);
    return true;
  }

 private:
  AdvancedSystemChoice choice_;
  int32_t readReserve_;
};

}  // namespace

std::unique_ptr<GlobalOptionPage> makeProgramPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<ProgOptionDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeProgramRuntimePage(gui::TreePropertySheet& sheet) {
  return std::make_unique<ProgRunTimeOptionDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeExternalInterfacePage(gui::TreePropertySheet& sheet) {
  return std::make_unique<GlobalExtInterfaceDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeProxyPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<GlobalProxyDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makePathPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<PathDialog>(sheet);
}
std::unique_ptr<GlobalOptionPage> makeAdvancedSystemPage(gui::TreePropertySheet& sheet) {
  return std::make_unique<GlobalAdvSysOptDialog>(sheet);
}

}  // namespace tamrix
