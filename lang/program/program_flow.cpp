// Flow control: IF/ELSE/ENDIF, numeric and string FOR loops, WHILE/WEND,
// EXITLOOP, GOTO, STOP and the jumps the pre-scan placed. Open blocks live on
// the run's flow stack.

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "data/scalar/scalar.h"
#include "lang/command/command_processor.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/number_steps.h"
#include "lang/program/program_internal.h"
#include "lang/program/program_run_context.h"
#include "lang/program/program_services.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/fast_paths.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kIllegalLoopCounter = 210;
constexpr int32_t kExitOutsideLoop = 229;
// A break must stop a loop well within a fifth of a second.
constexpr int64_t kPumpIntervalMs = 40;
// The clock is read about this often; between reads flow records are only
// counted.
constexpr int64_t kClockReadMs = 2;
constexpr int32_t kLongestClockStride = 1 << 14;
// The most lines a loop's body may hold to run its passes quietly.
constexpr size_t kLongestQuietBody = 16;

ProgramBreakCheck breakCheck = &pumpBetweenProgramLines;
CommandEcho commandEcho = nullptr;
ProgramEndHook programEndHook = nullptr;

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// An opener's tree is parsed again after each test when its text may change;
// parseLine keeps it when the text reads as before.
bool needsParse(const ProgramLineRecord& r) { return r.tree == nullptr || r.treeStale; }

// Whether a test's tree holds an equality its first evaluation has yet to
// settle as one of numbers or of texts.
bool holdsUnsettledEquality(const ParseNode& n) {
  if (n.nodeKind == kEqualNode || n.nodeKind == kNotEqualNode) return true;
  for (int32_t i = 0; i < n.childCount(); ++i) {
    if (n.child(i) != nullptr && holdsUnsettledEquality(*n.child(i))) return true;
  }
  return false;
}

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    const size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

ProgramBreakCheck installProgramBreakCheckForTest(ProgramBreakCheck check) {
  const ProgramBreakCheck previous = breakCheck;
  breakCheck = check != nullptr ? check : &pumpBetweenProgramLines;
  return previous;
}

ProgramEndHook installProgramEndHook(ProgramEndHook hook) {
  const ProgramEndHook previous = programEndHook;
  programEndHook = hook;
  return previous;
}

void runProgramEndHook() {
  if (programEndHook != nullptr) programEndHook();
}

CommandEcho installCommandEcho(CommandEcho echo) {
  const CommandEcho previous = commandEcho;
  commandEcho = echo;
  return previous;
}

void echoCommandToSpool(const vstring& commandLine) {
  if (commandEcho != nullptr) commandEcho(commandLine);
}

void ProgramRunContext::readClockForBreakCheck() {
  const int64_t now = nowMs();
  // The stride follows the loop's speed: it doubles while reads come too
  // close together and halves when they come too far apart, so that a fast
  // loop reads the clock every few milliseconds and a slow one on every record.
  const int64_t since = now - lastClockRead_;
  lastClockRead_ = now;
  if (since < kClockReadMs && clockStride_ < kLongestClockStride) {
    clockStride_ *= 2;
  } else if (since > 2 * kClockReadMs && clockStride_ > 1) {
    clockStride_ = static_cast<int32_t>(std::max<int64_t>(1, clockStride_ * kClockReadMs / since));
  }
  clockCountdown_ = clockStride_;
  if (now - lastPump_ > kPumpIntervalMs) {
    lastPump_ = now;
    // The pump shows the logs' windows.
    writeHeldRepeats();
    breakCheck();
  }
}

void ProgramRunContext::runFlowRecord() {
  paceBreakCheck();
  if (threadErrorPending()) return;
  ProgramLineRecord& r = lineRecord(currentLine_);
  using namespace flow_kind;
  switch (r.flow->kind) {
    case kExitLoop: exitLoop(); break;
    case kCall: enterCall(); break;
    case kSubroutine: ++currentLine_; break;
    case kReturnFromCall: threadErrorSet(errorcode::kInternal); break;
    case kElse:
    case kEndIf:
    case kGoto:
    case kGotoSub:
    case kTopLevelReturn: currentLine_ = r.flow->jumpTarget; break;
    case kEndSub:
    case kReturn: returnFromCall(); break;
    case kIf: runIf(); break;
    case kFor:
    case kForString:
    case kWhile:
      startFlowBlock();
      if (!threadErrorPending()) testFlowBlock();
      break;
    case kWend: testFlowBlock(); break;
    case kNext:
      if (stepNumericLoop()) break;
      stepLoop();
      if (!threadErrorPending()) testFlowBlock();
      break;
    case kStop:
      currentLine_ = r.flow->jumpTarget;
      programStopRequested = kStop;
      break;
    default: ++currentLine_; break;
  }
}

void ProgramRunContext::startFlowBlock() {
  const int32_t index = currentLine_;
  FlowRecord& f = *lineRecord(index).flow;
  if (!f.matched) {
    threadErrorSetWithTexts(errorcode::kUnterminated, vstring(flowKindName(f.kind)), vstring());
    return;
  }
  if (needsParse(lineRecord(index))) parseLine(index, lineText(index));
  if (threadErrorPending()) return;
  ParseNode* tree = lineRecord(index).tree.get();
  if (tree == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  if (f.kind == flow_kind::kFor || f.kind == flow_kind::kForString) {
    ParseNode* variable = tree->child(0);
    if (variable != nullptr && variable->nodeKind == kStringNode) {
      f.kind = flow_kind::kForString;
      flow_.push_back(FlowEntry(f));
      const std::string names = asciiUpperCopy(tree->textArgument(0, true));
      const std::string values = tree->textArgument(1, true);
      if (threadErrorPending()) return;
      FlowEntry& e = flow_.back();
      e.names = wordsOf(names);
      e.values = wordsOf(values);
      e.hasNames = !e.names.empty();
      stepLoop();
      return;
    }
    flow_.push_back(FlowEntry(f));
    if (variable != nullptr && variable->symbol != nullptr &&
        variable->symbol->kind == symbol_kind::kControlVariable) {
      variable->symbol->symbolFlags |= kSymbolDefined;
    }
    NodeValue counter = tree->argument(0, true);
    if (threadErrorPending()) return;
    if (counter.obj == nullptr || counter.kind() != typecode::kScalar) {
      threadErrorSetWithTexts(kIllegalLoopCounter, vstring(counter.name().c_str()), vstring());
      return;
    }
    FlowEntry& e = flow_.back();
    e.endValue = tree->numberArgument(2, 0.0, false);
    e.step = tree->numberArgument(3, 1.0, false);
    const double start = tree->numberArgument(1, 0.0, true);
    if (threadErrorPending()) return;
    static_cast<Scalar*>(counter.obj)->setValue(start);
    return;
  }
  flow_.push_back(FlowEntry(f));
}

void ProgramRunContext::runIf() {
  const int32_t index = currentLine_;
  const FlowRecord& f = *lineRecord(index).flow;
  if (!f.matched) {
    threadErrorSetWithTexts(errorcode::kUnterminated, vstring(flowKindName(f.kind)), vstring());
    return;
  }
  if (needsParse(lineRecord(index))) parseLine(index, lineText(index));
  if (threadErrorPending()) return;
  ProgramLineRecord& r = lineRecord(index);
  if (r.tree == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  bool holds = false;
  if (!testQuietly(index, holds)) {
    if (objectsWaiting()) listWaitingObjects();
    const double condition = r.tree->numberArgument(0, 0.0, false);
    if (threadErrorPending()) return;
    holds = !isNA(condition) && condition != 0.0;
  }
  currentLine_ = holds ? f.continueTarget : f.jumpTarget;
  if (r.dynamic) r.treeStale = true;
}

void ProgramRunContext::testFlowBlock() {
  if (flow_.empty()) {
    ++currentLine_;
    return;
  }
  FlowEntry& e = flow_.back();
  const int32_t opener = e.record.openerLine;
  if (needsParse(lineRecord(opener))) parseLine(opener, lineText(opener));
  if (threadErrorPending()) return;
  ParseNode* tree = lineRecord(opener).tree.get();
  bool done = false;
  switch (e.record.kind) {
    case flow_kind::kForString: done = !e.hasNames; break;
    case flow_kind::kFor: {
      double value = 0.0;
      if (const Scalar* direct = tree->child(0) != nullptr ? controlVariableOf(*tree->child(0)) : nullptr) {
        value = direct->value();
      } else {
        NodeValue counter = tree->argument(0, true);
        if (threadErrorPending()) return;
        value = counter.asNumber();
      }
      done = e.step > 0 ? value > e.endValue : value < e.endValue;
      break;
    }
    case flow_kind::kWhile: {
      bool holds = false;
      if (testQuietly(opener, holds)) {
        done = !holds;
        break;
      }
      const double condition = tree->numberArgument(0, 0.0, false);
      if (threadErrorPending()) return;
      done = isNA(condition) || condition == 0.0;
      break;
    }
    default: break;
  }
  if (done) {
    currentLine_ = e.record.jumpTarget;
    flow_.pop_back();
  } else {
    currentLine_ = e.record.continueTarget;
  }
  if (lineRecord(opener).dynamic) lineRecord(opener).treeStale = true;
}

// Inline: each pass of a numeric loop steps it.
[[gnu::always_inline]] inline bool ProgramRunContext::stepCounter(FlowEntry& e, Scalar& counter) {
  counter.setValue(counter.value() + e.step);
  const double value = counter.value();
  if (e.step > 0 ? value > e.endValue : value < e.endValue) {
    currentLine_ = e.record.jumpTarget;
    flow_.pop_back();
    return false;
  }
  currentLine_ = e.record.continueTarget;
  return true;
}

[[gnu::always_inline]] inline bool ProgramRunContext::stepQuietPass(FlowEntry& e, int32_t next, Scalar* counter,
                                                                   const NumberCondition& test) {
  // The NEXT whose pace check reads the clock runs as a line.
  if (clockCountdown_ <= 1) {
    currentLine_ = next;
    return false;
  }
  if (counter != nullptr) {
    --clockCountdown_;
    return stepCounter(e, *counter);
  }
  bool holds = false;
  if (!test.holdsQuietly(holds)) {
    currentLine_ = next;
    return false;
  }
  --clockCountdown_;
  if (!holds) {
    currentLine_ = e.record.jumpTarget;
    flow_.pop_back();
    return false;
  }
  return true;
}

bool ProgramRunContext::quietLoopStep(const FlowEntry& e, Scalar*& counter, const NumberCondition*& test) {
  // stepNumericLoop has just read a FOR loop's counter: defined, with a
  // number; a WHILE loop's test has just held quietly.
  const ProgramLineRecord& opener = lineRecord(e.record.openerLine);
  test = &opener.condition();
  counter = e.record.kind == flow_kind::kFor ? e.counterSymbol->scalarValue : nullptr;
  return counter != nullptr ||
         (opener.condition().compiledFrom(opener.tree->child(0)) && opener.condition().resolveElements());
}

bool ProgramRunContext::testQuietly(int32_t opener, bool& holds) {
  ProgramLineRecord& r = lineRecord(opener);
  if (r.testByTree) return false;
  const ParseNode* test = r.tree != nullptr ? r.tree->child(0) : nullptr;
  if (r.dynamic || test == nullptr) {
    r.testByTree = true;
    return false;
  }
  if (!r.condition().compiledFrom(test) && !r.keep().condition.compile(*test)) {
    // An equality's tree is settled at its first evaluation.
    if (!holdsUnsettledEquality(*test)) r.testByTree = true;
    return false;
  }
  return r.condition().resolveElements() && r.condition().holdsQuietly(holds);
}

bool ProgramRunContext::stepNumericLoop() {
  // NEXT of a FOR loop whose counter is a control variable with a number and
  // whose opener's tree stands: stepLoop and testFlowBlock in one, reading
  // the counter straight from its variable. Part of the fast path.
  if (flow_.empty() || !numberFastPathOn()) return false;
  FlowEntry& e = flow_.back();
  if (e.record.kind != flow_kind::kFor) return false;
  noteFastPathTaken();
  const int32_t opener = e.record.openerLine;
  ProgramLineRecord& r = lineRecord(opener);
  if (needsParse(r)) {
    e.counterTree = nullptr;
    return false;
  }
  // controlVariableOf the tree's name node, read from it once: the pass
  // then reads the variable without going through the tree.
  if (r.tree.get() != e.counterTree) {
    const ParseNode* variable = r.tree->child(0);
    if (variable == nullptr || !evalfn::isControlVariableName(*variable)) return false;
    e.counterTree = r.tree.get();
    e.counterSymbol = variable->symbol;
    e.counterMarksDefined = variable->intValue != 0;
  }
  ProgramSymbol* symbol = e.counterSymbol;
  if (e.counterMarksDefined) symbol->symbolFlags |= kSymbolDefined;
  Scalar* counter = (symbol->symbolFlags & kSymbolDefined) != 0 ? symbol->scalarValue : nullptr;
  if (counter == nullptr) return false;
  stepCounter(e, *counter);
  if (r.dynamic) r.treeStale = true;
  return true;
}

void ProgramRunContext::runQuietPasses(int32_t next, bool trace) {
  FlowEntry& e = flow_.back();
  if (e.passesByLine) return;
  const int32_t first = e.record.continueTarget;
  const int32_t count = next - first;
  for (int32_t k = 0; k < count && k < static_cast<int32_t>(kLongestQuietBody); ++k) {
    const ProgramLineRecord& r = lineRecord(first + k);
    if (r.flow != nullptr || (!r.stableAssignment && r.element().compiledFrom(r.tree.get()))) {
      runQuietBlockPasses(next, trace);
      return;
    }
  }
  // An opener whose text may change is parsed again before each step. What
  // rerunStableAssignment does beyond running the statements is done once:
  // the log's PROGRAM channel is off (nothing logged per statement but its
  // report), and the status line, when it is to show the line, shows the
  // statement's report instead (with no error pending, a display update
  // wanted is a report wanted).
  if (count < 1 || static_cast<size_t>(count) > kLongestQuietBody || lineRecord(e.record.openerLine).dynamic) {
    e.passesByLine = true;
    return;
  }
  if (programChannelOn()) return;
  std::array<const NumberAssignment*, kLongestQuietBody> body;
  std::array<std::string_view, kLongestQuietBody> reports;
  for (int32_t k = 0; k < count; ++k) {
    const ProgramLineRecord& r = lineRecord(first + k);
    // Every line of the body has run once: a statement on numbers stands compiled.
    if (!rerunsAsStableAssignment(r) || !r.numbers().compiledFrom(r.tree.get()) || r.numbers().draws()) {
      e.passesByLine = true;
      return;
    }
    if (!r.numbers().canRunQuietly() || !r.numbers().resolveElements()) return;
    body[static_cast<size_t>(k)] = &r.numbers();
    reports[static_cast<size_t>(k)] = r.numbers().reportText().view();
  }
  const bool reported = body[0]->reportWanted();
  if (reported) {
    for (int32_t k = 0; k < count; ++k) {
      if (reports[static_cast<size_t>(k)].empty()) return;
    }
    // The statements report to the active run, this one. One statement
    // repeats its own last line; several write their lines in turn, which
    // reach the program's own log only through its STATUSLINE channel.
    const Program* p = runningProgram();
    const bool inTurn = heldRepeats_ == 0 && (p == nullptr || !p->channelLevel(0));
    if (activeProgramRun() != this || (count == 1 ? !body[0]->reportRepeatsLastLine() : !inTurn)) {
      return;
    }
  }
  Scalar* counter = nullptr;
  const NumberCondition* condition = nullptr;
  if (!quietLoopStep(e, counter, condition)) return;
  int64_t runs = 0;
  int32_t at = 0;
  for (;;) {
    if (!body[static_cast<size_t>(at)]->runQuietly()) {
      currentLine_ = first + at;
      break;
    }
    ++runs;
    if (++at < count) continue;
    at = 0;
    if (!stepQuietPass(e, next, counter, *condition)) break;
  }
  if (!reported || runs == 0) return;
  if (count == 1) {
    body[0]->reportQuietRuns(runs);
    return;
  }
  std::array<uint64_t, kLongestQuietBody> writes{};
  logReportsInTurn(runs, std::span<uint64_t>(writes.data(), static_cast<size_t>(count)));
  for (int32_t k = 0; k < count && k < runs; ++k) {
    body[static_cast<size_t>(k)]->noteReportWrite(writes[static_cast<size_t>(k)]);
  }
  ui::setStatusText(reports[static_cast<size_t>((runs - 1) % count)], false);
}

void ProgramRunContext::runQuietBlockPasses(int32_t next, bool trace) {
  FlowEntry& e = flow_.back();
  const int32_t first = e.record.continueTarget;
  const int32_t count = next - first;
  // What each line is, known for good: a statement on numbers (or a line
  // not yet classified, which may be one; a statement's first word marks it
  // for classifying on every run, which its stable kind then skips), an
  // assignment to an element, an IF, an ELSE or an ENDIF.
  enum : int8_t { kStatement, kElementLine, kIfLine, kElseLine, kEndIfLine };
  constexpr size_t kMost = kLongestQuietBody;
  std::array<int8_t, kMost> kinds{};
  if (count < 1 || static_cast<size_t>(count) > kMost || lineRecord(e.record.openerLine).dynamic) {
    e.passesByLine = true;
    return;
  }
  if (programChannelOn()) return;
  for (int32_t k = 0; k < count; ++k) {
    const ProgramLineRecord& r = lineRecord(first + k);
    const int16_t flow = r.flow != nullptr ? r.flow->kind : int16_t{-1};
    int8_t kind = kStatement;
    if (flow == flow_kind::kIf && !r.dynamic) {
      kind = kIfLine;
    } else if (flow == flow_kind::kElse) {
      kind = kElseLine;
    } else if (flow == flow_kind::kEndIf) {
      kind = kEndIfLine;
    } else if (flow == -1 && !r.dynamic && r.element().compiledFrom(r.tree.get())) {
      kind = kElementLine;
    } else if (flow != -1 || (r.classified && !r.stableAssignment) ||
               (r.stableAssignment && r.tree != nullptr && (!r.treeReusable || !r.numbers().compiledFrom(r.tree.get())))) {
      // Another line, or a statement parsed that is not on numbers (on a
      // text, say), which it stays.
      e.passesByLine = true;
      return;
    }
    kinds[static_cast<size_t>(k)] = kind;
  }
  // The lines shown: the statements' and the scalars' reports, and with
  // `trace` the IF and ENDIF lines, which reach the program's own log only
  // through its STATUSLINE channel, and the element assignments, which show
  // themselves on the status line alone.
  const Program* p = runningProgram();
  if (activeProgramRun() != this || (p != nullptr && p->channelLevel(0))) return;
  // The repeats of a report held by the line run last are written first,
  // as the next line to run would write them.
  writeHeldRepeats();
  Scalar* counter = nullptr;
  const NumberCondition* loopTest = nullptr;
  if (!quietLoopStep(e, counter, loopTest)) return;
  // Whether a line was found ready in this run: nothing but these passes
  // runs while it lasts, so what held at a line's first pass holds after.
  std::array<bool, kMost> ready{};
  std::array<bool, kMost> reports{};  // a statement's or a scalar's, known when it is found ready
  // The shown lines of the pass under way, and of the passes before it
  // that took the same way; written when the way changes and at the end.
  std::array<int32_t, kMost> way{};
  std::array<int32_t, kMost> sameWay{};
  size_t wayLength = 0;
  size_t sameLength = 0;
  int64_t samePasses = 0;
  const auto textOf = [&](int32_t line) {
    const ProgramLineRecord& r = lineRecord(line);
    if (kinds[static_cast<size_t>(line - first)] == kElementLine) {
      return reports[static_cast<size_t>(line - first)] ? r.element().reportText().view() : r.displayText().view();
    }
    return r.flow != nullptr || !r.stableAssignment ? r.displayText().view() : r.numbers().reportText().view();
  };
  int32_t lastStatus = -1;
  // The element assignments' notices wait for the end of these passes,
  // which nothing reads before: each line's last write is numbered, so that
  // the targets are marked changed in the order of their last writes.
  std::array<uint64_t, kMost> lastWrite{};
  uint64_t elementWrites = 0;
  const auto write = [&](const std::array<int32_t, kMost>& lines, size_t length, int64_t passes) {
    if (length == 0 || passes == 0) return;
    std::array<uint64_t, kMost> writes{};
    logReportsInTurn(passes * static_cast<int64_t>(length), std::span<uint64_t>(writes.data(), length));
    for (size_t j = 0; j < length; ++j) {
      const ProgramLineRecord& r = lineRecord(lines[j]);
      if (kinds[static_cast<size_t>(lines[j] - first)] == kElementLine) {
        r.element().noteReportWrite(writes[j]);
      } else if (r.flow == nullptr) {
        r.numbers().noteReportWrite(writes[j]);
      }
    }
  };
  int32_t at = first;
  for (;;) {
    if (at == next) {
      // A pass is done: it joins the passes before it that took its way.
      // Compared in place: a way is a few lines, which a call of memcmp
      // takes longer to compare.
      bool same = wayLength == sameLength;
      for (size_t j = 0; same && j < wayLength; ++j) same = way[j] == sameWay[j];
      if (samePasses > 0 && !same) {
        write(sameWay, sameLength, samePasses);
        samePasses = 0;
      }
      if (samePasses == 0) {
        sameWay = way;
        sameLength = wayLength;
      }
      ++samePasses;
      wayLength = 0;
      at = first;
      if (!stepQuietPass(e, next, counter, *loopTest)) break;
      continue;
    }
    const auto k = static_cast<size_t>(at - first);
    ProgramLineRecord& r = lineRecord(at);
    bool shown = false;
    int32_t to = at + 1;
    switch (kinds[k]) {
      case kStatement:
        if (!ready[k]) {
          ready[k] = rerunsAsStableAssignment(r) && r.numbers().compiledFrom(r.tree.get()) &&
                     !r.numbers().draws() && r.numbers().canRunQuietly() && r.numbers().resolveElements() &&
                     (!r.numbers().reportWanted() || !r.numbers().reportText().isEmpty());
          reports[k] = ready[k] && r.numbers().reportWanted();
        }
        if (!ready[k] || !r.numbers().runQuietly()) to = -1;
        shown = reports[k];
        break;
      case kElementLine:
        if (!ready[k]) {
          ready[k] = r.element().compiledFrom(r.tree.get()) && r.element().resolve() && r.element().canRunQuietly() &&
                     (!trace || r.displayKnown == 1);
          reports[k] = ready[k] && r.element().reportWanted();
        }
        if (!ready[k] || !r.element().writeQuietly()) {
          to = -1;
        } else {
          lastWrite[k] = ++elementWrites;
        }
        if (trace && to >= 0) lastStatus = at;
        shown = reports[k];
        break;
      case kIfLine: {
        if (!ready[k]) {
          ready[k] = r.tree != nullptr && !r.testByTree && r.flow->matched &&
                     r.condition().compiledFrom(r.tree->child(0)) && r.condition().resolveElements() &&
                     (!trace || r.displayKnown == 1);
        }
        bool holds = false;
        if (!ready[k] || !r.condition().holdsQuietly(holds)) {
          to = -1;
        } else {
          to = holds ? r.flow->continueTarget : r.flow->jumpTarget;
        }
        shown = trace;
        break;
      }
      case kElseLine: to = r.flow->jumpTarget; break;
      default:
        if (!ready[k]) ready[k] = !trace || r.displayKnown == 1;
        to = ready[k] ? r.flow->jumpTarget : -1;
        shown = trace;
        break;
    }
    // A line that needs more than numbers, or a jump out of the body, runs
    // as a line, from here.
    if (to < first || to > next) {
      currentLine_ = at;
      break;
    }
    if (shown) {
      way[wayLength++] = at;
      lastStatus = at;
    }
    at = to;
  }
  std::array<int32_t, kMost> written{};
  size_t writtenLines = 0;
  for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
    if (lastWrite[k] > 0) written[writtenLines++] = static_cast<int32_t>(k);
  }
  std::sort(written.begin(), written.begin() + static_cast<ptrdiff_t>(writtenLines),
            [&](int32_t a, int32_t b) { return lastWrite[static_cast<size_t>(a)] < lastWrite[static_cast<size_t>(b)]; });
  for (size_t j = 0; j < writtenLines; ++j) lineRecord(first + written[j]).element().noticeWrites();
  write(sameWay, sameLength, samePasses);
  write(way, wayLength, 1);
  if (lastStatus >= 0) ui::setStatusText(textOf(lastStatus), false);
}

void ProgramRunContext::stepLoop() {
  if (flow_.empty()) {
    threadErrorSet(errorcode::kPlainError);
    return;
  }
  FlowEntry& e = flow_.back();
  if (e.record.kind == flow_kind::kForString) {
    if (e.names.empty()) {
      threadErrorSet(errorcode::kPlainError);
      return;
    }
    if (e.nextValue >= e.values.size()) {
      e.hasNames = false;
      return;
    }
    for (const std::string& name : e.names) {
      const std::string value = e.nextValue < e.values.size() ? e.values[e.nextValue++] : std::string();
      setStringVariable(name, value);
    }
    return;
  }
  if (e.record.kind != flow_kind::kFor) {
    threadErrorSet(errorcode::kPlainError);
    return;
  }
  const int32_t opener = e.record.openerLine;
  if (needsParse(lineRecord(opener))) parseLine(opener, lineText(opener));
  if (threadErrorPending()) return;
  ParseNode* tree = lineRecord(opener).tree.get();
  if (Scalar* direct = tree->child(0) != nullptr ? controlVariableOf(*tree->child(0)) : nullptr) {
    direct->setValue(direct->value() + e.step);
    return;
  }
  NodeValue counter = tree->argument(0, true);
  if (threadErrorPending()) return;
  auto* scalar = dynamic_cast<Scalar*>(counter.obj);
  if (scalar == nullptr) {
    threadErrorSetWithTexts(kIllegalLoopCounter, vstring(counter.name().c_str()), vstring());
    return;
  }
  scalar->setValue(scalar->value() + e.step);
}

void ProgramRunContext::exitLoop() {
  if (!flow_.empty()) {
    const int16_t kind = flow_.back().record.kind;
    if (kind == flow_kind::kFor || kind == flow_kind::kForString || kind == flow_kind::kWhile) {
      currentLine_ = flow_.back().record.jumpTarget;
      flow_.pop_back();
      return;
    }
  }
  threadErrorSet(kExitOutsideLoop);
}

}  // namespace tamrix
