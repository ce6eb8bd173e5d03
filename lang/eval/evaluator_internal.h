#pragma once
// What the evaluator's tree (evaluator.cpp) and its fast path for numbers
// (number_steps.cpp) share: the arithmetic and the comparisons of numbers
// with their NA rules and errors, the text of a number in messages, the
// position of an index, the report of a statement's result, and the tree's
// entries into the fast path.

#include <climits>
#include <cstdint>
#include <string>

#include "lang/eval/node_value.h"
#include "lang/parser/parse_node.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"

namespace tamrix::evalfn {

// Statement results are shown when no program runs, in verbose programs and
// while the program keeps a log.
inline bool statusWanted() {
  if (displayUpdatesWanted() && !threadErrorPending()) return true;
  ProgramRun* run = activeProgramRun();
  return run != nullptr && run->hasMessageLog();
}

// a op b for + - * / ^ (and the Kronecker product of numbers, a * b): NA
// when either is NA; a division by 0 is error 66, an infinite result error
// 60, each NA.
double scalarArithmetic(int32_t op, double a, double b);
// Whether a code b holds for numbers that are not NA: = <> >= <= > <.
bool relationHolds(int32_t code, double a, double b);
// A number as messages write it: 15 digits, "NA" for NA.
std::string formatNumber(double x);
// The 0-based position of a 1-based index given as a number, truncated; -1
// for an index outside 1 .. INT32_MAX, which no object has.
inline int32_t positionOf(double i) { return i >= 1 && i <= INT32_MAX ? static_cast<int32_t>(i) - 1 : -1; }

// The integer of x as integerArgument takes it, truncated: false (error
// 2028 when `report`) for NA and for a number past the integers.
bool integerOfNumber(double x, int32_t& out, bool report);

// The report of a statement's result: the name followed by `what` on the
// status line, when statusWanted.
inline constexpr const char* kComputed = " successfully computed";
void reportDone(const std::string& name, const char* what);

// The tree's way into the fast path for a tree of numbers and control
// variables alone (number_steps.cpp): its value, computed on doubles, in
// `out` (empty after an error), true when the path took the tree.
bool evaluateNumbersAlone(const ParseNode& n, NodeValue& out);
// "!x = expression" of such a tree, run whole; true when the path took it.
bool assignNumbersAlone(ParseNode& n);

}  // namespace tamrix::evalfn
