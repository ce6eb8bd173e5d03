#pragma once
// One program run of the command language: its options and its message log,
// and the text of the line being executed. Error reporting reads it through
// the runtime's program-run interface.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/program_state.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class ProgramRunContext final : public ProgramRun {
 public:
  // On unless the run was started with "HIDEPROGLINE".
  bool showProgramLines() const override { return showProgramLines_; }
  void setShowProgramLines(bool show) { showProgramLines_ = show; }

  // Messages up to this level are written to the log.
  int32_t logVerbosity() const { return logVerbosity_; }
  void setLogVerbosity(int32_t level) { logVerbosity_ = level; }

  bool hasMessageLog() const override { return hasLog_; }
  const std::vector<std::string>& messageLog() const { return log_; }
  // Writes a line to the run's log (made on first use) when the verbosity admits the level.
  void logMessageAtLevel(const vstring& text, int32_t level) override;
  // Whether the run keeps a message log that plain messages go to.
  bool keepsMessageLog() const { return keepsLog_; }
  void setKeepsMessageLog(bool keep) { keepsLog_ = keep; }
  // Writes a line to the run's log when the run keeps one.
  void logMessage(const vstring& text) override;

  // The text of the program line being executed; "Encrypted program line" for
  // a line of an encrypted program. Set by the interpreter.
  const vstring& currentLineText() const override { return currentLine_; }
  void setCurrentLineText(const vstring& text) { currentLine_ = text; }

  // The folder of the program's file; set by whoever starts the run.
  std::string_view programFolder() const override { return programFolder_.view(); }
  void setProgramFolder(const vstring& folder) { programFolder_ = folder; }

 private:
  bool showProgramLines_ = true;
  int32_t logVerbosity_ = 3;
  bool hasLog_ = false;
  bool keepsLog_ = false;
  std::vector<std::string> log_;
  vstring currentLine_;
  vstring programFolder_;
};

}  // namespace tamrix
