// The native code generator: postfix code to x86-64 machine code in SSE2
// scalar doubles, through asmjit's assembler and JIT runtime (which hands out
// executable memory mapped write-xor-execute).
//
// The value stack lives in vector registers xmm5 upwards: value i (0 at the
// bottom) sits in register 5 + i mod R while it is held, or in frame slot i
// once spilled. Spills go from the bottom, reloads take the most recent
// spill first, so the held values are always the top of the stack and never
// share a register. A call clobbers every vector register, so everything
// below its arguments is spilled first; the arguments then move to xmm0 and
// up, which lie below the stack's registers. Every operation runs in the
// interpreter's order on the same operands, so results agree bit for bit,
// NaN payloads included.
#include "lang/rpn/native_code.h"

#include <asmjit/x86.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/rpn_functions.h"
#include "lang/rpn/rpn_native_helpers.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

// asmjit's debug output writes here: the build rewrites its archive's
// references to stderr, which a shared engine could not link.
extern "C" {
__attribute__((visibility("hidden"))) FILE* tamrix_asmjit_stderr = stderr;
}

namespace tamrix {
namespace {

using namespace asmjit;
using namespace rpn::op;

// Neither is ever destroyed: the workfiles, which hold compiled code, are
// let go by the process's own exit after statics made later than theirs
// (these two) would already be gone.
std::mutex& runtimeMutex() {
  // Guards the shared JIT runtime: generation and the release of a block both take it. It is not
  // recursive, so no compiled code may be destroyed while it is held.
  static auto* m = new std::mutex;
  return *m;
}

JitRuntime& jitRuntime() {
  static auto* runtime = new JitRuntime;
  return *runtime;
}

// Range check of the checked entry, called with the entry's own arguments.
int32_t lagWindowValid(RPNequation* e, int32_t t) { return e->lagBoundsValidAt(t) ? 1 : 0; }

// numeric1 to numeric5 give generated code a fixed signature per argument count: the function code
// arrives in edi and the doubles in xmm0 upwards, and they are gathered into the array that
// numericCall reads, deepest value first.
double numeric1(int32_t code, double a) {
  const double args[1] = {a};
  return rpn::shared::numericCall(code, args);
}
double numeric2(int32_t code, double a, double b) {
  const double args[2] = {a, b};
  return rpn::shared::numericCall(code, args);
}
double numeric3(int32_t code, double a, double b, double c) {
  const double args[3] = {a, b, c};
  return rpn::shared::numericCall(code, args);
}
double numeric4(int32_t code, double a, double b, double c, double d) {
  const double args[4] = {a, b, c, d};
  return rpn::shared::numericCall(code, args);
}
double numeric5(int32_t code, double a, double b, double c, double d, double e) {
  const double args[5] = {a, b, c, d, e};
  return rpn::shared::numericCall(code, args);
}
// Here args points into the generated function's own frame, at n consecutive spilled values, so
// the pointer is good only during the call.
double deferred(RPNequation* e, int32_t code, const double* args, int32_t n, int32_t t) {
  return rpn::shared::deferredCall(*e, code, args, n, t);
}
double seriesItem(RPNequation* e, int32_t slot, int32_t t) { return rpn::shared::seriesFunctionValue(*e, slot, t); }
double stringConstant(RPNequation* e, int32_t slot) { return rpn::shared::stringLoad(*e, slot); }
double alphaValue(RPNequation* e, int32_t k, int32_t t) { return rpn::shared::alphaLoad(*e, k, t); }
// Works on the frame slots in place: nothing is returned, and the generated code takes slots[0] as
// the result.
void textStep(RPNequation* e, int32_t code, double* slots, int32_t n, int32_t t) {
  rpn::shared::textInstruction(*e, code, slots, n, t);
}
double equalNA(double a, double b) { return rpn::shared::equalWithNA(a, b, true); }
double notEqualNA(double a, double b) { return rpn::shared::equalWithNA(a, b, false); }
double uncheckedLogOfBase(double x, double base) { return std::log(x) / std::log(base); }
double uncheckedLog(double x) { return std::log(x); }
double uncheckedExp(double x) { return std::exp(x); }
double uncheckedLog10(double x) { return std::log10(x); }

// Why generation stopped: unknown code (error 500) or a construct that this
// generator leaves to the interpreter (no error).
enum class Stop { None, InvalidOpcode, BadTypeInfo, NotCompiled };

// Translates postfix code in one straight sweep while tracking the value stack at generation time:
// depth_ and spilled_ say where each value will be when the emitted code runs. This works only
// because the branches emitted inside an instruction meet again with the same register and slot
// layout. In the body rbx holds the expression, r12 the observation t, and r13, r14 and r15 the
// series, coefficient and parameter tables; rax and xmm0 are scratch.
class Generator {
 public:
  Generator(x86::Assembler& a, const RPNequation& e, int32_t registers, int32_t options, bool naAware,
            int32_t bindingsOffset, int32_t frameSlots, bool texts)
      : a_(a), e_(e), registers_(registers), options_(options), naAware_(naAware),
        bindingsOffset_(bindingsOffset), frameSlots_(frameSlots), texts_(texts) {}

  // Emits the whole function; the deepest spill is known afterwards.
  Stop emit(const int32_t* code, const int32_t* end, Label& uncheckedEntry);
  int32_t deepestSpill() const { return deepestSpill_; }
  bool usedTexts() const { return usedTexts_; }

 private:
  // With four registers, values 0 to 3 sit in xmm5 to xmm8 and value 4 is in xmm5 again, so value
  // 0 has to be spilled before value 4 is written.
  x86::Xmm reg(int32_t i) const { return x86::xmm(static_cast<uint32_t>(5 + i % registers_)); }
  // Relative to rsp, so the body must not push or pop anything once the frame is set up.
  x86::Mem slot(int32_t i) const { return x86::qword_ptr(x86::rsp, i * 8); }
  bool checked() const { return (options_ & kNativeCheckedArithmetic) != 0; }

  // Equal constants share one label. The comparison is on bits and not on doubles, so 0.0 and -0.0
  // stay apart and NaNs with different payloads do too. The labels are bound after the function's
  // last instruction, in emit.
  Label constant(uint64_t bits) {
    for (auto& c : constants_) {
      if (c.bits == bits) return c.label;
    }
    constants_.push_back({bits, a_.newLabel()});
    return constants_.back().label;
  }
  Label constantDouble(double v) { return constant(std::bit_cast<uint64_t>(v)); }
  x86::Mem naConstant() { return x86::qword_ptr(constant(std::bit_cast<uint64_t>(NA))); }

  // Values below spilled_ live in their slots, the rest in registers, and 0 <= spilled_ <= depth_
  // holds between instructions. The deepest spill seen here becomes the frame size of the second
  // pass.
  void spillBottom() {
    a_.movsd(slot(spilled_), reg(spilled_));
    ++spilled_;
    if (spilled_ > deepestSpill_) deepestSpill_ = spilled_;
  }
  // Room for r more held values.
  void makeFree(int32_t r) {
    while (depth_ - spilled_ > registers_ - r) spillBottom();
  }
  // The top m values held in registers.
  void hold(int32_t m) {
    // A reload never overwrites a held value as long as m is at most registers_: fewer than m
    // values are held at that moment, so the target register is free. Callers ask for at most two,
    // which is why two registers are the minimum.
    while (depth_ - spilled_ < m && spilled_ > 0) {
      --spilled_;
      a_.movsd(reg(spilled_), slot(spilled_));
    }
  }
  // The register returned has no defined content until the caller writes it. Any spill is emitted
  // here, so callers get the register before they emit a branch; a spill inside one arm would be
  // missing from the other.
  x86::Xmm push() {
    makeFree(1);
    ++depth_;
    return reg(depth_ - 1);
  }
  x86::Xmm top() {
    hold(1);
    return reg(depth_ - 1);
  }

  // Element t of series slot k into `to`: NA for a member without data.
  void loadSeries(int32_t k, const x86::Xmm& to) {
    Label none = a_.newLabel();
    Label done = a_.newLabel();
    // The table holds one pointer per series, and the element is at that pointer plus 8 * t. Both
    // arms write the same register, which keeps the tracked layout true after the label.
    a_.mov(x86::rax, x86::qword_ptr(x86::r13, k * 8));
    a_.test(x86::rax, x86::rax);
    a_.jz(none);
    a_.movsd(to, x86::qword_ptr(x86::rax, x86::r12, 3));
    a_.jmp(done);
    a_.bind(none);
    a_.movsd(to, naConstant());
    a_.bind(done);
  }
  // The double a pointer in `table` at index k points at; NA for null.
  void loadIndirect(const x86::Gp& table, int32_t k, const x86::Xmm& to) {
    Label none = a_.newLabel();
    Label done = a_.newLabel();
    // Unlike a series, the entry points at a single double, so t plays no part.
    a_.mov(x86::rax, x86::qword_ptr(table, k * 8));
    a_.test(x86::rax, x86::rax);
    a_.jz(none);
    a_.movsd(to, x86::qword_ptr(x86::rax));
    a_.jmp(done);
    a_.bind(none);
    a_.movsd(to, naConstant());
    a_.bind(done);
  }
  void loadParam(int32_t k, const x86::Xmm& to) {
    Label none = a_.newLabel();
    Label done = a_.newLabel();
    // The parameters lie directly in the table, so one test of the table pointer covers each
    // index.
    a_.test(x86::r15, x86::r15);
    a_.jz(none);
    a_.movsd(to, x86::qword_ptr(x86::r15, k * 8));
    a_.jmp(done);
    a_.bind(none);
    a_.movsd(to, naConstant());
    a_.bind(done);
  }

  // Calls a helper with the top n values as its double arguments, in the
  // order given (indexes into the top n values, from the deepest; null:
  // deepest first). An integer first argument is in edi already.
  void callDoubles(int32_t n, const void* helper, const int32_t* order = nullptr) {
    while (spilled_ < depth_ - n) spillBottom();
    // Arguments go to xmm0 up to xmm4 at most, below the stack's first register xmm5, so no move
    // overwrites a value that is still to be read. An argument that was spilled earlier is loaded
    // straight from its slot.
    for (int32_t j = 0; j < n; ++j) {
      const int32_t i = depth_ - n + (order != nullptr ? order[j] : j);
      const x86::Xmm to = x86::xmm(static_cast<uint32_t>(j));
      if (i < spilled_) {
        a_.movsd(to, slot(i));
      } else {
        a_.movapd(to, reg(i));
      }
    }
    // The arguments are consumed and everything beneath them is in the frame, so no register is
    // held across the call. With depth 5 and n = 2, values 0 to 2 are in slots, 3 and 4 go to xmm0
    // and xmm1, and the result becomes value 3 at depth 4.
    depth_ -= n;
    spilled_ = depth_;
    callAddress(helper);
    a_.movapd(push(), x86::xmm0);
  }
  // The address goes through rax, so a helper may lie at any distance from the generated block.
  // The stack pointer has to be a multiple of 16 here, as the calling convention demands; the
  // frame size in emit keeps it so.
  void callAddress(const void* helper) {
    a_.mov(x86::rax, reinterpret_cast<uint64_t>(helper));
    a_.call(x86::rax);
  }
  void spillAll() {
    while (spilled_ < depth_) spillBottom();
  }

  void binary(int32_t code);
  void compare(int32_t code);
  // A text instruction on its n arguments, spilled to consecutive slots;
  // the result replaces the first of them.
  void textCall(int32_t code, int32_t n) {
    // The helper reads and writes memory, so the arguments must be in their slots before the
    // address is taken.
    spillAll();
    a_.mov(x86::rdi, x86::rbx);
    a_.mov(x86::esi, code);
    a_.lea(x86::rdx, slot(depth_ - n));
    a_.mov(x86::ecx, n);
    a_.mov(x86::r8d, x86::r12d);
    callAddress(reinterpret_cast<const void*>(&textStep));
    // The result stays in the frame and counts as spilled; a later hold loads it. With depth 4 and
    // n = 2, slots 2 and 3 go in, the result is in slot 2, and depth and spilled count are both 3.
    depth_ -= n - 1;
    spilled_ = depth_;
  }
  Stop instruction(const int32_t* ip);
  Stop call(int32_t code, std::string_view shape);

  struct Constant {
    uint64_t bits;
    Label label;
  };

  x86::Assembler& a_;
  const RPNequation& e_;
  int32_t registers_;
  int32_t options_;
  bool naAware_;
  int32_t bindingsOffset_;
  int32_t frameSlots_;
  // Whether the previous pass met a text instruction; the calls that start and finish texts depend
  // on it, and the first comes before any instruction has been read.
  bool texts_;
  bool usedTexts_ = false;
  // The number of values on the stack at the current point of the code.
  int32_t depth_ = 0;
  // The number of those values, counted from the bottom, that are in frame slots.
  int32_t spilled_ = 0;
  int32_t deepestSpill_ = 0;
  std::vector<Constant> constants_;
};

// The result takes the register of the deeper operand, and the top value's register is free once
// depth_ drops.
void Generator::binary(int32_t code) {
  hold(2);
  const x86::Xmm a = reg(depth_ - 2);
  const x86::Xmm b = reg(depth_ - 1);
  switch (code) {
    case kAdd: a_.addsd(a, b); break;
    case kSub: a_.subsd(a, b); break;
    case kMul: a_.mulsd(a, b); break;
    case kRSub:
      // An SSE instruction overwrites its left operand, so the reversed forms work in xmm0 and
      // copy back. For the stack 2, 10 this gives 10 - 2 = 8. The operands keep their order even
      // when both are NaN, where the left one decides the payload.
      a_.movapd(x86::xmm0, b);
      a_.subsd(x86::xmm0, a);
      a_.movapd(a, x86::xmm0);
      break;
    case kDiv: a_.divsd(a, b); break;
    case kRDiv:
      a_.movapd(x86::xmm0, b);
      a_.divsd(x86::xmm0, a);
      a_.movapd(a, x86::xmm0);
      break;
    default: break;
  }
  --depth_;
}

// 1 or 0, or NA when either operand is NA (any NaN or infinity).
void Generator::compare(int32_t code) {
  hold(2);
  const x86::Xmm a = reg(depth_ - 2);
  const x86::Xmm b = reg(depth_ - 1);
  Label na = a_.newLabel();
  Label done = a_.newLabel();
  for (const x86::Xmm& x : {a, b}) {
    // The top 12 bits are sign and exponent, and the mask drops the sign. 1.0 gives 0x3FF and goes
    // on; either infinity and any NaN give 0x7FF and go to the NA arm. The comparison below
    // therefore never sees an unordered pair, and its flags need no parity test.
    a_.movq(x86::rax, x);
    a_.shr(x86::rax, 52);
    a_.and_(x86::eax, 0x7FF);
    a_.cmp(x86::eax, 0x7FF);
    a_.je(na);
  }
  // Less-than is tested as greater-than with the operands exchanged, so the unsigned conditions
  // seta and setae serve all four orderings.
  const bool reversed = code == kLt || code == kLe;
  if (reversed) {
    a_.ucomisd(b, a);
  } else {
    a_.ucomisd(a, b);
  }
  switch (code) {
    case kEq: a_.sete(x86::al); break;
    case kNe: a_.setne(x86::al); break;
    case kGt:
    case kLt: a_.seta(x86::al); break;
    default: a_.setae(x86::al); break;
  }
  a_.movzx(x86::eax, x86::al);
  a_.cvtsi2sd(a, x86::eax);
  a_.jmp(done);
  a_.bind(na);
  a_.movsd(a, naConstant());
  a_.bind(done);
  --depth_;
}

// The signature picks the way to call a built-in: a 'p' anywhere sends it to the deferred helper,
// else a 'v' or 't' to the text helper, else a 'd' after the first underscore to a numeric helper
// of one to five arguments. The order matters, since a signature with both 'p' and 't' takes the
// first way.
Stop Generator::call(int32_t code, std::string_view shape) {
  // An underscore is needed at index 1 and another after at least one more character: "x_dd_"
  // passes, with the second at index 4, while "x__d" fails, with it at index 2.
  if (shape.size() < 4 || shape[1] != '_') return Stop::BadTypeInfo;
  const size_t second = shape.find('_', 2);
  if (second == std::string_view::npos || second == 2) return Stop::BadTypeInfo;
  const int32_t n = rpn::stackArgumentCount(code);
  // A negative count, or more arguments than the stack holds, leaves the whole expression to the
  // interpreter.
  if (n < 0 || n > depth_) return Stop::NotCompiled;
  const bool reference = shape.find('p') != std::string_view::npos;
  const bool text = shape.find('v') != std::string_view::npos || shape.find('t') != std::string_view::npos;
  if (reference) {
    // The statistics read their arguments as the interpreter's value stack
    // holds them: spilled, they lie in consecutive frame slots.
    spillAll();
    a_.mov(x86::rdi, x86::rbx);
    a_.mov(x86::esi, code);
    a_.lea(x86::rdx, slot(depth_ - n));
    a_.mov(x86::ecx, n);
    a_.mov(x86::r8d, x86::r12d);
    // The slots stay readable although the values are already off the tracked stack: their address
    // is in rdx, and nothing writes them before the call.
    depth_ -= n;
    spilled_ = depth_;
    callAddress(reinterpret_cast<const void*>(&deferred));
    a_.movapd(push(), x86::xmm0);
    return Stop::None;
  }
  if (text) {
    if (n < 1 && shape[2] != 'v') return Stop::NotCompiled;
    if (n < 1) return Stop::NotCompiled;  // a text function without arguments stays with the interpreter
    usedTexts_ = true;
    textCall(code, n);
    return Stop::None;
  }
  if (shape[2] != 'd' || n > 5 || n < 1) return Stop::NotCompiled;
  static const void* const kNumeric[5] = {
      reinterpret_cast<const void*>(&numeric1), reinterpret_cast<const void*>(&numeric2),
      reinterpret_cast<const void*>(&numeric3), reinterpret_cast<const void*>(&numeric4),
      reinterpret_cast<const void*>(&numeric5)};
  // edi can be loaded this early because the spills and moves in callDoubles touch vector
  // registers and the frame only, and the call itself uses rax.
  a_.mov(x86::edi, code);
  callDoubles(n, kNumeric[n - 1]);
  return Stop::None;
}

// Emits one primitive instruction, with its opcode in ip[0] and its operands after it. Stack depth
// is checked before values are taken, so code that would underflow ends as NotCompiled and raises
// no error.
Stop Generator::instruction(const int32_t* ip) {
  const int32_t code = ip[0];
  auto need = [&](int32_t n) { return depth_ >= n; };
  switch (code) {
    case kSeries: loadSeries(ip[1], push()); return Stop::None;
    case kSeriesAdd:
    case kSeriesMul: {
      if (!need(1)) return Stop::NotCompiled;
      const x86::Xmm t = top();
      loadSeries(ip[1], x86::xmm0);
      if (code == kSeriesAdd) {
        a_.addsd(t, x86::xmm0);
      } else {
        a_.mulsd(t, x86::xmm0);
      }
      return Stop::None;
    }
    case kCoef: loadIndirect(x86::r14, ip[1], push()); return Stop::None;
    case kParam: loadParam(ip[1], push()); return Stop::None;
    case kConst: {
      // The double's bits come as two words, low half first: 1.0 is 0 and then 0x3FF00000. The
      // cast through uint32_t keeps a negative low word from sign-extending over the high half.
      const uint64_t bits = static_cast<uint32_t>(ip[1]) | (static_cast<uint64_t>(static_cast<uint32_t>(ip[2])) << 32);
      a_.movsd(push(), x86::qword_ptr(constant(bits)));
      return Stop::None;
    }
    case kConstMul: {
      if (!need(1)) return Stop::NotCompiled;
      const uint64_t bits = static_cast<uint32_t>(ip[1]) | (static_cast<uint64_t>(static_cast<uint32_t>(ip[2])) << 32);
      a_.mulsd(top(), x86::qword_ptr(constant(bits)));
      return Stop::None;
    }
    case kObsNum: {
      const x86::Xmm r = push();
      // t and the offset are added as doubles, so the sum cannot wrap as a 32-bit integer would.
      a_.cvtsi2sd(x86::xmm0, x86::r12d);
      a_.movsd(r, x86::qword_ptr(constantDouble(static_cast<double>(ip[1]))));
      a_.addsd(r, x86::xmm0);
      return Stop::None;
    }
    case kLocal:
      a_.mov(x86::edi, ip[1]);
      // No double arguments, yet the same path is used: it spills the whole stack before the call
      // and pushes the result.
      callDoubles(0, reinterpret_cast<const void*>(&rpn::shared::localValue));
      return Stop::None;
    case kSeriesFunc:
      spillAll();
      a_.mov(x86::rdi, x86::rbx);
      a_.mov(x86::esi, ip[1]);
      a_.mov(x86::edx, x86::r12d);
      spilled_ = depth_;
      callAddress(reinterpret_cast<const void*>(&seriesItem));
      a_.movapd(push(), x86::xmm0);
      return Stop::None;
    case kString:
      // Noted even when the instruction comes late in the code, because the second pass then opens
      // the text work at the start of the function.
      usedTexts_ = true;
      spillAll();
      a_.mov(x86::rdi, x86::rbx);
      a_.mov(x86::esi, ip[1]);
      callAddress(reinterpret_cast<const void*>(&stringConstant));
      a_.movapd(push(), x86::xmm0);
      return Stop::None;
    case kAlpha:
      if (ip[1] < 0 || ip[1] >= e_.seriesList().count()) return Stop::NotCompiled;
      usedTexts_ = true;
      spillAll();
      a_.mov(x86::rdi, x86::rbx);
      a_.mov(x86::esi, ip[1]);
      a_.mov(x86::edx, x86::r12d);
      callAddress(reinterpret_cast<const void*>(&alphaValue));
      a_.movapd(push(), x86::xmm0);
      return Stop::None;
    case kConcat:
    case kNeStr:
    case kEqNAStr:
    case kNeqNAStr:
    // The code one past a numeric comparison is its text form and goes to the text helper with
    // both operands.
    case kEq + 1:
    case kGt + 1:
    case kLt + 1:
    case kGe + 1:
    case kLe + 1:
      if (!need(2)) return Stop::NotCompiled;
      usedTexts_ = true;
      textCall(code, 2);
      return Stop::None;
    case kRecodeStr:
      if (!need(3)) return Stop::NotCompiled;
      usedTexts_ = true;
      textCall(code, 3);
      return Stop::None;
    case kSeriesRef: {
      const int32_t k = ip[1];
      if (k < 0 || k >= e_.seriesList().count()) return Stop::NotCompiled;
      // The series index and its lag become a constant of the function, so the code holds the lag
      // that the series list has now and does not follow a later change.
      const int64_t pair = rpn::shared::referencePairBits(k, e_.seriesList().memberAt(k).lag, false);
      a_.movsd(push(), x86::qword_ptr(constant(static_cast<uint64_t>(pair))));
      return Stop::None;
    }
    case kNeg: {
      if (!need(1)) return Stop::NotCompiled;
      const x86::Xmm t = top();
      // Flipping the sign bit turns 0.0 into -0.0, which 0 - x would not, and leaves a NaN's
      // payload as it was.
      a_.mov(x86::rax, uint64_t{0x8000000000000000});
      a_.movq(x86::xmm0, x86::rax);
      a_.xorpd(t, x86::xmm0);
      return Stop::None;
    }
    case kAdd:
    case kSub:
    case kRSub:
    case kMul:
      if (!need(2)) return Stop::NotCompiled;
      binary(code);
      return Stop::None;
    case kMulAdd:
      if (!need(3)) return Stop::NotCompiled;
      // Two separately rounded steps, not a fused operation. The stack 2, 3, 4 becomes 2, 12 and
      // then 14.
      binary(kMul);
      binary(kAdd);
      return Stop::None;
    case kEq:
    case kGt:
    case kLt:
    case kGe:
    case kLe:
    case kNe:
      if (!need(2)) return Stop::NotCompiled;
      compare(code);
      return Stop::None;
    case kDiv:
    case kRDiv:
      if (!need(2)) return Stop::NotCompiled;
      if (!checked()) {
        binary(code);
      } else if (code == kDiv) {
        callDoubles(2, reinterpret_cast<const void*>(&rpn::divide));
      } else {
        // The top value becomes the first argument: for the stack 2, 10 the call is divide(10, 2).
        static const int32_t kSwap[2] = {1, 0};
        callDoubles(2, reinterpret_cast<const void*>(&rpn::divide), kSwap);
      }
      return Stop::None;
    case kInv: {
      if (!need(1)) return Stop::NotCompiled;
      const x86::Xmm t = top();
      if (!checked()) {
        a_.movsd(x86::xmm0, x86::qword_ptr(constantDouble(1.0)));
        a_.divsd(x86::xmm0, t);
        a_.movapd(t, x86::xmm0);
        return Stop::None;
      }
      // divide(1, x): the one goes below x as its first argument.
      a_.movapd(x86::xmm0, t);
      a_.movsd(t, x86::qword_ptr(constantDouble(1.0)));
      // x waits in xmm0 while its register takes the one. A spill that push may emit does not
      // touch xmm0, so x is still there to be copied above the one.
      a_.movapd(push(), x86::xmm0);
      callDoubles(2, reinterpret_cast<const void*>(&rpn::divide));
      return Stop::None;
    }
    case kLog:
    case kExp:
    case kLog10:
    case kSqr:
      if (!need(1)) return Stop::NotCompiled;
      // Leaves the switch for the signature lookup further down.
      if (checked()) break;  // the built-in's own checks, as the interpreter runs it
      // This is the square root, and the processor's instruction gives it without a call.
      if (code == kSqr) {
        const x86::Xmm t = top();
        a_.sqrtsd(t, t);
        return Stop::None;
      }
      callDoubles(1, code == kLog   ? reinterpret_cast<const void*>(&uncheckedLog)
                     : code == kExp ? reinterpret_cast<const void*>(&uncheckedExp)
                                    : reinterpret_cast<const void*>(&uncheckedLog10));
      return Stop::None;
    case kPow:
      if (!need(2)) return Stop::NotCompiled;
      callDoubles(2, reinterpret_cast<const void*>(&rpn::power));
      return Stop::None;
    case kRPow:
      if (!need(2)) return Stop::NotCompiled;
      callDoubles(2, reinterpret_cast<const void*>(&rpn::shared::reversePower));
      return Stop::None;
    case kLogX2:
    case kLogX:
      if (!need(2)) return Stop::NotCompiled;
      // The two codes differ only under checked arithmetic; otherwise both take log(x) /
      // log(base), with the base on top of the stack.
      callDoubles(2, !checked()         ? reinterpret_cast<const void*>(&uncheckedLogOfBase)
                     : code == kLogX2 ? reinterpret_cast<const void*>(&rpn::logOfBaseInfix)
                                      : reinterpret_cast<const void*>(&rpn::logOfBase));
      return Stop::None;
    case kAnd:
    case kOr:
      if (!need(2)) return Stop::NotCompiled;
      callDoubles(2, code == kAnd ? reinterpret_cast<const void*>(&rpn::logicalAnd)
                                  : reinterpret_cast<const void*>(&rpn::logicalOr));
      return Stop::None;
    case kNot:
    case kIsNA:
      if (!need(1)) return Stop::NotCompiled;
      callDoubles(1, code == kNot ? reinterpret_cast<const void*>(&rpn::shared::logicalNot)
                                  : reinterpret_cast<const void*>(&rpn::shared::isNA));
      return Stop::None;
    case kNan:
      if (!need(2)) return Stop::NotCompiled;
      callDoubles(2, reinterpret_cast<const void*>(&rpn::shared::nanReplace));
      return Stop::None;
    case kEqNA:
    case kNeqNA:
      if (!need(2)) return Stop::NotCompiled;
      callDoubles(2, code == kEqNA ? reinterpret_cast<const void*>(&equalNA)
                                   : reinterpret_cast<const void*>(&notEqualNA));
      return Stop::None;
    case kRecode:
      if (!need(3)) return Stop::NotCompiled;
      callDoubles(3, reinterpret_cast<const void*>(&rpn::shared::recode));
      return Stop::None;
    default: break;
  }
  // Instructions the interpreter runs by its own rules (texts, dates, page
  // positions, draws, add factors, observation-specific references) stay
  // with it.
  if (code == 0 || code == kStoreLocal || code == kArma || rpn::isRandomDraw(code) ||
      (code > kString && code <= kTrendC && code != kSeriesRef && code != kObsNum) || code == kCrossId ||
      (code >= kNow && code <= kObsSmpl) || code == kSeriesFuncAlpha || code == kSeriesAt || code == kAlphaAt ||
      code == kGroupAt || code == kGroupRef || (code >= kAddFactor && code <= kAddFactorBoth)) {
    // This has to come before the validity test below. Code 0, for one, would fail that test and
    // raise an error, where here it quietly leaves the expression to the interpreter.
    return Stop::NotCompiled;
  }
  const std::string_view shape = rpn::opcodeSignature(code);
  if (code < 25000 || shape.empty() || rpn::isCompileTimeToken(code)) return Stop::InvalidOpcode;
  return call(code, shape);
}

// Fused instructions as the primitive sequences they stand for.
int32_t expandFused(const int32_t* ip, int32_t (*out)[3], int32_t& count) {
  switch (ip[0]) {
    case kSeriesMulAdd:
      // With 1, 2 on the stack and a series value of 3, the steps give 2 * 3 = 6 and then 1 + 6 =
      // 7.
      out[0][0] = kSeriesMul, out[0][1] = ip[1];
      out[1][0] = kAdd;
      count = 2;
      return 2;
    case kSeriesLog:
      out[0][0] = kSeries, out[0][1] = ip[1];
      out[1][0] = kLog;
      count = 2;
      return 2;
    case kSeriesDiv:
      out[0][0] = kSeries, out[0][1] = ip[1];
      out[1][0] = kDiv;
      count = 2;
      return 2;
    case kCoefSeriesMulAdd:
    case kParamSeriesMulAdd:
      out[0][0] = ip[0] == kCoefSeriesMulAdd ? kCoef : kParam, out[0][1] = ip[1];
      out[1][0] = kSeriesMul, out[1][1] = ip[2];
      out[2][0] = kAdd;
      count = 3;
      return 3;
    case kSeriesLogRatio:
      out[0][0] = kSeries, out[0][1] = ip[1];
      out[1][0] = kSeries, out[1][1] = ip[2];
      out[2][0] = kDiv;
      out[3][0] = kLog;
      count = 4;
      return 3;
    case kSeriesLogDiff:
      // The longest expansion, with five primitives; the caller's array has exactly that many
      // rows.
      out[0][0] = kSeries, out[0][1] = ip[1];
      out[1][0] = kLog;
      out[2][0] = kSeries, out[2][1] = ip[2];
      out[3][0] = kLog;
      out[4][0] = kSub;
      count = 5;
      return 3;
    default: count = 0; return 0;
  }
}

Stop Generator::emit(const int32_t* code, const int32_t* end, Label& uncheckedEntry) {
  // Checked entry: the lag window test with the entry's own arguments.
  Label body = uncheckedEntry;
  a_.push(x86::rdi);
  a_.push(x86::rsi);
  // On entry rsp is 8 past a multiple of 16. The two pushes leave that unchanged, and these 8
  // bytes bring it to the multiple that the call needs.
  a_.sub(x86::rsp, 8);
  callAddress(reinterpret_cast<const void*>(&lagWindowValid));
  a_.add(x86::rsp, 8);
  a_.pop(x86::rsi);
  a_.pop(x86::rdi);
  a_.test(x86::eax, x86::eax);
  // Both argument registers and rsp are as they were on entry, so the body sees the same state as
  // when it is called directly.
  a_.jnz(body);
  // No frame exists yet, so the function can return NA at once.
  a_.movsd(x86::xmm0, naConstant());
  a_.ret();

  // Unchecked entry: the frame, the expression and t, and the bound tables.
  a_.bind(body);
  // The return address and five pushes make 48 bytes, which keeps rsp a multiple of 16, so the
  // frame must be a multiple of 16 too. Three slots take 24 bytes and are rounded up to 32.
  const int32_t frameBytes = ((frameSlots_ * 8) + 15) / 16 * 16;
  // Helpers preserve these registers, so the expression, t and the tables survive each call; in
  // turn the caller's values have to be restored before the return.
  for (const x86::Gp& r : {x86::rbx, x86::r12, x86::r13, x86::r14, x86::r15}) a_.push(r);
  if (frameBytes > 0) a_.sub(x86::rsp, frameBytes);
  a_.mov(x86::rbx, x86::rdi);
  // t is widened with its sign because it serves as a 64-bit index.
  a_.movsxd(x86::r12, x86::esi);
  // The table pointers are read from the expression on each call and are not built into the code,
  // so the tables can be bound anew without generating again.
  a_.mov(x86::r13, x86::qword_ptr(x86::rbx, bindingsOffset_ + offsetof(RPNNativeBindings, series)));
  a_.mov(x86::r14, x86::qword_ptr(x86::rbx, bindingsOffset_ + offsetof(RPNNativeBindings, coefs)));
  a_.mov(x86::r15, x86::qword_ptr(x86::rbx, bindingsOffset_ + offsetof(RPNNativeBindings, params)));
  if (texts_) callAddress(reinterpret_cast<const void*>(&rpn::shared::startTexts));

  const int32_t* ip = code;
  while (ip < end && *ip != kEnd) {
    int32_t expanded[5][3] = {};
    int32_t count = 0;
    const int32_t words = expandFused(ip, expanded, count);
    if (count > 0) {
      for (int32_t i = 0; i < count; ++i) {
        const Stop s = instruction(expanded[i]);
        if (s != Stop::None) return s;
      }
      ip += words;
      continue;
    }
    const Stop s = instruction(ip);
    if (s != Stop::None) return s;
    ip += 1 + rpn::operandWordCount(*ip);
  }
  // Code that runs out of words before kEnd, or that does not leave exactly one value, is not
  // compiled.
  if (ip >= end || depth_ != 1) return Stop::NotCompiled;
  hold(1);
  a_.movapd(x86::xmm0, reg(0));
  Label epilogue = a_.newLabel();
  if (e_.targetKind() == kAlpha) {
    // A text result: the handle in the low word of a NaN.
    a_.movq(x86::rax, x86::xmm0);
    // Writing eax clears the upper half of rax, so only the low word is left to combine with the
    // NaN bits: a handle of 7 gives 0x7FF8000000000007.
    a_.mov(x86::eax, x86::eax);
    a_.mov(x86::rcx, uint64_t{0x7FF8000000000000});
    a_.or_(x86::rax, x86::rcx);
    a_.movq(x86::xmm0, x86::rax);
    // Skips the numeric finishing steps below, which are emitted in any case.
    a_.jmp(epilogue);
  }
  // The result is in xmm0, where a helper finds its first double argument, and what the helper
  // leaves there is what the function returns.
  if (texts_) callAddress(reinterpret_cast<const void*>(&rpn::shared::finishTexts));
  if (checked()) {
    callAddress(reinterpret_cast<const void*>(&rpn::shared::endCheck));
  } else if (naAware_) {
    callAddress(reinterpret_cast<const void*>(&rpn::shared::clearErrorUnlessNA));
  }
  a_.bind(epilogue);
  if (frameBytes > 0) a_.add(x86::rsp, frameBytes);
  // Pops in the reverse order of the pushes.
  for (const x86::Gp& r : {x86::r15, x86::r14, x86::r13, x86::r12, x86::rbx}) a_.pop(r);
  a_.ret();

  // The function's own constants.
  a_.align(AlignMode::kData, 8);
  for (const Constant& c : constants_) {
    a_.bind(c.label);
    a_.embed(&c.bits, 8);
  }
  return Stop::None;
}

}  // namespace

bool nativeCodeSupported() {
#if defined(__x86_64__)
  return true;
#else
  return false;
#endif
}

RPNNativeCode::RPNNativeCode(void* block, int32_t uncheckedOffset, std::vector<int32_t> source)
    : block_(block), uncheckedOffset_(uncheckedOffset), source_(std::move(source)) {}

RPNNativeCode::~RPNNativeCode() {
  // The runtime is shared by all expressions, so the release is serialized with generation. No
  // thread may still be running this block.
  std::lock_guard<std::mutex> lock(runtimeMutex());
  (void)jitRuntime().release(block_);
}

// The checked entry is emitted first, so it is the start of the block.
RPNNativeEntry RPNNativeCode::checkedEntry() const { return reinterpret_cast<RPNNativeEntry>(block_); }

RPNNativeEntry RPNNativeCode::uncheckedEntry() const {
  return reinterpret_cast<RPNNativeEntry>(static_cast<char*>(block_) + uncheckedOffset_);
}

// Returns the new block, or null when the interpreter has to run the expression. Null comes with
// an error set here only for an invalid opcode or bad type information; the other reasons to stop
// raise none.
const void* RPNequation::generateNativeCode(std::span<const int32_t> words, bool naAware, bool lagFlag,
                                            int32_t options, int32_t registerCount) {
  (void)lagFlag;  // the checked entry tests the window whether or not there are lags
  // Must come before the lock below: the destructor of the old code takes the same mutex and would
  // deadlock. It also means that no old code remains when generation fails.
  nativeCode_.reset();
  if (threadErrorPending() || !nativeCodeSupported()) return nullptr;
  if (words.size() <= static_cast<size_t>(rpn::kCodeHeaderWords)) return nullptr;
  if (registerCount < 2) registerCount = 2;  // a two-operand instruction holds both
  if (registerCount > kNativeMaxRegisters) registerCount = kNativeMaxRegisters;
  const int32_t* start = words.data() + rpn::kCodeHeaderWords;
  const int32_t* end = words.data() + words.size();
  // The position of the bindings inside the object; the generated code adds it to the expression
  // pointer it receives as its first argument.
  const auto bindingsOffset =
      static_cast<int32_t>(reinterpret_cast<const char*>(&nativeBindings_) - reinterpret_cast<const char*>(this));

  std::lock_guard<std::mutex> lock(runtimeMutex());
  // The first pass sizes the frame, the second emits with it.
  int32_t frameSlots = 0;
  bool texts = false;
  // The frame is reserved before the first instruction, yet its size is known only after the last.
  // Frame size and text flag do not affect the tracked stack, so both passes spill alike and the
  // first one's deepest spill fits the second.
  for (int pass = 0; pass < 2; ++pass) {
    CodeHolder holder;
    holder.init(jitRuntime().environment());
    x86::Assembler a(&holder);
    Label unchecked = a.newLabel();
    Generator g(a, *this, registerCount, options, naAware, bindingsOffset, frameSlots, texts);
    const Stop stop = g.emit(start, end, unchecked);
    if (stop == Stop::InvalidOpcode || stop == Stop::BadTypeInfo) {
      threadErrorSetWithTexts(errorcode::kInternal, vstring(),
                              vstring(stop == Stop::InvalidOpcode ? "invalid opcode" : "bad function type info"));
      return nullptr;
    }
    if (stop != Stop::None) return nullptr;
    if (pass == 0) {
      // The first pass's code is thrown away with its holder and never reaches the runtime.
      frameSlots = g.deepestSpill();
      texts = g.usedTexts();
      continue;
    }
    void* block = nullptr;
    if (jitRuntime().add(&block, &holder) != kErrorOk || block == nullptr) return nullptr;
    // The unchecked entry is kept as an offset from the block's start, and uncheckedEntry adds it
    // back.
    const auto offset = static_cast<int32_t>(holder.labelOffsetFromBase(unchecked));
    // The mutex is held here, but the pointer was emptied at the start, so this assignment
    // destroys no older code.
    nativeCode_ = std::make_unique<RPNNativeCode>(block, offset, std::vector<int32_t>(words.begin(), words.end()));
  }
  return nativeCode_ != nullptr ? nativeCode_->block() : nullptr;
}

}  // namespace tamrix
