#include "app/shell/headless_start.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/automation/automation_server.h"
#include "app/automation/call_guards.h"
#include "app/shell/com_registration.h"
#include "app/shell/component_registration.h"
#include "app/shell/database_extensions.h"
#include "app/shell/file_associations.h"
#include "app/shell/help_folder.h"
#include "app/shell/help_host.h"
#include "app/shell/idle_turn.h"
#include "app/shell/system_probes.h"
#include "app/startup/program_startup.h"
#include "lang/command/command_processor.h"
#include "lang/program/environment_functions.h"
#include "lang/program/program.h"
#include "lang/program/program_run_context.h"
#include "objects/view_object.h"
#include "output/sinks/output_filter.h"
#include "output/spool/print_destination.h"
#include "output/spool/print_job_printer.h"
#include "output/sinks/spool.h"
#include "platform/sys/system_paths.h"
#include "platform/text/code_page.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/settings/edition.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// An argument word as the program should see it: as given, or quoted when it
// holds a blank or a quote, so that it stays one argument.
std::string argumentWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_of(" \t\"") == std::string::npos;
  return plain ? word : quotedCommandPath(word);
}

// The program line a message comes from, as "name line N: ".
std::string programLinePrefix() {
  if (!commandProcessorState().programRunning) return {};
  const ProgramRun* run = activeProgramRun();
  if (run == nullptr) return {};
  const std::string where = run->errorLineLabel();
  return where.empty() ? where : where + ": ";
}

// The headless backend that also notes whether an error was shown and names
// the program line in front of messages shown while a program runs.
class BatchBackend final : public ui::UiBackend {
 public:
  BatchBackend() : inner_(true) {}

  int32_t showMessage(const ui::NativeWindow* owner, const ui::MessageRequest& request) override {
    // An error the program counted and went on past sets the exit status
    // only when the run ends with it still counted.
    const bool isError = request.style.starts_with("MSG_ERROR");
    if (isError && request.style != "MSG_ERROR_COUNTED") errorShown_ = true;
    std::string prefix = programLinePrefix();
    // The error that stopped the program names its line already.
    if (prefix.empty() || request.text.starts_with(prefix)) return inner_.showMessage(owner, request);
    if (request.style == "MSG_ERROR_COUNTED") {
      // "NAME line N (error K of at most M): ": why the run went on.
      const ProgramErrorCounter& counter = programErrorCounter();
      prefix.insert(prefix.size() - 2, " (error " + std::to_string(counter.errorCount) + " of at most " +
                                           std::to_string(counter.maxErrors) + ")");
    }
    const std::string text = prefix + std::string(request.text);
    ui::MessageRequest named = request;
    named.text = text;
    return inner_.showMessage(owner, named);
  }
  void beep() override {}
  void showNotice(std::string_view text) override {
    const std::string line = programLinePrefix() + platform::utf8OfProgramText(std::string(text)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  void setStatusText(std::string_view, bool) override {}
  void pumpEvents(ui::UiEventFilter filter) override {
    runQueuedCalls();
    inner_.pumpEvents(filter);
  }
  void setCursorShape(ui::CursorShape) override {}
  bool isMainFrameVisible() const override { return false; }
  void postCall(std::function<void()> call) override {
    ui::UiBackend::postCall(std::move(call));
    {
      std::lock_guard<std::mutex> guard(postedLock_);
      posted_ = true;
    }
    postedSignal_.notify_one();
  }
  // Waits up to `ms` for a call to be posted, then runs what is queued.
  void serveCalls(int32_t ms) {
    {
      std::unique_lock<std::mutex> guard(postedLock_);
      postedSignal_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return posted_; });
      posted_ = false;
    }
    pumpEvents({});
  }
  ui::Clipboard& clipboard() override { return inner_.clipboard(); }
  bool canAskUser() const override { return false; }
  bool hasStatusLine() const override { return false; }

  bool errorShown() const { return errorShown_; }

 private:
  ui::HeadlessUiBackend inner_;
  bool errorShown_ = false;
  std::mutex postedLock_;
  std::condition_variable postedSignal_;
  bool posted_ = false;
};

// The printer of a run without windows: a view printed on the printer is
// written as text to standard output, as its text file would hold it, with
// the terminal's line ends and characters and an empty line after it.
class StandardOutputPrinter final : public ViewPrinter {
 public:
  void printView(viewObject& view, const vstring& /*title*/) override {
    RamSpool memory(0);
    ProgramTextSpool text(memory);
    std::unique_ptr<OutputFilter> filter = createOutputFilter(outputformat::kText);
    filter->writeHeader(text);
    (void)view.writeOutput(*filter, text, OutputRange{});
    filter->writeTrailer(text);
    text.finish();
    std::string_view data = memory.content();
    while (!data.empty() && data.back() == '\0') data.remove_suffix(1);
    std::string lines;
    lines.reserve(data.size());
    for (char c : data) {
      if (c != '\r') lines.push_back(c);
    }
    const std::string shown = platform::utf8OfProgramText(lines) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fflush(stdout);
  }
};

// The printer of a run without windows: a printer set up in the settings
// takes the place of standard output. The settings and the print system are
// asked at the first view printed, not at the start: a run that prints
// nothing asks the print system nothing.
class SettingsViewPrinter final : public ViewPrinter {
 public:
  void setStandardPrinter(ViewPrinter* printer) { standard_ = printer; }
  void printView(viewObject& view, const vstring& title) override {
    if (!decided_) {
      decided_ = true;
      if (configuredPrinter().isSetUp()) job_.emplace();
    }
    if (job_.has_value()) {
      job_->printView(view, title);
    } else if (standard_ != nullptr) {
      standard_->printView(view, title);
    }
  }

 private:
  ViewPrinter* standard_ = nullptr;
  bool decided_ = false;
  std::optional<PrintJobPrinter> job_;
};

// A run without windows around its work: the batch backend and the
// standard-output printer installed, the engine started, names without a
// folder read and written in the folder the run was started from; all put
// back at its end.
class BatchRunScope {
 public:
  BatchRunScope() {
    auto owned = std::make_unique<BatchBackend>();
    backend_ = owned.get();
    previous_ = ui::installUiBackend(std::move(owned));
    previousPrinter_ = installViewPrinter(&printer_);
    started_.emplace(StartupOptions{.startThreadPool = true, .loadSettings = true});
    globalSettings().defaultDataFolder.clear();
  }
  ~BatchRunScope() {
    started_.reset();
    (void)installViewPrinter(previousPrinter_);
    (void)ui::installUiBackend(std::move(previous_));
  }
  BatchRunScope(const BatchRunScope&) = delete;
  BatchRunScope& operator=(const BatchRunScope&) = delete;

  BatchBackend& backend() const { return *backend_; }

 private:
  BatchBackend* backend_ = nullptr;
  std::unique_ptr<ui::UiBackend> previous_;
  StandardOutputPrinter printer_;
  ViewPrinter* previousPrinter_ = nullptr;
  std::optional<ProgramStartupScope> started_;
};

}  // namespace

namespace {

enum class SwitchMatch {
  kExact,       // the first word, lower-cased, is the switch
  kContains,    // the first word holds the switch
  kClassLibrary,  // the word after "/" or "-", without regard to case
};

struct StartSwitch {
  std::string_view word;
  SwitchMatch match;
  StartSwitchAction action;  // null: the start goes on (with the switch noted)
};

// The usage the program prints for --help and where it has no display;
// doc/make_reference.py reads these lines for the man page's synopsis.
constexpr const char* kUsageLines[] = {
    "usage: tamrix [FILE [arguments]]      with windows",
    "       tamrix -b FILE.prg [arguments] without windows",
    "       tamrix --dde-open FILE         in the running instance",
    "       tamrix --help                  this text",
    "       tamrix --version               the program's version",
};

// The usage and where the language reference and the manual page lie: the
// help folder the Help menu opens when no setting names another, and the
// page installed beside it or written in the build tree. A build tree that
// has not written them is told the command that does.
int helpSwitch(const StartCommandLine& /*line*/) {
  namespace fs = std::filesystem;
  std::fputs(usageText().c_str(), stdout);
  const std::string program = platform::programFilePath();
  const std::string programFolder = program.substr(0, std::max<size_t>(program.rfind('/'), 1));
  const std::string helpFolder = defaultHelpFolder(programFolder);
  const std::string index = helpPagePath(helpFolder, 0);
  std::error_code ec;
  const fs::path buildTree = fs::path(programFolder).parent_path();
  const bool inBuildTree = fs::is_regular_file(buildTree / "CMakeCache.txt", ec);
  if (index.empty()) {
    if (inBuildTree) {
      std::printf("\nThe language reference and the manual page are not built: "
                  "cmake --build %s --target reference writes them.\n",
                  buildTree.lexically_normal().c_str());
    } else {
      std::printf("\nThe language reference is not installed beside this program.\n");
    }
    return 0;
  }
  std::printf("\nThe language reference: %s\n", index.c_str());
  const fs::path manPage =
      (inBuildTree ? buildTree / "doc/tamrix.1" : fs::path(helpFolder) / "../../man/man1/tamrix.1").lexically_normal();
  if (!fs::is_regular_file(manPage, ec)) return 0;
  // man finds a page by its name only in the folders of its own path.
  const std::string folder = manPage.parent_path().parent_path().string();
  const bool onManPath = folder == "/usr/share/man" || folder == "/usr/local/share/man" || folder == "/usr/local/man";
  std::printf("The manual page: man %s\n", onManPath ? "tamrix" : manPage.c_str());
  return 0;
}

int versionSwitch(const StartCommandLine& /*line*/) {
  // The release's stamp, as the About box shows it and the update check
  // compares it with an update's date, not the day of the compilation.
  std::printf("Tamrix %s (%s Edition), %s build\n", g12Text(kProgramVersionNumber).c_str(), editionName().c_str(),
              buildDateText().c_str());
  return 0;
}

int associationSwitch(const StartCommandLine& line) { return runAssociationSwitch(line.shellSwitch); }
int helpRegisterSwitch(const StartCommandLine& line) { return runHelpRegisterSwitch(line.shellSwitch, line.file); }
int comRegistrationSwitch(const StartCommandLine& line) { return runComRegistrationSwitch(line.shellSwitch); }
int componentSwitch(const StartCommandLine& line) { return runComponentRegistrationSwitch(line.shellSwitch); }
int databaseExtensionSwitch(const StartCommandLine& line) {
  return runDatabaseExtensionSwitch(line.shellSwitch, line.file);
}

// In the order they are tried.
constexpr StartSwitch kStartSwitches[] = {
    {"--help", SwitchMatch::kExact, helpSwitch},
    {"-h", SwitchMatch::kExact, helpSwitch},
    {"--version", SwitchMatch::kExact, versionSwitch},
    {"/associatef", SwitchMatch::kExact, associationSwitch},
    {"/unassociatef", SwitchMatch::kExact, associationSwitch},
    {"/regsilent", SwitchMatch::kExact, comRegistrationSwitch},
    {"/unregsilent", SwitchMatch::kExact, comRegistrationSwitch},
    {"/regcom", SwitchMatch::kExact, componentSwitch},
    {"/regcomsilent", SwitchMatch::kExact, componentSwitch},
    {"/regcomsilent2", SwitchMatch::kExact, componentSwitch},
    {"/tdxadd", SwitchMatch::kExact, databaseExtensionSwitch},
    {"/tdxaddsilent", SwitchMatch::kExact, databaseExtensionSwitch},
    {"/tdxdrop", SwitchMatch::kExact, databaseExtensionSwitch},
    {"/tdxdropsilent", SwitchMatch::kExact, databaseExtensionSwitch},
    {"/helpregistersilent", SwitchMatch::kContains, helpRegisterSwitch},
    {"/helpregister", SwitchMatch::kContains, helpRegisterSwitch},
    {"register", SwitchMatch::kClassLibrary, comRegistrationSwitch},
    {"regserver", SwitchMatch::kClassLibrary, comRegistrationSwitch},
    {"unregister", SwitchMatch::kClassLibrary, comRegistrationSwitch},
    {"unregserver", SwitchMatch::kClassLibrary, comRegistrationSwitch},
    {"embedding", SwitchMatch::kClassLibrary, nullptr},
    {"automation", SwitchMatch::kClassLibrary, nullptr},
};

const StartSwitch* matchingSwitch(std::string_view word) {
  const std::string lower = asciiLowerCopy(word);
  for (const StartSwitch& s : kStartSwitches) {
    switch (s.match) {
      case SwitchMatch::kExact:
        if (lower == s.word) return &s;
        break;
      case SwitchMatch::kContains:
        if (lower.find(s.word) != std::string::npos) return &s;
        break;
      case SwitchMatch::kClassLibrary:
        if (lower.size() > 1 && (lower[0] == '/' || lower[0] == '-') && std::string_view(lower).substr(1) == s.word)
          return &s;
        break;
    }
  }
  return nullptr;
}

}  // namespace

StartCommandLine parseStartCommandLine(int argc, const char* const* argv) {
  StartCommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i] != nullptr ? argv[i] : "";
    if (line.file.empty()) {
      if (word == "-b" || word == "--batch") {
        line.batch = true;
        continue;
      }
      if (const StartSwitch* matched = i == 1 ? matchingSwitch(word) : nullptr) {
        if (matched->action == nullptr) {
          // Started for a client: the rest of the line is the object layer's.
          line.startedByActivation = true;
          return line;
        }
        line.shellSwitch = std::string(matched->word);
        line.switchAction = matched->action;
        // The rest of the line, joined by blanks, is the switch's: the help
        // folder to register (without it, the program's own) without one
        // pair of enclosing quotes, a database extension and its preferences.
        std::string rest;
        for (int k = 2; k < argc; ++k) {
          if (argv[k] == nullptr) continue;
          if (!rest.empty()) rest += ' ';
          rest += argv[k];
        }
        if (matched->action == helpRegisterSwitch && rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
          rest = rest.substr(1, rest.size() - 2);
        }
        line.file = rest;
        return line;
      }
      if (word == "--dde-open") {
        // The desktop's file follows, whatever its name begins with.
        line.ddeOpen = true;
        if (i + 1 < argc && argv[i + 1] != nullptr) line.file = argv[++i];
        continue;
      }
      if (word.starts_with("-") && word.size() > 1) {
        line.error = "unknown switch " + std::string(word);
        return line;
      }
      line.file = std::string(word);
      continue;
    }
    line.arguments.emplace_back(word);
  }
  if (line.batch && line.file.empty()) line.error = "-b needs a program file";
  if (line.ddeOpen && line.file.empty()) line.error = "--dde-open needs a file";
  return line;
}

std::string usageText() {
  std::string text;
  for (const char* line : kUsageLines) text += std::string(line) + "\n";
  return text;
}

int runStartSwitch(const StartCommandLine& line) { return line.switchAction != nullptr ? line.switchAction(line) : 1; }

std::string quotedCommandPath(std::string_view path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string commandForFile(std::string_view path, const std::vector<std::string>& arguments) {
  if (asciiEndsWithNoCase(path, ".prg")) {
    std::string text = "RUN " + quotedCommandPath(path);
    for (const std::string& word : arguments) text += " " + argumentWord(word);
    return text;
  }
  if (asciiEndsWithNoCase(path, ".wf1")) return "OPEN(HISTORY) " + quotedCommandPath(path);
  return {};
}

bool runsHeadless(const StartCommandLine& line, bool displayAvailable) {
  if (line.batch) return true;
  return !displayAvailable && asciiEndsWithNoCase(line.file, ".prg");
}

int runHeadless(const StartCommandLine& line) {
  if (!line.error.empty()) {
    std::fprintf(stderr, "tamrix: %s\n", line.error.c_str());
    return 1;
  }
  const std::string text = commandForFile(line.file, line.arguments);
  if (text.empty()) {
    std::fprintf(stderr, "tamrix: %s is neither a program (.prg) nor a workfile (.wf1)\n", line.file.c_str());
    return 1;
  }
  BatchRunScope run;
  SettingsViewPrinter settingsPrinter;
  ViewPrinter* textPrinter = installViewPrinter(&settingsPrinter);
  settingsPrinter.setStandardPrinter(textPrinter);
  int status = 0;
  {
    // Other programs of the user reach the run while its program waits.
    AutomationServerScope automation(false, AutomationStart::kNormal, false);
    serveCallsDuringWaits(true);
    executeCommandText(text.c_str(), true);
    serveCallsDuringWaits(false);
    (void)installViewPrinter(textPrinter);
    status = run.backend().errorShown() || errorsLeftByLastProgramRun() > 0 ? 1 : 0;
  }
  return status;
}

namespace {

bool lastClientGone = false;

}  // namespace

int runHeadlessActivation() {
  BatchRunScope run;
  lastClientGone = false;
  (void)installAutomationCloseAction([] { lastClientGone = true; });
  AutomationServerScope automation(false, AutomationStart::kByActivation, false);
  if (!automation.serving()) return 1;
  // Serves until the last client lets go or one runs EXIT; a client that
  // started the program and never came ends it after a while.
  const auto unclaimedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(kActivationWaitSeconds);
  while (!lastClientGone && exitState() == 0) {
    run.backend().serveCalls(200);
    if (currentApplication() == nullptr && std::chrono::steady_clock::now() > unclaimedUntil) break;
  }
  (void)installAutomationCloseAction(nullptr);
  return 0;
}

}  // namespace tamrix
