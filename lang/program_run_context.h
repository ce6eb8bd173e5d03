#pragma once
// The state of the command processor and of the running program that the
// runtime's error reporting reads: whether a program runs, its option to show
// program lines in messages, its message log and the text of its current line.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

// State of the global command processor read outside the command language.
struct CommandProcessorState {
  bool programRunning = false;     // a program, not a single typed command, runs
  bool automationControl = false;  // an automation client drives the program
  bool noPrompt = false;           // questions are not asked
  bool quiet = false;              // screen and status updates are off
  bool verboseProgram = false;     // the running program asked for screen updates
};

CommandProcessorState& commandProcessorState();

// One program run: its options and its message log.
class ProgramRunContext {
 public:
  // On unless the run was started with "HIDEPROGLINE".
  bool showProgramLines() const { return showProgramLines_; }
  void setShowProgramLines(bool show) { showProgramLines_ = show; }

  // Messages up to this level are written to the log.
  int32_t logVerbosity() const { return logVerbosity_; }
  void setLogVerbosity(int32_t level) { logVerbosity_ = level; }

  bool hasMessageLog() const { return hasLog_; }
  const std::vector<std::string>& messageLog() const { return log_; }
  // Writes a line to the run's log (made on first use) when the verbosity admits the level.
  void logMessageAtLevel(const vstring& text, int32_t level);
  // Whether the run keeps a message log that plain messages go to.
  bool keepsMessageLog() const { return keepsLog_; }
  void setKeepsMessageLog(bool keep) { keepsLog_ = keep; }
  // Writes a line to the run's log when the run keeps one.
  void logMessage(const vstring& text);

  // The text of the program line being executed; "Encrypted program line" for
  // a line of an encrypted program. Set by the interpreter.
  const vstring& currentLineText() const { return currentLine_; }
  void setCurrentLineText(const vstring& text) { currentLine_ = text; }

 private:
  bool showProgramLines_ = true;
  int32_t logVerbosity_ = 3;
  bool hasLog_ = false;
  bool keepsLog_ = false;
  std::vector<std::string> log_;
  vstring currentLine_;
};

// Whether screen and status updates are wanted: never while quiet; always
// outside programs and in verbose programs; otherwise only while an error is
// pending, so that the user sees where a program stopped.
bool displayUpdatesWanted();

// The active program run; null when none.
ProgramRunContext* activeProgramRun();
void setActiveProgramRun(ProgramRunContext* run);

}  // namespace tamrix
