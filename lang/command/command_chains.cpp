#include "lang/command/command_chains.h"

#include <array>
#include <cassert>

namespace tamrix {
namespace {

using enum CommandSlot;

// The words by first letter; within a chain every word is compared exactly,
// so their order there does not matter.
constexpr ChainedCommand kWords[] = {
    {"ADD", kDefaultEquation},
    {"ADDIN", kApplicationShell},
    {"ADF", kSeriesProcedure},
    {"ALPHA", kDeclaration},
    {"ARCH", kUntitledEstimation},
    {"ARCHTEST", kDefaultEquation},
    {"AREA", kGraph},
    {"ASSOCIATEF", kApplicationShell},
    {"AUTO", kDefaultEquation},
    {"BAND", kGraph},
    {"BAR", kGraph},
    {"BINARY", kUntitledEstimation},
    {"BOXPLOT", kGraph},
    {"BREAK", kDefaultEquation},
    {"CAUSE", kGroupView},
    {"CBOC", kDatabase},
    {"CCOPY", kDatabase},
    {"CD", kWorkfileFiles},
    {"CENSORED", kUntitledEstimation},
    {"CFETCH", kDatabase},
    {"CHDIR", kWorkfileFiles},
    {"CHECKTXUPDATE", kApplicationShell},
    {"CHOW", kDefaultEquation},
    {"CLABEL", kDatabase},
    {"CLEARERRS", kErrorCounting},
    {"CLOSE", kWorkfileFiles},
    {"CLOSEALL", kPageOperation},
    {"COEFCOV", kDefaultEquation},
    {"COINT", kGroupView},
    {"COINTREG", kUntitledEstimation},
    {"COPY", kCopy},
    {"COR", kGroupView},
    {"COUNT", kUntitledEstimation},
    {"COV", kGroupView},
    {"CREATE", kPageOperation},
    {"CREATEPAGE", kPageOperation},
    {"CROSS", kGroupView},
    {"CROSSTAB", kGroupView},
    {"CTHEME", kApplicationShell},
    {"D", kDeleteRename},
    {"DATA", kDataCommand},
    {"DB", kDatabase},
    {"DBCOPY", kDatabase},
    {"DBCREATE", kDatabase},
    {"DBDELETE", kDatabase},
    {"DBOPEN", kDatabase},
    {"DBPACK", kDatabase},
    {"DBPASSWORD", kDatabase},
    {"DBREBUILD", kDatabase},
    {"DBRENAME", kDatabase},
    {"DBREPAIR", kDatabase},
    {"DBSELECT", kDatabase},
    {"DELETE", kDeleteRename},
    {"DELETEPAGE", kPageSelection},
    {"DISTPLOT", kGraph},
    {"DO", kObjectCommand},
    {"DOT", kGraph},
    {"DO_", kObjectCommand},
    {"DROP", kDefaultEquation},
    {"EDIT", kWorkfileFiles},
    {"EQUATION", kDeclaration},
    {"ERRBAR", kGraph},
    {"EST", kUntitledEstimation},
    {"ESTIMATE", kUntitledEstimation},
    {"EXEC", kProgram},
    {"EXIT", kProgram},
    {"EXPAND", kPageSelection},
    {"EXTREME", kUntitledEstimation},
    {"FACBREAK", kDefaultEquation},
    {"FACTEST", kFactorTest},
    {"FACTOR", kDeclaration},
    {"FETCH", kDatabase},
    {"FIT", kDefaultEquation},
    {"FIX", kObjectCommand},
    {"FORCST", kDefaultEquation},
    {"FORECAST", kDefaultEquation},
    {"FORMULA", kDataCommand},
    {"FREEZE", kObjectCommand},
    {"FREMEM", kMemory},
    {"FRML", kDataCommand},
    {"GENR", kDataCommand},
    {"GLM", kUntitledEstimation},
    {"GLOBAL", kProgram},
    {"GMM", kUntitledEstimation},
    {"GRAPH", kDeclaration},
    {"GROUP", kDeclaration},
    {"HCONVERT", kDatabase},
    {"HFETCH", kDatabase},
    {"HILO", kGraph},
    {"HIST", kSeriesProcedure},
    {"HLABEL", kDatabase},
    {"HPF", kSeriesProcedure},
    {"IDENT", kSeriesProcedure},
    {"IMPORT", kWorkfileFiles},
    {"KVBCONVERT", kDatabase},
    {"LIML", kUntitledEstimation},
    {"LINE", kGraph},
    {"LINK", kDeclaration},
    {"LOAD", kWorkfileFiles},
    {"LOADPAGE", kWorkfileFiles},
    {"LOCAL", kProgram},
    {"LOGCLEAR", kProgram},
    {"LOGIT", kUntitledEstimation},
    {"LOGL", kDeclaration},
    {"LOGMODE", kProgram},
    {"LOGMSG", kProgram},
    {"LOGSAVE", kProgram},
    {"LS", kUntitledEstimation},
    {"MODE", kProgram},
    {"MODEL", kDeclaration},
    {"MTOS", kMatrixTransfer},
    {"NEW", kDeclaration},
    {"NLS", kUntitledEstimation},
    {"ONEWAY", kSeriesProcedure},
    {"OPEN", kWorkfileFiles},
    {"ORDERED", kUntitledEstimation},
    {"OUTPUT", kOutput},
    {"PAGEAPPEND", kPageOperation},
    {"PAGECONTRACT", kPageOperation},
    {"PAGECOPY", kPageOperation},
    {"PAGECREATE", kPageOperation},
    {"PAGEDELETE", kPageSelection},
    {"PAGELOAD", kWorkfileFiles},
    {"PAGEOPEN", kWorkfileFiles},
    {"PAGEREFRESH", kPageOperation},
    {"PAGERENAME", kPageSelection},
    {"PAGESAVE", kWorkfileFiles},
    {"PAGESELECT", kPageSelection},
    {"PAGESELECTID", kPageSelection},
    {"PAGESTACK", kPageOperation},
    {"PAGESTRUCT", kPageOperation},
    {"PAGEUNLINK", kPageOperation},
    {"PAGEUNSTACK", kPageOperation},
    {"PARAM", kProgram},
    {"PIE", kGraph},
    {"PLOT", kGraph},
    {"POFF", kProgram},
    {"PON", kProgram},
    {"POOL", kDeclaration},
    {"PRINT", kObjectCommand},
    {"PROBIT", kUntitledEstimation},
    {"PROGRAM", kDeclaration},
    {"QQPLOT", kGraph},
    {"QREG", kUntitledEstimation},
    {"QUICKGRAPH", kGraph},
    {"R", kDeleteRename},
    {"RANGE", kPageSelection},
    {"READ", kWorkfileFiles},
    {"REASSOCIATE", kApplicationShell},
    {"REGCOMPONENTS", kApplicationShell},
    {"RENAME", kDeleteRename},
    {"RENAMEPAGE", kPageSelection},
    {"RESET", kDefaultEquation},
    {"RESIDS", kDefaultEquation},
    {"RLS", kDefaultEquation},
    {"RNDSEED", kRandomSeed},
    {"RUN", kProgram},
    {"SAMPLE", kDeclaration},
    {"SAVE", kWorkfileFiles},
    {"SAVEPAGE", kWorkfileFiles},
    {"SCAT", kGraph},
    {"SCATMAT", kGraph},
    {"SCATPAIR", kGraph},
    {"SEAS", kSeriesProcedure},
    {"SEASPLOT", kGraph},
    {"SERIES", kDeclaration},
    {"SETERR", kErrorCounting},
    {"SETERRCOUNT", kErrorCounting},
    {"SETMAXERRS", kErrorCounting},
    {"SHELL", kProcess},
    {"SHOW", kObjectCommand},
    {"SLEEP", kProcess},
    {"SMOOTH", kSeriesProcedure},
    {"SMPL", kDataCommand},
    {"SOLVE", kObjectCommand},
    {"SORT", kDataCommand},
    {"SPAWN", kProcess},
    {"SPEC", kDefaultEquation},
    {"SPIKE", kGraph},
    {"SPOOL", kDeclaration},
    {"SSPACE", kDeclaration},
    {"STATESPACE", kDeclaration},
    {"STATS", kGroupView},
    {"STATUSLINE", kProgram},
    {"STEPLS", kUntitledEstimation},
    {"STOM", kMatrixTransfer},
    {"STOMNA", kMatrixTransfer},
    {"STORE", kDatabase},
    {"STRING", kDeclaration},
    {"SVECTOR", kDeclaration},
    {"SYS", kObjectCommand},
    {"SYSTEM", kDeclaration},
    {"TABULATE", kSeriesProcedure},
    {"TDXADD", kApplicationShell},
    {"TDXDROP", kApplicationShell},
    {"TDXSCAN", kApplicationShell},
    {"TEST", kDefaultEquation},
    {"TESTADD", kDefaultEquation},
    {"TESTDROP", kDefaultEquation},
    {"TESTFIT", kDefaultEquation},
    {"TEXT", kDeclaration},
    {"TIC", kStopwatch},
    {"TIC1", kStopwatch},
    {"TOBIT", kUntitledEstimation},
    {"TOC", kStopwatch},
    {"TOC1", kStopwatch},
    {"TSDFETCH", kDatabase},
    {"TSDLOAD", kDatabase},
    {"TSDSAVE", kDatabase},
    {"TSDSTORE", kDatabase},
    {"TSLS", kUntitledEstimation},
    {"UNASSOCIATEF", kApplicationShell},
    {"UNLINK", kPageOperation},
    {"UPDATE", kDatabase},
    {"UROOT", kSeriesProcedure},
    {"VALMAP", kDeclaration},
    {"VAR", kDeclaration},
    {"VAREST", kVarEstimation},
    {"VRATIO", kSeriesProcedure},
    {"WALD", kDefaultEquation},
    {"WF", kPageSelection},
    {"WFCLOSE", kWorkfileFiles},
    {"WFCREATE", kPageOperation},
    {"WFDELETE", kWorkfileFiles},
    {"WFEXTRACT", kPageOperation},
    {"WFLOAD", kWorkfileFiles},
    {"WFOPEN", kWorkfileFiles},
    {"WFREFRESH", kPageOperation},
    {"WFRENAME", kWorkfileFiles},
    {"WFSAVE", kWorkfileFiles},
    {"WFSELECT", kPageSelection},
    {"WFSTATISTICS", kPageSelection},
    {"WFSTATS", kPageSelection},
    {"WFSTRUCTURE", kPageOperation},
    {"WFUNLINK", kPageOperation},
    {"WFUSE", kPageSelection},
    {"WHITE", kDefaultEquation},
    {"WORKFILE", kPageSelection},
    {"WRITE", kWorkfileFiles},
    {"X11", kSeriesProcedure},
    {"XCLOSE", kExternalLink},
    {"XGET", kExternalLink},
    {"XLOG", kExternalLink},
    {"XLOGSAVE", kExternalLink},
    {"XOPEN", kExternalLink},
    {"XPUT", kExternalLink},
    {"XRUN", kExternalLink},
    {"XTAB", kGroupView},
    {"XY", kGraph},
    {"XYAREA", kGraph},
    {"XYBAR", kGraph},
    {"XYLINE", kGraph},
    {"XYPAIR", kGraph},
};
static_assert(std::size(kWords) == kChainedCommandCount);

struct ChainBounds {
  int32_t begin = 0;
  int32_t end = 0;
};

// The start and end of each letter's chain in kWords.
constexpr std::array<ChainBounds, 26> makeChains() {
  std::array<ChainBounds, 26> chains{};
  for (int32_t i = 0; i < kChainedCommandCount; ++i) {
    const int32_t letter = kWords[i].word[0] - 'A';
    if (chains[letter].end == 0) chains[letter].begin = i;
    chains[letter].end = i + 1;
  }
  return chains;
}
constexpr std::array<ChainBounds, 26> kChains = makeChains();
// J and Y begin no word. K's chain holds KVBCONVERT alone: the databank
// conversion must be reachable like every other listed word.
static_assert(kChains['J' - 'A'].end == 0 && kChains['Y' - 'A'].end == 0 && kChains['Z' - 'A'].end == 0);
static_assert(kChains['K' - 'A'].end - kChains['K' - 'A'].begin == 1);

CommandHandler wordHandlers[kChainedCommandCount] = {};
CommandHandler slotHandlers[kCommandSlotCount] = {};

}  // namespace

std::span<const ChainedCommand> chainedCommands() { return kWords; }

std::span<const ChainedCommand> commandChainOf(char first) {
  // Z and the letters without words have empty chains; Y is excluded by name.
  if (first < 'A' || first > 'Y') return {};
  const ChainBounds bounds = kChains[first - 'A'];
  return std::span<const ChainedCommand>(kWords).subspan(bounds.begin, bounds.end - bounds.begin);
}

int32_t chainedCommandIndex(std::string_view upperWord) {
  if (upperWord.empty()) return -1;
  const std::span<const ChainedCommand> chain = commandChainOf(upperWord.front());
  for (const ChainedCommand& entry : chain) {
    if (upperWord == entry.word) return static_cast<int32_t>(&entry - kWords);
  }
  return -1;
}

CommandHandler installCommandSlot(CommandSlot slot, CommandHandler handler) {
  CommandHandler& held = slotHandlers[static_cast<int32_t>(slot)];
  const CommandHandler previous = held;
  held = handler;
  return previous;
}

CommandHandler commandSlotHandler(CommandSlot slot) { return slotHandlers[static_cast<int32_t>(slot)]; }

CommandHandler registerCommandHandler(std::string_view word, CommandHandler handler) {
  const int32_t index = chainedCommandIndex(word);
  assert(index >= 0 && "a handler for a word that is not built in");
  if (index < 0) return nullptr;
  const CommandHandler previous = wordHandlers[index];
  wordHandlers[index] = handler;
  return previous;
}

CommandHandler commandHandlerOf(std::string_view word) {
  const int32_t index = chainedCommandIndex(word);
  if (index < 0) return nullptr;
  if (wordHandlers[index] != nullptr) return wordHandlers[index];
  return commandSlotHandler(kWords[index].slot);
}

std::vector<std::string> commandWordsWithoutHandler() {
  std::vector<std::string> words;
  for (const ChainedCommand& entry : kWords) {
    if (commandHandlerOf(entry.word) == nullptr) words.emplace_back(entry.word);
  }
  return words;
}

}  // namespace tamrix
