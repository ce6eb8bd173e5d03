#pragma once
// One program run of the command language: its options and its message log,
// and the text of the line being executed. Error reporting reads it through
// the runtime's program-run interface.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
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
  // Empties the log; false when the run keeps none and has written none.
  bool clearMessageLog() override;

  // The text of the program line being executed; "Encrypted program line" for
  // a line of an encrypted program. Set by the interpreter.
  const vstring& currentLineText() const override { return currentLine_; }
  void setCurrentLineText(const vstring& text) { currentLine_ = text; }

  // The folder of the program's file; set by whoever starts the run.
  std::string_view programFolder() const override { return programFolder_.view(); }
  void setProgramFolder(const vstring& folder) { programFolder_ = folder; }

  // The program's global symbols: control and string variables, literals
  // and the names the scanner met.
  SymbolTable& globalSymbols() { return globalSymbols_; }
  // The symbol of the name (normalised) in the innermost table in force;
  // made there when missing, of the given kind or, for 0, of the kind
  // classifyProgramName gives. Null while an error is pending.
  ProgramSymbol* findOrCreateSymbol(std::string_view name, int32_t kind);
  // A name of the program by what it names: the type code of an object of
  // the active page, 257 for a number, 1408 for a valid name that is not
  // defined; 0 with error 17 for an illegal name.
  int32_t classifyName(std::string_view name);
  // Replaces every !name and %name of the text that the program defines by
  // its value (a number with the display format g.15, NA as "NA"); names
  // in double quotes stay.
  void replaceProgramVariables(vstring& text);

  // The tree of the statement the parser accepted last; the caller takes it
  // (which clears the slot). A tree not taken is freed by the next one.
  void storeParseResult(std::unique_ptr<ParseNode> tree) { parseResult_ = std::move(tree); }
  std::unique_ptr<ParseNode> takeParseResult() { return std::move(parseResult_); }
  bool hasParseResult() const { return parseResult_ != nullptr; }

 private:
  SymbolTable globalSymbols_{kGlobalSymbolBuckets};
  static constexpr int32_t kGlobalSymbolBuckets = 211;
  bool showProgramLines_ = true;
  int32_t logVerbosity_ = 3;
  bool hasLog_ = false;
  bool keepsLog_ = false;
  std::vector<std::string> log_;
  vstring currentLine_;
  vstring programFolder_;
  std::unique_ptr<ParseNode> parseResult_;
};

// The running program's context: the active run when it is a program run,
// else the context of lines typed outside programs.
ProgramRunContext& currentProgramRunContext();

// The symbol of the name in the tables in force, innermost first (the
// subroutine frames' tables, then the program's global table); null when none
// has it.
ProgramSymbol* lookupScopedSymbol(std::string_view name);

}  // namespace tamrix
