#pragma once
// The records a program run works through: one line record per statement,
// the flow records that tie openers to their closers, the open blocks of the
// flow stack, the subroutines of the run and the frame of each active call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/eval/evaluator.h"
#include "lang/eval/number_steps.h"
#include "lang/eval/node_value.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"

namespace tamrix {

class Program;
class objectAlias;
class objectList;
class sample;
class StringObj;
class workfile;

// Kinds of flow records; flowKindName gives the name used in messages.
namespace flow_kind {
inline constexpr int16_t kExitLoop = 1;
inline constexpr int16_t kCall = 2;
inline constexpr int16_t kReturnFromCall = 3;
inline constexpr int16_t kElse = 4;
inline constexpr int16_t kEndIf = 5;
inline constexpr int16_t kEndSub = 6;
inline constexpr int16_t kFor = 7;
inline constexpr int16_t kGoto = 8;
inline constexpr int16_t kGotoSub = 9;
inline constexpr int16_t kIf = 10;
inline constexpr int16_t kNext = 11;
inline constexpr int16_t kRepeat = 12;
inline constexpr int16_t kReturn = 13;
inline constexpr int16_t kStop = 14;
inline constexpr int16_t kForString = 15;
inline constexpr int16_t kSubroutine = 16;
inline constexpr int16_t kUntil = 17;
inline constexpr int16_t kWend = 18;
inline constexpr int16_t kWhile = 19;
inline constexpr int16_t kTopLevelReturn = 20;
}  // namespace flow_kind

// "Exitloop", "Call", ... ; "" for kinds without a name.
const char* flowKindName(int32_t kind);

// Kinds of line records.
namespace line_kind {
inline constexpr int32_t kFlowOnly = 0;  // nothing to run but the flow record
inline constexpr int32_t kExpression = 1;
inline constexpr int32_t kCommand = 2;
inline constexpr int32_t kSubroutineHeader = 3;
}  // namespace line_kind

// Command prefixes put in front of a command line: index into the table.
namespace line_prefix {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kObjectCommand = 1;  // "DO_ "
inline constexpr int32_t kGenerate = 2;       // "GENR "
inline constexpr int32_t kDeclaration = 3;    // "NEW "
}  // namespace line_prefix
const char* linePrefixText(int32_t prefix);

struct FlowRecord {
  int32_t jumpTarget = 0;      // where control goes when the block is left or the statement jumps
  int32_t continueTarget = 0;  // an opener's first body line
  int32_t openerLine = 0;      // the opener's own index; a closer's matched opener
  int16_t kind = 0;
  bool matched = false;
};

// What a line keeps once it has been parsed or shown: made when first
// needed, and given up with the tree by a line that runs once.
struct LineCache {
  // For a line whose text may change between runs: the scanner's text the
  // tree was parsed from.
  std::string parsedText;
  // The tree compiled by parseLine when it assigns numbers alone to a
  // control variable.
  NumberAssignment numbers;
  // The tree compiled by parseLine when it assigns numbers to an element
  // of a named object or to a scalar of the page.
  ElementAssignment element;
  // An IF's or WHILE's test compiled from its tree; it goes with the tree.
  NumberCondition condition;
  vstring displayText;  // the line as shown while it runs
  // For a line shown afresh on every run: what comes before the replaced
  // tail, in upper case, and the tail as written; read from the text once.
  std::string displayHead;
  std::string displayTail;
};

struct ProgramLineRecord {
  std::unique_ptr<ParseNode> tree;  // null until first parsed
  std::unique_ptr<LineCache> cache;  // null until first needed
  Program* program = nullptr;       // the program whose text holds the line
  std::unique_ptr<FlowRecord> flow;
  int32_t start = 0;  // offsets in the program's text
  int32_t end = 0;    // 0: to the end of the physical line (and its continuations)
  int32_t kind = line_kind::kExpression;
  int32_t prefix = line_prefix::kNone;
  // The routine a CALL line names (its index from 1), once found, when the
  // name holds no braces: the same at every call.
  int32_t calledRoutine = 0;
  bool classified = false;
  bool dynamic = false;
  // Whether the line may run more than once: it stands in a loop (from its
  // opener to its closer) or in a subroutine. A line that runs once gives
  // up its tree and what it keeps once it has run.
  bool repeats = false;
  // Whether the tree may serve the text it was parsed from again (a clean
  // parse whose meaning rests on the text alone).
  bool treeReusable = false;
  // An assignment to a program variable with no braces ("!s = !s + !i"):
  // its text, and so its kind and its tree, are the same on every run.
  bool stableAssignment = false;
  bool mentionsLastError = false;  // the text names LASTERR
  // Whether the display text holds the line as shown while it runs: 0 not
  // yet known, 1 held, -1 made afresh on every run (a flow line that shows
  // the values of program variables or braces).
  int8_t displayKnown = 0;
  // Whether making the display's tail can raise no error: it holds no
  // braces and no string variables, and so grows by numbers alone, each
  // under 25 characters, far below the limit of a replacement.
  bool displayTailSafe = false;
  // Whether an IF's or WHILE's test is known to need the tree.
  bool testByTree = false;
  // A flow opener's tree that must be parsed afresh before its next use
  // (its text may have changed since the block last tested it).
  bool treeStale = false;

  // What the line keeps, made when missing.
  LineCache& keep() {
    if (cache == nullptr) cache = std::make_unique<LineCache>();
    return *cache;
  }
  // What it keeps, read: the empty forms (compiled from no tree) when it
  // keeps nothing.
  const LineCache& kept() const { return cache != nullptr ? *cache : nothingKept(); }
  const NumberAssignment& numbers() const { return kept().numbers; }
  const ElementAssignment& element() const { return kept().element; }
  const NumberCondition& condition() const { return kept().condition; }
  const vstring& displayText() const { return kept().displayText; }
  const std::string& parsedText() const { return kept().parsedText; }
  // Clears the compiled forms of the tree.
  void forgetCompiled() {
    if (cache == nullptr) return;
    cache->numbers.clear();
    cache->element.clear();
    cache->condition.clear();
  }
  // Gives up the tree and what the line keeps.
  void forgetTree() {
    tree.reset();
    cache.reset();
    treeReusable = false;
    testByTree = false;
    displayKnown = 0;
  }

 private:
  static const LineCache& nothingKept();
};

// A block that runs: a copy of its opener's flow record with the loop state.
struct FlowEntry {
  explicit FlowEntry(const FlowRecord& opener) : record(opener) {}
  FlowRecord record;
  double endValue = 0.0;
  double step = 1.0;
  // A numeric loop's counter as its opener's tree names it, read once per
  // tree: the tree it was read from (null: none yet), the symbol, and
  // whether the name marks the variable defined.
  const ParseNode* counterTree = nullptr;
  ProgramSymbol* counterSymbol = nullptr;
  bool counterMarksDefined = false;
  // Whether the loop's lines keep its passes from running straight on
  // (runQuietPasses): known at its first try, for the loop's run.
  bool passesByLine = false;
  // A loop over words: the variable names and the values still to hand out.
  std::vector<std::string> names;
  std::vector<std::string> values;
  size_t nextValue = 0;
  bool hasNames = false;
};

// A parameter of a subroutine header.
struct RoutineParameter {
  std::string typeWord;  // upper case
  std::string name;      // upper case
  int32_t typeId = 0;    // object-type id; 1417 for a string variable
  // The name an object parameter's alias takes, and whether it is legal.
  vstring aliasName;
  bool aliasNameLegal = false;
};

// Deletes an alias that lives in no list (nobject::deleteUnlisted).
struct UnlistedAliasDelete {
  void operator()(objectAlias* alias) const;
};

struct RoutineEntry {
  std::string name;  // upper case
  Program* program = nullptr;
  int32_t firstLine = 0;  // the header's index + 1
  int32_t lastLine = 0;   // the ENDSUB record
  bool local = false;
  // Read from the header's text, the same at every call, when a call first
  // needs them: the parameters, and whether the lines name what lives in
  // tables of a call (a LOCAL subroutine's names, the ! and % parameters).
  bool parametersRead = false;
  std::vector<RoutineParameter> parameters;
  int8_t namesInTables = -1;  // -1 not yet known
  // The tables of the ! and % parameters and of a LOCAL subroutine's own
  // variables, kept from call to call: the lines' trees name their entries,
  // and so serve every call. They are lent to the call that runs; a call
  // made while they are lent (a recursion) gets tables of its own, and its
  // lines are parsed again for it.
  std::unique_ptr<SymbolTable> parameterTable;
  std::unique_ptr<SymbolTable> localTable;
  bool tablesLent = false;
  // A call's list of the aliases that hold no page's data, and a LOCAL
  // call's list of its objects, emptied at its return and kept for the next
  // call.
  std::unique_ptr<objectList> spareParameterObjects;
  std::unique_ptr<objectList> spareLocalObjects;
  // The aliases of the last call's parameters (and a LOCAL call's C and
  // RESID) that the call left as they were made: gone from every list and
  // from all that knew them, standing for nothing, each under its name, for
  // the next call to take in place of a new one.
  std::vector<std::unique_ptr<objectAlias, UnlistedAliasDelete>> spareAliases;
  // Whether a LOCAL call's object parameters may stay out of the page's
  // lists until a statement other than the fast path's needs them: every
  // alias name legal, none "C" or "RESID", no two alike (so that listing
  // them can fail in nothing). -1 not yet known.
  int8_t objectsMayWait = -1;
};

// One active call.
struct CallFrame {
  CallFrame();
  ~CallFrame();
  CallFrame(CallFrame&&) noexcept;
  CallFrame& operator=(CallFrame&&) noexcept;

  std::unique_ptr<SymbolTable> localTable;      // a LOCAL subroutine's own variables
  std::unique_ptr<SymbolTable> parameterTable;  // the % and ! parameters
  std::vector<NodeValue> arguments;             // evaluated arguments; owned ones freed with the frame
  std::vector<ProgramSymbol*> passedVariables;  // the caller's variable an argument named, else null
  std::vector<std::unique_ptr<vstring>> texts;  // texts of literal string arguments
  std::vector<objectAlias*> aliases;            // made for object parameters, in the page at call
  // The aliases of arguments that hold no page's observations, which every
  // page sees while this call is the innermost one (callParameterList).
  std::unique_ptr<objectList> parameterObjects;
  workfile* pageAtCall = nullptr;
  std::unique_ptr<objectList> localObjects;  // a LOCAL subroutine's objects of pageAtCall
  objectList* savedLocalList = nullptr;      // the page's local list before the call
  // String objects passed for % parameters: their text is written back on return.
  std::vector<std::pair<StringObj*, ProgramSymbol*>> stringWriteBacks;
  // LOCAL SMPL: the page's sample as it was, put back on return or at
  // GLOBAL SMPL; samplePage is the page it belongs to.
  std::unique_ptr<sample> savedSample;
  workfile* samplePage = nullptr;
  int32_t routine = 0;
  int32_t callerRoutine = 0;
  int32_t returnLine = 0;
  bool local = false;
  bool routineTables = false;  // the tables are the routine's own, given back on return
  // A LOCAL call whose local list, C and RESID and object parameters are
  // not in the page yet: it has run only statements of the fast path, which
  // find the parameters in the frame (CallFrameNames). The first statement
  // of any other kind lists them, as the call's start does otherwise.
  bool objectsUnlisted = false;
  // A global call made from a LOCAL one: the page's list of the LOCAL
  // call's objects, savedLocalList, is set aside until it returns, so that
  // it works on the page's own objects.
  bool localListSetAside = false;
};

}  // namespace tamrix
