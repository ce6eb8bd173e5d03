#pragma once
// One program run of the command language: its options and its message log,
// and the text of the line being executed. Error reporting reads it through
// the runtime's program-run interface.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "lang/program/program_records.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class MyScan;
class ParserEngine;
class Program;
class Scalar;

// The words of a program's argument text: blank-separated, a double-quoted
// stretch keeping its blanks; a word wholly in quotes loses them and its
// doubled quotes become single. False for a quote left open.
bool splitRunArguments(std::string_view text, std::vector<std::string>& words);

// The errors the last finished top-level program run left counted (those it
// went on past and did not clear): what a run without windows reports in its
// exit status. 0 while a run goes on.
int32_t errorsLeftByLastProgramRun();

// The interpreter state of one program run or one typed line. Runs nest: a
// context made for a run is linked at the head of the chain of active
// contexts (innermost first) and becomes the active program run until it
// is destroyed. The executor loop, the pre-scan, flow control and calls are
// in lang/program/.
class ProgramRunContext final : public ProgramRun {
 public:
  // The context of lines typed outside programs; not linked in the chain.
  ProgramRunContext();
  // A context for a run of the program (null: a typed line, with a
  // one-bucket variable table), linked at the head of the chain. A
  // top-level context owns the run's error counting and clears the counter
  // at its birth and its end.
  ProgramRunContext(Program* program, bool topLevel);
  ~ProgramRunContext() override;
  ProgramRunContext(const ProgramRunContext&) = delete;
  ProgramRunContext& operator=(const ProgramRunContext&) = delete;

  // The next outer context of the chain; null for the outermost.
  ProgramRunContext* outer() const { return outer_; }
  Program* program() const { return program_; }
  // The program of the outermost run, whose channels and log govern the run.
  Program* runningProgram() const {
    const ProgramRunContext* outermost = this;
    while (outermost->outer_ != nullptr) outermost = outermost->outer_;
    return outermost->program_;
  }
  void setProgram(Program* program) {
    // The repeats go to the logs of the program they were counted under.
    writeHeldRepeats();
    program_ = program;
  }
  bool topLevel() const { return topLevel_; }
  // Empties the flow stack, the call stack, the subroutines and the line
  // records; with freeVariables also the variable table.
  void reset(bool freeVariables);

  // Set when the run was started with a version option below 5: quotes do
  // not protect text from replacement, replacement texts with braces are
  // replaced again, and string variables are not quoted.
  bool legacyVersionMode() const { return legacyMode_; }
  void setLegacyVersionMode(bool on) { legacyMode_ = on; }

  // The executor loop (lang/program/program_executor.cpp).
  // Runs the line records from the first until they run out, the stop flag
  // is set or an error is pending when a line is about to start.
  void runLines();
  // Runs one typed line: flow words are error 224.
  void runOneLine(std::string_view text);
  // The statement of a line record (1-based), with " _" continuations joined
  // by one blank.
  std::string lineText(int32_t index) const;
  // The line for echo and error context, upper case; "Encrypted program line"
  // for a line of an encrypted program. With expand, the part after the
  // first "=" or "(" has its replacements expanded.
  std::string displayLine(int32_t index, bool expand);
  // Shows the flow line `index` as it runs: displayLine with its tail
  // expanded, made once when nothing in the tail is replaced.
  void showFlowLine(int32_t index);
  // Whether a status line this run shows reaches nobody: there is no status
  // line to show it in, and the running program's log refuses it (its
  // STATUSLINE channel is off).
  bool statusLineUnseen() const;
  // displayLine of the line `index`, which is no flow line, made once.
  const vstring& shownLine(int32_t index);
  // %0, %1, ... from the blank-separated words and %ARGS from the whole text;
  // a word in double quotes may hold blanks (error 102 for an open quote).
  void setRunArguments(const vstring& argumentText);
  int32_t lineCount() const { return static_cast<int32_t>(lines_.size()); }
  ProgramLineRecord& lineRecord(int32_t index) { return lines_[static_cast<size_t>(index - 1)]; }
  int32_t currentLine() const { return currentLine_; }
  // The line whose error is being reported; 0 outside the report.
  int32_t reportedLine() const { return reportedLine_; }
  // Where the error being shown arose: the program and the offset in its
  // text of the statement of the reported line, else of the current line,
  // else of the statement at which the pre-scan stopped. False when none.
  [[nodiscard]] bool errorPosition(const Program*& program, int32_t& start) const;
  // The program and the line (from 1) of errorPosition's statement.
  [[nodiscard]] bool errorLine(const Program*& program, int32_t& line) const;
  std::string errorLineLabel() const override;
  void markErrorLine() const override;
  // Shows the error that stopped the pre-scan (or the setting of the
  // arguments) as a line's error is shown, naming the statement it arose
  // at; the run then stops.
  void reportPrescanError();
  // The end of a run whose memory ran out (std::bad_alloc reached the run):
  // the pending error 4 is shown as the error of the line that ran, and the
  // run ends as runLines ends it.
  void reportOutOfMemory();
  // The subroutine that runs (its 1-based index); 0 for the main program.
  int32_t currentRoutine() const { return currentRoutine_; }

  // The pre-scan (lang/program/program_prescan.cpp).
  // Cuts the program's text into line records, matching flow openers and
  // closers and registering subroutines; false after an error.
  bool prescanProgram(Program& program);
  // Sets the jump targets that need the final record count.
  void resolveJumps();
  // Adds the program to the include-once list: 221 when it is there already,
  // 200 for null.
  bool includeOnce(Program* program);
  bool hasIncluded(const Program* program) const;
  const std::vector<RoutineEntry>& routines() const { return routines_; }
  // The 1-based index of the subroutine of that name (the last defined
  // first); 0, and with report error 218, when none.
  int32_t findRoutine(std::string_view name, bool report) const;

  // Program variables (lang/program/program_variables.cpp).
  // The symbol of the name in the innermost call's parameter table, then
  // its local table, then the run's global table; null when none has it.
  ProgramSymbol* findVariable(std::string_view name) const;
  // Finds or makes the symbol for the scanner (see findOrCreateSymbol).
  ProgramSymbol* internName(std::string_view text, int32_t kind) { return findOrCreateSymbol(text, kind); }
  // Finds the string variable or makes it in the innermost LOCAL frame's
  // table, else the global table, and assigns the text.
  void setStringVariable(std::string_view name, std::string_view text);
  // The kind the scanner gives a word: the parameter type of an object of
  // the active page, 257 for a number, 1408 for a valid variable name; else
  // 0 with error 17 at a statement start or 201 in an expression.
  int32_t classifyWord(std::string_view word, bool atStatementStart);
  int32_t callDepth() const { return static_cast<int32_t>(calls_.size()); }
  // The active page changed under the run: a LOCAL call's object list is put
  // in force on the new page.
  void activeWorkfileChanged() override;
  // Called when an object goes away: variables and call arguments forget it.
  void forgetObject(const object* gone);

  // LOCAL SMPL (true) keeps the page's sample as it is, to be put back when
  // the innermost call returns; GLOBAL SMPL (false) puts it back now. False
  // when no subroutine runs.
  bool setSubroutineLocalSample(bool local) override;

  // On unless the run was started with "HIDEPROGLINE".
  bool showProgramLines() const override { return showProgramLines_; }
  void setShowProgramLines(bool show) { showProgramLines_ = show; }

  // The run's log is the running program's message log, which its channels
  // keep or refuse line by line. Messages up to this level are written to it.
  int32_t logVerbosity() const { return logVerbosity_; }
  void setLogVerbosity(int32_t level) {
    writeHeldRepeats();
    logVerbosity_ = level;
  }

  // Whether a line has been written to the run's log: at a level the
  // verbosity admits, or as a plain message of a run that keeps a log.
  bool hasMessageLog() const override { return hasLog_; }
  // Writes a line to the run's log when the verbosity admits the level.
  void logMessageAtLevel(const vstring& text, int32_t level) override;
  // Whether the run keeps a message log that plain messages go to.
  bool keepsMessageLog() const { return keepsLog_; }
  void setKeepsMessageLog(bool keep) { keepsLog_ = keep; }
  // Writes a line to the run's log when the run keeps one.
  void logMessage(const vstring& text) override;
  uint64_t lastLogWrite() const override { return lastLogWrite_; }
  bool repeatLastLogLine(uint64_t write, const vstring& text, int64_t times = 1) override;
  // Writes the repeats repeatLastLogLine counted: where they stand in the
  // logs comes before anything that reaches or reads them.
  void writeHeldRepeats() {
    if (heldRepeats_ != 0) writeHeldRepeatsNow();
  }
  // Empties the log; false when the run keeps none and has written none.
  bool clearMessageLog() override;
  // LOGMODE and LOGSAVE act on the running program's channels and log.
  bool setMessageLogMode(std::string_view mode) override;
  bool saveMessageLog(const vstring* rawOptions, std::string_view rawText) override;

  // The text of the program line being executed; "Encrypted program line" for
  // a line of an encrypted program. Set by the interpreter.
  const vstring& currentLineText() const override { return currentLineText_; }
  void setCurrentLineText(const vstring& text) { currentLineText_ = text; }

  // The program options of this run, copied at its start from those its RUN
  // or EXEC gave, so that a program it runs does not change them.
  const std::array<std::string, 10>& runOptions() const { return runOptions_; }
  void setRunOptions(const std::array<std::string, 10>& options) { runOptions_ = options; }

  // The folder of the program's file; set by whoever starts the run.
  std::string_view programFolder() const override { return programFolder_.view(); }
  void setProgramFolder(const vstring& folder) { programFolder_ = folder; }

  // The program's global symbols: control and string variables, literals
  // and the names the scanner met.
  SymbolTable& globalSymbols() { return *globalSymbols_; }
  // The symbol of the name (normalised) in the tables in force; made when
  // missing in the innermost LOCAL call's table, else the global table, of
  // the given kind or, for 0, of the kind classifyProgramName gives. Null
  // while an error is pending.
  ProgramSymbol* findOrCreateSymbol(std::string_view name, int32_t kind);
  // A name of the program by what it names: the type code of an object of
  // the active page, 257 for a number, 1408 for a valid name that is not
  // defined; 0 with error 17 for an illegal name.
  int32_t classifyName(std::string_view name);
  // Replaces every !name and %name of the text that the program defines by
  // its value (a number with the display format g.15, NA as "NA"), as they
  // stand, to build a name; names in double quotes stay. The replacement of
  // variables in statements (quoting string values) is the free
  // replaceProgramVariables of brace_replacement.h.
  void replaceProgramVariables(vstring& text);

  // The tree of the statement the parser accepted last; the caller takes it
  // (which clears the slot). A tree not taken is freed by the next one.
  void storeParseResult(std::unique_ptr<ParseNode> tree) { parseResult_ = std::move(tree); }
  std::unique_ptr<ParseNode> takeParseResult() { return std::move(parseResult_); }
  bool hasParseResult() const { return parseResult_ != nullptr; }

 private:
  void writeHeldRepeatsNow();
  // The writes at level 0 of `runs` reports of the statements of a body in
  // turn from the first, as logMessageAtLevel makes them with nothing held
  // and the running program's STATUSLINE channel off: `lastWrites` has a
  // place for each statement and takes the write of its last report.
  void logReportsInTurn(int64_t runs, std::span<uint64_t> lastWrites);
  // Numbers a write to the logs.
  void noteLogWrite();
  // What writing a line at the level does before its text goes to the
  // running program's log: the repeats held go first and the write is
  // numbered. True when the verbosity admits the level; the run then has
  // a log.
  bool countLogWrite(int32_t level);
  // Executor steps.
  void classifyLine(int32_t index, const std::string& text);
  void parseLine(int32_t index, const std::string& text);
  void runExpressionLine(int32_t index);
  void rerunStableAssignment(int32_t index, bool trace, ProgramErrorCounter& counter);
  // Whether runLines reruns the line by rerunStableAssignment.
  static bool rerunsAsStableAssignment(const ProgramLineRecord& r) {
    return r.stableAssignment && r.classified && r.tree != nullptr && r.treeReusable &&
           r.kind == line_kind::kExpression && r.flow == nullptr;
  }
  // Runs a line of any kind (runLines takes two kinds of repeated line
  // itself): classified, parsed and echoed as it needs.
  void runLine(int32_t index, bool trace);
  void runCommandLine(int32_t index, std::string text);
  // Echoes a program line: to the status line when display updates are
  // wanted (as its pacing allows), to the log when the running program's
  // PROGRAM channel is on.
  void echoProgramLine(const vstring& line);
  // Whether the running program's PROGRAM channel is on.
  bool programChannelOn() const;
  void reportLineError(int32_t index);
  // Moves past the flow line `index` whose run raised an error.
  void leaveFailedFlowLine(int32_t index);
  // The end of a top-level run: its error count is kept for
  // errorsLeftByLastProgramRun and the counter cleared.
  void finishErrorCount();
  bool ensureScanner();
  // Flow control (program_flow.cpp).
  void runFlowRecord();
  // Counts a flow record; every so often reads the clock and, at the
  // pump's interval, runs the break check. Inline: each pass of a loop asks.
  // True when it ran the clock's reading, which may raise a break.
  bool paceBreakCheck() {
    if (--clockCountdown_ > 0) return false;
    readClockForBreakCheck();
    return true;
  }
  void readClockForBreakCheck();
  void startFlowBlock();
  void testFlowBlock();
  // IF at the current line: tests its condition and goes on in its body or
  // past it. No block stays open: nothing is left to do at its ELSE or ENDIF
  // but the jump.
  void runIf();
  void stepLoop();
  // NEXT of a numeric FOR loop in one step; false (having done nothing) when
  // the loop needs stepLoop and testFlowBlock.
  bool stepNumericLoop();
  // Steps the numeric loop `e`, the top of the flow stack, by its counter:
  // true, at the body's first line, while it goes on; false, past its NEXT
  // with the loop's record gone, when it ends.
  bool stepCounter(FlowEntry& e, Scalar& counter);
  // Between two passes that runQuietPasses runs: the NEXT's pace check, then
  // the step of the loop `e` by its `counter` (a FOR loop's) or its `test`
  // (a WHILE loop's). True when another pass follows; false with the run
  // going on at the NEXT or WEND `next`, or past the loop, its record gone.
  bool stepQuietPass(FlowEntry& e, int32_t next, Scalar* counter, const NumberCondition& test);
  // What stepQuietPass takes for the loop `e`: a FOR loop's counter, or a
  // WHILE loop's test (compiled, its objects found); false when the test
  // must go through its tree.
  bool quietLoopStep(const FlowEntry& e, Scalar*& counter, const NumberCondition*& test);
  // The test of the IF or WHILE at `opener` when it compares numbers and
  // needs no error or NA rule: whether it holds; false, having done nothing,
  // when its tree must decide.
  bool testQuietly(int32_t opener, bool& holds);
  // After stepNumericLoop at the NEXT `next`, or the test at the WEND
  // `next`, went on to another pass: when the body is up to
  // kLongestRunLogCycle stable numeric assignments, runs the passes straight
  // on, each the statements and the loop's step or test, until the loop
  // ends, the break check is due, or a statement or a WHILE's test needs
  // more than numbers (an NA, an error, a variable not yet defined), which
  // the lines then run from there.
  void runQuietPasses(int32_t next, bool trace);
  // runQuietPasses of a body that holds IF blocks (IF, ELSE, ENDIF lines)
  // among its statements: each pass takes its way through the blocks by
  // their tests, which compare numbers, and the lines it shows are written
  // as the line-by-line run writes them (`trace`: the flow lines are shown).
  // A line not yet run or parsed hands the run back to the lines there.
  void runQuietBlockPasses(int32_t next, bool trace);
  void exitLoop();
  // Calls (program_calls.cpp).
  void enterCall();
  bool bindArguments(CallFrame& frame);
  // A LOCAL call's list of its objects on the page, with C and RESID.
  void installLocalObjects(CallFrame& frame, RoutineEntry& entry);
  // The alias of object parameter i in the list the frame's page searches.
  bool listObjectParameter(CallFrame& frame, RoutineEntry& entry, size_t i);
  // Whether this call's object parameters may stay out of the page's lists
  // for now (CallFrame::objectsUnlisted).
  bool objectsMayWait(RoutineEntry& entry, const CallFrame& frame);
  // Lists the innermost call's objects when they wait: before any line but
  // those that run on the frame's names.
  void listWaitingObjects();
  bool objectsWaiting() const { return !calls_.empty() && calls_.back().objectsUnlisted; }
  // Whether the line runs with the innermost call's objects left waiting: a
  // compiled element or scalar assignment, ENDSUB and RETURN.
  bool runsWithObjectsWaiting(const ProgramLineRecord& r) const;
  bool parseHeader(int32_t headerIndex, std::vector<RoutineParameter>& parameters);
  void returnFromCall();
  // Whether the subroutine's lines may name entries of a call's symbol
  // tables: it is LOCAL, or its header holds ! or % (read once).
  bool routineNamesInTables(RoutineEntry& entry);
  // Drops the parse trees of the subroutine's lines when they name what
  // only this call has (entering or leaving it).
  void forgetCallTrees(RoutineEntry& entry, const CallFrame& frame);
  void popCallFrame();
  // Pre-scan steps.
  void pushFlowRecord(ProgramLineRecord record, int16_t kind, bool noText);
  void closeFlowRecord(ProgramLineRecord record, int16_t kind);
  void declareSubroutine(Program& program);
  void includeProgramFile(const ProgramLineRecord& record);

  ProgramRunContext* outer_ = nullptr;
  ProgramRun* previousRun_ = nullptr;
  // The parameters of the outer run's call, hidden while this run lasts.
  objectList* outerCallParameters_ = nullptr;
  Program* program_ = nullptr;
  bool topLevel_ = false;
  bool linked_ = false;
  bool legacyMode_ = false;
  std::unique_ptr<MyScan> scanner_;
  std::unique_ptr<ParserEngine> parser_;
  std::vector<ProgramLineRecord> lines_;
  std::vector<FlowEntry> flow_;
  std::vector<CallFrame> calls_;
  // The lists of the last call that returned, emptied, for the next call to
  // fill: a loop of calls makes none of them anew.
  struct SpareCallLists {
    std::vector<NodeValue> arguments;
    std::vector<ProgramSymbol*> passedVariables;
    std::vector<objectAlias*> aliases;
  };
  SpareCallLists spareCallLists_;
  // The first frame forgetObject looks at: while a call's own aliases and
  // argument temporaries go as it returns, the frames below it, which took
  // their arguments and aliases before the call began, cannot hold them.
  size_t forgetFrom_ = 0;
  // What the fast path asks while the innermost call's objects wait: its
  // routine's parameters and its arguments, whose buffers stay where they
  // are while it is installed (uninstalled before any other line runs).
  class WaitingFrameNames final : public CallFrameNames {
   public:
    explicit WaitingFrameNames(ProgramRunContext& run) : run_(run) {}
    void install(std::span<const RoutineParameter> parameters, std::span<NodeValue> arguments) {
      parameters_ = parameters;
      arguments_ = arguments;
      setCallFrameNames(this);
    }
    nobject* argumentNamed(const char* name) override;

   private:
    ProgramRunContext& run_;
    std::span<const RoutineParameter> parameters_;
    std::span<NodeValue> arguments_;
  };
  WaitingFrameNames waitingNames_{*this};
  std::vector<RoutineEntry> routines_;
  std::vector<const Program*> included_;
  std::vector<std::unique_ptr<Program>> loadedPrograms_;
  int32_t currentLine_ = 0;
  int32_t reportedLine_ = 0;
  // The statement at which the pre-scan stopped with an error.
  const Program* prescanErrorProgram_ = nullptr;
  int32_t prescanErrorStart_ = 0;
  int32_t currentRoutine_ = 0;
  // Pre-scan state of the program text being cut.
  bool inDefinition_ = false;
  // The break check's pacing (program_flow.cpp): the last pump and clock
  // read in milliseconds, and how many flow records pass between reads.
  int64_t lastPump_ = 0;
  int64_t lastClockRead_ = 0;
  int32_t clockStride_ = 1;
  int32_t clockCountdown_ = 0;
  std::string scratchLine_;
  // A flow line made afresh as it is shown (showFlowLine), kept for its room.
  std::string flowLineText_;
  vstring flowLineShown_;
  std::unique_ptr<SymbolTable> globalSymbols_;
  static constexpr int32_t kGlobalSymbolBuckets = 257;
  bool showProgramLines_ = true;
  int32_t logVerbosity_ = 3;
  bool hasLog_ = false;
  bool keepsLog_ = false;
  uint64_t lastLogWrite_ = 0;
  // The repeats of the last line counted and not yet written, and its text.
  int64_t heldRepeats_ = 0;
  vstring heldText_;
  uint64_t heldTextWrite_ = 0;  // the write whose text heldText_ is
  vstring currentLineText_;
  vstring programFolder_;
  std::array<std::string, 10> runOptions_;
  std::unique_ptr<ParseNode> parseResult_;
};

// The running program's context: the active run when it is a program run,
// else the context of lines typed outside programs.
ProgramRunContext& currentProgramRunContext();

// The symbol of the name in the tables in force, innermost first (the
// subroutine frames' tables, then the program's global table); null when none
// has it.
ProgramSymbol* lookupScopedSymbol(std::string_view name);

// Set by STOP and by the error policy when an error ends the run: every
// active loop ends at the next line boundary. Cleared when a typed line
// starts and when a top-level run ends.
extern int32_t programStopRequested;

// Whether a word of the text holds "{", or, with marks, a "!" or "%".
bool lineHasReplacements(std::string_view text, bool marks);

// Whether the program is in the include-once list of the current run; the
// commands that close objects refuse to close such a program (error 222).
bool isIncluded(const Program* program);

}  // namespace tamrix
