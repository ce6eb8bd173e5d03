/*
 * Keeps the state of one program run, from its place above the run that was active before it to
 * its message log and its symbols. A constructed run links itself in as the active one and its
 * destructor puts the former run back, so linked runs must end in the reverse order of their
 * start. Log writes take numbers from a counter shared by every run; a repeated line is only
 * counted, and the count is written out before the next write, clear, mode change or save. Name
 * lookups go through the active run, or through a lasting fallback context when there is none.
 */
#include "lang/program/program_run_context.h"

#include <span>
#include <string>

#include "data/scalar/scalar.h"
#include "lang/command/command_processor.h"
#include "lang/parser/my_scan.h"
#include "lang/parser/parser_engine.h"
#include "lang/program/brace_replacement.h"
#include "lang/program/program.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {

namespace {
// Outlives the run: finishErrorCount copies the count here before it resets the counter, and the
// next top-level run sets it back to 0.
int32_t errorsLeftByLastRun = 0;
// Numbers every write to the logs of every run, so that a number read
// after one write names that write alone.
uint64_t logWrites = 0;
}  // namespace

int32_t errorsLeftByLastProgramRun() { return errorsLeftByLastRun; }

int32_t programStopRequested = 0;

// Leaves the active run and the call parameter list untouched, unlike the constructor below.
ProgramRunContext::ProgramRunContext()
    : globalSymbols_(std::make_unique<SymbolTable>(kGlobalSymbolBuckets)) {}

ProgramRunContext::ProgramRunContext(Program* program, bool topLevel)
    : program_(program),
      topLevel_(topLevel),
      linked_(true),
      globalSymbols_(std::make_unique<SymbolTable>(program != nullptr ? kGlobalSymbolBuckets : 1)) {
  previousRun_ = activeProgramRun();
  // Null when the active run is of another class; previousRun_ still holds it, so the destructor
  // can restore it either way.
  outer_ = dynamic_cast<ProgramRunContext*>(previousRun_);
  if (outer_ != nullptr) legacyMode_ = outer_->legacyMode_;
  setActiveProgramRun(this);
  // The outer call's parameter objects are hidden while this run lasts and put back by the
  // destructor.
  outerCallParameters_ = callParameterList();
  setCallParameterList(nullptr);
  if (topLevel_) {
    programErrorCounter().resetRun();
    errorsLeftByLastRun = 0;
  }
}

void ProgramRunContext::finishErrorCount() {
  errorsLeftByLastRun = programErrorCounter().errorCount;
  programErrorCounter().resetRun();
}

// Held repeats go out first, while the run's records still exist. The links are undone last, so
// that popping frames and resetting still happen under this run.
ProgramRunContext::~ProgramRunContext() {
  writeHeldRepeats();
  if (topLevel_) programErrorCounter().resetRun();
  while (!calls_.empty()) popCallFrame();
  reset(true);
  if (linked_) setCallParameterList(outerCallParameters_);
  if (linked_) setActiveProgramRun(previousRun_);
}

// Frames must go before routines_ is cleared, since a frame may hold tables lent by its routine.
// The global symbols survive unless freeVariables is set.
void ProgramRunContext::reset(bool freeVariables) {
  flow_.clear();
  while (!calls_.empty()) popCallFrame();
  routines_.clear();
  lines_.clear();
  included_.clear();
  currentLine_ = 0;
  currentRoutine_ = 0;
  prescanErrorProgram_ = nullptr;
  prescanErrorStart_ = 0;
  inDefinition_ = false;
  if (freeVariables) globalSymbols_->clear();
}

// The increment comes first, so numbers start at 1 and 0 can stand for no write at all.
void ProgramRunContext::noteLogWrite() { lastLogWrite_ = ++logWrites; }

// A write too detailed for the verbosity still takes a number, so an earlier line can no longer be
// repeated as the last one.
bool ProgramRunContext::countLogWrite(int32_t level) {
  writeHeldRepeats();
  noteLogWrite();
  if (level > logVerbosity_) return false;
  hasLog_ = true;
  return true;
}

void ProgramRunContext::logMessageAtLevel(const vstring& text, int32_t level) {
  if (!countLogWrite(level)) return;
  // The running program's channels decide what its log keeps.
  if (Program* p = runningProgram()) p->logMessageAtLevel(text.view(), level);
}

void ProgramRunContext::logMessage(const vstring& text) {
  writeHeldRepeats();
  noteLogWrite();
  if (Program* p = runningProgram()) p->logMessageAtLevel(text.view(), 1);
  if (keepsLog_) hasLog_ = true;
}

// Succeeds only if the given write is still this run's latest. On false nothing is held, and the
// caller has to log the line itself.
bool ProgramRunContext::repeatLastLogLine(uint64_t write, const vstring& text, int64_t times) {
  if (write == 0 || write != lastLogWrite_) return false;
  // The text of one write is copied once however often it repeats.
  if (heldTextWrite_ != write) {
    heldText_ = text;
    heldTextWrite_ = write;
  }
  heldRepeats_ += times;
  return true;
}

// The count is zeroed before the verbosity test, so repeats below the threshold are dropped rather
// than kept for later.
void ProgramRunContext::writeHeldRepeatsNow() {
  const int64_t repeats = heldRepeats_;
  heldRepeats_ = 0;
  // As that many writes at level 0 would have, before whatever comes now:
  // an error pending by then was not pending at the writes.
  if (0 > logVerbosity_) return;
  hasLog_ = true;
  if (Program* p = runningProgram(); p != nullptr && p->channelLevel(0)) {
    const ThreadErrorScope aside;
    for (int64_t k = 0; k < repeats; ++k) p->logMessageAtLevel(heldText_.view(), 0);
  }
}

// Takes numbers for writes made by several reports in rotation and gives each report the number of
// its own last write; it logs no text. With before = 10, runs = 7 and three reports, the last
// indexes are 6, 4 and 5, so lastWrites becomes 17, 15, 16. Reports beyond the number of runs keep
// their old entry.
void ProgramRunContext::logReportsInTurn(int64_t runs, std::span<uint64_t> lastWrites) {
  const auto count = static_cast<int64_t>(lastWrites.size());
  const uint64_t before = logWrites;
  logWrites += static_cast<uint64_t>(runs);
  lastLogWrite_ = logWrites;
  for (int64_t k = 0; k < count && k < runs; ++k) {
    const int64_t last = runs - 1 - (runs - 1 - k) % count;
    lastWrites[static_cast<size_t>(k)] = before + static_cast<uint64_t>(last) + 1;
  }
  if (0 <= logVerbosity_) hasLog_ = true;
}

bool ProgramRunContext::clearMessageLog() {
  writeHeldRepeats();
  // A new number keeps a line from before the clearing from being repeated into the emptied log.
  noteLogWrite();
  if (!keepsLog_ && !hasLog_) return false;
  if (Program* p = runningProgram()) p->clearMessageLog();
  return true;
}

bool ProgramRunContext::setMessageLogMode(std::string_view mode) {
  // The repeats go by the channels they were counted under.
  writeHeldRepeats();
  Program* p = runningProgram();
  if (p == nullptr) return false;
  p->applyRunOptions(mode);
  return true;
}

bool ProgramRunContext::saveMessageLog(const vstring* rawOptions, std::string_view rawText) {
  writeHeldRepeats();
  Program* p = runningProgram();
  if (p == nullptr) return false;
  std::string name = trimmedText(rawText, BlankSet::kSpaceTab);
  // One pair of enclosing quotes is removed; the length test keeps a lone quote from counting as
  // both ends. Blanks inside the quotes stay.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  // A non-null rawOptions must point to at least kCommandOptionSlots entries.
  const std::span<const vstring> options = rawOptions != nullptr
                                               ? std::span<const vstring>(rawOptions, kCommandOptionSlots)
                                               : std::span<const vstring>();
  return p->saveLog(options, name);
}

}  // namespace tamrix

namespace tamrix {
// Returns null when an error is pending, before or after classification; in that case no entry is
// added or changed.
ProgramSymbol* ProgramRunContext::findOrCreateSymbol(std::string_view name, int32_t kind) {
  if (threadErrorPending()) return nullptr;
  const std::string key = normaliseSymbolName(name);
  ProgramSymbol* found = findVariable(key);
  // A name built from replacement variables whose expansion named nothing
  // is classified again: the variables may name an object now.
  const bool openKind = found != nullptr &&
                        (found->kind == 0 || found->kind == symbol_kind::kUndefinedName ||
                         (found->kind == symbol_kind::kReplacementName &&
                          (found->expandedKind == 0 || found->expandedKind == symbol_kind::kUndefinedName)));
  if (found != nullptr && !openKind) return found;
  int32_t expanded = 0;
  const int32_t actual = classifyProgramName(key, kind, found, &expanded);
  if (threadErrorPending()) return nullptr;
  if (found != nullptr) {
    // Updated in place, so pointers to the entry held elsewhere see the new kind.
    found->kind = actual;
    found->expandedKind = expanded;
    return found;
  }
  // A name first met inside a LOCAL subroutine stays local to its call.
  // (The innermost call's: a global subroutine called from a LOCAL one
  // makes its names in the global table, where it looks them up.)
  SymbolTable* table = globalSymbols_.get();
  if (!calls_.empty() && calls_.back().localTable != nullptr) table = calls_.back().localTable.get();
  ProgramSymbol* s = table->insert(key, actual);
  if (s != nullptr) s->expandedKind = expanded;
  return s;
}

// An object on the page is looked for before the name is checked for legality, so an existing
// object's type wins.
int32_t ProgramRunContext::classifyName(std::string_view name) {
  vstring text;
  text.assignView(name);
  if (text.isNumericText()) return scan_token::kNumber;
  if (const Page* page = currentPage(); page != nullptr) {
    vstring upper(text);
    upper.upperCaseAll();
    if (const int32_t type = page->objectTypeCode(upper); type != 0) return type;
  }
  // A nonzero result means the name is not legal. An error already pending is kept rather than
  // replaced.
  if (isValidObjectName(text, true) != 0) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kIllegalName, text, vstring());
    return 0;
  }
  return symbol_kind::kUndefinedName;
}

// Replaces variables outside quotes by their values: with !i at 3, x!i = "%s" becomes x3 = "%s".
// Inserted text is not scanned again, and a variable without a value stays as written.
void ProgramRunContext::replaceProgramVariables(vstring& text) {
  if (threadErrorPending()) return;
  const std::string_view t = text.view();
  if (t.find_first_of("!%") == std::string_view::npos) return;
  std::string out;
  std::string name;
  bool quoted = false;
  bool changed = false;
  for (size_t i = 0; i < t.size();) {
    const char c = t[i];
    // A doubled quote inside a string flips the state twice and so leaves it unchanged.
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '!' || c == '%')) {
      size_t end = i + 1;
      const ProgramSymbol* s = programVariableAt(*this, t, i, end, name);
      if (s != nullptr && s->textValue != nullptr) {
        out.append(s->textValue->view());
        changed = true;
        i = end;
        continue;
      }
      if (s != nullptr && s->scalarValue != nullptr && (s->symbolFlags & kSymbolDefined) != 0) {
        const double v = s->scalarValue->value();
        if (isNA(v)) {
          out.append("NA");
        } else {
          vstring number(formatWithDisplayFormat(v, "g.15"));
          out.append(trimInPlace(number).view());
        }
        changed = true;
        i = end;
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  if (changed) text.assignView(out);
}

ProgramRunContext& currentProgramRunContext() {
  if (auto* run = dynamic_cast<ProgramRunContext*>(activeProgramRun()); run != nullptr) return *run;
  // Made at the first call without an active run and shared by all later ones, so its symbols last
  // from one typed line to the next.
  static ProgramRunContext typedLines;
  return typedLines;
}

ProgramSymbol* lookupScopedSymbol(std::string_view name) {
  return currentProgramRunContext().findVariable(normaliseSymbolName(name));
}

}  // namespace tamrix
