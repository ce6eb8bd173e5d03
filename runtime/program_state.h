#pragma once
// What the runtime and the matrix engine read of the command processor and of
// the program that runs: whether a program runs, its option to show program
// lines in messages, its message log and the text of its current line; and
// where error messages go while an automation client drives the program.
// The command language and the automation server implement the interfaces
// and install them; with none installed no program runs and no client waits.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/thread_error.h"

namespace tamrix {

class vstring;

// State of the global command processor read outside the command language.
// The processor (lang/command) keeps no copy: its program flag is this
// record's programRunning.
struct CommandProcessorState {
  bool programRunning = false;     // a program, not a single typed command, runs
  bool automationControl = false;  // an automation client drives the program
  bool noPrompt = false;           // questions are not asked
  bool quiet = false;              // screen and status updates are off
  bool verboseProgram = false;     // the running program asked for screen updates
  bool printMode = false;          // PON: views and graphs that commands produce are printed
};

// Constant-initialised, and read inline: every statement of a run asks.
inline constinit CommandProcessorState theCommandProcessorState;
inline CommandProcessorState& commandProcessorState() { return theCommandProcessorState; }

// One program run as error reporting and progress lines see it.
class ProgramRun {
 public:
  virtual ~ProgramRun() = default;

  // Whether messages show the program line they come from.
  virtual bool showProgramLines() const = 0;
  // The text of the program line being executed.
  virtual const vstring& currentLineText() const = 0;
  // Where the error being reported arose, as "NAME line N": the file (or
  // name) of the program that holds the statement and the line it starts
  // on, counted from 1 as the program's window shows its lines; empty for
  // an error of no program line.
  virtual std::string errorLineLabel() const { return {}; }
  // Marks that line in the window that shows its program, when one does.
  virtual void markErrorLine() const {}
  // Whether the run has written to its message log.
  virtual bool hasMessageLog() const = 0;
  // Writes a line to the run's log when its verbosity admits the level.
  virtual void logMessageAtLevel(const vstring& text, int32_t level) = 0;
  // Writes a line to the run's log when the run keeps one.
  virtual void logMessage(const vstring& text) = 0;
  // Which write to the logs came last: a number that no other write of any
  // run takes, read after a write; 0 for a run that does not tell.
  virtual uint64_t lastLogWrite() const { return 0; }
  // logMessageAtLevel(text, 0) `times` times more, when the write numbered
  // `write` wrote that text at level 0 and nothing was written since: a
  // loop's statement reports the same result on every pass. The run counts
  // them and writes them before anything else reaches its logs or anyone
  // reads them, and at the run's end. False, having done nothing, otherwise.
  virtual bool repeatLastLogLine(uint64_t /*write*/, const vstring& /*text*/, int64_t /*times*/ = 1) {
    return false;
  }
  // The folder of the running program's file, against which names that
  // start with "./" are taken; empty for a program that has no file.
  virtual std::string_view programFolder() const { return {}; }
  // The current workfile or its active page changed under the run, which
  // drops what it keeps of the old one.
  virtual void activeWorkfileChanged() {}
  // LOGCLEAR: empties the run's message log; false when the run keeps none.
  virtual bool clearMessageLog() { return false; }
  // LOGMODE: the upper-case mode text for the log's message channels; false
  // when the run has no program whose log it could set.
  virtual bool setMessageLogMode(std::string_view /*mode*/) { return false; }
  // LOGSAVE: saves the log with the options and the argument text as typed;
  // false when the run has no program whose log it could save.
  virtual bool saveMessageLog(const vstring* /*rawOptions*/, std::string_view /*rawText*/) { return false; }
  // LOCAL SMPL (true) gives the running subroutine a private copy of the
  // page's sample, put back when it returns; GLOBAL SMPL (false) ends that
  // copy. False when no subroutine runs.
  virtual bool setSubroutineLocalSample(bool /*local*/) { return false; }
};

// The line the command processor works on, as code below the command
// language reads it. The processor installs the one view at start-up.
class CommandLineView {
 public:
  virtual ~CommandLineView() = default;
  // The upper-case command word of the line, without its option list.
  virtual const vstring& commandWord() const = 0;
  // The arguments in the case in which they were typed: the last characters
  // of the whole line, as many as the text has, when they are that text but
  // for case; otherwise the text itself.
  virtual vstring& typedFormOf(const vstring& upperText) const = 0;
  // An option of the line as it was typed: the typed option whose upper-case
  // form is the text; otherwise the text itself.
  virtual vstring& typedFormOfOption(const vstring& upperOption) const = 0;
};

// Installs the view and returns the one it replaces.
CommandLineView* installCommandLineView(CommandLineView* view);
// Through the installed view. Without one, internal error 500 is raised and
// the answers are an empty word and the text itself.
const vstring& currentCommandWord();
vstring& typedFormOfArguments(const vstring& upperText);
// Through the installed view; without one, the option itself (no error: the
// option is then all there is).
vstring& typedFormOfOption(const vstring& upperOption);

// True when no program runs, or when the options hold "PROMPT" (the first 20
// of them; null: none).
bool promptAllowed(const vstring* options);

// The active program run; null when none.
inline constinit ProgramRun* theActiveProgramRun = nullptr;
inline ProgramRun* activeProgramRun() { return theActiveProgramRun; }
void setActiveProgramRun(ProgramRun* run);

// Whether screen and status updates are wanted: never while quiet; always
// outside programs and in verbose programs; otherwise only while an error is
// pending, so that the user sees where a program stopped.
inline bool displayUpdatesWanted() {
  const CommandProcessorState& state = theCommandProcessorState;
  if (state.quiet) return false;
  if (!state.programRunning || state.verboseProgram) return true;
  return threadErrorPending();
}

// Where errors raised during an automation client's call go instead of a
// message box: the automation object queues them for the client.
class AutomationErrorQueue {
 public:
  virtual ~AutomationErrorQueue() = default;
  virtual void queueErrorMessage(std::string_view text) = 0;
};

// The queue of the automation object; null when none exists.
AutomationErrorQueue* automationErrorQueue();
void setAutomationErrorQueue(AutomationErrorQueue* queue);

// Above 0 while an automation client's call runs.
extern std::atomic<int32_t> automationCallCount;

}  // namespace tamrix
