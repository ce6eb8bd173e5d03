#include "lang/command/program_commands.h"

#include <cstdint>
#include <string_view>

#include "lang/command/command_processor.h"
#include "lang/command/integer_argument.h"
#include "lang/rpn/rpn_drivers.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/exit_request.h"
#include "runtime/interval_timer.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/spec_text.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kPonOutsideProgram = 424;
constexpr int32_t kMaximumErrorsExceeded = 1936;
constexpr int32_t kOnlyInSubroutines = 2141;

// Program-only words outside a program: error 2006 with the word.
bool requireProgram(const CommandProcessor& p) {
  if (p.inProgram()) return true;
  threadErrorSetWithTexts(errorcode::kOnlyInPrograms, p.word, vstring());
  return false;
}

void printOn(CommandProcessor& p) {
  if (!p.inProgram()) {
    threadErrorSet(kPonOutsideProgram);
    return;
  }
  commandProcessorState().printMode = true;
}

void printOff(CommandProcessor&) { commandProcessorState().printMode = false; }

void exitCommand(CommandProcessor& p) {
  requestApplicationExit(!p.inProgram() && ui::mainFrameVisible() ? kExitAsUser : kExitUnattended);
  programErrorCounter().requestStop();
}

void logClear(CommandProcessor& p) {
  if (!requireProgram(p)) return;
  if (ProgramRun* run = activeProgramRun()) (void)run->clearMessageLog();
}

void logMode(CommandProcessor& p) {
  if (!requireProgram(p)) return;
  if (ProgramRun* run = activeProgramRun()) (void)run->setMessageLogMode(p.arguments.view());
}

void logSave(CommandProcessor& p) {
  if (!requireProgram(p)) return;
  if (ProgramRun* run = activeProgramRun())
    (void)run->saveMessageLog(p.rawOptions.data(), p.rawArguments.view());
}

void logMessageLine(CommandProcessor& p) {
  if (ProgramRun* run = activeProgramRun()) run->logMessage(p.rawArguments);
}

void statusLine(CommandProcessor& p) {
  vstring text(p.typedFormOf(p.arguments));
  text.stripQuotes();
  ui::setStatusText(text.view());
  if (ProgramRun* run = activeProgramRun()) run->logMessageAtLevel(text, 0);
}

// LOCAL SMPL and GLOBAL SMPL; any other argument does nothing.
void localOrGlobal(CommandProcessor& p) {
  vstring argument(p.arguments);
  trimInPlace(argument);
  if (!argument.equalsChars("SMPL")) return;
  ProgramRun* run = activeProgramRun();
  const bool local = p.word.equalsChars("LOCAL");
  if (!p.inProgram() || run == nullptr || !run->setSubroutineLocalSample(local)) {
    threadErrorSet(kOnlyInSubroutines);
  }
}

void paramCommand(CommandProcessor& p) {
  command statement(p.arguments);
  applyParamStatement(statement);
  if (threadErrorPending()) showThreadError();
}

void ticCommand(CommandProcessor&) { startClock(); }
void tic1Command(CommandProcessor&) { startProcessClock(); }
void tocCommand(CommandProcessor&) { (void)reportElapsedTime(); }
void toc1Command(CommandProcessor&) { (void)reportProcessTime(); }

void runMember(CommandProcessor& p, void (CommandProcessor::*member)()) { (p.*member)(); }

}  // namespace

void CommandProcessor::setMaxErrorsCommand() {
  if (!requireProgram(*this) || isBlankText(arguments.view(), BlankSet::kSpaceTab)) return;
  int32_t n = 0;
  if (!readIntegerArgument(arguments, n)) return;
  if (!programErrorCounter().setMaximum(n)) threadErrorSet(kMaximumErrorsExceeded);
}

void CommandProcessor::setErrorCountCommand() {
  if (!requireProgram(*this) || isBlankText(arguments.view(), BlankSet::kSpaceTab)) return;
  int32_t n = 0;
  if (!readIntegerArgument(arguments, n)) return;
  if (!programErrorCounter().setCount(n)) threadErrorSet(kMaximumErrorsExceeded);
}

void CommandProcessor::clearErrorsCommand() {
  if (!requireProgram(*this)) return;
  programErrorCounter().clearCount();
}

// The message of error 2142 is the text itself: the code has none of its own.
void CommandProcessor::setErrorCommand() {
  vstring text(rawArguments);
  text.stripComment(false);
  trimInPlace(text);
  text.unquoteDoubled();
  trimInPlace(text);
  if (text.isEmpty()) return;
  threadErrorSetWithTexts(errorcode::kGivenMessage, text, vstring());
}

void registerProgramCommands() {
  struct Entry {
    const char* word;
    CommandHandler handler;
  };
  static constexpr Entry kEntries[] = {
      {"PON", printOn},
      {"POFF", printOff},
      {"EXIT", exitCommand},
      {"LOGCLEAR", logClear},
      {"LOGMODE", logMode},
      {"LOGSAVE", logSave},
      {"LOGMSG", logMessageLine},
      {"STATUSLINE", statusLine},
      {"LOCAL", localOrGlobal},
      {"GLOBAL", localOrGlobal},
      {"PARAM", paramCommand},
      {"TIC", ticCommand},
      {"TIC1", tic1Command},
      {"TOC", tocCommand},
      {"TOC1", toc1Command},
      {"SETMAXERRS", [](CommandProcessor& p) { runMember(p, &CommandProcessor::setMaxErrorsCommand); }},
      {"SETERRCOUNT", [](CommandProcessor& p) { runMember(p, &CommandProcessor::setErrorCountCommand); }},
      {"CLEARERRS", [](CommandProcessor& p) { runMember(p, &CommandProcessor::clearErrorsCommand); }},
      {"SETERR", [](CommandProcessor& p) { runMember(p, &CommandProcessor::setErrorCommand); }},
  };
  for (const Entry& e : kEntries) (void)registerCommandHandler(e.word, e.handler);
}

}  // namespace tamrix
