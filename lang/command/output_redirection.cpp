/*
 * Runs the OUTPUT command and decides whether object commands print. redirectOutput reads the
 * options and hands the chosen target to one of three choosers, which check the name, store it in
 * the print settings and call chooseTarget. applyRedirection then copies flags and names into the
 * print and capture settings; those are copies, so it must run after a change. A chooser that
 * fails sets the thread error and leaves the previous target standing.
 */
#include "lang/command/output_redirection.h"

#include <string>
#include <string_view>

#include "lang/command/command_processor.h"
#include "lang/command/object_route.h"
#include "lang/program/command_capture.h"
#include "output/spool/print_destination.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kMoreThanOneTarget = 1513;
constexpr int32_t kNoTextFile = 1514;
constexpr int32_t kNoRtfFile = 1515;
constexpr int32_t kPathTooLong = 1516;
constexpr int32_t kNoFrozenName = 1517;
constexpr int32_t kNoSpoolName = 1547;
constexpr int32_t kNoCsvFile = 2012;

// A file target: its letter, kind, default extension, the error without a
// name, the indicator's prefix and where the print settings keep its name.
struct FileTarget {
  char letter;
  int32_t kind;
  const char* extension;
  int32_t missingName;
  const char* indicator;
  std::string PrintSettings::*storedName;
};

// A letter added here also needs its case in the option switch of redirectOutput, which ignores
// unknown letters before this table is searched.
constexpr FileTarget kFileTargets[] = {
    {'T', printdestination::kTextFile, ".txt", kNoTextFile, "Output(T) = ", &PrintSettings::textFile},
    {'V', printdestination::kCsvFile, ".csv", kNoCsvFile, "Output(V) = ", &PrintSettings::csvFile},
    {'R', printdestination::kRtfFile, ".rtf", kNoRtfFile, "Output(R) = ", &PrintSettings::rtfFile},
};

// Where printed views and captured command lines go follows the flags.
void applyRedirection() {
  const OutputRedirection& r = outputRedirection();
  PrintSettings& print = printSettings();
  print.toPrinter = !r.active;
  if (r.active) print.destination = r.targetKind;
  CommandCaptureSettings& capture = commandCaptureSettings();
  capture.capture = r.active;
  capture.typedCommands = r.allOutput;
  capture.programCommands = r.commands;
  capture.kind = r.targetKind;
  capture.rtfFile = print.rtfFile;
  capture.textFile = print.textFile;
  capture.csvFile = print.csvFile;
}

void chooseTarget(int32_t kind, std::string indicator) {
  OutputRedirection& r = outputRedirection();
  r.active = true;
  r.off = false;
  r.targetKind = kind;
  r.indicatorText = std::move(indicator);
}

// The file's base name without its folder and extension.
std::string baseNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// The path a typed file name stands for: the name as typed (its case is the
// user's), with the target's extension when it has none, in the default
// folder unless it names one.
std::string pathFromTypedName(const vstring& typed, const char* extension) {
  vstring name(typed);
  name.stripQuotes();
  if (getFileExtension(name).isEmpty()) name.appendChars(extension);
  return std::string(resolveFilePath(name, vstring()).view());
}

// Clears an existing file when the user (or, in a program, the rule) says
// so; false with error 2011 when it cannot be removed.
bool clearExistingFile(const std::string& path, bool inProgram) {
  if (!inProgram) {
    const std::string question =
        "The file\n" + path + " already exists.\nWould you like to remove it's current contents?";
    // Answering no keeps the contents but still returns true, so the file becomes the target all
    // the same.
    if (!ui::askYesNo(question)) return true;
  }
  vstring file;
  file.assignView(path);
  if (deleteFile(file) || !fileExists(file)) return true;
  threadErrorSetWithTexts(errorcode::kUnableToDeleteFile, vstring(), file);
  return false;
}

void chooseFileTarget(const CommandProcessor& p, const FileTarget& target, int32_t previousKind,
                      bool replaceAsked) {
  PrintSettings& print = printSettings();
  std::string& stored = print.*target.storedName;
  // The raw arguments keep the case the user typed; a missing name falls back on the stored one.
  command raw(p.rawArguments);
  raw.rewind();
  const vstring typed(raw.nextToken());
  std::string path = typed.isEmpty() ? stored : pathFromTypedName(typed, target.extension);
  if (threadErrorPending()) return;
  if (path.empty()) {
    threadErrorSet(target.missingName);
    return;
  }
  if (static_cast<int32_t>(path.size()) > kMaxOutputPathLength) {
    threadErrorSet(kPathTooLong);
    return;
  }
  vstring file;
  file.assignView(path);
  const bool exists = fileExists(file);
  // The file in use is left alone when named again: OUTPUT(T) results given twice keeps the
  // contents. With OUTPUT OFF in between, previousKind is -1 and clearing comes up again, as it
  // does for a new path, a change of kind or option O.
  const bool due = exists && (path != stored || previousKind != target.kind || replaceAsked);
  if (due && !clearExistingFile(path, p.inProgram())) return;
  // Stored only after the checks have passed, so a refused name does not replace the one a later
  // nameless OUTPUT falls back on.
  stored = path;
  chooseTarget(target.kind, target.indicator + baseNameOf(path));
}

void chooseSpoolTarget(const CommandProcessor& p) {
  PrintSettings& print = printSettings();
  command args(p.arguments);
  args.rewind();
  vstring name(args.nextToken());
  name.stripQuotes();
  std::string spool = name.isEmpty() ? print.spoolName : std::string(name.view());
  if (spool.empty()) {
    threadErrorSet(kNoSpoolName);
    return;
  }
  if (static_cast<int32_t>(spool.size()) > kMaxOutputPathLength) {
    threadErrorSet(kPathTooLong);
    return;
  }
  print.spoolName = spool;
  chooseTarget(printdestination::kSpoolObject, "Output(S) = " + spool);
}

// Takes the whole argument text as the name, not its first word, and has no stored name to fall
// back on. The second trim removes blanks that stood inside the quotes. A name of 17 characters
// passes, one of 18 raises kPathTooLong.
void chooseFrozenTarget(const CommandProcessor& p) {
  vstring name(p.arguments);
  trimInPlace(name);
  name.stripQuotes();
  trimInPlace(name);
  if (name.isEmpty()) {
    threadErrorSet(kNoFrozenName);
    return;
  }
  if (name.length() > kMaxFrozenNameLength) {
    threadErrorSet(kPathTooLong);
    return;
  }
  printSettings().freezeName.assign(name.view());
  chooseTarget(printdestination::kFrozenCopy, "Output(F) = " + std::string(name.view()));
}

// True while the print mode is on, or, outside programs, while an active RTF target has option I.
bool printingRequestedBySettings() {
  const OutputRedirection& r = outputRedirection();
  const CommandProcessorState& state = commandProcessorState();
  return state.printMode ||
         (r.active && r.targetKind == printdestination::kRtfFile && r.allOutput && !state.programRunning);
}

}  // namespace

OutputRedirection& outputRedirection() {
  static OutputRedirection redirection;
  return redirection;
}

void CommandProcessor::redirectOutput() {
  if (threadErrorPending()) return;
  OutputRedirection& r = outputRedirection();
  command args(arguments);
  args.rewind();
  // OFF is tested before the options, so OUTPUT(T) off ends the redirection instead of naming a
  // file.
  if (vstring(args.nextToken()).upperCaseAll().equalsChars("OFF")) {
    r.active = false;
    r.commands = false;
    r.off = true;
    applyRedirection();
    return;
  }

  // Read before a chooser runs, because chooseTarget clears off and overwrites targetKind.
  const int32_t previousKind = r.off ? -1 : r.targetKind;
  r.commands = false;
  r.allOutput = false;
  bool replaceAsked = false;
  bool anyOption = false;
  char chosen = 0;
  for (const vstring& option : options) {
    if (option.isEmpty()) continue;
    // Unknown options count too: OUTPUT(I) or OUTPUT(XY) leaves chosen at 0 and touches only the
    // flags, whereas OUTPUT without options means F.
    anyOption = true;
    if (option.length() != 1) continue;
    const char letter = option[0];
    switch (letter) {
      case 'I': r.allOutput = true; break;
      case 'C': r.commands = true; break;
      case 'O': replaceAsked = true; break;
      case 'T':
      case 'V':
      case 'R':
      case 'S':
      case 'F':
        if (chosen != 0) {
          threadErrorSet(kMoreThanOneTarget);
          applyRedirection();
          return;
        }
        chosen = letter;
        break;
      default: break;
    }
  }
  if (!anyOption) chosen = 'F';

  switch (chosen) {
    case 'S': chooseSpoolTarget(*this); break;
    case 'F': chooseFrozenTarget(*this); break;
    case 0: break;
    default:
      for (const FileTarget& target : kFileTargets) {
        if (target.letter == chosen) chooseFileTarget(*this, target, previousKind, replaceAsked);
      }
      break;
  }
  applyRedirection();
}

bool CommandProcessor::printRequested() {
  // Evaluated first and apart from the settings, so the P option is taken out even when they
  // already call for printing.
  const bool asked = removeOption("P");
  return asked || printingRequestedBySettings();
}

void registerOutputCommands() {
  (void)registerCommandHandler("OUTPUT", [](CommandProcessor& p) { p.redirectOutput(); });
  objectRouteServices().printingRequested = printingRequestedBySettings;
}

}  // namespace tamrix
