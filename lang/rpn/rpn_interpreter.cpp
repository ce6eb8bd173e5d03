// The interpreter of compiled code: a value stack of 256 eight-byte slots per
// thread (slot 0 the floor), the thread's 24 string slots for texts, and two
// loops: a tight one for the instructions of estimated equations and series
// formulas, and a general one for everything else.
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "data/series/series.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/rpn_functions.h"
#include "lang/rpn/rpn_native_helpers.h"
#include "lang/rpn/rpn_text_functions.h"
#include "lang/rpn/series_functions.h"
#include "lang/rpn/window_statistics.h"
#include "objects/sample_range.h"
#include "platform/text/code_page.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/math_errors.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

namespace op = rpn::op;

namespace {

// One eight-byte stack cell read in two ways: as a number, or as an integer that holds a text
// slot's handle or a reference pair. Nothing in the cell says which, so each instruction has to
// read the member its operand was stored in.
union Slot {
  double d;
  int64_t i;
};

// 256 slots of eight bytes take 2048 bytes, and the assertion stops the build if the thread's
// evaluator buffer is ever made smaller than that.
constexpr int32_t kValueSlots = 256;
static_assert(kValueSlots * static_cast<int32_t>(sizeof(Slot)) <= kEvaluatorBufferSize);

// Any NaN or infinity: the exponent bits of the high word all set.
inline bool missing(double x) {
  // A bit test is needed because a NaN compares unequal even to itself. The mask leaves out the
  // sign: 1.0 has the high word 0x3FF00000 and fails, while both infinities keep 0x7FF00000 and
  // pass.
  return (static_cast<uint32_t>(std::bit_cast<uint64_t>(x) >> 32) & 0x7FF00000u) == 0x7FF00000u;
}

// Infinities also count as missing, so code that must tell an overflow from an NA asks this as
// well.
inline bool infinite(double x) { return std::isinf(x); }

// A reference pair: the slot of a series-list member or of an object
// reference in the low word (groups marked), the lag in the high word.
constexpr int64_t kGroupMark = 0x40000000;
// Slot 5 with lag -1 and the group mark gives the low word 0x40000005 and the high word
// 0xFFFFFFFF. The slot is cast to unsigned so that it can't sign-extend over the lag.
inline int64_t referencePair(int32_t slot, int32_t lag, bool group) {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(lag)) << 32) |
         (static_cast<uint32_t>(slot) | (group ? kGroupMark : 0));
}
// The mask drops the group mark at bit 30 and the bit above it, so 0x40000005 gives 5 again. Slot
// numbers therefore have to stay below 0x40000000.
inline int32_t pairSlot(int64_t pair) { return static_cast<int32_t>(pair & 0x3FFFFFFF); }

// A constant lies in the code as two words, low word first; 1.0 is 0 and then 0x3FF00000. Joining
// them by shifts needs no eight-byte alignment of ip, and the unsigned casts keep a low word with
// its top bit set from spilling into the high one.
inline double constantAt(const int32_t* ip) {
  uint64_t bits = static_cast<uint32_t>(ip[0]) | (static_cast<uint64_t>(static_cast<uint32_t>(ip[1])) << 32);
  return std::bit_cast<double>(bits);
}

// Without a current sample, or with one of another type, the cast gives null and the page's whole
// range is counted instead.
double sampleCount(const Page& page) {
  const auto* current = dynamic_cast<const vsample*>(page.currentSample());
  return current != nullptr ? current->includedCount() : page.range().includedCount();
}

// One pointer for all threads. While it is null, text series loads still take a slot but leave its
// text empty.
RPNAlphaReader installedAlphaReader = nullptr;

}  // namespace

// The previous reader is handed back so that a caller can put it in place again later.
RPNAlphaReader installAlphaReader(RPNAlphaReader reader) {
  const RPNAlphaReader previous = installedAlphaReader;
  installedAlphaReader = reader;
  return previous;
}

double interpretEntry(RPNequation& expression, int32_t t) { return expression.interpret(t); }

namespace {

// A new string slot of the calling thread; past the last one error 2118
// (once per evaluation) and the last slot again.
int64_t newTextSlot(bool& overflow) {
  // The top lives in the thread block, not in the equation, so whatever runs on this thread shares
  // one text stack and must pop what it pushed.
  int32_t& textTop = threadBlock().stringStackTop;
  vstring* texts = threadStringStack();
  // With 24 slots, a top of 22 hands out slot 23; at a top of 23 that slot is handed out again.
  // The handle thus stays in bounds, but the earlier text there is lost, which is why the flag
  // later turns a numeric result into NA.
  if (textTop + 1 >= kStringStackSize) {
    if (!overflow) threadErrorSet(2118);
    overflow = true;
    textTop = kStringStackSize - 1;
  } else {
    ++textTop;
  }
  // Slots are reused, so the old text must go. Loads that find nothing to read rely on this: their
  // result is the empty text, which comparisons take as NA.
  texts[textTop].clear();
  return textTop;
}

// A handle outside the string stack falls back to slot 0, so the reference can be used without a
// further test.
vstring& textOfSlot(const Slot& s) {
  const int64_t h = s.i;
  return threadStringStack()[h >= 0 && h < kStringStackSize ? h : 0];
}

// The text instructions (comparisons of texts, CONCAT, the text RECODE and
// the text and date functions) on the value-stack slots from sp, the first
// argument, which receives the result.
void textStep(const RPNequation& e, int32_t code, Slot* sp, int32_t n, int32_t t, bool& overflow) {
  // Texts sit on a second stack that moves in step with the value stack. Each branch leaves the
  // top at the result's slot if the result is a text, or just below the first text argument if it
  // is a number.
  int32_t& textTop = threadBlock().stringStackTop;
  vstring* texts = threadStringStack();
  switch (code) {
    // The text form of these five comparisons has the opcode of the numeric form plus one.
    case op::kEq + 1:
    case op::kGt + 1:
    case op::kLt + 1:
    case op::kGe + 1:
    case op::kLe + 1:
    case op::kNeStr:
    case op::kEqNAStr:
    case op::kNeqNAStr: {
      const vstring& a = textOfSlot(sp[0]);
      const vstring& b = textOfSlot(sp[1]);
      double v = NA;
      // These two treat an empty text as a value: two empty texts give 1 for kEqNAStr and 0 for
      // kNeqNAStr. In the ordinary comparisons below, an empty side leaves the result NA.
      if (code == op::kEqNAStr || code == op::kNeqNAStr) {
        v = platform::programTextsEqual(a.view(), b.view()) == (code == op::kEqNAStr) ? 1.0 : 0.0;
      } else if (!a.isEmpty() && !b.isEmpty()) {
        // Equality is decided by programTextsEqual and only the ordering tests collate. For
        // equality the 1 means just "different", not "greater".
        const int32_t order =
            code == op::kEq + 1 || code == op::kNeStr ? (platform::programTextsEqual(a.view(), b.view()) ? 0 : 1)
                                                      : rpn::collateTexts(a, b);
        const bool r = code == op::kEq + 1   ? order == 0
                       : code == op::kNeStr  ? order != 0
                       : code == op::kGt + 1 ? order > 0
                       : code == op::kLt + 1 ? order < 0
                       : code == op::kGe + 1 ? order >= 0
                                             : order <= 0;
        v = r ? 1.0 : 0.0;
      }
      // Pops both texts: with handles 3 and 4 the top becomes 2. The handle must be read before
      // the next line, since the number overwrites the same eight bytes.
      textTop = static_cast<int32_t>(sp->i) - 1;
      sp->d = v;
      return;
    }
    case op::kConcat: {
      vstring& a = textOfSlot(sp[0]);
      const vstring& b = textOfSlot(sp[1]);
      // When just one side is UTF-8, a plain append would leave two encodings in one text, so the
      // join goes through joinProgramTexts.
      if (platform::isUtf8ProgramText(a.view()) != platform::isUtf8ProgramText(b.view())) {
        a.assignView(platform::joinProgramTexts(a.view(), b.view()));
      } else {
        a.append(b);
      }
      // The joined text stays in the first argument's slot and sp already holds that handle; only
      // the second text is popped.
      textTop = static_cast<int32_t>(sp->i);
      return;
    }
    // The cell at sp is the numeric condition and the next two are text handles. The result ends
    // up in the first text's slot: a nonzero condition leaves it as it is, zero copies the second
    // text over it, and NA empties it.
    case op::kRecodeStr: {
      const double condition = sp->d;
      const int64_t first = sp[1].i;
      vstring& out = texts[first >= 0 && first < kStringStackSize ? first : 0];
      if (missing(condition)) {
        out.clear();
      } else if (condition == 0) {
        // After an overflow both handles can name the last slot, so the source is copied before
        // the target is assigned.
        vstring copy(textOfSlot(sp[2]));
        out.assign(copy);
      }
      textTop = static_cast<int32_t>(first);
      sp->i = first;
      return;
    }
    default: break;
  }
  // Text and date functions: the argument letters after the second "_".
  const std::string_view shape = rpn::opcodeSignature(code);
  // Position 2 of the signature is the result letter and the search from there finds the separator
  // after it. In a signature of the form x_d_vd the result is a number and the letters are "vd".
  const std::string_view letters = shape.substr(shape.find('_', 2) + 1);
  rpn::TextCallArgs args;
  int32_t firstText = -1;
  int32_t arg = 0;
  for (const char letter : letters) {
    // Only d and v stand for a stack cell. Skipping the others without raising arg keeps letters
    // and cells in step.
    if (letter != 'd' && letter != 'v') continue;
    if (arg >= n) break;
    // Numbers and texts share one index, the argument's position: for "vd" the text goes to
    // texts[0] and the number to numbers[1].
    if (letter == 'd') {
      args.numbers[arg] = sp[arg].d;
    } else {
      args.texts[arg] = &textOfSlot(sp[arg]);
      // The first text argument has the lowest handle, so this one value is enough to pop all the
      // texts later.
      if (firstText < 0) firstText = static_cast<int32_t>(sp[arg].i);
    }
    ++arg;
  }
  // The letter t asks for the start and end dates of the current observation. It takes no stack
  // cell, and both dates stay empty when there is no page or t is out of range.
  if (letters.find('t') != std::string_view::npos) {
    const Page* page = currentPage();
    const bool ok = page != nullptr && e.observationInRange(t, 0);
    args.obsDate = ok ? page->structure().obsDate(t, false) : DatePair{};
    args.obsEndDate = ok ? page->structure().obsDate(t, true) : DatePair{};
  }
  double number = NA;
  vstring out;
  if (!rpn::textFunction(code, args, number, out)) number = rpn::shared::unavailableFunction(code);
  // The pop has to wait until the function has run, because args.texts points into these slots.
  // With texts in slots 2 and 3 the top falls to 1 and a text result takes slot 2, which
  // newTextSlot clears first; that is why the result was built in a local.
  if (firstText >= 0) textTop = firstText - 1;
  if (shape[2] == 'v') {
    const int64_t h = newTextSlot(overflow);
    texts[h].assign(out);
    sp->i = h;
  } else {
    sp->d = number;
  }
}

// The text overflow of the calling thread's current run of generated code.
thread_local bool nativeTextOverflow = false;

}  // namespace

// The semantics the interpreter and generated code share: generated code
// calls these where the interpreter runs the same lines, so both give the
// same bits and the same errors.
namespace rpn::shared {

// An error that is already pending is kept, so the first cause is the one reported. The NA lets
// the run go on to its end.
double unavailableFunction(int32_t code) {
  if (!threadErrorPending()) {
    threadErrorSetWithTexts(errorcode::kNotInThisVersion,
                            vstring(("@" + std::string(rpn::opcodeName(code))).c_str()), vstring());
  }
  return NA;
}

double numericCall(int32_t code, const double* args) {
  double r = NA;
  if (rpn::numericFunction(code, args, r)) return r;
  return unavailableFunction(code);
}

double deferredCall(const RPNequation& e, int32_t code, const double* args, int32_t n, int32_t t) {
  return evaluateWindowInstruction(e, code, args, n, t);
}

double seriesFunctionValue(const RPNequation& e, int32_t slot, int32_t t) {
  const RPNSeriesFunction* item = e.seriesFunctionAt(slot);
  return item != nullptr ? item->valueAt(t) : NA;
}

// The mask keeps the index within the eight values from 0 to 7.
double localValue(int32_t k) { return threadBlock().localValues[k & 7]; }

// The last step for a numeric result. An error raised on the way counts only if the result is
// missing: when a RECODE drops a branch whose log failed and gives 5, the error is cleared. An
// infinity with no error pending is reported as an overflow and becomes NA.
double endCheck(double result) {
  if (threadErrorPending()) {
    if (!missing(result)) threadErrorClear();
  } else if (infinite(result)) {
    threadErrorSet(errorcode::kOverflow);
    return NA;
  }
  return result;
}

// Clears errors by the same rule as endCheck but lets an infinity through without raising an
// overflow.
double clearErrorUnlessNA(double result) {
  if (threadErrorPending() && !missing(result)) threadErrorClear();
  return result;
}

// A missing argument is returned itself, which keeps its payload.
double logicalNot(double x) { return missing(x) ? x : x == 0 ? 1.0 : 0.0; }
double isNA(double x) { return missing(x) ? 1.0 : 0.0; }
double nanReplace(double x, double replacement) { return missing(x) ? replacement : x; }
// Both branches are already computed when this is called; the condition only picks one. A missing
// condition gives plain NA, not the condition's own payload.
double recode(double c, double a, double b) { return missing(c) ? NA : c != 0 ? a : b; }
// The first operand is the exponent: 3 and 2 give 2 to the power 3, which is 8. Missing operands
// are caught before the power and give plain NA.
double reversePower(double a, double b) { return missing(a) || missing(b) ? NA : rpn::power(b, a); }

// Two missing values count as equal whatever their payloads, and a missing one never equals a
// number, so the result is 1 or 0 and not NA.
double equalWithNA(double a, double b, bool equalWanted) {
  const bool na1 = missing(a);
  const bool na2 = missing(b);
  const bool equal = na1 || na2 ? na1 && na2 : a == b;
  return equal == equalWanted ? 1.0 : 0.0;
}

int64_t referencePairBits(int32_t slot, int32_t lag, bool group) { return referencePair(slot, lag, group); }

// The flag outlives a run on its thread, so it has to be reset before the first text load;
// otherwise one overflow would turn later results into NA through finishTexts.
void startTexts() { nativeTextOverflow = false; }

double finishTexts(double result) { return nativeTextOverflow ? NA : result; }

double stringLoad(const RPNequation& e, int32_t slot) {
  // The handle travels as the raw bits of a double. It must reach textInstruction or resultText
  // unchanged, with no arithmetic on the way.
  const int64_t h = newTextSlot(nativeTextOverflow);
  threadStringStack()[h].assign(e.stringAt(slot));
  return std::bit_cast<double>(h);
}

double alphaLoad(const RPNequation& e, int32_t k, int32_t t) {
  const int64_t h = newTextSlot(nativeTextOverflow);
  const RPNSeriesMember& m = e.seriesList().memberAt(k);
  // In unchecked mode the range test is skipped and the caller answers for t + lag. If the reader
  // isn't called, the slot keeps the empty text, and its handle is returned all the same.
  if ((!e.checkedMode() || e.observationInRange(t, m.lag)) && installedAlphaReader != nullptr) {
    installedAlphaReader(m.object, t + m.lag, threadStringStack()[h]);
  }
  return std::bit_cast<double>(h);
}

void textInstruction(const RPNequation& e, int32_t code, double* slots, int32_t n, int32_t t) {
  // The first of the n cells is also where the result goes, as a number or as a handle, just as in
  // the interpreter's stack.
  textStep(e, code, reinterpret_cast<Slot*>(slots), n, t, nativeTextOverflow);
}

}  // namespace rpn::shared

const vstring& RPNequation::resultText(double result) {
  // The interpreter gives the handle as plain integer bits, so slot 3 arrives as 3; generated code
  // gives 0x7FF8000000000003, which the mask brings back to 3.
  int64_t handle = std::bit_cast<int64_t>(result);
  // Generated code packs a handle as a NaN: high word 0x7FF80000.
  if ((static_cast<uint64_t>(handle) >> 32) == 0x7FF80000u) handle = handle & 0xFFFFFFFF;
  vstring* slots = threadStringStack();
  // Bits that are no slot number, such as those of an ordinary number like 1.0, give an empty text
  // from the temporary strings.
  if (handle < 0 || handle >= kStringStackSize) return nextTempString().clear();
  return slots[handle];
}

bool RPNequation::observationInRange(int32_t t, int32_t lag) const {
  const workfile* page = activePage();
  if (page == nullptr) return false;
  const WFStructure& s = page->structure();
  // On a page with cross sections a lag must not reach into the neighbouring section, so being
  // inside the page isn't enough.
  if (s.isIndexed()) return s.sameCrossSection(t, lag);
  // The sum is made in 64 bits so that a large t and lag can't wrap round to a valid index.
  const int64_t at = int64_t{t} + lag;
  return at >= 0 && at < s.obsCount();
}

// Runs the code words for observation t. sp points at the top value, a load raises it first, and
// an instruction with n operands lowers it to the first one and writes the result there. Each case
// moves ip past its own operand words and continues; a wrong step would read operands as opcodes.
double RPNequation::interpret(int32_t t) {
  ThreadLocalBlock& block = threadBlock();
  auto* stack = reinterpret_cast<Slot*>(threadEvaluatorBuffer());
  vstring* texts = threadStringStack();
  bool textOverflow = false;
  // Recorded draws are matched by their order within a run, so each run has to start counting at
  // zero.
  block.randomReplayCursor = 0;
  // The floor holds NA, so code that ends without pushing anything gives NA.
  stack[0].d = NA;
  const int32_t* ip = code_;
  if (ip == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return NA;
  }
  const bool checked = checkedMode_ != 0;
  const std::vector<double*>& sd = seriesData_;
  Slot* sp = stack;
  const workfile* page = activePage();

  auto inRange = [&](int32_t lag) { return observationInRange(t, lag); };
  auto seriesValue = [&](int32_t k) -> double {
    const double* p = sd[static_cast<size_t>(k)];
    if (p == nullptr) return NA;
    // The lag serves only the range test. The read is at p[t], so the pointers in seriesData_ must
    // already be shifted by their member's lag.
    if (checked && !inRange(activeSeriesList_->memberAt(k).lag)) return NA;
    return p[t];
  };
  auto coefValue = [&](int32_t k) -> double {
    const double* c = coefPointers_[static_cast<size_t>(k)];
    return c != nullptr ? *c : NA;
  };
  auto newText = [&]() -> int64_t { return newTextSlot(textOverflow); };
  auto obsDate = [&](int32_t lag, bool end) -> DatePair {
    if (page == nullptr || !inRange(lag)) return DatePair{};
    return page->structure().obsDate(t + lag, end);
  };
  auto draw = [&](int32_t code, const double* args) -> double {
    int32_t& counter = block.randomReplayCursor;
    // A negative mode draws afresh each time and leaves the cursor alone. A positive mode draws
    // and records the value; mode zero gives back the recorded one, so repeated runs see the same
    // numbers instead of moving the generator on.
    if (randomMode_ < 0) return rpn::randomDraw(code, args);
    const size_t c = static_cast<size_t>(counter & 3);
    if (randomMode_ > 0) randomCache_[c] = rpn::randomDraw(code, args);
    ++counter;
    return randomCache_[c];
  };
  auto datePart = [&](int32_t code, int32_t lag) -> double {
    const DatePair d = obsDate(lag, code == op::kEndDate);
    if (!d.hasDay()) return NA;
    switch (code) {
      case op::kDate:
      case op::kEndDate: return rpn::dateValue(d);
      // Hours come as a fraction: 5400000 ms gives 1.5. A date without a time of day has negative
      // ms and gives -1, not NA.
      case op::kHourF: return d.ms < 0 ? -1.0 : d.ms / 3600000.0;
      default: break;
    }
    // The table is indexed by the distance from kYear, so its order must follow the opcode
    // numbers; renumbering the date opcodes means reordering it.
    static constexpr const char* kCodes[] = {"YYYY", "Q", "MM", "DD", "W", "", "", "HH", "MI", "SS"};
    const int32_t v = dateComponentByCode(d, kCodes[code - op::kYear], &page->structure().calendar());
    return v < 0 ? NA : v;
  };
  auto unavailable = [&](int32_t code) { return rpn::shared::unavailableFunction(code); };

  for (;;) {
    const int32_t code = *ip;
    switch (code) {
      // Loads and fused loads.
      case op::kSeries:
        (++sp)->d = seriesValue(ip[1]);
        ip += 2;
        continue;
      case op::kSeriesLog:
        (++sp)->d = rpn::numericLog(seriesValue(ip[1]));
        ip += 2;
        continue;
      case op::kSeriesAdd:
        // The same call that kSeries followed by kAdd would make, with the stack value as the
        // first operand, so the fused form gives the same result.
        sp->d = rpn::shared::addFirst(sp->d, seriesValue(ip[1]));
        ip += 2;
        continue;
      case op::kSeriesMul:
        sp->d = rpn::shared::mulFirst(sp->d, seriesValue(ip[1]));
        ip += 2;
        continue;
      case op::kSeriesDiv:
        sp->d = rpn::divide(sp->d, seriesValue(ip[1]));
        ip += 2;
        continue;
      case op::kSeriesMulAdd:
        // Takes the top as a factor and adds the product to the value below: with 10 and 3 on the
        // stack and a series value of 4, the result is 10 + 3 * 4 = 22.
        --sp;
        sp->d = rpn::shared::addFirst(sp->d, rpn::shared::mulFirst(sp[1].d, seriesValue(ip[1])));
        ip += 2;
        continue;
      case op::kCoef:
        (++sp)->d = coefValue(ip[1]);
        ip += 2;
        continue;
      case op::kParam:
        (++sp)->d = paramValues_ != nullptr ? paramValues_[ip[1]] : NA;
        ip += 2;
        continue;
      case op::kConst:
        (++sp)->d = constantAt(ip + 1);
        ip += 3;
        continue;
      case op::kConstMul:
        sp->d = rpn::shared::mulFirst(sp->d, constantAt(ip + 1));
        ip += 3;
        continue;
      case op::kCoefSeriesMulAdd:
        sp->d = rpn::shared::addFirst(sp->d, rpn::shared::mulFirst(coefValue(ip[1]), seriesValue(ip[2])));
        ip += 3;
        continue;
      case op::kParamSeriesMulAdd:
        sp->d = rpn::shared::addFirst(
            sp->d, rpn::shared::mulFirst(paramValues_ != nullptr ? paramValues_[ip[1]] : NA, seriesValue(ip[2])));
        ip += 3;
        continue;
      case op::kSeriesLogDiff: {
        // Exactly the sequence it stands for: log(a) - log(b).
        const double a = rpn::numericLog(seriesValue(ip[1]));
        const double b = rpn::numericLog(seriesValue(ip[2]));
        (++sp)->d = a - b;
        ip += 3;
        continue;
      }
      case op::kSeriesLogRatio: {
        // Exactly the sequence it stands for: the checked quotient, then its log.
        const double a = seriesValue(ip[1]);
        (++sp)->d = rpn::numericLog(rpn::divide(a, seriesValue(ip[2])));
        ip += 3;
        continue;
      }
      case op::kLocal:
        (++sp)->d = block.localValues[ip[1] & 7];
        ip += 2;
        continue;
      case op::kStoreLocal:
        // Pops the value. Locals live in the thread block, so a store has to run on this thread
        // before the load that reads it.
        block.localValues[ip[1] & 7] = (sp--)->d;
        ip += 2;
        continue;
      case 0:
        // Replaces the top value and pushes nothing.
        sp->d = NA;
        ++ip;
        continue;
      case op::kAlpha: {
        const int32_t k = ip[1];
        // The slot is taken before the range test so that a handle is pushed in either case; the
        // text just stays empty when t + lag is outside.
        const int64_t h = newText();
        const RPNSeriesMember& m = activeSeriesList_->memberAt(k);
        if ((!checked || inRange(m.lag)) && installedAlphaReader != nullptr) {
          installedAlphaReader(m.object, t + m.lag, texts[h]);
        }
        (++sp)->i = h;
        ip += 2;
        continue;
      }
      case op::kString: {
        const int64_t h = newText();
        texts[h].assign(stringAt(ip[1]));
        (++sp)->i = h;
        ip += 2;
        continue;
      }
      case op::kSample: {
        const int32_t lag = (*objectRefs_)[static_cast<size_t>(ip[1])].lag;
        const auto* s = dynamic_cast<const sample*>(objectData_[static_cast<size_t>(ip[1])]);
        (++sp)->d = s != nullptr && inRange(lag) && s->isIncluded(t + lag) ? 1.0 : 0.0;
        ip += 2;
        continue;
      }
      case op::kGroupRef:
        (++sp)->i = referencePair(ip[1], (*objectRefs_)[static_cast<size_t>(ip[1])].lag, true);
        ip += 2;
        continue;
      case op::kSeriesRef:
        (++sp)->i = referencePair(ip[1], activeSeriesList_->memberAt(ip[1]).lag, false);
        ip += 2;
        continue;
      case op::kCellId:
      case op::kObsId:
      case op::kObsNum: {
        // The operand is the lag plus one, hence the range test at base - 1. On a page without
        // cross sections, t = 4 gives 5 for base 1 and 4 for base 0. kObsNum skips the range test.
        const int32_t base = ip[1];
        double v = NA;
        if (code == op::kObsNum) {
          v = static_cast<double>(base) + t;
        } else if (inRange(base - 1)) {
          const WFStructure& s = page->structure();
          if (code == op::kCellId) {
            v = s.isIndexed() ? s.positionInSection(t + base - 1) + 1.0 : static_cast<double>(t) + base;
          } else {
            v = s.isIndexed() ? static_cast<double>(s.positionInSection(t)) + base
                              : static_cast<double>(t) + base;
          }
        }
        (++sp)->d = v;
        ip += 2;
        continue;
      }
      case op::kYear:
      case op::kQuarter:
      case op::kMonth:
      case op::kDay:
      case op::kWeekday:
      case op::kDate:
      case op::kEndDate:
      case op::kHour:
      case op::kMinute:
      case op::kSecond:
      case op::kHourF:
        (++sp)->d = datePart(code, ip[1]);
        ip += 2;
        continue;
      // The operands are the wanted period and then the lag. An observation without a date gives
      // NA, not 0.
      case op::kSeas: {
        double v = NA;
        const DatePair d = obsDate(ip[2], false);
        if (d.hasDay()) {
          int32_t year = 0, period = 0;
          page->structure().calendar().periodOfYear(year, period, d, false);
          v = period == ip[1] ? 1.0 : 0.0;
        }
        (++sp)->d = v;
        ip += 3;
        continue;
      }
      case op::kTrend: {
        double v = NA;
        if (page != nullptr && inRange(ip[2])) {
          const WFStructure& s = page->structure();
          const int32_t at = t + ip[2];
          // Counts from the start of the cross section on an indexed page and from the start of
          // the page otherwise, then adds the first operand: position 10 with -4 gives 6.
          v = (s.isIndexed() ? s.positionInSection(at) : at) + static_cast<double>(ip[1]);
        }
        (++sp)->d = v;
        ip += 3;
        continue;
      }
      case op::kTrendC: {
        double v = NA;
        const DatePair d = obsDate(ip[2], false);
        if (d.hasDay()) {
          const FrequencyCalendar& pc = page->structure().calendar();
          // This trend follows the date, not the position in the page, so observations missing
          // from the page still count. The calendar is rebuilt with the page's unit and step but 0
          // as its third argument.
          const FrequencyCalendar plain(pc.baseUnit(), pc.unitsPerObservation(), 0);
          v = plain.dateToIndex(d, false) + static_cast<double>(ip[1]);
        }
        (++sp)->d = v;
        ip += 3;
        continue;
      }
      case op::kCrossId: {
        double v = 1.0;
        // Sections are counted from zero inside and from one in the result; a page without
        // sections is section 1.
        if (page != nullptr && page->structure().isIndexed()) v = page->structure().crossSectionOf(t) + 1.0;
        (++sp)->d = v;
        ++ip;
        continue;
      }
      case op::kNow:
        (++sp)->d = rpn::dateValue(currentLocalDateTime());
        ++ip;
        continue;
      case op::kObsRange:
        (++sp)->d = page != nullptr ? page->structure().obsCount() : NA;
        ++ip;
        continue;
      case op::kObsSmpl:
        (++sp)->d = page == nullptr ? NA : sampleCount(*page);
        ++ip;
        continue;
      case op::kRnd:
      case op::kNRnd:
      case op::kRExtreme:
      case op::kRLogistic:
      case op::kRLaplace:
        (++sp)->d = draw(code, nullptr);
        ++ip;
        continue;
      case op::kArma:
        // Only a run that prepared the term's values can read them.
        (++sp)->d = armaTerms_ != nullptr && armaTerms_->termValuesAvailable() ? armaTerms_->termValueAt(t)
                                                                                : unavailable(code);
        // The operand words aren't used here, but they still have to be stepped over.
        ip += 1 + rpn::operandWordCount(code);
        continue;
      case op::kSeriesFunc: {
        const RPNSeriesFunction* item = seriesFunctionAt(ip[1]);
        (++sp)->d = item != nullptr ? item->valueAt(t) : NA;
        ip += 2;
        continue;
      }
      case op::kSeriesFuncAlpha: {
        const RPNSeriesFunction* item = seriesFunctionAt(ip[1]);
        const int64_t h = newText();
        if (item != nullptr && item->resultSeries() != nullptr && installedAlphaReader != nullptr &&
            (!checked || inRange(item->lag()))) {
          const int64_t at = int64_t{t} + item->lag();
          // The result series may have another length than the page, so its own bounds are tested
          // even in unchecked mode.
          if (at >= 0 && at < item->resultSeries()->obsCount()) {
            installedAlphaReader(item->resultSeries(), static_cast<int32_t>(at), texts[h]);
          }
        }
        (++sp)->i = h;
        ip += 2;
        continue;
      }
      // Arithmetic.
      case op::kNeg:
        sp->d = -sp->d;
        ++ip;
        continue;
      case op::kAdd:
        --sp;
        sp->d = rpn::shared::addFirst(sp->d, sp[1].d);
        ++ip;
        continue;
      case op::kSub:
        --sp;
        sp->d = sp->d - sp[1].d;
        ++ip;
        continue;
      case op::kRSub:
        --sp;
        // The reversed forms take operands that were pushed the other way round: 2 and then 6 give
        // 6 - 2 = 4 here, and 6 / 2 = 3 in kRDiv.
        sp->d = sp[1].d - sp->d;
        ++ip;
        continue;
      case op::kMul:
        --sp;
        sp->d = rpn::shared::mulFirst(sp->d, sp[1].d);
        ++ip;
        continue;
      case op::kDiv:
        --sp;
        sp->d = rpn::divide(sp->d, sp[1].d);
        ++ip;
        continue;
      case op::kRDiv:
        --sp;
        sp->d = rpn::divide(sp[1].d, sp->d);
        ++ip;
        continue;
      case op::kInv:
        sp->d = rpn::divide(1.0, sp->d);
        ++ip;
        continue;
      case op::kPow:
        --sp;
        sp->d = rpn::power(sp->d, sp[1].d);
        ++ip;
        continue;
      case op::kRPow:
        --sp;
        // The same rule as reversePower: the test comes first, so missing operands give plain NA.
        sp->d = missing(sp->d) || missing(sp[1].d) ? NA : rpn::power(sp[1].d, sp->d);
        ++ip;
        continue;
      case op::kMulAdd:
        sp -= 2;
        sp->d = rpn::shared::addFirst(sp->d, rpn::shared::mulFirst(sp[1].d, sp[2].d));
        ++ip;
        continue;
      case op::kLogX2:
        --sp;
        sp->d = rpn::logOfBaseInfix(sp->d, sp[1].d);
        ++ip;
        continue;
      case op::kLogX:
        --sp;
        sp->d = rpn::logOfBase(sp->d, sp[1].d);
        ++ip;
        continue;
      // Logic and comparisons.
      case op::kNot:
        if (!missing(sp->d)) sp->d = sp->d == 0 ? 1.0 : 0.0;
        ++ip;
        continue;
      case op::kAnd:
        --sp;
        sp->d = rpn::logicalAnd(sp->d, sp[1].d);
        ++ip;
        continue;
      case op::kOr:
        --sp;
        sp->d = rpn::logicalOr(sp->d, sp[1].d);
        ++ip;
        continue;
      case op::kEq:
      case op::kGt:
      case op::kLt:
      case op::kGe:
      case op::kLe:
      case op::kNe: {
        --sp;
        const double a = sp->d;
        const double b = sp[1].d;
        if (missing(a) || missing(b)) {
          sp->d = NA;
        } else {
          const bool r = code == op::kEq   ? a == b
                         : code == op::kGt ? a > b
                         : code == op::kLt ? a < b
                         : code == op::kGe ? a >= b
                         : code == op::kLe ? a <= b
                                           : a != b;
          sp->d = r ? 1.0 : 0.0;
        }
        ++ip;
        continue;
      }
      case op::kEqNA:
      case op::kNeqNA: {
        --sp;
        const bool na1 = missing(sp->d);
        const bool na2 = missing(sp[1].d);
        const bool equal = na1 || na2 ? na1 && na2 : sp->d == sp[1].d;
        // Comparing two truth values serves both opcodes: unequal operands under kNeqNA make false
        // == false, which gives 1.
        sp->d = equal == (code == op::kEqNA) ? 1.0 : 0.0;
        ++ip;
        continue;
      }
      case op::kEq + 1:
      case op::kGt + 1:
      case op::kLt + 1:
      case op::kGe + 1:
      case op::kLe + 1:
      case op::kNeStr:
      case op::kEqNAStr:
      case op::kNeqNAStr:
      case op::kConcat:
        --sp;
        textStep(*this, code, sp, 2, t, textOverflow);
        ++ip;
        continue;
      // One-argument functions with their own NA rules.
      case op::kIsNA:
        sp->d = missing(sp->d) ? 1.0 : 0.0;
        ++ip;
        continue;
      case op::kNan:
        --sp;
        if (missing(sp->d)) sp->d = sp[1].d;
        ++ip;
        continue;
      case op::kRecode:
        sp -= 2;
        // Both values were computed before the choice, so the one not taken may have left an error
        // pending; the end of the run clears it if the result is a number.
        sp->d = missing(sp->d) ? NA : sp->d != 0 ? sp[1].d : sp[2].d;
        ++ip;
        continue;
      case op::kRecodeStr:
        sp -= 2;
        textStep(*this, code, sp, 3, t, textOverflow);
        ++ip;
        continue;
      // Add factors.
      case op::kAddFactor:
      case op::kAddFactorInv: {
        const double sign = code == op::kAddFactor ? 1.0 : -1.0;
        // The switch governs only the per-observation series; the constant below applies whenever
        // its pointer is set. A missing add factor is skipped so that it doesn't turn the result
        // NA. With level 2 and constant 0.5, a value of 10 becomes 12.5, and the inverse gives
        // 7.5.
        if (addFactorsOn_ != 0 && addFactorLevel_ != nullptr && !missing(addFactorLevel_[t])) {
          sp->d += sign * addFactorLevel_[t];
        }
        if (addFactorConstant_ != nullptr) sp->d += sign * *addFactorConstant_;
        ++ip;
        continue;
      }
      case op::kAddFactor2:
      case op::kAddFactor2Inv: {
        const double sign = code == op::kAddFactor2 ? 1.0 : -1.0;
        if (addFactorsOn_ != 0 && addFactorShift_ != nullptr && !missing(addFactorShift_[t])) {
          sp->d += sign * addFactorShift_[t];
        }
        ++ip;
        continue;
      }
      case op::kAddFactorBoth: {
        if (addFactorsOn_ != 0) {
          double v = NA;
          if (addFactorLevel_ != nullptr) v = addFactorLevel_[t];
          // Where both series are set, the shift takes the place of the level; the two are not
          // summed.
          if (addFactorShift_ != nullptr) v = addFactorShift_[t];
          if (!missing(v)) sp->d += v;
        }
        if (addFactorConstant_ != nullptr) sp->d += *addFactorConstant_;
        ++ip;
        continue;
      }
      // Observation-specific references.
      case op::kSeriesAt:
      case op::kAlphaAt: {
        --sp;
        const int64_t pair = sp->i;
        const double offset = sp[1].d;
        const int32_t k = pairSlot(pair);
        // The bounds are tested while the offset is still a double, because converting one outside
        // the int32 range is undefined. The conversion cuts towards zero, so -1.9 means -1.
        bool ok = !missing(offset) && offset > -2147483648.0 && offset < 2147483648.0;
        const int32_t at = ok ? static_cast<int32_t>(offset) : 0;
        ok = ok && inRange(at);
        if (code == op::kSeriesAt) {
          const double* base = sd[static_cast<size_t>(k)];
          sp->d = ok && base != nullptr ? base[t + at] : NA;
        } else {
          const int64_t h = newText();
          const RPNSeriesMember& m = activeSeriesList_->memberAt(k);
          // The reader gets the object itself and needs the member's lag added, whereas the data
          // pointer used for kSeriesAt already includes it.
          if (ok && installedAlphaReader != nullptr) installedAlphaReader(m.object, t + at + m.lag, texts[h]);
          sp->i = h;
        }
        ++ip;
        continue;
      }
      case op::kGroupAt: {
        --sp;
        const double m = sp[1].d;
        sp->d = groupMemberValue(pairSlot(sp->i), m, t);
        ++ip;
        continue;
      }
      // This break leaves the switch and reaches the one that ends the loop; the other cases
      // continue or return.
      case op::kEnd: break;
      default: {
        if (rpn::isRandomDraw(code)) {
          const int32_t n = rpn::stackArgumentCount(code);
          // Lowers sp to the first argument. The arguments are copied out before the draw
          // overwrites that cell.
          sp -= n - 1;
          double args[2] = {sp[0].d, n > 1 ? sp[1].d : 0.0};
          sp->d = draw(code, args);
          ++ip;
          continue;
        }
        const std::string_view shape = rpn::opcodeSignature(code);
        const int32_t n = rpn::stackArgumentCount(code);
        // A word that is no known function stops the run, since stepping over it could not be
        // relied on. A pending error 500 is left in place; any other is replaced.
        if (code < 25000 || n < 0 || shape.empty() || rpn::isCompileTimeToken(code)) {
          if (!threadErrorPending() || currentThreadErrorCode() != 500) threadErrorSet(errorcode::kInternal);
          block.randomReplayCursor = 0;
          return NA;
        }
        // With n = 0 this raises sp by one, so a function without arguments pushes its result like
        // a load.
        sp -= n - 1;
        double numbers[5] = {};
        // A number result with no text, window or observation letter in the signature means a pure
        // numeric function, which needs only its arguments. The letter p leads to the statistics
        // below, and the rest goes to textStep.
        if (shape.size() >= 4 && shape[2] == 'd' && shape.find('v') == std::string_view::npos &&
            shape.find('p') == std::string_view::npos && shape.find('t') == std::string_view::npos) {
          for (int32_t i = 0; i < n; ++i) numbers[i] = sp[i].d;
          double r = NA;
          if (rpn::numericFunction(code, numbers, r)) {
            sp->d = r;
          } else {
            sp->d = unavailable(code);
          }
          ++ip;
          continue;
        }
        if (shape.find('p') != std::string_view::npos) {
          // Row, moving-window and co-moment statistics.
          sp->d = rpn::shared::deferredCall(*this, code, &sp[0].d, n, t);
          ++ip;
          continue;
        }
        textStep(*this, code, sp, n, t, textOverflow);
        ++ip;
        continue;
      }
    }
    break;
  }

  const double result = sp->d;
  block.randomReplayCursor = 0;
  // A text result is a handle, not a number, so it must leave before the checks below could judge
  // its bits as a value.
  if (targetKind_ == op::kAlpha) return result;
  // This has to come before the error check: a comparison of overflowed texts can still give 1 or
  // 0, and that number would clear the pending error 2118.
  if (textOverflow) return NA;
  // The same rule as endCheck, so interpreted and generated code end alike.
  if (threadErrorPending()) {
    if (!missing(result)) threadErrorClear();
  } else if (infinite(result)) {
    threadErrorSet(errorcode::kOverflow);
    return NA;
  }
  return result;
}

double RPNequation::groupMemberValue(int32_t refSlot, double m, int32_t t) const {
  // Members count from one: 1 gives index 0, 2.7 is cut to index 1, and anything below 1 is NA.
  if (missing(m) || m - 1 < 0) return NA;
  const auto k = static_cast<int32_t>(m - 1);
  const Page* page = currentPage();
  if (page == nullptr || objectRefs_ == nullptr) return NA;
  const RPNObjectRef& ref = (*objectRefs_)[static_cast<size_t>(refSlot)];
  // The member list is read from the page by name at each evaluation, so the value follows the
  // group as it stands now.
  const vstring members(page->groupMemberText(ref.name));
  if (k >= members.countWords()) return NA;
  const vstring name(members.words(k + 1, 1));
  // A name that isn't found, or that belongs to another kind of object, gives null here and NA
  // below.
  const auto* s = dynamic_cast<const series*>(page->findObject(name, 0, false));
  if (s == nullptr || !observationInRange(t, ref.lag)) return NA;
  // The lag is the one on the group reference and applies to whichever member was picked; the
  // range test above used the same lag.
  return s->elements()[t + ref.lag];
}

}  // namespace tamrix
