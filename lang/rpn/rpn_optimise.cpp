// The optimiser: one forward pass that fuses common instruction sequences
// into the fused instructions, longest pattern first. The output never grows.
#include <bit>
#include <vector>

#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace op = rpn::op;

namespace {

// The opcodes of the instructions from position i on (0 past END).
struct Walker {
  // The whole code including its header, so the positions passed in are absolute word indices.
  const int32_t* words;
  int32_t end;
  // Instructions differ in length, so each step adds the opcode's own operand count. Looking past
  // END gives 0 and never reads the words stored behind it.
  int32_t at(int32_t i, int32_t k) const {
    while (k-- > 0) {
      if (i >= end) return 0;
      i += 1 + rpn::operandWordCount(words[i]);
    }
    return i < end ? words[i] : 0;
  }
  // There is no check against END here: call it only for an instruction that at() has already
  // matched and that has an operand.
  int32_t operand(int32_t i, int32_t k) const {
    while (k-- > 0) i += 1 + rpn::operandWordCount(words[i]);
    return words[i + 1];
  }
};

}  // namespace

// Returns false only with error kInternal set. An equation with a parent and empty code are left
// untouched and count as success.
bool RPNequation::optimiseCode() {
  if (parent_ != nullptr) return true;
  const std::span<const int32_t> code = codeWords();
  if (code.empty()) return true;
  // Word 0 is the position just past the last instruction; word 1 is the length including the
  // words behind END.
  const int32_t end = code[0];
  const int32_t total = code[1];
  const Walker w{code.data(), end};
  std::vector<int32_t> out(code.begin(), code.begin() + rpn::kCodeHeaderWords);
  auto emit = [&](int32_t op, std::initializer_list<int32_t> operands) {
    out.push_back(op);
    out.insert(out.end(), operands);
  };
  int32_t i = rpn::kCodeHeaderWords;
  while (i < end) {
    const int32_t c0 = code[static_cast<size_t>(i)];
    const int32_t c1 = w.at(i, 1);
    const int32_t c2 = w.at(i, 2);
    const int32_t c3 = w.at(i, 3);
    const int32_t c4 = w.at(i, 4);
    // Counts instructions of the input, not words.
    int32_t consumed = 0;
    // The order of the tests matters: SERIES LOG SERIES LOG SUB also begins like the shorter
    // SERIES LOG pattern, which would take its first two instructions if tested earlier.
    if (c0 == op::kSeries && c1 == op::kSeries && c2 == op::kDiv && c3 == op::kLog) {
      emit(op::kSeriesLogRatio, {w.operand(i, 0), w.operand(i, 1)});
      consumed = 4;
    } else if (c0 == op::kSeries && c1 == op::kLog && c2 == op::kSeries && c3 == op::kLog && c4 == op::kSub) {
      // The second series belongs to the third instruction, hence operand 2 and not 1.
      emit(op::kSeriesLogDiff, {w.operand(i, 0), w.operand(i, 2)});
      consumed = 5;
    } else if ((c0 == op::kCoef || c0 == op::kParam) && c1 == op::kSeries && c2 == op::kMul &&
               c3 == op::kAdd) {
      emit(c0 == op::kCoef ? op::kCoefSeriesMulAdd : op::kParamSeriesMulAdd,
           {w.operand(i, 0), w.operand(i, 1)});
      consumed = 4;
    } else if (c0 == op::kSeries && c1 == op::kMul && c2 == op::kAdd) {
      emit(op::kSeriesMulAdd, {w.operand(i, 0)});
      consumed = 3;
    } else if (c0 == op::kSeries && c1 == op::kLog) {
      emit(op::kSeriesLog, {w.operand(i, 0)});
      consumed = 2;
    } else if (c0 == op::kSeries && (c1 == op::kMul || c1 == op::kAdd || c1 == op::kDiv)) {
      emit(c1 == op::kMul   ? op::kSeriesMul
           : c1 == op::kAdd ? op::kSeriesAdd
                            : op::kSeriesDiv,
           {w.operand(i, 0)});
      consumed = 2;
    } else if (c0 == op::kConst && c1 == op::kMul) {
      emit(op::kConstMul, {code[static_cast<size_t>(i) + 1], code[static_cast<size_t>(i) + 2]});
      consumed = 2;
    } else if (c0 == op::kConst && c1 == op::kNeg) {
      // The low word goes through uint32_t first; a negative int32_t would otherwise sign-extend
      // over the high half.
      const uint64_t bits =
          static_cast<uint32_t>(code[static_cast<size_t>(i) + 1]) |
          (static_cast<uint64_t>(static_cast<uint32_t>(code[static_cast<size_t>(i) + 2])) << 32);
      // The folded constant is not looked at again: CONST NEG MUL becomes CONST MUL, not CONSTMUL.
      const uint64_t negated = std::bit_cast<uint64_t>(-std::bit_cast<double>(bits));
      emit(op::kConst,
           {static_cast<int32_t>(static_cast<uint32_t>(negated)), static_cast<int32_t>(negated >> 32)});
      consumed = 2;
    } else if (c0 == op::kAddFactor && c1 == op::kAddFactor2) {
      emit(op::kAddFactorBoth, {});
      consumed = 2;
    } else if (c0 == op::kMul && c1 == op::kAdd) {
      emit(op::kMulAdd, {});
      consumed = 2;
    }
    if (consumed == 0) {
      const int32_t n = 1 + rpn::operandWordCount(c0);
      out.insert(out.end(), code.begin() + i, code.begin() + i + n);
      i += n;
    } else {
      for (int32_t k = 0; k < consumed; ++k) i += 1 + rpn::operandWordCount(code[static_cast<size_t>(i)]);
    }
  }
  // For example SERIES a, SERIES b, DIV, LOG takes 6 words and its fused form 3, which saves 3.
  const int32_t saved = end - static_cast<int32_t>(out.size());
  out.insert(out.end(), code.begin() + end, code.begin() + total);
  // Each fusion drops at least one opcode word, so nothing saved means nothing changed.
  if (saved == 0) return true;
  out[0] = end - saved;
  out[1] = total - saved;
  // The depth is checked before the buffer is written, so a failure leaves the equation's code as
  // it was.
  const int32_t depth = maximumStackDepth(out);
  if (depth < 0 || depth > kValueStackSlots) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  int32_t* buffer = codeBuffer();
  std::copy(out.begin(), out.end(), buffer);
  // The words freed at the end are cleared, up to the old total.
  std::fill(buffer + out.size(), buffer + total, 0);
  cost_ = -1;
  // The instruction pointer is renewed only if it was already set.
  if (code_ != nullptr) code_ = buffer + rpn::kCodeHeaderWords;
  return true;
}

// The slot is the low 30 bits; bits 30 and 31 are masked off.
int32_t RPNequation::referenceSlot(double pair) {
  return static_cast<int32_t>(std::bit_cast<int64_t>(pair) & 0x3FFFFFFF);
}

// The signed shift keeps negative lags: a high word of 0xFFFFFFFE gives -2.
int32_t RPNequation::referenceLag(double pair) {
  return static_cast<int32_t>(std::bit_cast<int64_t>(pair) >> 32);
}

}  // namespace tamrix
