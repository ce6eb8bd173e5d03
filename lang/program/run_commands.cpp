/*
 * Carries out the commands that start stored programs or change the mode they run in. The raw
 * argument text gives the program's name, its own options and its arguments, while verbosity,
 * compatibility and error limit come from the settings and the command's option list, or from a
 * dialog when no name is given. The program is taken from the open ones or read from its file,
 * then run as the outermost run or nested in the one under way. The program options are stored in
 * one shared array before the run starts, because the run takes its copy from there.
 */
#include "lang/program/run_commands.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "lang/command/command_processor.h"
#include "lang/program/program.h"
#include "lang/program/program_run_context.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {
// Must not exceed the size of ProgramCommandTarget::options, since it is the bound for writing
// into that array.
constexpr size_t kProgramOptionCount = 10;
// How many of the command processor's option slots runChoicesFromOptions looks at.
constexpr size_t kRunOptionsRead = 10;
// Controls of the Run Program dialog.
constexpr int32_t kDialogCompatible = 859;
constexpr int32_t kDialogName = 860;
constexpr int32_t kDialogArguments = 861;
constexpr int32_t kDialogVerbose = 862;
constexpr int32_t kDialogQuiet = 863;
constexpr int32_t kDialogSaveDefault = 874;

// One array for all runs, overwritten by each RUN or EXEC that gets as far as having a program,
// nested ones included.
std::array<std::string, 10>& runOptions() {
  static std::array<std::string, 10> options;
  return options;
}

// One leading sign is allowed, but a sign alone is no number.
bool allDigits(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// The extension is given with its dot; ASCII case makes no difference.
bool hasExtension(std::string_view path, std::string_view extension) {
  if (path.size() < extension.size()) return false;
  const std::string_view tail = path.substr(path.size() - extension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (textchars::asciiLower(tail[i]) !=
        textchars::asciiLower(extension[i]))
      return false;
  }
  return true;
}

// The program of the outermost run; null when none runs.
Program* runningProgram() {
  auto* run = dynamic_cast<ProgramRunContext*>(activeProgramRun());
  // Also null when the active run is of another type than ProgramRunContext.
  if (run == nullptr) return nullptr;
  while (run->outer() != nullptr) run = run->outer();
  return run->program();
}

// Has to be called before the run starts: once a program is running it does nothing, so a nested
// run leaves the status text alone.
void showRunMode(bool verbose) {
  CommandProcessorState& state = commandProcessorState();
  if (state.programRunning) return;
  ui::setStatusText(verbose ? "Running program in verbose mode." : "Running program in quiet mode.", true);
}

// Finds the open program of the path or reads it; `owned` keeps one read here.
Program* programFor(const std::string& path, std::unique_ptr<Program>& owned) {
  // The program window in front first, then any open program.
  if (Program* front = activeWindowProgram(); front != nullptr && front->filePath() == path) return front;
  if (Program* open = findOpenProgram(path); open != nullptr) return open;
  // Only a program read here is put in `owned`; for an open one it stays empty and the pointer
  // returned belongs to someone else. The caller must keep `owned` until the run is over.
  owned = std::make_unique<Program>();
  vstring pathText;
  pathText.assignView(path);
  if (!owned->loadFromFile(pathText)) {
    owned.reset();
    return nullptr;
  }
  return owned.get();
}

// The Run Program dialog for a RUN without a name: false when it was
// cancelled or named nothing. Inside a program, or with nobody to answer, it
// is error 80 as for the other dialogs.
bool askProgramToRun(RunChoices& choices, ProgramCommandTarget& target, Program*& named) {
  if (commandProcessorState().programRunning || !ui::canAskUser()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return false;
  }
  Settings& settings = globalSettings();
  ui::DialogRequest request;
  request.templateName = "PROG_RUN";
  request.caption = "Run Program";
  const bool verbose = settings.verbosePrograms != 0;
  request.values.setNumber(kDialogVerbose, verbose ? 1 : 0);
  request.values.setNumber(kDialogQuiet, verbose ? 0 : 1);
  request.values.setNumber(kDialogCompatible, settings.version4Compatibility != 0 ? 1 : 0);
  // The error limit goes into the dialog under this identifier and is read back under the same
  // one.
  request.values.setText(errorcode::kNumericOnString, std::to_string(programErrorCounter().maxErrors));
  request.values.setNumber(kDialogSaveDefault, 0);
  // The program window in front: its program's name, "Untitled" for one
  // without a name, which then stands for the program itself.
  Program* front = activeWindowProgram();
  std::string frontName;
  if (front != nullptr) {
    frontName = front->programName();
    if (frontName.empty() || asciiUpperOutsideQuotes(frontName) == "UNTITLED") frontName = "Untitled";
  }
  request.values.setText(kDialogName, frontName);
  request.values.setText(kDialogArguments, "");
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // A cancelled dialog leaves the choices, the target and the settings as they were.
  if (!answer.confirmed()) return false;
  const ui::DialogValues& v = answer.values;
  choices.verbose = v.number(kDialogVerbose) != 0;
  choices.compatible = v.number(kDialogCompatible) != 0;
  const std::string limit = trimmedText(v.text(errorcode::kNumericOnString), BlankSet::kSpaceTab);
  int32_t maxErrors = 0;
  const auto [end, error] = std::from_chars(limit.data(), limit.data() + limit.size(), maxErrors);
  // The whole field has to be a number. With "12x" the reading stops at the "x", and like an empty
  // field it leaves the limit that the options or settings gave.
  if (!limit.empty() && error == std::errc() && end == limit.data() + limit.size()) {
    choices.maxErrors = maxErrors;
    choices.limitGiven = true;
  }
  if (v.number(kDialogSaveDefault) != 0) {
    settings.verbosePrograms = choices.verbose ? 1 : 0;
    settings.version4Compatibility = choices.compatible ? 1 : 0;
    // Without a number in the field this is the limit the choices came in with.
    settings.errorsBeforeHalt = choices.maxErrors;
  }
  std::string name = trimmedText(v.text(kDialogName), BlankSet::kSpaceTab);
  // The length test keeps a single quote from being taken for both the opening and the closing
  // one.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  target.name = name;
  // The dialog asks for no program options, so those on the command line are dropped.
  target.options = {};
  target.arguments = trimmedText(v.text(kDialogArguments), BlankSet::kSpaceTab);
  // "Untitled" in any case means the program in the front window itself, which the caller then
  // runs without looking for a file.
  if (front != nullptr && asciiUpperOutsideQuotes(name) == "UNTITLED") named = front;
  return !target.name.empty();
}

// While this is null, RUN answers an add-in package with an error.
AddinPackageInstaller packageInstaller = nullptr;

// A program run from a running one. Without a limit of its own it counts its
// errors against the caller's limit, as the caller's own lines would, and
// reaching it ends both. With one (RUN(5) CHILD) it has that allowance for
// itself: the errors that end it, pre-scan errors among them, end it alone,
// and the caller goes on under its own limit. STOP, a break and EXIT end
// every run.
void runNestedProgram(Program& program, const vstring& arguments, const RunChoices& choices) {
  ProgramErrorCounter& counter = programErrorCounter();
  // Without its own limit the nested run works directly on the caller's counter, so nothing needs
  // saving.
  if (!choices.limitGiven) {
    program.runNested(arguments);
    return;
  }
  const int32_t callerLimit = counter.maxErrors;
  const int32_t callerCount = counter.errorCount;
  const bool callerAllowance = counter.ownAllowance;
  // The counter is shared, so the nested run's allowance is put in place of the caller's values,
  // which are held in locals until it returns.
  counter.maxErrors = choices.maxErrors;
  counter.errorCount = 0;
  counter.ownAllowance = true;
  program.runNested(arguments);
  // Limit and allowance return as they were, but the count becomes a sum: 3 errors before and 2 in
  // the nested run make 5. It is capped at the largest int32_t, and the test subtracts so that the
  // sum cannot overflow first.
  counter.maxErrors = callerLimit;
  counter.ownAllowance = callerAllowance;
  // The caller's count goes on with the nested run's errors in it.
  counter.errorCount = callerCount > std::numeric_limits<int32_t>::max() - counter.errorCount
                           ? std::numeric_limits<int32_t>::max()
                           : callerCount + counter.errorCount;
  // Only a stop caused by errors is taken back, and its code and the stop request are cleared
  // together so that the caller goes on. With a user break, or with no stop code, the request
  // stays and ends the caller too.
  const bool endedByErrors = counter.stopCode != 0 && counter.stopCode != errorcode::kUserBreak;
  if (endedByErrors) {
    counter.stopCode = 0;
    programStopRequested = 0;
  }
}

void runProgramCommand(CommandProcessor& processor, bool openWindow, bool fromAddin) {
  // Read before the dialog, whose answers replace these choices.
  RunChoices choices = runChoicesFromOptions(processor, openWindow, fromAddin);
  ProgramCommandTarget target = splitProgramCommandText(processor.rawArguments.view());
  Program* named = nullptr;
  if (target.name.empty() && !askProgramToRun(choices, target, named)) return;
  if (hasExtension(target.name, ".aipz") && packageInstaller != nullptr) {
    packageInstaller(target.name);
    return;
  }
  // Reached only without an installer, since the test above returns otherwise; a package is never
  // read as a program.
  if (hasExtension(target.name, ".aipz")) {
    vstring subject;
    subject.assignView("Installing add-in packages (" + target.name + ")");
    threadErrorSetWithTexts(errorcode::kNotInThisVersion, subject, vstring());
    return;
  }
  // Declared outside the block below because a program read from its file must live until the run
  // has ended.
  std::unique_ptr<Program> owned;
  Program* program = named;
  if (program == nullptr) {
    // EXEC looks in the add-ins folder; RUN passes no folder and gets the default one.
    const std::string folder = fromAddin ? std::string(addInsFolder().view()) : std::string();
    const std::string path = programPathOf(target.name, folder);
    if (threadErrorPending()) return;
    program = programFor(path, owned);
    if (program == nullptr) return;
  }

  // Stored only once the program is found, so a command that fails earlier leaves the previous
  // options in place.
  runOptions() = target.options;
  CommandProcessorState& state = commandProcessorState();
  showRunMode(choices.verbose);
  // Kept in a local so that the whole command is treated one way, before and after the run.
  const bool nested = state.programRunning;
  // For a nested run the limit is left to runNestedProgram, which puts the caller's back
  // afterwards.
  if (!nested) programErrorCounter().maxErrors = choices.maxErrors;
  program->setLegacyVersionMode(choices.compatible);
  vstring arguments;
  arguments.assignView(target.arguments);
  // A nested run keeps the verbosity of the run it is in; its own V or Q does not change these two
  // flags.
  if (!nested) {
    state.verboseProgram = choices.verbose;
    state.quiet = !choices.verbose;
  }
  if (nested) {
    // The running program's channels come back unchanged after the nested run.
    Program* running = runningProgram();
    // Saving and restoring enclose the nested run and both work on the outermost run's program,
    // fetched once so that they meet the same one.
    if (running != nullptr) running->saveMessageStates();
    runNestedProgram(*program, arguments, choices);
    if (running != nullptr) running->restoreMessageStates(true);
  } else {
    // A run starts with its channels at their defaults and errors logged.
    program->applyRunOptions("-ALL +E");
    program->run(arguments);
    // Both flags end up off whatever they were before the run, so neither mode carries over to
    // commands given later.
    state.quiet = false;
    state.verboseProgram = false;
  }
}

void runCommandHandler(CommandProcessor& processor) { runProgramCommand(processor, true, false); }

// Outside a run this is RUN with the add-ins folder and a quiet start. Inside one it goes its own
// way: it never asks for a name, and of the run choices only an error limit has an effect.
void execCommandHandler(CommandProcessor& processor) {
  if (!commandProcessorState().programRunning) {
    runProgramCommand(processor, false, true);
    return;
  }
  const ProgramCommandTarget target = splitProgramCommandText(processor.rawArguments.view());
  // No dialog asks for it inside a program.
  if (target.name.empty()) {
    threadErrorSet(errorcode::kNoProgramFile);
    return;
  }
  const std::string path = programPathOf(target.name, addInsFolder().view());
  if (threadErrorPending()) return;
  std::unique_ptr<Program> owned;
  Program* program = programFor(path, owned);
  if (program == nullptr) return;
  // As with RUN, this has to come before the run, which copies the options at its start.
  runOptions() = target.options;
  vstring arguments;
  arguments.assignView(target.arguments);
  runNestedProgram(*program, arguments, runChoicesFromOptions(processor, false, true));
}

// Takes the words one after another, so the last of several that contradict each other holds.
// Words it does not know are passed over without an error.
void modeCommandHandler(CommandProcessor& processor) {
  CommandProcessorState& state = commandProcessorState();
  const std::string words = asciiUpperOutsideQuotes(processor.arguments.view());
  size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && isBlankIn(words[i], BlankSet::kSpaceTab)) ++i;
    size_t e = i;
    while (e < words.size() && !isBlankIn(words[e], BlankSet::kSpaceTab)) ++e;
    const std::string_view word = std::string_view(words).substr(i, e - i);
    if (word == "VERBOSE") {
      state.verboseProgram = true;
      state.quiet = false;
    } else if (word == "QUIET") {
      state.verboseProgram = false;
      state.quiet = true;
    } else if (word.size() > 3 && word.starts_with("VER") &&
               std::isdigit(static_cast<unsigned char>(word[3]))) {
      // The digit after "VER" decides: VER4 turns compatibility on, VER6 turns it off. This is the
      // global setting, so later runs start from it as well.
      globalSettings().version4Compatibility = (word[3] - '0') < 5 ? 1 : 0;
    }
    // After trailing blanks the word is empty and this is the end of the text, which ends the
    // loop.
    i = e;
  }
}

}  // namespace

// Reads from left to right in one pass. The text "my prog"(a,"x,y") 1 2 gives the name my prog,
// the options A and "x,y" with their quotes kept, and the arguments 1 2.
ProgramCommandTarget splitProgramCommandText(std::string_view raw) {
  ProgramCommandTarget target;
  size_t i = 0;
  while (i < raw.size() && isBlankIn(raw[i], BlankSet::kSpaceTab)) ++i;
  if (i < raw.size() && raw[i] == '"') {
    ++i;
    while (i < raw.size()) {
      if (raw[i] == '"') {
        // Two quotes together add one to the name and the name goes on; a single one ends it.
        // Without a closing quote the rest of the line is the name.
        if (i + 1 < raw.size() && raw[i + 1] == '"') {
          target.name.push_back('"');
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      target.name.push_back(raw[i++]);
    }
  } else {
    while (i < raw.size() && !isBlankIn(raw[i], BlankSet::kSpaceTab) && raw[i] != '(')
      target.name.push_back(raw[i++]);
  }
  // The list counts only when it follows the name at once. In P (A) the blank comes first, so
  // there are no options and "(A)" is the argument text.
  if (i < raw.size() && raw[i] == '(') {
    ++i;
    size_t slot = 0;
    std::string item;
    bool quoted = false;
    for (; i < raw.size(); ++i) {
      const char c = raw[i];
      // Between quotes, commas and closing parentheses are part of the item.
      if (c == '"') quoted = !quoted;
      if (!quoted && (c == ',' || c == ')')) {
        // An empty item still takes its slot, so (A,,B) fills the first and third. Items after the
        // tenth are read but not stored, which keeps the arguments starting behind the
        // parenthesis.
        if (slot < kProgramOptionCount)
          target.options[slot++] = asciiUpperOutsideQuotes(trimmedText(item, BlankSet::kSpaceTab));
        item.clear();
        if (c == ')') {
          ++i;
          break;
        }
        continue;
      }
      item.push_back(c);
    }
  }
  while (i < raw.size() && isBlankIn(raw[i], BlankSet::kSpaceTab)) ++i;
  target.arguments = std::string(raw.substr(i));
  return target;
}

std::string programPathOf(std::string_view name, std::string_view folder) {
  vstring text;
  text.assignView(name);
  // The extension is added before the path is resolved, so the search is for the full file name.
  if (getFileExtension(text).isEmpty()) text.assignView(std::string(name) + ".prg");
  vstring directory;
  directory.assignView(folder);
  return std::string(resolveFilePath(text, directory).view());
}

const std::array<std::string, 10>& programCommandOptions() { return runOptions(); }

const std::array<std::string, 10>& programRunOptions() {
  // The active run's copy comes first because a nested RUN or EXEC overwrites the shared array
  // while the outer run still needs its own options.
  if (const auto* run = dynamic_cast<const ProgramRunContext*>(activeProgramRun())) return run->runOptions();
  return runOptions();
}

// Starts from the settings and lets the options change them in order, so with V and then Q the run
// is quiet. The words are compared in upper case only.
RunChoices runChoicesFromOptions(const CommandProcessor& processor, bool openWindow, bool fromAddin) {
  const Settings& settings = globalSettings();
  RunChoices choices;
  choices.verbose = !fromAddin && settings.verbosePrograms != 0;
  choices.compatible = settings.version4Compatibility != 0;
  choices.maxErrors = settings.errorsBeforeHalt;
  choices.openWindow = openWindow;
  for (size_t k = 0; k < kRunOptionsRead; ++k) {
    const std::string_view option = processor.options[k].view();
    // An empty slot does not end the list; options after it still count.
    if (option.empty()) continue;
    if (option == "V" || option == "VERBOSE") {
      choices.verbose = true;
    } else if (option == "Q" || option == "QUIET") {
      choices.verbose = false;
    } else if (option.size() > 3 && option.starts_with("VER") &&
               std::isdigit(static_cast<unsigned char>(option[3])) != 0) {
      choices.compatible = (option[3] - '0') < 5;
    } else if (option[0] == 'C') {
      choices.openWindow = false;
    } else if (allDigits(option)) {
      int32_t value = 0;
      // std::from_chars accepts a minus but no plus, so "+5" is read from the 5 on.
      const char* first = option.data() + (option[0] == '+' ? 1 : 0);
      const auto [end, error] = std::from_chars(first, option.data() + option.size(), value);
      // A number too large for int32_t is ignored: the limit from the settings stays and
      // limitGiven remains false, so a nested run shares its caller's limit.
      if (error == std::errc() && end == option.data() + option.size()) {
        choices.maxErrors = value;
        choices.limitGiven = true;
      }
    }
  }
  return choices;
}

void registerProgramRunCommands() {
  (void)registerCommandHandler("RUN", runCommandHandler);
  (void)registerCommandHandler("EXEC", execCommandHandler);
  (void)registerCommandHandler("MODE", modeCommandHandler);
}

AddinPackageInstaller installAddinPackageInstaller(AddinPackageInstaller installer) {
  // Passing null removes the installer, and the value returned lets the caller put the earlier one
  // back.
  return std::exchange(packageInstaller, installer);
}

}  // namespace tamrix
