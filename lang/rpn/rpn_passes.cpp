// The passes over finished code: inlining, normalisation, the type check,
// the stack depth, the readable listing and the specification mode.

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_compiler_internal.h"
#include "lang/rpn/series_functions.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/specification_compiler.h"
#include "runtime/thread_error.h"

namespace tamrix {

using rpn::kCodeHeaderWords, rpn::opcodeName, rpn::opcodeSignature, rpn::operandWordCount,
    rpn::stackArgumentCount;
namespace op = rpn::op;

namespace {

// Words of left-side code beyond which an equation is not normalised.
constexpr size_t kMaxNormaliseWords = 400;

// What one instruction does to the value stack. Negative pops mark an opcode with no known effect,
// which callers must test before using the numbers.
struct StackEffect {
  int32_t pops;
  int32_t pushes;
};

StackEffect stackEffect(int32_t code) {
  switch (code) {
    // The fused instructions read their series, coefficient or constant from operands, so they pop
    // only what was already on the stack: the sum and the factor here, just the sum for
    // kCoefSeriesMulAdd.
    case op::kSeriesMulAdd: return {2, 1};
    case op::kSeriesAdd:
    case op::kSeriesMul:
    case op::kSeriesDiv:
    case op::kConstMul:
    case op::kCoefSeriesMulAdd:
    case op::kParamSeriesMulAdd: return {1, 1};
    case op::kStoreLocal: return {1, 0};
    case op::kEnd: return {0, 0};
    default: break;
  }
  // An opcode not listed above pushes exactly one value, provided its argument count is known.
  const int32_t arguments = stackArgumentCount(code);
  if (arguments < 0) return {-1, -1};
  return {arguments, 1};
}

// Joins the two operand words of a constant, low word first. 2.0 is stored as the words 0 and
// 0x40000000. The inner cast to uint32_t keeps a negative low word from spreading into the high
// half.
double constOf(const int32_t* words) {
  const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(words[0])) |
                        (static_cast<uint64_t>(static_cast<uint32_t>(words[1])) << 32);
  return std::bit_cast<double>(bits);
}

// One instruction of a code tree: its words and the instructions whose
// values it takes, first argument first.
struct Node {
  // Word positions of the instruction itself, with the end exclusive.
  size_t start;
  size_t end;
  // The first word of the leftmost argument's code. Arguments precede their operation without
  // gaps, so [subtreeStart, end) is the complete code that computes this value and can be copied
  // as one block.
  size_t subtreeStart;
  int32_t code;
  // Indices into the node vector, not pointers, so they stay valid while that vector grows.
  std::vector<size_t> children;
};

// The tree of code words [5, END); false for code that does not leave one value.
bool buildTree(std::span<const int32_t> words, std::vector<Node>& nodes, size_t& root) {
  // Runs the code symbolically: where the evaluator would hold a value, this stack holds the index
  // of the node that produced it.
  std::vector<size_t> stack;
  const size_t end = static_cast<size_t>(words[0]);
  for (size_t i = kCodeHeaderWords; i < end;) {
    const int32_t code = words[i];
    const StackEffect effect = stackEffect(code);
    // An instruction that pushes nothing, such as STORELOCAL, is refused too, because it has no
    // place in a tree of values.
    if (effect.pops < 0 || static_cast<size_t>(effect.pops) > stack.size() || effect.pushes != 1)
      return false;
    Node node{i, i + 1 + static_cast<size_t>(operandWordCount(code)), i, code, {}};
    // The top entries are in push order, so the first argument comes first. They must be taken
    // before the stack is cut.
    node.children.assign(stack.end() - effect.pops, stack.end());
    stack.resize(stack.size() - static_cast<size_t>(effect.pops));
    if (!node.children.empty()) node.subtreeStart = nodes[node.children.front()].subtreeStart;
    // Nodes are stored in code order, so arguments have lower indices than the operation that uses
    // them.
    nodes.push_back(node);
    stack.push_back(nodes.size() - 1);
    i = node.end;
  }
  // Empty code leaves no value and unfinished code leaves several; neither has a root.
  if (stack.size() != 1) return false;
  root = stack.back();
  return true;
}

std::string numberText(double x) {
  // NA is written by name and never reaches the number formatter.
  if (isNA(x)) return "NA";
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, cformat::kFifteenDigits, x);
  return buffer;
}

std::string memberText(const RPNSeriesMember& m) {
  std::string s(m.name.view());
  // A zero lag is left out: X at lag -1 reads X(-1), at lag 0 just X.
  if (m.lag != 0) s += "(" + std::to_string(m.lag) + ")";
  return s;
}

}  // namespace

// Returns -1 for code shorter than its header, an unknown opcode or an instruction that pops more
// than is there. SERIES SERIES ADD passes through depths 1, 2, 1 and gives 2. The depth left at
// END is not judged.
int32_t maximumStackDepth(std::span<const int32_t> code) {
  if (code.size() < static_cast<size_t>(kCodeHeaderWords)) return -1;
  const size_t end = static_cast<size_t>(code[0]);
  int32_t depth = 0;
  int32_t deepest = 0;
  // The second bound guards against an END word that points beyond the span.
  for (size_t i = kCodeHeaderWords; i < end && i < code.size();) {
    const StackEffect effect = stackEffect(code[i]);
    if (effect.pops < 0 || effect.pops > depth) return -1;
    depth += effect.pushes - effect.pops;
    deepest = std::max(deepest, depth);
    i += 1 + static_cast<size_t>(operandWordCount(code[i]));
  }
  return deepest;
}

void RPNCompiler::copyInstructions(const RPNequation& sourceConst, size_t begin, size_t end, int32_t d) {
  // Copies the instructions in words [begin, end) to the end of e_, adding d to their lags. Slot
  // numbers mean something only within their own equation, so each referenced item is registered
  // in e_ and the operand replaced by the new slot. The range must start and end on instruction
  // boundaries.
  auto& source = const_cast<RPNequation&>(sourceConst);
  const std::span<const int32_t> words = source.codeWords();
  auto series = [&](int32_t slot) {
    const RPNSeriesMember& m = source.seriesList().memberAt(slot);
    // A member without an object marks the receiving equation as unresolved as well.
    if (m.object == nullptr) e_.addFlags(RPNequation::kUnresolvedName);
    return e_.seriesList().add(m.object, m.name, m.lag + d, m.alpha);
  };
  // Coefficients have no lag, so the shift does not touch them.
  auto coef = [&](int32_t slot) {
    const RPNScalarRef& ref = source.scalarRefs()[static_cast<size_t>(slot)];
    return e_.addScalarRef(ref.object, ref.name, ref.index);
  };
  // Stops at the first pending error. What was emitted before it stays in e_, so callers have to
  // check the error.
  for (size_t i = begin; i < end && !threadErrorPending();) {
    const int32_t code = words[i];
    int32_t a = operandWordCount(code) >= 1 ? words[i + 1] : 0;
    int32_t b = operandWordCount(code) >= 2 ? words[i + 2] : 0;
    switch (code) {
      case op::kSeriesRef: {
        // The window's other lags come along.
        const nobject* object = source.seriesList().memberAt(a).object;
        for (int32_t k = 0; k < source.seriesList().count(); ++k) {
          const RPNSeriesMember& m = source.seriesList().memberAt(k);
          if (m.object == object && k != a) (void)e_.seriesList().add(m.object, m.name, m.lag + d, m.alpha);
        }
        // The referenced member is added apart from the loop, which skips it, because its new slot
        // is needed as the operand.
        a = series(a);
        break;
      }
      case op::kSeries:
      case op::kAlpha:
      case op::kSeriesMulAdd:
      case op::kSeriesLog:
      case op::kSeriesAdd:
      case op::kSeriesMul:
      case op::kSeriesDiv: a = series(a); break;
      case op::kSeriesLogDiff:
      case op::kSeriesLogRatio:
        a = series(a);
        b = series(b);
        break;
      case op::kCoef: a = coef(a); break;
      case op::kCoefSeriesMulAdd:
        a = coef(a);
        b = series(b);
        break;
      case op::kParamSeriesMulAdd:
      case op::kParam: {
        // The operand stays the same parameter number; only the starting value is carried over, or
        // NA where the source has no vector or a shorter one.
        const coefficient* params = source.parameterVector();
        const double start = params != nullptr && a < params->rows() ? params->elements()[a] : NA;
        e_.storeParameterValue(a, start);
        if (code == op::kParamSeriesMulAdd) b = series(b);
        break;
      }
      case op::kString: a = e_.addString(source.stringAt(a)); break;
      // A sample keeps its own lag, while a group reference below is shifted by d.
      case op::kSample: {
        const RPNObjectRef& ref = source.objectRefs()[static_cast<size_t>(a)];
        a = e_.addObjectRef(ref.object, ref.name, ref.lag);
        break;
      }
      case op::kGroupRef: {
        const RPNObjectRef& ref = source.objectRefs()[static_cast<size_t>(a)];
        a = e_.addObjectRef(ref.object, ref.name, ref.lag + d);
        break;
      }
      // These keep their offset in the second operand, so the shift goes there and the first stays
      // as it is.
      case op::kSeas:
      case op::kTrend:
      case op::kTrendC: b += d; break;
      case op::kSeriesFunc:
      case op::kSeriesFuncAlpha: {
        const RPNSeriesFunction* item = source.seriesFunctionAt(a);
        if (item == nullptr) {
          threadErrorSet(errorcode::kInternal);
          return;
        }
        // The copy belongs to e_ after the move; the source keeps its own item.
        std::unique_ptr<RPNSeriesFunction> copy = item->copyWithOffset(d);
        if (copy == nullptr) return;
        a = e_.addSeriesFunction(std::move(copy));
        break;
      }
      // These instructions cannot be copied into another equation, at any shift, and end the copy
      // with an error.
      case op::kArma:
      case op::kDLog:
      case op::kD: threadErrorSet(errorcode::kIllegalDifference); return;
      default:
        // This range keeps its offset in the first operand. The tests here rely on the numbering
        // of the opcodes: a new one placed inside a range is treated like its neighbours.
        if (code >= op::kCellId && code <= op::kHourF) a += d;
        if ((code >= 25066 && code <= op::kPcy) || (code >= op::kLag && code <= op::kMovSum)) {
          threadErrorSet(errorcode::kIllegalDifference);
          return;
        }
        break;
    }
    // Operands not translated above pass unchanged, among them the two raw words of a constant.
    emitInstruction(code, a, b);
    i += 1 + static_cast<size_t>(operandWordCount(code));
  }
}

void RPNCompiler::inlineCode(const RPNequation& source, int32_t lagShift) {
  const std::span<const int32_t> words = source.codeWords();
  // Empty source code adds nothing: no instructions, flags or draws.
  if (words.empty()) return;
  copyInstructions(source, kCodeHeaderWords, static_cast<size_t>(words[0]), lagShift);
  // The copied references may point at objects the source owns.
  e_.adoptOwnedObjects(const_cast<RPNequation&>(source));
  // The unresolved flag is left out because copyInstructions sets it itself, for the members it
  // really copies.
  e_.addFlags(source.flags() & ~RPNequation::kUnresolvedName);
  // The draws of both equations add up and may not exceed 4: 2 and 2 pass, 3 and 2 are refused and
  // the old count stays.
  const int32_t draws = e_.drawCount() + source.drawCount();
  if (draws > 4) {
    threadErrorSet(errorcode::kTooManyInnovations);
    return;
  }
  e_.setDrawCount(draws);
}

bool RPNCompiler::registerNormaliseTarget(const RPNequation& left) {
  // Makes the first series read on the left side the target of e_, keeping its lag. The opcodes
  // tested are the same as in normalise(), so both settle on the same series.
  const std::span<const int32_t> words = left.codeWords();
  const size_t end = words.empty() ? 0 : static_cast<size_t>(words[0]);
  for (size_t i = kCodeHeaderWords; i < end; i += 1 + static_cast<size_t>(operandWordCount(words[i]))) {
    const int32_t code = words[i];
    // A text ahead of any series ends the search, and the error below is set.
    if (code == op::kAlpha) break;
    if (code == op::kSeries || code == op::kSeriesLog || code == op::kSeriesRef) {
      const RPNSeriesMember& m = left.seriesList().memberAt(words[i + 1]);
      targetSlot_ = e_.seriesList().add(m.object, m.name, m.lag, false);
      e_.setTarget(op::kSeries);
      e_.setLeftSeries(m.object, false);
      return true;
    }
  }
  threadErrorSet(errorcode::kCannotNormalize);
  return false;
}

// Solves the left side for its target. The value of the right side must already be emitted, since
// the code added here works on it. For LOG(X)*2 = y the root MUL adds 2, DIV, then LOG adds EXP,
// which gives X = EXP(y/2).
void RPNCompiler::normalise(const RPNequation& left) {
  if (threadErrorPending()) return;
  const std::span<const int32_t> words = left.codeWords();
  // The header does not count towards the limit: 400 instruction words pass, 401 do not.
  if (words.empty() || static_cast<size_t>(words[0]) - kCodeHeaderWords > kMaxNormaliseWords) {
    threadErrorSet(errorcode::kCannotNormalize);
    return;
  }
  std::vector<Node> nodes;
  size_t root = 0;
  if (!buildTree(words, nodes, root)) {
    threadErrorSet(errorcode::kCannotNormalize);
    return;
  }
  // The target: the first read of a series; a second read of it on the
  // left side, or a text before it, cannot be solved for.
  size_t target = nodes.size();
  // The target's slot in the left side's series list, as opposed to its node index; -1 until one
  // is found.
  int32_t targetMember = -1;
  for (size_t n = 0; n < nodes.size(); ++n) {
    const int32_t code = nodes[n].code;
    // Only a text in front of the target is refused by this test; one behind it passes.
    if (code == op::kAlpha && target == nodes.size()) {
      threadErrorSet(errorcode::kCannotNormalize);
      return;
    }
    if (code != op::kSeries && code != op::kSeriesLog && code != op::kSeriesRef) continue;
    const int32_t member = words[nodes[n].start + 1];
    const RPNSeriesMember& m = left.seriesList().memberAt(member);
    if (target == nodes.size()) {
      target = n;
      targetMember = member;
    } else if (member == targetMember ||
               (m.object == left.seriesList().memberAt(targetMember).object && m.object != nullptr)) {
      // Another lag of the same object counts as a second read, so X + X(-1) ends here. Members
      // without an object match only by slot, because two unresolved names would otherwise look
      // the same.
      const std::string detail = "for " + std::string(left.seriesList().memberAt(targetMember).name.view()) +
                                 " because it appears more than once to the left of equal sign.";
      threadErrorSetWithTexts(errorcode::kCannotNormalize, vstring(), vstring(detail.c_str()));
      return;
    }
  }
  if (target == nodes.size()) {
    threadErrorSet(errorcode::kCannotNormalize);
    return;
  }
  // A subtree is one unbroken range of words, so comparing positions answers this without walking
  // the children.
  auto contains = [&](size_t n, size_t inner) {
    return nodes[inner].start >= nodes[n].subtreeStart && nodes[inner].start < nodes[n].end;
  };
  // Shift 0: the operands keep the lags they have on the left side.
  auto copySubtree = [&](size_t n) { copyInstructions(left, nodes[n].subtreeStart, nodes[n].end, 0); };
  auto emit = [&](int32_t code) { emitInstruction(code, 0, 0); };
  // Peel the operations from the root down to the target, emitting each
  // one's inverse after the value computed so far.
  for (size_t n = root; n != target && !threadErrorPending();) {
    const Node& node = nodes[n];
    const int32_t code = node.code;
    // One argument: the target must lie beneath it, so only the inverse is emitted and there is
    // nothing to copy.
    if (node.children.size() == 1) {
      switch (code) {
        case op::kLog: emit(op::kExp); break;
        case op::kExp: emit(op::kLog); break;
        // The inverse is the power 2, so SQR is the square root here.
        case op::kSqr:
          emitConst(2.0);
          emit(op::kPow);
          break;
        // RPOW takes the base as its second argument: for LOG10(X) = 3 the code computes 10 to the
        // power 3.
        case op::kLog10:
          emitConst(10.0);
          emit(op::kRPow);
          break;
        // Each of these is emitted as its own inverse: 1/X = 4 gives X = 1/4.
        case op::kNeg:
        case op::kNot:
        case op::kInv: emit(code); break;
        case op::kAddFactor: emit(op::kAddFactorInv); break;
        case op::kAddFactorInv: emit(op::kAddFactor); break;
        case op::kAddFactor2: emit(op::kAddFactor2Inv); break;
        case op::kAddFactor2Inv: emit(op::kAddFactor2); break;
        default: threadErrorSet(errorcode::kCannotNormalize); return;
      }
      n = node.children[0];
      continue;
    }
    // Operations with three or more arguments, such as RECODE, have no inverse here.
    if (node.children.size() != 2) {
      threadErrorSet(errorcode::kCannotNormalize);
      return;
    }
    // The target is read once, so it lies in exactly one argument, and the other can be copied
    // whole.
    const bool inFirst = contains(node.children[0], target);
    const size_t other = node.children[inFirst ? 1 : 0];
    // This puts the other argument on top of the value so far. The operations below therefore see
    // the value first and the argument second.
    copySubtree(other);
    switch (code) {
      case op::kAdd: emit(op::kSub); break;
      case op::kMul: emit(op::kDiv); break;
      case op::kSub:
        if (inFirst) {
          emit(op::kAdd);
        } else {  // other - target: the mirror RSUB, whose inverse is SUB, NEG
          // With 3 - X = 1 this computes 1 - 3 = -2 and negates it to 2.
          emit(op::kSub);
          emit(op::kNeg);
        }
        break;
      case op::kDiv:
        if (inFirst) {
          emit(op::kMul);
        } else {  // the mirror RDIV: DIV, INV
          // With 12 / X = 4 this computes 4 / 12 and inverts it to 3.
          emit(op::kDiv);
          emit(op::kInv);
        }
        break;
      case op::kPow:
        if (inFirst) {
          // INV acts on the exponent just copied, not on the value below it: X^2 = 9 becomes
          // 9^(1/2), which is 3.
          emit(op::kInv);
          emit(op::kPow);
        } else {  // the mirror RPOW: LOGX2
          // With 2^X = 8 the stack holds 8 and then 2, and the result is the logarithm of 8 to
          // base 2, which is 3.
          emit(op::kLogX2);
        }
        break;
      case op::kLogX:
        // A target in the base of the logarithm is not solved for.
        if (!inFirst) {
          threadErrorSet(errorcode::kCannotNormalize);
          return;
        }
        emit(op::kRPow);
        break;
      default: threadErrorSet(errorcode::kCannotNormalize); return;
    }
    // Goes on with the argument that holds the target. The loop ends when that argument is the
    // target itself.
    n = node.children[inFirst ? 0 : 1];
  }
}

// ---------------------------------------------------------------------------
// Type check.

int32_t RPNequation::checkTypes() {
  // Checks the argument kinds of each instruction and, where a numeric and a text form exist,
  // writes the fitting opcode in place. Returns the kind of the final value, 1 for text and 0 for
  // a number. An error also returns 0, so only the thread error tells the two apart.
  if (parent() != nullptr) return 0;
  int32_t* words = codeBuffer();
  const std::span<const int32_t> code = codeWords();
  if (code.empty()) return 0;
  // Mirrors the value stack with one kind per value: 0 number, 1 text.
  std::vector<int32_t> kinds;
  auto popKinds = [&](int32_t n) {
    std::vector<int32_t> args;
    if (static_cast<int32_t>(kinds.size()) < n) return args;
    // The kinds come back with the first argument first. With too few on the stack the list is
    // empty, which the check before the call rules out.
    args.assign(kinds.end() - n, kinds.end());
    kinds.resize(kinds.size() - static_cast<size_t>(n));
    return args;
  };
  const size_t end = static_cast<size_t>(code[0]);
  for (size_t i = kCodeHeaderWords; i < end;) {
    const int32_t op = words[i];
    const size_t next = i + 1 + static_cast<size_t>(operandWordCount(op));
    const StackEffect effect = stackEffect(op);
    if (effect.pops < 0 || static_cast<size_t>(effect.pops) > kinds.size()) {
      threadErrorSet(errorcode::kInternal);
      return 0;
    }
    std::vector<int32_t> args = popKinds(effect.pops);
    auto anyText = [&]() {
      for (int32_t k : args) {
        if (k == 1) return true;
      }
      return false;
    };
    int32_t result = 0;
    if (op >= 25000 && op <= 25054) {
      // Only these three instructions of the range yield a text; arguments taken by the others
      // must be numbers.
      if (op == op::kAlpha || op == op::kString || op == op::kSeriesFuncAlpha) result = 1;
      if (anyText()) {
        threadErrorSet(errorcode::kNumericOnString);
        return 0;
      }
    } else if (op == op::kStoreLocal) {
      // The stored value's kind has been popped and is not checked; nothing is pushed in its
      // place.
      i = next;
      continue;
    } else if (op == op::kNeg || op == op::kNot || op == op::kInv) {
      if (anyText()) {
        threadErrorSet(errorcode::kNumericOnString);
        return 0;
      }
    } else if (op >= op::kAddFactor && op <= op::kAddFactorBoth) {
      if (anyText()) {
        threadErrorSet(1714);
        return 0;
      }
    } else if (op == op::kAdd || op == op::kConcat) {
      if (args[0] == 1 && args[1] == 1) {
        // An addition of two texts becomes a concatenation. The opcode alone changes and not the
        // length, so positions stay valid. One text with one number is an error.
        words[i] = op::kConcat;
        result = 1;
      } else if (anyText()) {
        threadErrorSet(errorcode::kNumericOnString);
        return 0;
      }
    } else if ((op >= op::kEq && op <= op::kNeStr) || (op >= op::kEqNA && op <= op::kNeqNAStr)) {
      // Numeric and text forms alternate from kEq on, the numeric one at even distance. An opcode
      // at kEq + 3 belongs to the pair kEq + 2 and kEq + 3, so numeric is kEq + 2. The
      // comparison's own result stays a number.
      const int32_t numeric = (op - op::kEq) % 2 == 0 ? op : op - 1;
      if (args[0] == 1 && args[1] == 1) {
        words[i] = numeric + 1;
      } else if (anyText()) {
        threadErrorSet(errorcode::kNumericOnString);
        return 0;
      } else {
        // Also turns a text form back into the numeric one when both arguments are numbers.
        words[i] = numeric;
      }
    } else if ((op >= op::kSub && op <= op::kOr) || op == op::kMulAdd) {
      if (anyText()) {
        threadErrorSet(errorcode::kNumericOnString);
        return 0;
      }
    } else if (op == op::kRecode || op == op::kRecodeStr) {
      // The condition must be a number and the two alternatives of one kind, because either may
      // become the result, and that kind is passed on.
      if (args[0] != 0 || args[1] != args[2]) {
        setFunctionError(862, op::kRecode);
        return 0;
      }
      words[i] = args[1] == 1 ? op::kRecodeStr : op::kRecode;
      result = args[1];
    } else {
      const std::string_view signature = opcodeSignature(op);
      // A signature is read as three parts divided by underscores. The letter after the first
      // gives the result, the letters after the second the arguments: with _d_dv the result is a
      // number and the arguments a number and a text.
      const size_t firstBar = signature.find('_');
      const size_t secondBar = signature.find('_', firstBar + 1);
      if (firstBar != std::string_view::npos && secondBar != std::string_view::npos) {
        result = signature[firstBar + 1] == 'v' ? 1 : 0;
        // The value-stack arguments: "d" numbers, "v" texts, "p" (with its
        // "i") a reference pair.
        std::vector<int32_t> expected;
        const std::string_view letters = signature.substr(secondBar + 1);
        for (size_t k = 0; k < letters.size(); ++k) {
          const char c = letters[k];
          if (c == 'd') expected.push_back(0);
          if (c == 'v') expected.push_back(1);
          if (c == 'p') {
            expected.push_back(0);
            // The pair takes one stack value, so its two letters make one entry, of numeric kind.
            if (k + 1 < letters.size() && letters[k + 1] == 'i') ++k;
          }
        }
        // Letters other than these add no entry, so the two lists may differ in length; only the
        // common part is compared.
        for (size_t k = 0; k < args.size() && k < expected.size(); ++k) {
          if (args[k] == expected[k]) continue;
          // The first code reports a number where a text is expected, the second a text where a
          // number is expected.
          setFunctionError(args[k] == 0 ? 857 : 859, op);
          return 0;
        }
      } else if (anyText()) {
        // Without a signature of that form the instruction takes numbers only and yields a number.
        threadErrorSet(errorcode::kNumericOnString);
        return 0;
      }
    }
    if (effect.pushes == 1) kinds.push_back(result);
    i = next;
  }
  // Code that leaves no value counts as numeric.
  return kinds.empty() ? 0 : kinds.back();
}

// ---------------------------------------------------------------------------
// Listing.

std::string dumpCode(const RPNequation& expressionConst) {
  auto& e = const_cast<RPNequation&>(expressionConst);
  const std::span<const int32_t> words = e.codeWords();
  if (words.empty()) return {};
  std::string out;
  auto member = [&](int32_t slot) {
    // A slot outside the list is printed as its number, such as #7, so the listing also works for
    // code whose slots do not match the tables.
    return slot >= 0 && slot < e.seriesList().count() ? memberText(e.seriesList().memberAt(slot))
                                                      : "#" + std::to_string(slot);
  };
  auto coef = [&](int32_t slot) {
    if (!e.hasScalarRefs() || slot < 0 || slot >= static_cast<int32_t>(e.scalarRefs().size())) {
      return "#" + std::to_string(slot);
    }
    const RPNScalarRef& ref = e.scalarRefs()[static_cast<size_t>(slot)];
    // Indices are stored from 0 and shown from 1: index 0 of C reads C(1).
    return std::string(ref.name.view()) + "(" + std::to_string(ref.index + 1) + ")";
  };
  auto objectRef = [&](int32_t slot) {
    if (!e.hasObjectRefs() || slot < 0 || slot >= static_cast<int32_t>(e.objectRefs().size())) {
      return "#" + std::to_string(slot);
    }
    const RPNObjectRef& ref = e.objectRefs()[static_cast<size_t>(slot)];
    std::string s(ref.name.view());
    if (ref.lag != 0) s += "(" + std::to_string(ref.lag) + ")";
    return s;
  };
  const size_t end = static_cast<size_t>(words[0]);
  for (size_t i = kCodeHeaderWords; i < end && i < words.size();) {
    const int32_t code = words[i];
    const int32_t a = operandWordCount(code) >= 1 ? words[i + 1] : 0;
    const int32_t b = operandWordCount(code) >= 2 ? words[i + 2] : 0;
    if (!out.empty()) out += ", ";
    const std::string_view name = opcodeName(code);
    // An opcode without a name appears as a question mark and its number.
    out += name.empty() ? "?" + std::to_string(code) : std::string(name);
    switch (code) {
      case op::kSeries:
      case op::kAlpha:
      case op::kSeriesRef:
      case op::kSeriesMulAdd:
      case op::kSeriesLog:
      case op::kSeriesAdd:
      case op::kSeriesMul:
      case op::kSeriesDiv: out += " " + member(a); break;
      case op::kSeriesLogDiff:
      case op::kSeriesLogRatio: out += " " + member(a) + " " + member(b); break;
      case op::kCoef: out += " " + coef(a); break;
      case op::kCoefSeriesMulAdd: out += " " + coef(a) + " " + member(b); break;
      case op::kParamSeriesMulAdd: out += " " + std::to_string(a) + " " + member(b); break;
      case op::kSample:
      case op::kGroupRef: out += " " + objectRef(a); break;
      case op::kSeriesFunc:
      case op::kSeriesFuncAlpha: {
        const RPNSeriesFunction* item = e.seriesFunctionAt(a);
        out += " " + (item != nullptr ? item->callText() : "#" + std::to_string(a));
        // The lag of a whole-series item stands in square brackets after the call text, and only
        // if it is not 0.
        if (item != nullptr && item->lag() != 0) out += "[" + std::to_string(item->lag()) + "]";
        break;
      }
      case op::kString:
        out += " \"" + (a >= 0 && a < e.stringCount() ? std::string(e.stringAt(a).view()) : std::string()) +
               "\"";
        break;
      case op::kConst:
      // Both operand words together form one double, so they are decoded and not listed as two
      // integers.
      case op::kConstMul: out += " " + numberText(constOf(&words[i + 1])); break;
      default:
        if (operandWordCount(code) >= 1) out += " " + std::to_string(a);
        if (operandWordCount(code) >= 2) out += " " + std::to_string(b);
        break;
    }
    i += 1 + static_cast<size_t>(operandWordCount(code));
  }
  // The two words used behind END hold the kind of the left side's target and its slot. For other
  // kinds the listing ends without an arrow.
  const int32_t kind = words[end + 1];
  const int32_t slot = words[end + 2];
  if (kind == op::kSeries || kind == op::kAlpha) {
    out += " -> " + std::string(opcodeName(kind)) + " " + member(slot);
  } else if (kind == op::kCoef) {
    out += " -> COEF " + coef(slot);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Specification mode: the AR and MA terms of an explicit equation and
// whether it is linear in its coefficients.

namespace {

// Whether a subtree reads a coefficient.
bool readsCoefficient(const std::vector<Node>& nodes, std::span<const int32_t> words, size_t n) {
  // Node n itself is included, as its start lies inside its own range. ARMA instructions do not
  // count as reading a coefficient here.
  for (size_t k = 0; k < nodes.size(); ++k) {
    if (nodes[k].start < nodes[n].subtreeStart || nodes[k].start >= nodes[n].end) continue;
    const int32_t code = words[nodes[k].start];
    if (code == op::kCoef || code == op::kParam || code == op::kCoefSeriesMulAdd ||
        code == op::kParamSeriesMulAdd) {
      return true;
    }
  }
  return false;
}

// Linear in the coefficients: sums and differences of terms, each free of
// coefficients or a coefficient times (or divided by) something free of them.
bool linearInCoefficients(const std::vector<Node>& nodes, std::span<const int32_t> words, size_t n) {
  // Without a coefficient any operation is allowed, so LOG(X) passes. The cases below thus deal
  // only with subtrees that do read one.
  if (!readsCoefficient(nodes, words, n)) return true;
  const Node& node = nodes[n];
  switch (node.code) {
    case op::kCoef:
    case op::kParam:
    case op::kArma: return true;
    case op::kAdd:
    case op::kSub:
      return linearInCoefficients(nodes, words, node.children[0]) &&
             linearInCoefficients(nodes, words, node.children[1]);
    case op::kNeg: return linearInCoefficients(nodes, words, node.children[0]);
    case op::kMul:
      // One factor must be free of coefficients, and the other is then examined: C(1)*X is linear,
      // C(1)*C(2) is not.
      if (!readsCoefficient(nodes, words, node.children[0]))
        return linearInCoefficients(nodes, words, node.children[1]);
      if (!readsCoefficient(nodes, words, node.children[1]))
        return linearInCoefficients(nodes, words, node.children[0]);
      return false;
    case op::kDiv:
      // Only the numerator may hold coefficients: C(1)/X is linear, X/C(1) is not.
      return !readsCoefficient(nodes, words, node.children[1]) &&
             linearInCoefficients(nodes, words, node.children[0]);
    // A coefficient inside any other operation, such as LOG(C(1)), makes the equation nonlinear.
    default: return false;
  }
}

// Compiles the text into a temporary equation that is dropped on return; only the findings in
// terms remain. When compilation fails the result is false and terms is not written.
bool compileSpecification(const vstring& text, SpecificationTerms& terms) {
  RPNequation expression;
  if (!compileExpression(expression, text, rpncompile::kImplicit | rpncompile::kCheckOnly)) return false;
  // The counts are set only when there are ARMA terms; otherwise they keep the values the caller
  // gave them.
  if (const ARMAstruct* arma = expression.armaTerms(); arma != nullptr) {
    terms.arTermCount = arma->arTermCount();
    terms.maTermCount = arma->maTermCount();
  }
  std::vector<Node> nodes;
  size_t root = 0;
  const std::span<const int32_t> words = expression.codeWords();
  // The order matters: root is valid only after buildTree succeeds. Code that forms no single tree
  // is reported as nonlinear.
  terms.nonlinearInCoefficients = !buildTree(words, nodes, root) || !linearInCoefficients(nodes, words, root);
  return true;
}

}  // namespace

// compileSpecification is local to its unnamed namespace, so this call is what makes it reachable
// from the runtime's text code. The installer's return value is dropped.
void installExpressionSpecificationCompiler() { (void)installSpecificationCompiler(compileSpecification); }

}  // namespace tamrix
