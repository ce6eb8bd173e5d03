#pragma once
// The built-in command words as the processor branches on them: the first
// letter of the upper-cased word picks a chain, and exact comparisons along
// the chain find the word. Letters J and Y have no chain, and K only
// KVBCONVERT. Every word
// belongs to a handler slot, which names the subsystem whose handler serves
// it; that subsystem fills the slot at start-up. A word can also carry a
// handler of its own, which takes precedence over its slot. A listed word
// whose word handler and slot are both empty is not built in this version:
// it fails with error 400, naming the word.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class CommandProcessor;

// The handler of a command word: reads the processor's per-line fields.
using CommandHandler = void (*)(CommandProcessor& processor);

// The handler slots of the command words, one for each subsystem that serves
// a group of them.
enum class CommandSlot : int32_t {
  kUntitledEstimation,  // LS, TSLS, ARCH, ...: an untitled equation is estimated
  kDeclaration,         // NEW, SERIES, GROUP, TABLE's siblings, ...: a named object is declared
  kDefaultEquation,     // ADD, WALD, FORECAST, ...: run on the page's default equation
  kSeriesProcedure,     // ADF, HIST, ...: the procedure of the series named first
  kGroupView,           // COR, COV, STATS, ...: a view of a group of the listed series
  kGraph,               // LINE, BAR, SCAT, ...: a graph of the listed series
  kObjectCommand,       // DO, DO_, SHOW, PRINT, FIX, FREEZE, SOLVE, SYS
  kCopy,                // COPY
  kDeleteRename,        // D, DELETE, R, RENAME
  kOutput,              // OUTPUT
  kVarEstimation,       // VAREST
  kWorkfileFiles,       // LOAD, SAVE, OPEN, ...
  kPageSelection,       // PAGESELECT, WFSELECT, RANGE, ...
  kPageOperation,       // PAGECREATE, PAGESTACK, CLOSEALL, ...
  kDataCommand,         // GENR, FORMULA, FRML, SORT, SMPL, DATA
  kMatrixTransfer,      // MTOS, STOM, STOMNA
  kProgram,             // RUN, EXEC, MODE and the program's small words
  kErrorCounting,       // SETMAXERRS, SETERRCOUNT, CLEARERRS, SETERR
  kProcess,             // SHELL, SLEEP, SPAWN
  kDatabase,            // DBOPEN, FETCH, STORE, ...
  kApplicationShell,    // ADDIN, file associations, database extensions, ...
  kFactorTest,          // FACTEST
  kRandomSeed,          // RNDSEED
  kStopwatch,           // TIC, TOC, TIC1, TOC1
  kMemory,              // FREMEM
  kExternalLink,        // XOPEN, XRUN, ...: links to outside statistics programs
};
inline constexpr int32_t kCommandSlotCount = static_cast<int32_t>(CommandSlot::kExternalLink) + 1;

struct ChainedCommand {
  const char* word;
  CommandSlot slot;
};

inline constexpr int32_t kChainedCommandCount = 253;

// Every built-in word, chain by chain (the chains in letter order).
std::span<const ChainedCommand> chainedCommands();
// The chain of the word's first character; empty for a character outside A
// to Y and for J, K and Y.
std::span<const ChainedCommand> commandChainOf(char first);
// The position in chainedCommands() of the upper-case word; -1 when no chain has it.
int32_t chainedCommandIndex(std::string_view upperWord);

// Fills the slot and returns the handler it held (null when none).
CommandHandler installCommandSlot(CommandSlot slot, CommandHandler handler);
// The handler in the slot; null while it is empty.
CommandHandler commandSlotHandler(CommandSlot slot);

// Puts a handler beside one word and returns the handler it replaces (null
// when none). A word that no chain lists cannot carry one.
CommandHandler registerCommandHandler(std::string_view word, CommandHandler handler);
// The handler that runs for the upper-case word: its own, else its slot's;
// null when neither is filled or the word is not built in.
CommandHandler commandHandlerOf(std::string_view word);

// The words that no handler serves yet, in chain order.
std::vector<std::string> commandWordsWithoutHandler();

}  // namespace tamrix
